/*
 * Tests the script archive from both sides: bytes put together by hand are given to the reader,
 * and the writer has to produce those same bytes. ArsivParcaOku() unpacks an archive into the
 * program folder and returns the lines of one named part, found between its markers in the
 * unpacked text. TempProgramFolder stands in for the program folder, so bare archive names are
 * looked up there. Damaged input and entries that cannot be stored must raise NkError and leave no
 * file behind.
 */
#include "core/NkErrors.h"
#include "core/files/NkZlib.h"
#include "core/files/ScriptArchive.h"
#include "platform/CodePage1254.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// TABLES has both of its markers, while OPEN lacks the closing one on purpose for the row "end
// marker missing". The first line lies outside any part, and its Turkish letters, like the Ş
// below, take the text through the code page.
const QString Scripts = u"-- başlık\r\n"
                        "<[TABLES]>\r\n"
                        "CREATE TABLE ŞUBE (ID INTEGER);\r\n"
                        "CREATE TABLE X (ID INTEGER);\r\n"
                        "</[TABLES]>\r\n"
                        "<[OPEN]>\r\n"
                        "SELECT 1 FROM RDB$DATABASE;\r\n"_s;

// Written by hand, apart from the archive writer, so the two check each
// other: folder and name with a length byte each (ANSI), the uncompressed and
// compressed sizes, the content as one zlib stream.
QByteArray scriptArchiveEntry(const QString &folder, const QString &name, const QByteArray &content)
{
    QByteArray entry;
    const QByteArray folderBytes = platform::toCodePage1254(folder), nameBytes = platform::toCodePage1254(name);
    // Equal bytes in writesTheSameBytes() need the same compression on both sides, so this has to
    // stay the function whose output the writer stores.
    const QByteArray stream = nkZlibCompress(content);
    char size[4];
    // One byte holds the length, so this layout reaches 255 bytes at most; nothing is checked
    // here. For "mtsFB" the byte is 5, and an empty folder is a single zero byte.
    entry.append(char(folderBytes.size())).append(folderBytes);
    entry.append(char(nameBytes.size())).append(nameBytes);
    // Sizes are four bytes with the lowest first, whatever the machine: the 5 bytes of "hello"
    // give 05 00 00 00.
    qToLittleEndian<quint32>(quint32(content.size()), size);
    entry.append(size, 4);
    qToLittleEndian<quint32>(quint32(stream.size()), size);
    entry.append(size, 4);
    return entry + stream;
}

QByteArray scriptArchive()
{
    // The first entry has no folder and goes straight into the program folder. The second carries
    // a backslash, the separator used inside the archive.
    return scriptArchiveEntry(QString(), u"mtsFB"_s, platform::toCodePage1254(Scripts))
           + scriptArchiveEntry(u"Notlar\\"_s, u"oku.txt"_s, "hello");
}

} // namespace

class TestScriptArchive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsPartsBack_data();
    void readsPartsBack();
    void unpacksIntoProgramFolder();
    void damagedArchive_data();
    void damagedArchive();
    void missingArchive();
    void writesTheSameBytes();
    void writtenArchiveReadsBack();
    void refusesEntriesItCannotStore_data();
    void refusesEntriesItCannotStore();
};

void TestScriptArchive::readsPartsBack_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("part") << u"TABLES"_s
                          << QStringList{u"CREATE TABLE ŞUBE (ID INTEGER);"_s, u"CREATE TABLE X (ID INTEGER);"_s};
    // Part names match without regard to case.
    QTest::newRow("any letter case") << u"tables"_s
                                     << QStringList{u"CREATE TABLE ŞUBE (ID INTEGER);"_s,
                                                    u"CREATE TABLE X (ID INTEGER);"_s};
    QTest::newRow("missing part") << u"VIEWS"_s << QStringList();
    // A part that is never closed counts as missing: an empty list and no error.
    QTest::newRow("end marker missing") << u"OPEN"_s << QStringList();
}

void TestScriptArchive::readsPartsBack()
{
    QFETCH(QString, part);
    QFETCH(QStringList, lines);
    TempProgramFolder folder;
    folder.writeFile(u"mtsFB.azt"_s, scriptArchive());
    QCOMPARE(ArsivParcaOku(u"mtsFB.azt"_s, part), lines);
    QVERIFY(!QFileInfo::exists(folder.filePath(u"mtsFB"_s))); // the unpacked text does not stay
}

void TestScriptArchive::unpacksIntoProgramFolder()
{
    TempProgramFolder folder;
    folder.writeFile(u"Notlar/oku.txt"_s, "old");
    folder.writeFile(u"Scripts/mtsFB.azt"_s, scriptArchive());
    const std::vector<NkArchiveEntry> entries = nkReadScriptArchive(folder.filePath(u"Scripts/mtsFB.azt"_s));
    QCOMPARE(entries.size(), size_t(2));
    // The backslash stored in the archive comes back as a forward slash.
    QCOMPARE(entries[1].folder, u"Notlar/"_s);
    // The archive lies in Scripts, but its entries are unpacked relative to the program folder, so
    // Notlar/oku.txt is replaced and not Scripts/Notlar/oku.txt.
    QCOMPARE(ArsivParcaOku(folder.filePath(u"Scripts/mtsFB.azt"_s), u"TABLES"_s).size(), 2);
    QCOMPARE(folder.readFile(u"Notlar/oku.txt"_s), QByteArray("hello")); // overwritten
}

void TestScriptArchive::damagedArchive_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = scriptArchive();
    QByteArray badStream = good;
    // Steps over the name (5), the two sizes (8) and the first four bytes of the stream. The name
    // starts at 2, so byte 19 is changed, inside the compressed data; XOR with a value other than
    // zero is sure to alter it.
    badStream[int(good.indexOf("mtsFB")) + 5 + 8 + 4] ^= 0x55;
    // The cut falls into the last entry, while the part asked for lies in the first; the archive
    // is still refused as a whole.
    QTest::newRow("cut short") << good.left(good.size() - 3);
    // The length byte promises three bytes and two follow.
    QTest::newRow("header cut short") << good + QByteArray("\x03" "ab");
    QTest::newRow("stream damaged") << badStream;
    // This row and the two after it are well formed; they are refused for where they would write
    // or how large they would grow.
    QTest::newRow("climbs out") << scriptArchiveEntry(u"..\\..\\"_s, u"evil.txt"_s, "x");
    QTest::newRow("absolute folder") << scriptArchiveEntry(u"/tmp/"_s, u"evil.txt"_s, "x");
    // 64 << 20 is 67,108,864 spaces, which shrink to a small stream, so the size of the archive
    // file gives no hint.
    QTest::newRow("inflates beyond reason") << scriptArchiveEntry(QString(), u"mtsFB"_s, QByteArray(64 << 20, ' '));
}

void TestScriptArchive::damagedArchive()
{
    QFETCH(QByteArray, bytes);
    TempProgramFolder folder;
    folder.writeFile(u"mtsFB.azt"_s, bytes);
    try {
        ArsivParcaOku(u"mtsFB.azt"_s, u"TABLES"_s);
        QFAIL("a damaged archive was read");
    } catch (const NkError &error) {
        // The archive was named without a folder, yet the message must hold its full path.
        QVERIFY2(error.message().startsWith(u"Arşiv dosyası bozuk : "_s + folder.filePath(u"mtsFB.azt"_s)),
                 qPrintable(error.message()));
    }
    // Nothing may be unpacked before the damage is noticed, in the program folder or outside it.
    QVERIFY(!QFileInfo::exists(folder.filePath(u"mtsFB"_s)));
    QVERIFY(!QFileInfo::exists(u"/tmp/evil.txt"_s));
}

void TestScriptArchive::missingArchive()
{
    TempProgramFolder folder;
    // The folder is left empty, so the archive cannot be found; that is an error, unlike a part
    // missing from an archive.
    QVERIFY_THROWS_EXCEPTION(NkError, ArsivParcaOku(u"mtsMS.azt"_s, u"TABLES"_s));
}

void TestScriptArchive::writesTheSameBytes()
{
    // The folder is given with a forward slash, and the writer has to store it with a backslash to
    // match the bytes made by hand.
    const std::vector<NkArchiveEntry> entries{{QString(), u"mtsFB"_s, platform::toCodePage1254(Scripts)},
                                              {u"Notlar/"_s, u"oku.txt"_s, "hello"}};
    QCOMPARE(nkScriptArchiveBytes(entries), scriptArchive());
}

void TestScriptArchive::writtenArchiveReadsBack()
{
    TempProgramFolder folder;
    nkWriteScriptArchive(folder.filePath(u"mtsFB.azt"_s),
                         {{QString(), u"mtsFB"_s, platform::toCodePage1254(Scripts)}});
    QCOMPARE(ArsivParcaOku(u"mtsFB.azt"_s, u"tables"_s),
             (QStringList{u"CREATE TABLE ŞUBE (ID INTEGER);"_s, u"CREATE TABLE X (ID INTEGER);"_s}));
}

void TestScriptArchive::refusesEntriesItCannotStore_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("no name") << QString() << QString();
    QTest::newRow("climbs out") << u"../"_s << u"evil.txt"_s;
    QTest::newRow("absolute folder") << u"/tmp/"_s << u"evil.txt"_s;
    // One more than the single length byte can express.
    QTest::newRow("name too long") << QString() << QString(256, u'a');
    // These characters have no place in Windows-1254, in which names are stored.
    QTest::newRow("not ANSI") << QString() << u"文件"_s;
}

void TestScriptArchive::refusesEntriesItCannotStore()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    TempProgramFolder program;
    const QString path = program.filePath(u"mtsFB.azt"_s);
    try {
        nkWriteScriptArchive(path, {{folder, name, "x"}});
        QFAIL("an entry that cannot be stored was written");
    } catch (const NkError &error) {
        QVERIFY2(error.message().startsWith(u"Arşive yazılamayan dosya : "_s), qPrintable(error.message()));
    }
    // A refused entry must not leave even an empty or half-written archive.
    QVERIFY(!QFileInfo::exists(path));
}

MERKAN_TEST_GUILESS_MAIN(TestScriptArchive)
#include "tst_scriptarchive.moc"
