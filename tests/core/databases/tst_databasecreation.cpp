#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "core/files/ScriptArchive.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUuid>
#include <QTest>

#include <array>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QStringList CreationParts{u"sirketdb"_s, u"dosyadb"_s, u"pelmardb"_s, u"gmuhasebedb"_s,
                                u"imuhasebedb"_s, u"IKAYNAKdb"_s, u"dosya_2db"_s};

// The company tables' script, the one source the archive and the fixtures share.
QStringList companyTablesScript()
{
    QFile file(QStringLiteral(MERKAN_SCHEMA_DIR) + u"/SirketTablolari_FB.sql"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read SirketTablolari_FB.sql");
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

QStringList companyTables()
{
    static const QRegularExpression create(u"^CREATE TABLE (\\w+)"_s);
    QStringList tables;
    for (const QString &line : companyTablesScript()) {
        const QRegularExpressionMatch match = create.match(line);
        if (match.hasMatch())
            tables << match.captured(1);
    }
    return tables;
}

} // namespace

class TestDatabaseCreation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sqlServerNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("year database") << u"C:\\Suite\\Database_MSSQL\\ABC\\2024\\pelmar.MDF"_s << u"ABC"_s
                                       << u"2024"_s << u" X "_s << QString() << u"X_PELMAR7_ABC_2024_PELMAR"_s;
        QTest::newRow("company database") << u"C:\\Suite\\Database_MSSQL\\SIRKET.MDF"_s << QString() << QString()
                                          << QString() << QString() << u"PELMAR7_SIRKET"_s;
        QTest::newRow("offline copy") << u"/data/DOSYA.MDF"_s << QString() << QString() << u"X"_s << u"OL"_s
                                      << u"OL_X_PELMAR7_DOSYA"_s;
    }
    void sqlServerNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, company);
        QFETCH(QString, year);
        QFETCH(QString, alias);
        QFETCH(QString, prefix);
        QFETCH(QString, expected);
        QCOMPARE(nkSqlServerCreationName(file, company, year, alias, prefix), expected);
    }

    void sqlServerCreateDatabase()
    {
        QCOMPARE(nkSqlServerCreateDatabaseStatement(u"X_PELMAR7_ABC_2024_PELMAR"_s,
                                                    u"C:\\D\\ABC\\2024\\PELMAR.MDF"_s, u"TURKISH_CI_AI"_s),
                 u"CREATE DATABASE [X_PELMAR7_ABC_2024_PELMAR] ON  PRIMARY ( NAME = N'd', FILENAME = "
                 "N'C:\\D\\ABC\\2024\\PELMAR.MDF' , SIZE = 5120KB , FILEGROWTH = 4096KB )  LOG ON( NAME = N'd_log', "
                 "FILENAME = N'C:\\D\\ABC\\2024\\PELMAR_log.ldf' , SIZE = 4096KB , FILEGROWTH = 10%)  COLLATE "
                 "TURKISH_CI_AI"_s);
        QVERIFY(nkSqlServerCreateDatabaseStatement(u"A]B"_s, u"X.MDF"_s, u"Latin1_General_CI_AI"_s)
                    .startsWith(u"CREATE DATABASE [A]]B] ON "_s));
        QVERIFY(nkSqlServerCreateDatabaseStatement(u"A"_s, u"C:\\O'B\\X.MDF"_s, u"Latin1_General_CI_AI"_s)
                    .contains(u"N'C:\\O''B\\X.MDF'"_s));
        QVERIFY_THROWS_EXCEPTION(NkError, nkSqlServerCreateDatabaseStatement(u"A"_s, u"X.MDF"_s,
                                                                             u"TURKISH_CI_AI; DROP"_s));
    }

    void sqlServerScript()
    {
        const QString script = nkSqlServerCreationScript(
            u"CREATE TABLE T (A NVARCHAR(10), B VARCHAR(5000));\r\nCREATE ASSEMBLY NK_UDF FROM '[UTILSPATH]a.dll';"
            "\r\n-- [UTILSPATH]"_s,
            u"PELMAR7_SIRKET"_s, true, u"C:\\Suite\\Utils\\"_s);
        const QStringList lines = script.split(u"\r\n"_s);
        QCOMPARE(lines.mid(0, 7), (QStringList{u"SET ANSI_NULLS ON;"_s, u"GO"_s, u"SET QUOTED_IDENTIFIER ON;"_s,
                                               u"GO"_s, QString(), u"USE [PELMAR7_SIRKET];"_s, u"GO"_s}));
        QVERIFY(script.contains(u"CREATE TABLE T (A NVARCHAR(10), B NVARCHAR(4000));"_s));
        QVERIFY(script.contains(u"FROM 'C:\\Suite\\Utils\\a.dll';"_s));
        QVERIFY(script.endsWith(u"-- [UTILSPATH]"_s));
        QVERIFY(script.contains(u"CREATE PROCEDURE SP_GEN_ID"_s));
        QVERIFY(script.contains(u"CREATE FUNCTION dbo.SAYIYUVARLA1("_s));
    }

    void firebirdPlaceholders_data()
    {
        QTest::addColumn<QString>("collation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unicode") << u"UNICODE_CI_AI"_s << u"/d/a/ X UNICODE_CI_AI UNICODE |collation| UTF8 UTF8"_s;
        QTest::newRow("no _CI_AI") << u"PXW_TURK"_s << u"/d/a/ X PXW_TURK  |collation| UTF8 UTF8"_s;
    }
    void firebirdPlaceholders()
    {
        QFETCH(QString, collation);
        QFETCH(QString, expected);
        const QString script = nkFirebirdCreationScript(
            u"CREATE DATABASE 'x';\n|path| X PXW_TURK |collation| |collation| WIN1254 |charset|"_s,
            u"/d/a/SIRKET.FDB"_s, u"UTF8"_s, collation, QString());
        QVERIFY(script.contains(expected));
        QVERIFY(script.indexOf(u"CREATE OR ALTER PROCEDURE SP_GEN_ID"_s) < script.indexOf(expected));
    }

    void firebirdPartMustCreateItsDatabase()
    {
        QVERIFY_THROWS_EXCEPTION(NkError, nkFirebirdCreationScript(u"CREATE TABLE X (A INTEGER);"_s, u"/d/A.FDB"_s,
                                                                   u"UTF8"_s, u"UNICODE_CI_AI"_s, QString()));
    }

    void packedArchiveHoldsEveryPart()
    {
        TempProgramFolder program;
        writeFirebirdCreationArchive(program.path());
        for (const QString &part : CreationParts) {
            const QStringList lines = ArsivParcaOku(u"mtsFB.azt"_s, part);
            QVERIFY2(!lines.isEmpty() && lines.first().startsWith(u"CREATE DATABASE '|path|"_s), qPrintable(part));
        }
        const QStringList company = ArsivParcaOku(u"mtsFB.azt"_s, u"sirketdb"_s);
        const QStringList tables = companyTablesScript();
        QCOMPARE(company.mid(company.size() - tables.size()), tables);
        QVERIFY(!QFile::exists(program.filePath(u"mtsFB"_s)));
    }

    void createsCompanyAndYearDatabases()
    {
        REQUIRE_TEST_DATABASE();
        Folder folder;
        NkDatabaseCreator creator(settings(folder));
        const QString company = folder.path + u"/SIRKET.FDB"_s;
        const QString files = folder.path + u"/DOSYA.FDB"_s;
        creator.VeritabaniOlustur(company, {}, {}, u"sirketdb"_s, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
        creator.VeritabaniOlustur(files, {}, {}, u"dosyadb"_s, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
        QVERIFY(!QFile::exists(folder.program.filePath(u"DB.md"_s)));

        auto connection = open(company);
        const QStringList tables = companyTables();
        QVERIFY(tables.contains(u"SIRKET"_s) && tables.contains(u"AYAR"_s));
        QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('"_s
                                           + tables.join(u"', '"_s) + u"')"_s).toInt(),
                 tables.size());
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('SIRKET_GEN', 1)"_s).toLongLong(), 1);
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('SIRKET_GEN', 1)"_s).toLongLong(), 2);
        QCOMPARE(dbScalar(*connection, u"SELECT SAYIYUVARLA(2.345, 2, 0) FROM RDB$DATABASE"_s).toDouble(), 2.35);
        QCOMPARE(dbScalar(*connection, u"SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"_s).toString(),
                 u"WIN1254"_s);
        connection.reset();

        auto dosya = open(files);
        QCOMPARE(dbScalar(*dosya, u"SELECT COUNT(*) FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME = "
                                "'PXW_TURK_CI_AI'"_s).toInt(), 1);
        QCOMPARE(dbScalar(*dosya, u"SELECT TRIM(RDB$COLLATION_NAME) FROM RDB$RELATION_FIELDS F JOIN RDB$COLLATIONS C "
                                "ON C.RDB$COLLATION_ID = F.RDB$COLLATION_ID JOIN RDB$FIELDS D ON D.RDB$FIELD_NAME = "
                                "F.RDB$FIELD_SOURCE AND D.RDB$CHARACTER_SET_ID = C.RDB$CHARACTER_SET_ID WHERE "
                                "F.RDB$RELATION_NAME = 'DOSYA' AND F.RDB$FIELD_NAME = 'BAGKODU'"_s).toString(),
                 u"PXW_TURK_CI_AI"_s);
        dosya->StartTransaction();
        dosya->ExecuteDirect(u"INSERT INTO DOSYA (BLKODU, BAGKODU) VALUES (1, 'KP_ŞİRKET')"_s);
        dosya->Commit();
        QCOMPARE(dbScalar(*dosya, u"SELECT COUNT(*) FROM DOSYA WHERE BAGKODU = 'kp_şirket'"_s).toInt(), 1);
        dosya.reset();

        openFolderToServer(folder.path + u"/ABC/2024"_s, folder.path);
        for (const QString &part : {u"pelmardb"_s, u"gmuhasebedb"_s, u"IKAYNAKdb"_s, u"dosya_2db"_s}) {
            const QString file = folder.path + u"/ABC/2024/"_s + part.left(part.size() - 2).toUpper() + u".FDB"_s;
            creator.VeritabaniOlustur(file, u"ABC"_s, u"2024"_s, part, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
            auto year = open(file);
            QCOMPARE(dbScalar(*year, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toLongLong(), 0);
            QCOMPARE(dbScalar(*year, u"SELECT ANALIZGUNBUL(5, DATE '2024-01-02') FROM RDB$DATABASE"_s).toString(),
                     u"52024"_s);
        }
    }

    // What a creation killed on the way leaves is told from a database that
    // is whole or holds anything, old or new: only the first is made again.
    void halfMadeDatabasesAreRecognised_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("halfMade");
        QTest::newRow("created, nothing in it") << u"bare"_s << u"sirketdb"_s << true;
        QTest::newRow("file database created, nothing in it") << u"bare"_s << u"dosyadb"_s << true;
        QTest::newRow("base objects, half the tables") << u"half"_s << u"sirketdb"_s << true;
        QTest::newRow("whole") << u"whole"_s << u"sirketdb"_s << false;
        QTest::newRow("whole file database") << u"whole"_s << u"dosyadb"_s << false;
        QTest::newRow("half the tables, a company in one") << u"half with a row"_s << u"sirketdb"_s << false;
        QTest::newRow("no base objects, a row") << u"bare with a row"_s << u"sirketdb"_s << false;
        QTest::newRow("not a database") << u"garbage"_s << u"sirketdb"_s << false;
        QTest::newRow("no file") << u"none"_s << u"sirketdb"_s << false;
    }
    void halfMadeDatabasesAreRecognised()
    {
        QFETCH(QString, kind);
        QFETCH(QString, part);
        QFETCH(bool, halfMade);
        REQUIRE_TEST_DATABASE();
        Folder folder;
        // the part names its file
        const QString file = folder.path + (part == u"dosyadb"_s ? u"/DOSYA.FDB"_s : u"/SIRKET.FDB"_s);
        TestDatabase made(file);
        const NkCreationSettings real = settings(folder);
        if (kind.startsWith(u"bare"_s)) {
            made.create();
            if (kind.endsWith(u"row"_s))
                run(file, {u"CREATE TABLE SIRKET (BLKODU BIGINT)"_s, u"INSERT INTO SIRKET (BLKODU) VALUES (1)"_s});
        } else if (kind.startsWith(u"half"_s) || kind == u"whole"_s) {
            NkCreationSettings cut = real;
            // the part as far as a killed run took it
            cut.archivePart = [&real, &kind](const QString &archive, const QString &name) {
                const QStringList lines = real.archivePart(archive, name);
                const qsizetype at = lines.indexOf(u"CREATE TABLE PERSONEL_YETKI ("_s);
                return kind == u"whole"_s ? lines : lines.mid(0, at);
            };
            NkDatabaseCreator(cut).VeritabaniOlustur(file, {}, {}, part, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s, {});
            made.adopt();
            if (kind.endsWith(u"row"_s))
                run(file, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU) VALUES (1, 'ABC')"_s});
        } else if (kind == u"garbage"_s) {
            QFile garbage(file);
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            QVERIFY(garbage.write(QByteArray(65536, 'x')) == 65536);
        }
        QCOMPARE(NkDatabaseCreator(real).YarimKalmis(file, part), halfMade);
        QVERIFY(kind == u"none"_s || QFile::exists(file));
    }

    void failedCreationLeavesNothing()
    {
        REQUIRE_TEST_DATABASE();
        Folder folder;
        NkCreationSettings broken = settings(folder);
        broken.archivePart = [](const QString &, const QString &) {
            return QStringList{u"CREATE DATABASE '|path|BOZUK.FDB' DEFAULT CHARACTER SET UTF8;"_s,
                               u"CREATE TABLE A (B NOSUCHTYPE);"_s};
        };
        const QString file = folder.path + u"/BOZUK.FDB"_s;
        try {
            NkDatabaseCreator(broken).VeritabaniOlustur(file, {}, {}, u"sirketdb"_s, u"UTF8"_s, u"UNICODE_CI_AI"_s,
                                                        {});
            QFAIL("a failing script must raise");
        } catch (const NkError &error) {
            QVERIFY(error.message().startsWith(u"Veritabanı oluşturma sırasında hata meydana geldi.\r\n"_s));
            QVERIFY(error.message().contains(u"NOSUCHTYPE"_s));
        }
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(folder.program.filePath(u"DB.md"_s)));
    }

    // The scripts reach isql whole or not at all: a full disk, met while the
    // archive is unpacked or while its part is written for isql, stops the
    // creation before anything runs.
    void scriptsOnAFullDiskCreateNothing_data()
    {
        QTest::addColumn<bool>("archivePart");
        QTest::addColumn<QString>("unwritten");
        QTest::newRow("archive unpacked") << true << u"Dosya yazılamadı : "_s;
        QTest::newRow("script for isql") << false << u"DB.md\" yazılamadı: "_s;
    }
    void scriptsOnAFullDiskCreateNothing()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(bool, archivePart);
        QFETCH(QString, unwritten);
        Folder folder;
        NkCreationSettings creation = settings(folder);
        if (!archivePart)
            creation.archivePart = [](const QString &, const QString &) {
                return QStringList{u"CREATE DATABASE '|path|' DEFAULT CHARACTER SET UTF8;"_s};
            };
        const QString file = folder.path + u"/PELMAR.FDB"_s;
        {
            const FileSizeLimit fullDisk(1024);
            QVERIFY(fullDisk.isSet());
            try {
                NkDatabaseCreator(creation).VeritabaniOlustur(file, {}, {}, u"pelmardb"_s, u"WIN1254"_s,
                                                              u"PXW_TURK_CI_AI"_s, {});
                QFAIL("a script that could not be written must raise");
            } catch (const NkError &error) {
                QVERIFY2(error.message().contains(unwritten), qPrintable(error.message()));
            }
        }
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(folder.program.filePath(u"DB.md"_s)));
    }

    void concurrentCreationsRunOneAfterTheOther()
    {
        REQUIRE_TEST_DATABASE();
        Folder folder;
        struct Creation
        {
            QString file;
            QString part;
            QString failure;
        };
        std::array<Creation, 2> creations{{{folder.path + u"/DOSYA.FDB"_s, u"dosyadb"_s, {}},
                                           {folder.path + u"/PELMAR.FDB"_s, u"pelmardb"_s, {}}}};
        std::latch bothReady(qsizetype(creations.size()));
        std::vector<std::thread> threads;
        for (Creation &creation : creations)
            threads.emplace_back([&folder, &creation, &bothReady] {
                bothReady.arrive_and_wait();
                try {
                    NkDatabaseCreator(settings(folder))
                        .VeritabaniOlustur(creation.file, {}, {}, creation.part, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s,
                                           {});
                } catch (const NkError &error) {
                    creation.failure = error.message();
                }
            });
        for (std::thread &thread : threads)
            thread.join();

        for (const Creation &creation : creations) {
            QVERIFY2(creation.failure.isEmpty(), qPrintable(creation.failure));
            QCOMPARE(dbScalar(*open(creation.file), u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s)
                         .toLongLong(),
                     0);
        }
        // each creation's commands are followed by its own outcome
        static const QRegularExpression step(
            u"CREATE DATABASE '[^']*/(\\w+)\\.FDB'|-- Veritabanı oluşturuldu : [^\\r\\n]*/(\\w+)\\.FDB"_s);
        QStringList steps;
        const QString spool = QString::fromUtf8(folder.program.readFile(u"MetaCreateResult.Ini"_s));
        for (const QRegularExpressionMatch &match : step.globalMatch(spool))
            steps << (match.captured(1).isEmpty() ? u"done "_s + match.captured(2) : u"start "_s + match.captured(1));
        const QStringList dosyaFirst{u"start DOSYA"_s, u"done DOSYA"_s, u"start PELMAR"_s, u"done PELMAR"_s};
        const QStringList pelmarFirst{u"start PELMAR"_s, u"done PELMAR"_s, u"start DOSYA"_s, u"done DOSYA"_s};
        QVERIFY2(steps == dosyaFirst || steps == pelmarFirst, qPrintable(steps.join(u", "_s)));
    }

private:
    // A folder the server may write into, removed at the end.
    struct Folder
    {
        QString path = TestDatabase::folder() + u"/c_"_s + QUuid::createUuid().toString(QUuid::Id128);
        TempProgramFolder program;
        Folder()
        {
            writeFirebirdCreationArchive(program.path());
            openFolderToServer(path, path);
        }
        ~Folder() { QDir(path).removeRecursively(); }
    };

    static NkCreationSettings settings(const Folder &folder) { return testCreationSettings(folder.program.path()); }

    static std::unique_ptr<TNkAdConnection> open(const QString &file)
    {
        auto connection = TestDatabase::connectionTo(file);
        connection->Open();
        return connection;
    }

    static void run(const QString &file, const QStringList &statements) { dbRun(*open(file), statements); }
};

MERKAN_TEST_GUILESS_MAIN(TestDatabaseCreation)
#include "tst_databasecreation.moc"
