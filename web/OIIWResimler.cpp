/*
 * Turns a zlib-compressed picture into a file. The blob is inflated piece by piece into a
 * temporary file, which is then copied to the target as it is or, when a size is given, redrawn by
 * ResimBoyutlandir inside the rectangle from OranliSigdir. Broken data raises NkError, while the
 * drawing step reports failure through its result.
 */
#include "web/OIIWResimler.h"

#include "core/NkErrors.h"
#include "web/OIIWServisler.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <zlib.h>

using namespace Qt::StringLiterals;

QRect OranliSigdir(int width, int height, int sourceWidth, int sourceHeight)
{
    int cw = sourceWidth;
    int ch = sourceHeight;
    if (sourceWidth > width || sourceHeight > height) {
        if (sourceWidth <= 0 || sourceHeight <= 0) {
            cw = width;
            ch = height;
        } else {
            const double ratio = double(sourceWidth) / sourceHeight;
            // The longer side is fitted first and the other follows from the ratio; if that one
            // overflows, it decides instead. A 400 x 200 source in 100 x 40 first gives 100 x 50,
            // which is too high, so it becomes 80 x 40, placed at left 10, top 0.
            if (sourceHeight < sourceWidth) {
                ch = int(std::trunc(width / ratio));
                cw = width;
                if (ch > height) {
                    cw = int(std::trunc(ratio * height));
                    ch = height;
                }
            } else {
                cw = int(std::trunc(ratio * height));
                ch = height;
                if (cw > width) {
                    ch = int(std::trunc(width / ratio));
                    cw = width;
                }
            }
        }
    }
    const int left = (width - cw) / 2;
    const int top = (height - ch) / 2;
    return QRect(QPoint(left, top), QSize(cw, ch));
}

bool ResimBoyutlandir(int width, int height, const QString &sourcePath, const QString &targetPath)
{
    const QImage source(sourcePath);
    if (source.isNull() || width < 1 || height < 1)
        return false;
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The painter's scope ends before the canvas is encoded, so painting is finished by then.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(OranliSigdir(width, height, source.width(), source.height()), source);
    }
    const QFileInfo target(targetPath);
    // Just the last extension is replaced: "a.b.png" is written as "a.b.jpg".
    QSaveFile file(target.path() + u'/' + target.completeBaseName() + u".jpg"_s);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(100);
    writer.setProgressiveScanWrite(true);
    // Written beside the target and renamed, so a failure leaves no file.
    return writer.write(canvas) && file.commit();
}

void ResimDosyasiOlustur(const QByteArray &blob, const QString &fileName, int width, int height, const QString &targetPath)
{
    const QString temporary = WebTempDizini() + BenzersizDosyaAdi() + u'.' + QFileInfo(fileName).suffix().toLower();
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly))
        throw NkError(u"Geçici dosya açılamadı: "_s + temporary);
    // Deletes the temporary file on every way out from here on, the throws included.
    struct Removal
    {
        QFile &file;
        ~Removal() { file.remove(); }
    } removal{file};
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK)
        throw NkError(u"Resim açılamadı."_s);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(blob.constData()));
    stream.avail_in = uInt(blob.size());
    char piece[1024];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(piece);
        stream.avail_out = sizeof piece;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            throw NkError(u"Resim verisi bozuk."_s);
        }
        file.write(piece, qint64(sizeof piece - stream.avail_out));
        // Input used up with room left in the piece means the stream stopped before its end. A
        // full piece may still have output waiting, so the loop goes round again.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw NkError(u"Resim verisi eksik."_s);
        }
    }
    inflateEnd(&stream);
    // Closed first, so that buffered bytes are in the file before it is read back by name.
    file.close();
    if (width < 1 || height < 1) {
        // QFile::copy does not overwrite, so an older target has to go first.
        QFile::remove(targetPath);
        QFile::copy(temporary, targetPath);
    } else {
        ResimBoyutlandir(width, height, temporary, targetPath);
    }
}
