/*
 * Follows files into a database table and back out. GDBAddEditFile() takes a file from disk,
 * converts, scales or compresses it as asked and stores it through the FILEDATA field it is given;
 * GDBFileLoad() returns the original bytes and tells what kind of file they are. An in-memory
 * table plays the part of the real one, with or without the columns for size and compression,
 * because loading has to work for both layouts.
 */
#include "core/db/NkField.h"
#include "core/db/NkMemTable.h"
#include "core/files/NkZlib.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file table as DOSYA has it; the optional columns only when asked for.
std::unique_ptr<TNkMemTable> fileTable(bool withOptionalColumns)
{
    auto table = std::make_unique<TNkMemTable>();
    table->CreateField(u"FILEDATA"_s, NkDataType::Blob);
    table->CreateField(u"DOSYAADI"_s, NkDataType::String, 100);
    table->CreateField(u"BAGKODU"_s, NkDataType::String, 40);
    table->CreateField(u"OZELKODU"_s, NkDataType::String, 40);
    if (withOptionalColumns) {
        table->CreateField(u"DOSYA_KAPASITE"_s, NkDataType::Integer);
        table->CreateField(u"ZIPLI_DOSYA"_s, NkDataType::SmallInt);
    }
    table->Open();
    return table;
}

QString writeStoredPicture(const QTemporaryDir &dir, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    image.save(dir.filePath(name));
    return dir.filePath(name);
}

// The buffer is not opened here, because QImageReader opens a closed device itself. The size
// normally comes from the header without decoding the picture, and unreadable bytes give an
// invalid size.
QSize pictureSize(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.size();
}

} // namespace

class TestStoredFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bitmapIsStoredAsJpeg();
    void pictureIsScaled();
    void tooLargeIsRefused();
    void tableWithoutZipColumnIsDecompressed();
    void plainBlobs_data();
    void plainBlobs();
};

void TestStoredFiles::bitmapIsStoredAsJpeg()
{
    QTemporaryDir dir;
    const QString bmp = writeStoredPicture(dir, u"Logo.BMP"_s, QSize(40, 20));
    auto table = fileTable(true);
    // The third argument limits the sides of a picture, the fourth asks for compression and the
    // fifth limits the size in KB; zero sets no limit. The record is added to the table that owns
    // the field.
    QVERIFY(TNkGenelCmp::GDBAddEditFile(bmp, u"KP_SRLG_7"_s, 0, true, 0, true, table->FieldByName(u"FILEDATA"_s)));
    QCOMPARE(table->RecordCount(), 1);
    // The stored name follows the new format: Logo.BMP is kept as Logo.jpg, and that is the name
    // used for loading below.
    QCOMPARE(table->FieldByName(u"DOSYAADI"_s).AsString(), u"Logo.jpg"_s);
    QCOMPARE(table->FieldByName(u"BAGKODU"_s).AsString(), u"KP_SRLG_7"_s);
    QCOMPARE(table->FieldByName(u"ZIPLI_DOSYA"_s).AsInteger(), 1);
    const NkStoredFile loaded = TNkGenelCmp::GDBFileLoad(u"Logo.jpg"_s, table->FieldByName(u"FILEDATA"_s));
    QCOMPARE(loaded.kind, NkStoredFile::Kind::Picture);
    // The size column counts the unpacked bytes, not the compressed ones in the blob.
    QCOMPARE(table->FieldByName(u"DOSYA_KAPASITE"_s).AsInteger(), int(loaded.bytes.size()));
    QByteArray format;
    QCOMPARE(pictureSize(loaded.bytes, &format), QSize(40, 20));
    QCOMPARE(format, QByteArray("jpeg"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Logo.BMP"_s}); // no copies left behind
}

void TestStoredFiles::pictureIsScaled()
{
    QTemporaryDir dir;
    const QString png = writeStoredPicture(dir, u"foto.png"_s, QSize(400, 200));
    auto table = fileTable(true);
    QVERIFY(TNkGenelCmp::GDBAddEditFile(png, {}, 100, true, 0, true, table->FieldByName(u"FILEDATA"_s)));
    const NkStoredFile loaded = TNkGenelCmp::GDBFileLoad(u"foto.png"_s, table->FieldByName(u"FILEDATA"_s));
    // A limit of 100 applies to both sides: 400x200 shrinks by 100/400 to 100x50.
    QCOMPARE(pictureSize(loaded.bytes), QSize(100, 50));
    // An empty link code is stored as null and not as empty text.
    QVERIFY(table->FieldByName(u"BAGKODU"_s).IsNull());
}

void TestStoredFiles::tooLargeIsRefused()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"rapor.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes 4000 different numbers, as 10007 is prime and i stays below it. With their blanks
    // they come to a little under 20 KB, far above the limit of 2 KB. The largest product, 3999 *
    // 7919, fits an int.
    for (int i = 0; i < 4000; ++i)
        file.write(QByteArray::number(i * 7919 % 10007) + ' ');
    file.close();
    auto table = fileTable(true);
    auto dialogs = ScriptedDialogs::install();
    // Too large a file is no exception: the user gets a message naming the limit, the call returns
    // false and no record is left.
    QVERIFY(!TNkGenelCmp::GDBAddEditFile(file.fileName(), {}, 0, false, 2, true, table->FieldByName(u"FILEDATA"_s)));
    nkInstallDialogs(nullptr);
    QCOMPARE(dialogs->texts(), QStringList{u"Maksimum 2 KB boyutunda dosya ekleyebilirsiniz."_s});
    QCOMPARE(table->RecordCount(), 0);
}

void TestStoredFiles::tableWithoutZipColumnIsDecompressed()
{
    auto table = fileTable(false);
    table->Append();
    // The blob is filled by hand with compressed data. With no ZIPLI_DOSYA column to say so,
    // loading has to unpack it all the same.
    table->FieldByName(u"FILEDATA"_s).SetValue(nkZlibCompress("%PDF-1.4 belge"));
    table->Post();
    const NkStoredFile loaded = TNkGenelCmp::GDBFileLoad(u"belge.PDF"_s, table->FieldByName(u"FILEDATA"_s));
    QCOMPARE(loaded.kind, NkStoredFile::Kind::Pdf);
    QCOMPARE(loaded.bytes, QByteArray("%PDF-1.4 belge"));
}

void TestStoredFiles::plainBlobs_data()
{
    QTest::addColumn<QString>("ozelKodu");
    QTest::addColumn<bool>("compress");
    QTest::newRow("stored plain") << QString() << false;
    // The loader must obey OZELKODU here, although the flag claims the opposite.
    QTest::newRow("marked unzipped") << u"UNZIPPED"_s << false;
}

void TestStoredFiles::plainBlobs()
{
    QFETCH(QString, ozelKodu);
    QFETCH(bool, compress);
    QTemporaryDir dir;
    QFile file(dir.filePath(u"not.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("düz metin");
    file.close();
    auto table = fileTable(true);
    QVERIFY(TNkGenelCmp::GDBAddEditFile(file.fileName(), {}, 0, compress, 0, true, table->FieldByName(u"FILEDATA"_s)));
    QCOMPARE(table->FieldByName(u"ZIPLI_DOSYA"_s).AsInteger(), 0);
    // Runs for the second row alone. The bytes were stored plain, so with the flag set to 1 a
    // loader that trusted it would try to unpack text that was never compressed.
    if (!ozelKodu.isEmpty()) {
        table->Edit();
        table->FieldByName(u"ZIPLI_DOSYA"_s).SetValue(1); // the marker wins over the flag
        table->FieldByName(u"OZELKODU"_s).SetValue(ozelKodu);
        table->Post();
    }
    const NkStoredFile loaded = TNkGenelCmp::GDBFileLoad(u"not.txt"_s, table->FieldByName(u"FILEDATA"_s));
    // A text file belongs to none of the special kinds, yet its bytes are still returned in full.
    QCOMPARE(loaded.kind, NkStoredFile::Kind::None);
    QCOMPARE(loaded.bytes, QByteArray("düz metin"));
}

MERKAN_TEST_GUILESS_MAIN(TestStoredFiles)
#include "tst_storedfiles.moc"
