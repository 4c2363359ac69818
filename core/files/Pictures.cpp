/*
 * Reads, converts, scales and writes picture files through Qt's image classes. File names are
 * sorted by their lower-cased extension first, and the formats taken differ between recognising,
 * converting and scaling. Reading and writing go through two helpers that raise NkError with Qt's
 * reason. The JPEG conversion lets that error pass, while scaling turns it into false unless the
 * caller asks for it.
 */
#include "core/files/Pictures.h"

#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

using namespace Qt::StringLiterals;

namespace {

QString lowerSuffix(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

void showMessage(const QString &text)
{
    nkMesajBilgi(nkTranslate(text));
}

QImage readPicture(const QString &fileName)
{
    QImageReader reader(fileName);
    // Pixels are taken as they lie in the file; a rotation noted in its metadata is not applied,
    // so width and height are the stored ones.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        throw NkError(nkTranslate(u"Resim dosyası okunamadı : "_s) + fileName + u" ("_s + reader.errorString() + u')');
    return image;
}

void writePicture(const QImage &image, const QString &fileName, const QByteArray &format)
{
    QImageWriter writer(fileName, format);
    // Matches the exact text "jpg": a caller passing "jpeg" would get Qt's default quality and no
    // progressive scan.
    if (format == "jpg") {
        writer.setQuality(100);
        writer.setProgressiveScanWrite(true);
    }
    if (!writer.write(image))
        throw NkError(nkTranslate(u"Resim dosyası yazılamadı : "_s) + fileName + u" ("_s + writer.errorString() + u')');
}

} // namespace

bool nkFileIsPicture(const QString &fileName)
{
    static const QStringList extensions{u"jpg"_s, u"jpeg"_s, u"bmp"_s, u"gif"_s, u"wmf"_s, u"png"_s};
    return extensions.contains(lowerSuffix(fileName));
}

bool nkConvertToJPG(const QString &fileName, QImage &jpeg)
{
    static const QStringList convertible{u"bmp"_s, u"gif"_s, u"jpg"_s, u"jpeg"_s, u"png"_s};
    if (!QFileInfo::exists(fileName)) {
        showMessage(u"Resim dosyası bulunamadı."_s);
        return false;
    }
    if (!convertible.contains(lowerSuffix(fileName))) {
        showMessage(u"Tanınmayan resim formatı."_s);
        return false;
    }
    jpeg = readPicture(fileName).convertToFormat(QImage::Format_RGB32); // JPEG keeps no transparency
    return true;
}

bool nkConvertToJPG2(const QString &sourceFile, const QString &targetFile)
{
    QImage jpeg;
    if (!QFileInfo::exists(sourceFile) || !nkConvertToJPG(sourceFile, jpeg))
        return false;
    writePicture(jpeg, targetFile, "jpg");
    return true;
}

QImage nkGraphicFromStream(const QByteArray &bytes)
{
    return QImage::fromData(bytes);
}

bool nkSaveScaledImage(int maxWidth, int maxHeight, bool raiseErrors, QImage *target, const QString &targetFile,
                       const QString &sourceFile)
{
    const QString suffix = lowerSuffix(sourceFile);
    static const QStringList scalable{u"bmp"_s, u"jpg"_s, u"jpeg"_s, u"png"_s};
    if (maxWidth == 0 || maxHeight == 0 || !scalable.contains(suffix))
        return false;
    // The old target goes before the source is read, so a failure leaves no outdated picture
    // there. The source must therefore be another file than the target.
    if (!targetFile.trimmed().isEmpty())
        QFile::remove(targetFile);
    try {
        const QImage source = readPicture(sourceFile);
        const int width = source.width(), height = source.height();
        // The longer side decides and the other follows in whole pixels, multiplied before
        // dividing to keep the ratio. With both limits 800, 1600x900 becomes 800x450 and 600x1200
        // becomes 400x800; a square picture takes the second branch.
        const QSize size = width > height ? QSize(maxWidth, maxWidth * height / width)
                                          : QSize(maxHeight * width / height, maxHeight);
        const QImage scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!targetFile.trimmed().isEmpty())
            writePicture(scaled, targetFile, suffix == u"jpeg"_s ? "jpg" : suffix.toLatin1());
        if (target)
            *target = scaled;
        return true;
    } catch (const NkError &error) {
        if (raiseErrors)
            throw;
        return false;
    }
}
