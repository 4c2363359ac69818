/*
 * Writes compound files with TCFile and TCFileStream and checks them with the outside reader
 * behind XlsReaders, or checks the ECFileError where a call must be refused. init gives each run a
 * fresh directory, so the rows of a test can reuse one file name. A file that is read back is
 * first committed and its TCFile destroyed. The last test leaves out Commit on purpose and expects
 * the existing target unchanged.
 */
#include "XlsReaders.h"
#include "grid/xls/CFile.h"
#include "grid/xls/XLSError.h"
#include "tests/support/TestMain.h"
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// The compound-file container, read back by an independent reader.
class TstXlsCFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void streamBytesComeBackExactly_data();
    void streamBytesComeBackExactly();
    void patchingKeepsTheLength();
    void seekOutsideTheStreamIsRefused();
    void streamNamesAreChecked_data();
    void streamNamesAreChecked();
    void uncommittedFileLeavesTheTargetAlone();

private:
    QString readStream(const QString &path);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstXlsCFile::init()
{
    // Qt Test runs init before each test function and each data row. Assigning a new directory
    // removes the previous one with its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstXlsCFile::streamBytesComeBackExactly_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one mini sector") << 40;
    QTest::newRow("mini stream, not a sector multiple") << 1500;
    // The compound-file format keeps streams below 4096 bytes in the mini stream and larger ones
    // in ordinary sectors, so 4095 and 4096 take different paths.
    QTest::newRow("just under the mini cutoff") << 4095;
    QTest::newRow("at the cutoff") << 4096;
    // The header has room for 109 FAT sectors. With 512-byte sectors each of them covers 128
    // sectors, or 64 KiB, so the header's list ends near 6.8 MiB while this size needs more than
    // 140.
    QTest::newRow("more FAT sectors than the header lists") << 9 * 1024 * 1024 + 77;
}

void TstXlsCFile::streamBytesComeBackExactly()
{
    QFETCH(int, size);
    QByteArray bytes(size, '\0');
    // Seeded with the size, so a failing row sees the same bytes on the next run.
    QRandomGenerator random(size);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    const QString path = m_dir->filePath(QStringLiteral("stream.cfb"));
    {
        // The inner scope destroys the writer before the reader opens the file.
        TCFile file(path);
        TCFileStream *stream = file.Root().CreateStream(QStringLiteral("Workbook"));
        // Uneven pieces, as records arrive.
        for (qsizetype at = 0; at < bytes.size(); at += 1000)
            stream->Write(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(1000, bytes.size() - at)));
        QCOMPARE(stream->Size(), qint64(size));
        file.Commit();
    }
    const XlsReaders::Result ole = XlsReaders::readBack(QStringLiteral("ole"), path);
    QVERIFY2(ole.ok, qPrintable(ole.error));
    // In the empty row nothing was written, so this also shows that a stream merely created gets
    // its directory entry.
    QCOMPARE(ole.json.value(QStringLiteral("entries")).toArray().size(), 1);
    QCOMPARE(ole.json.value(QStringLiteral("entries")).toArray().at(0).toString(), QStringLiteral("Workbook"));
    QCOMPARE(ole.json.value(QStringLiteral("root")).toString(), QStringLiteral("Root Entry"));
    QString error;
    const QByteArray back = XlsReaders::workbookStream(path, &error);
    // Checked before the bytes, because in the empty row a failed read would look like a correct
    // one.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(back.size(), bytes.size());
    QVERIFY(back == bytes);
}

void TstXlsCFile::patchingKeepsTheLength()
{
    const QString path = m_dir->filePath(QStringLiteral("patched.cfb"));
    {
        TCFile file(path);
        TCFileStream *stream = file.Root().CreateStream(QStringLiteral("Workbook"));
        stream->Write(QByteArray(5000, 'a'));
        stream->Seek(4);
        // Stored low byte first: bytes 4 to 7 become 11 22 33 44 and the position moves from 4 to
        // 8.
        stream->WriteDWord(0x44332211);
        QCOMPARE(stream->Position(), qint64(8));
        // The end is a valid position, and a write there appends: 5000 bytes become 5001.
        stream->Seek(stream->Size());
        QCOMPARE(stream->Size(), qint64(5000));
        stream->WriteByte('z');
        file.Commit();
    }
    QString error;
    const QByteArray back = XlsReaders::workbookStream(path, &error);
    QCOMPARE(back.size(), 5001);
    // The literal is split because 'a' is a hex digit and would otherwise be taken into the \x44
    // escape.
    QCOMPARE(back.mid(0, 10), QByteArray("aaaa\x11\x22\x33\x44" "aa"));
    QCOMPARE(back.at(5000), 'z');
}

void TstXlsCFile::seekOutsideTheStreamIsRefused()
{
    TCFile file(m_dir->filePath(QStringLiteral("seek.cfb")));
    TCFileStream *stream = file.Root().CreateStream(QStringLiteral("Workbook"));
    stream->Write(QByteArray(10, 'a'));
    // Ten bytes are written, so 0 to 10 are valid and these two lie just outside.
    for (qint64 target : {qint64(11), qint64(-1)}) {
        try {
            stream->Seek(target);
            QFAIL("seek outside the stream was accepted");
        } catch (const ECFileError &error) {
            QCOMPARE(error.ErrorCode(), uint8_t(6));
            QCOMPARE(error.message(), QStringLiteral("Can not set stream position"));
        }
    }
    // A refused seek leaves the position where the write had put it.
    QCOMPARE(stream->Position(), qint64(10));
}

void TstXlsCFile::streamNamesAreChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    // A directory entry holds 31 characters and a terminating null, so 32 is the first length that
    // does not fit.
    QTest::newRow("32 characters") << QString(32, u'x');
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("second stream") << QStringLiteral("Workbook");
}

void TstXlsCFile::streamNamesAreChecked()
{
    QFETCH(QString, name);
    TCFile file(m_dir->filePath(QStringLiteral("names.cfb")));
    // "Workbook" is a valid name. That row is refused because the root already has a stream, even
    // one with a different name.
    if (name == u"Workbook")
        file.Root().CreateStream(QStringLiteral("Book"));
    try {
        file.Root().CreateStream(name);
        QFAIL("stream created");
    } catch (const ECFileError &error) {
        QCOMPARE(error.ErrorCode(), uint8_t(1));
        QCOMPARE(error.message(), QStringLiteral("Can not create a stream"));
    }
}

void TstXlsCFile::uncommittedFileLeavesTheTargetAlone()
{
    const QString path = m_dir->filePath(QStringLiteral("target.cfb"));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("before");
    existing.close();
    {
        TCFile file(path);
        file.Root().CreateStream(QStringLiteral("Workbook"))->Write(QByteArray(100, 'b'));
    }
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("before"));
    // The full listing also shows that no temporary file stays behind in the target's directory.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("target.cfb")});
}

MERKAN_TEST_MAIN(TstXlsCFile)
#include "tst_xlscfile.moc"
