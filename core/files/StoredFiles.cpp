/*
 * Puts a file into a blob field's dataset and reads it back. Storing first prepares the content on
 * disk and in memory, by converting, scaling and compressing, and turns to the dataset once the
 * content is ready and within the limit. Loading works on the current record and decides from its
 * fields whether the bytes must be inflated. The dataset is reached through the blob field, which
 * must therefore belong to one.
 */
#include "core/files/StoredFiles.h"

#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/files/NkZlib.h"
#include "core/files/Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(nkTranslate(u"Dosya açılamadı : "_s) + path + u" ("_s + file.errorString() + u')');
    return file.readAll();
}

// For columns that not every file table has: a missing one is passed over, where FieldByName is
// used for those the table must have.
void setWhenPresent(NkDataSet &dataSet, const QString &name, const QVariant &value)
{
    if (NkField *field = dataSet.FindField(name))
        field->SetValue(value);
}

} // namespace

bool nkStoreFile(const QString &fileName, const QString &ownerKey, int maxPictureSize, bool compress, int maxKB,
                 bool newRecord, NkField &blobField)
{
    // Converted and scaled copies go to a private folder: a user's own file of
    // the same name is never overwritten or deleted, and stores never collide.
    QTemporaryDir work;
    if (!work.isValid())
        throw NkError(nkTranslate(u"Geçici klasör oluşturulamadı : "_s) + work.errorString());
    QString storedFile = fileName;
    QString storedName = QFileInfo(fileName).fileName();
    if (QFileInfo(fileName).suffix().compare(u"bmp"_s, Qt::CaseInsensitive) == 0) {
        const QString jpeg = work.filePath(u"converted.jpg"_s);
        // A missing source gives false here without a message; readFile below then raises the
        // error.
        if (nkConvertToJPG2(fileName, jpeg)) {
            storedFile = jpeg;
            storedName = QFileInfo(fileName).completeBaseName() + u".jpg"_s;
        }
    }
    // Tests the original name but scales storedFile, which may already be the converted JPEG.
    // Smaller pictures grow: 400x300 with a limit of 800 becomes 800x600. A gif, a wmf or a
    // picture that cannot be scaled gives false and is stored at its own size.
    if (maxPictureSize > 0 && nkFileIsPicture(fileName)) {
        const QString scaled = work.filePath(u"scaled."_s + QFileInfo(storedFile).suffix());
        if (nkSaveScaledImage(maxPictureSize, maxPictureSize, false, nullptr, scaled, storedFile))
            storedFile = scaled;
    }
    const QByteArray content = readFile(storedFile);
    const QByteArray stored = compress ? nkZlibCompress(content) : content;
    // Whole KB, rounded down: with maxKB 500, 513023 bytes still pass and 513024 are refused.
    // Replacing the file of an existing record is not limited.
    if (newRecord && maxKB > 0 && stored.size() / 1024 > maxKB) {
        nkMesajBilgi(nkTranslate(u"Maksimum %d KB boyutunda dosya ekleyebilirsiniz."_s)
                         .replace(u"%d"_s, QString::number(maxKB)));
        return false;
    }
    // From here on the record changes. A refusal or an unreadable file has left by now, so the
    // dataset is not stuck in insert or edit mode because of them.
    NkDataSet &dataSet = *blobField.DataSet();
    if (!dataSet.Active())
        dataSet.Open();
    if (newRecord)
        dataSet.Insert();
    else
        dataSet.Edit();
    blobField.SetValue(stored);
    dataSet.FieldByName(u"DOSYAADI"_s).SetValue(storedName);
    if (!ownerKey.isEmpty())
        dataSet.FieldByName(u"BAGKODU"_s).SetValue(ownerKey);
    // The size before compression, but after any conversion or scaling, so it can differ from the
    // size of the user's file.
    setWhenPresent(dataSet, u"DOSYA_KAPASITE"_s, qint64(content.size()));
    setWhenPresent(dataSet, u"ZIPLI_DOSYA"_s, compress ? 1 : 0);
    dataSet.Post();
    return true;
}

NkStoredFile nkLoadStoredFile(const QString &storedName, const NkField &blobField)
{
    NkStoredFile result;
    if (nkFileIsPicture(storedName))
        result.kind = NkStoredFile::Kind::Picture;
    else if (QFileInfo(storedName).suffix().compare(u"pdf"_s, Qt::CaseInsensitive) == 0)
        result.kind = NkStoredFile::Kind::Pdf;
    const NkDataSet &dataSet = *blobField.DataSet();
    const NkField *zipped = dataSet.FindField(u"ZIPLI_DOSYA"_s);
    const NkField *special = dataSet.FindField(u"OZELKODU"_s);
    const bool plain = special && special->AsString().contains(u"UNZIPPED"_s);
    const QByteArray bytes = blobField.Value().toByteArray();
    // Without a ZIPLI_DOSYA field the bytes count as compressed; with it, 1 means compressed and
    // any other value plain. "UNZIPPED" within OZELKODU overrides both. Bytes wrongly taken as
    // compressed make nkZlibDecompress raise NkError.
    result.bytes = !plain && (!zipped || zipped->AsInteger() == 1) ? nkZlibDecompress(bytes) : bytes;
    return result;
}
