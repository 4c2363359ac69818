/*
 * Checks the helpers that explain database errors in Turkish, format dates, letters and paths,
 * search folders, read a program's version and tell whether a file is in use. A slot ending in
 * _data fills a table; Qt Test then runs its partner once per row, and QFETCH reads the columns
 * back by name. Slots that touch files work in a temporary folder that goes away when the slot
 * returns, so none relies on another's leftovers. The program images come from PeBuilder in
 * memory, while databaseInUseByServer() needs a real database server.
 */
#include "core/files/CommonRoutines.h"
#include "core/files/FileRoutines.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/PeVersion.h"
#include "tools/PeImage.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>

using namespace Qt::StringLiterals;

class TestCommonRoutines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void errorExplanation_data();
    void errorExplanation();
    void dateText();
    void turkishLetters();
    void pathRoutines();
    void folderRoutines();
    void productVersion_data();
    void productVersion();
    void productVersionOfFiles();
    void fileInUseByLock();
    void databaseInUseByServer();
};

void TestCommonRoutines::errorExplanation_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("contains");
    QTest::newRow("deadlock") << u"lock conflict on no wait transaction\ndeadlock"_s << u"Problem  :\r\n"_s
                              << u"\r\n\r\nÇözüm  :\r\n   Diğer kullanıcı"_s;
    QTest::newRow("login") << u"Your user name and password are not defined."_s
                           << u"Problem  :\r\n   Geçersiz kullanıcı adı"_s << u"NOT : Programı Client"_s;
    // The path is lifted out of the English message and must come back, still quoted, in the
    // Turkish problem text.
    QTest::newRow("io error") << u"I/O error for file \"C:\\DATA\\SIRKET.FDB\"\r\nError while trying to open file"_s
                              << u"Problem  :\r\n   Veritabanı dosyasına bağlanılamadı.\r\n   \"C:\\DATA\\SIRKET.FDB\"\r\n\r\nÇözüm"_s
                              << u"Yolun doğruluğunu"_s;
    QTest::newRow("resources") << u"Out of system resources"_s << u"Problem  :\r\n   Yetersiz sistem"_s
                               << u"1- Programı kapatıp yeniden açınız.\r\n   2- Bilgisayarı"_s;
    // An unknown error gets no explanation at all, which the empty columns stand for.
    QTest::newRow("other") << u"table unknown"_s << QString() << QString();
}

void TestCommonRoutines::errorExplanation()
{
    QFETCH(QString, error);
    QFETCH(QString, starts);
    QFETCH(QString, contains);
    const QString text = HataAciklamasi(error);
    QVERIFY2(text.startsWith(starts), qPrintable(text));
    QVERIFY2(text.contains(contains), qPrintable(text));
    // An empty string is a prefix and a part of every text, so for the "other" row the two checks
    // above pass whatever comes back. This line is what proves that its text is empty.
    QCOMPARE(text.isEmpty(), starts.isEmpty());
}

void TestCommonRoutines::dateText()
{
    QCOMPARE(TarihMetni(QDateTime(QDate(2014, 3, 5), QTime(13, 4))), u"5.Mar.2014"_s);
    // 30 December 1899 is day zero of Delphi's TDateTime, so it counts as "no date", just like the
    // invalid QDateTime below.
    QCOMPARE(TarihMetni(QDateTime(QDate(1899, 12, 30), QTime())), QString());
    QCOMPARE(TarihMetni(QDateTime()), QString());
}

void TestCommonRoutines::turkishLetters()
{
    QCOMPARE(TurkceHarfCevir(u"ÇçĞğİıÖöŞşÜü xÂ"_s), u"CcGgIiOoSsUu xÂ"_s);
}

void TestCommonRoutines::pathRoutines()
{
    // The first segment is swapped for the new root: "srv" gives way to "/mnt/share". A blank
    // root, or a path without a slash, leaves the text unchanged.
    QCOMPARE(YolKokDegistir(u"srv/data/ABC"_s, u"/mnt/share"_s), u"/mnt/share/data/ABC"_s);
    QCOMPARE(YolKokDegistir(u"srv/data"_s, u"  "_s), u"srv/data"_s);
    QCOMPARE(YolKokDegistir(u"nofolder"_s, u"/mnt"_s), u"nofolder"_s);
    QCOMPARE(DizinBirlestir(u"/a/"_s, u"b"_s), u"/a/b"_s);
    QCOMPARE(DizinBirlestir(u"/a"_s, u"b"_s), u"/a/b"_s);
}

void TestCommonRoutines::folderRoutines()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"2024_Backup"_s);
    QDir(dir.path()).mkpath(u"Other"_s);
    QFile(dir.filePath(u"file.txt"_s)).open(QIODevice::WriteOnly);
    QCOMPARE(AltDizinler(dir.path()), (QStringList{u"2024_Backup"_s, u"Other"_s}));
    // "2024" finds "2024_Backup", so the start of a folder's name is enough for a match.
    QVERIFY(DosyaVarMi(dir.filePath(u"2024"_s)));
    QVERIFY(!DosyaVarMi(dir.filePath(u"other"_s))); // case-sensitive
    QVERIFY(!DosyaVarMi(dir.filePath(u"file"_s)));   // files do not count
}

void TestCommonRoutines::productVersion_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("version");
    const auto two = QList<std::pair<QString, QString>>{{u"040904B0"_s, u"9.9.9.9"_s}, {u"041F04E6"_s, u"7.1.2.3"_s}};
    QTest::newRow("first language listed") << PeBuilder::image(PeBuilder::versionInfo(two, 0x41F, 0x4E6))
                                           << u"7.1.2.3"_s;
    // 0x407 and 0x4E4 make the key 040704E4, which neither table has, so the first table's version
    // is used.
    QTest::newRow("unlisted language: first table")
        << PeBuilder::image(PeBuilder::versionInfo(two, 0x407, 0x4E4)) << u"9.9.9.9"_s;
    QTest::newRow("no version resource") << PeBuilder::image(QByteArray(64, 0)) << QString();
    QTest::newRow("not a program") << QByteArray("#!/bin/sh\necho hi\n") << QString();
    QTest::newRow("cut short") << PeBuilder::image(PeBuilder::versionInfo(two, 0x41F, 0x4E6)).left(0x260)
                               << QString();
    QTest::newRow("translation cut off at the end of the file")
        << PeBuilder::image(PeBuilder::versionInfo(two, QByteArray())) << u"9.9.9.9"_s;
}

void TestCommonRoutines::productVersion()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, version);
    QCOMPARE(platform::peProductVersion(image), version);
}

void TestCommonRoutines::productVersionOfFiles()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"Pelmar.exe"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PeBuilder::image(PeBuilder::versionInfo({{u"041F04E6"_s, u"7.0.15"_s}}, 0x41F, 0x4E6)));
    // Closing flushes the buffered bytes; DosyaSurumu() opens the file by name and would otherwise
    // find it incomplete.
    file.close();
    QCOMPARE(DosyaSurumu(file.fileName()), u"7.0.15"_s);
    QCOMPARE(DosyaSurumu(dir.filePath(u"missing.exe"_s)), QString());
}

void TestCommonRoutines::fileInUseByLock()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"report.xls"_s));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // An open handle without a lock does not count as use.
    QVERIFY(!DosyaKullanimda(file.fileName()));
    // flock() locks belong to the open file description, not the process, so a lock taken here is
    // visible to a second open in the same process. LOCK_NB makes a conflict fail at once instead
    // of hanging the test.
    QCOMPARE(::flock(file.handle(), LOCK_EX | LOCK_NB), 0);
    QVERIFY(DosyaKullanimda(file.fileName()));
    ::flock(file.handle(), LOCK_UN);
    QVERIFY(!DosyaKullanimda(file.fileName()));
    QVERIFY(!DosyaKullanimda(dir.filePath(u"missing.xls"_s)));
}

void TestCommonRoutines::databaseInUseByServer()
{
    REQUIRE_TEST_DATABASE();
    TNkGenelCmp genel;
    genel.DBPassword = TestDatabase::password();
    TestDatabase database;
    database.create();
    auto connection = database.connection();
    connection->Open();
    QVERIFY(DosyaKullanimda(database.path()));
    connection->Close();
    // The server may let go of the file a moment after the disconnect, so this polls instead of
    // checking once.
    QTRY_VERIFY(!DosyaKullanimda(database.path()));
}

MERKAN_TEST_GUILESS_MAIN(TestCommonRoutines)
#include "tst_commonroutines.moc"
