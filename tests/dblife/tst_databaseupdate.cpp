#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/UpdateReport.h"
#include "platform/CodePage1254.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDatabaseUpdate : public QObject
{
    Q_OBJECT

    // the stored procedures the update re-creates come from the program folder's archive
    static bool copyProcedureArchive(const TempProgramFolder &program)
    {
        return QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), program.filePath(u"mtsFBPRC.azt"_s));
    }

    static auto openedDatabase(TestDatabase &db)
    {
        db.create();
        auto connection = db.connection();
        connection->Open();
        return connection;
    }

    static NkProcedureSettings procedureSettings(const TempProgramFolder &program)
    {
        NkProcedureSettings procedures;
        procedures.collation = TestCharSet{}.collation;
        procedures.charset = TestCharSet{}.name;
        procedures.programDizini = program.path();
        return procedures;
    }

    static NkApplySettings applySettings(const TempProgramFolder &program, const TestDatabase &db)
    {
        return {{dbtFirebird, TestCharSet{}.collation, false, {}}, NkUpdateMode::Normal,
                nkUpdateLogPath(nkUpdateLogFolder(program.path(), dbtFirebird), u"ABC"_s, u"2026"_s, db.path())};
    }

private Q_SLOTS:
    void logPaths()
    {
        TempProgramFolder program;
        const QString folder = nkUpdateLogFolder(program.path(), dbtSQLServer);
        QCOMPARE(folder, program.path() + u"Settings/Ini/DBUpdate/MS/"_s);
        QVERIFY(QDir(folder).exists());
        QCOMPARE(nkUpdateLogPath(folder, u"ABC"_s, u"2026"_s, u"C:\\Data\\ABC\\2026\\PELMAR.FDB"_s),
                 folder + u"ABC_2026_PELMAR.Log"_s);
        QCOMPARE(nkUpdateLogPath(u"/l/"_s, u"ABC"_s, u"2026"_s, u"PELMAR7_ABC_2026_PELMAR"_s),
                 u"/l/ABC_2026_PELMAR7_ABC_2026_PELMAR.Log"_s);
    }

    void finalMessageNamesFailures_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("newer");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("done") << 0 << 0 << QStringList{u"Veritabanı güncellemesi tamamlandı."_s};
        QTest::newRow("failures") << 3 << 0
                                  << QStringList{u"Veritabanı güncellemesi 3 komut çalıştırılamadan bitti."_s,
                                                 u"Ayrıntılar: /l/"_s};
        QTest::newRow("newer databases")
            << 0 << 2
            << QStringList{u"2 veritabanının sürümü programın sürümünden yeni olduğu için güncellenmedi."_s,
                           u"Eski versiyonu kullanmaktasınız, programınızı güncellemeniz önerilir"_s,
                           u"Ayrıntılar: /l/"_s};
        QTest::newRow("both") << 3 << 1
                              << QStringList{u"Veritabanı güncellemesi 3 komut çalıştırılamadan bitti."_s,
                                             u"1 veritabanının sürümü programın sürümünden yeni olduğu için "
                                             "güncellenmedi."_s,
                                             u"Eski versiyonu kullanmaktasınız, programınızı güncellemeniz önerilir"_s,
                                             u"Ayrıntılar: /l/"_s};
    }
    // Shown as it is: its lines broken by CR LF, no line-break mark left.
    void finalMessageNamesFailures()
    {
        QFETCH(int, failures);
        QFETCH(int, newer);
        QFETCH(QStringList, lines);
        QCOMPARE(nkUpdateFinalMessage(failures, u"/l/"_s, newer), lines.join(u"\r\n"_s));
    }

    // Each database is headed once, before its first line, whatever the
    // statements or the other databases' names hold.
    void reportHeadsEachDatabaseOnce()
    {
        NkUpdateReport report;
        report.add(u"/d/ABC/2026/PELMAR.FDB"_s, u"(OK)"_s, u"2"_s, u"UPDATE X SET Y='/d/B/2026/PELMAR.FDB'"_s);
        report.add(u"/d/B/2026/PELMAR.FDB"_s, u"###"_s, u"2"_s, u"DELETE FROM X"_s);
        report.add(u"/d/ABC/2026/PELMAR.FDB"_s, u"(OK)"_s, u"3"_s, u"DELETE FROM Y"_s);
        const QString rule(45, u'-');
        QCOMPARE(report.lines(),
                 (QStringList{QString(), rule, u"/d/ABC/2026/PELMAR.FDB"_s, rule,
                              u"(OK)\tDbUpDate Versiyon (2)\t--->>\tUPDATE X SET Y='/d/B/2026/PELMAR.FDB'"_s, QString(),
                              rule, u"/d/B/2026/PELMAR.FDB"_s, rule, u"###\tDbUpDate Versiyon (2)\t--->>\tDELETE FROM X"_s,
                              u"(OK)\tDbUpDate Versiyon (3)\t--->>\tDELETE FROM Y"_s}));
    }

    void updatesOneDatabase()
    {
        REQUIRE_TEST_DATABASE();
        TempProgramFolder program;
        QVERIFY(copyProcedureArchive(program));
        TestDatabase db;
        auto connection = openedDatabase(db);
        // a database made elsewhere: no base objects, no version yet
        const NkScriptHolder generic{u"StrGM"_s, {{u"2"_s, {u"CREATE TABLE A(BLKODU BIGINT NOT NULL PRIMARY KEY, B NKTIMESTAMP);"_s}}}};
        const NkScriptHolder engine{u"StrGM_FB"_s, {{u"6"_s, {u"ALTER TABLE A ADD C VARCHAR(5) COLLATE ***;"_s,
                                                              u"ALTER TABLE A ADD D NO_SUCH_TYPE;"_s}}}};
        dbRun(*connection, {u"CREATE DOMAIN NKTIMESTAMP AS TIMESTAMP"_s});
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        const NkProcedureSettings procedures = procedureSettings(program);
        const NkApplySettings settings = applySettings(program, db);
        QCOMPARE(nkUpdateDatabase(genel, *connection, settings, nullptr, &generic, engine, {}, u"imuhasebedb"_s,
                                  procedures)
                     .failures,
                 1);
        QVERIFY(dialogs->shown().isEmpty());
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toInt(), 6);
        QCOMPARE(dbScalar(*connection, u"SELECT SAYIYUVARLA(2.345, 2, 0) FROM RDB$DATABASE"_s).toDouble(), 2.35);
        QCOMPARE(nkUpdateDatabase(genel, *connection, settings, nullptr, &generic, engine, {}, u"imuhasebedb"_s,
                                  procedures)
                     .failures,
                 0);
        QVERIFY(QFile::exists(settings.logPath));
    }

    // A database a later program brought further: no item, no server function
    // and no procedure of this program replaces its own; its log says why.
    void leavesADatabaseNewerThanTheProgram()
    {
        REQUIRE_TEST_DATABASE();
        TempProgramFolder program;
        QVERIFY(copyProcedureArchive(program));
        TestDatabase db;
        auto connection = openedDatabase(db);
        // the version is read through the key-draw procedure every database has
        dbRun(*connection, {u"CREATE SEQUENCE VERSION_ID_GEN"_s, u"ALTER SEQUENCE VERSION_ID_GEN RESTART WITH 9"_s,
                            u"CREATE PROCEDURE SONRAKI AS BEGIN END"_s,
                            u"CREATE PROCEDURE SP_GEN_ID(GEN_NAME VARCHAR(64), INCREMENT BIGINT) RETURNS (GEN_VALUE BIGINT) "
                            "AS BEGIN GEN_VALUE = GEN_ID(VERSION_ID_GEN, 0); SUSPEND; END"_s});
        const NkScriptHolder engine{u"StrIM_FB"_s, {{u"6"_s, {u"CREATE TABLE A(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s}}}};
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        const NkProcedureSettings procedures = procedureSettings(program);
        const NkApplySettings settings = applySettings(program, db);
        const NkDatabaseUpdateResult result =
            nkUpdateDatabase(genel, *connection, settings, nullptr, nullptr, engine, {}, u"imuhasebedb"_s, procedures);
        QVERIFY(result.newerThanProgram);
        QCOMPARE(result.failures, 0);
        QVERIFY(dialogs->shown().isEmpty());
        const auto count = [&](const QString &sql) { return dbScalar(*connection, sql).toInt(); };
        QCOMPARE(count(u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('A', 'GEN_IDT')"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s), 0);
        QCOMPARE(dbColumn(*connection, u"SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE "
                                       "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"_s),
                 (QStringList{u"SONRAKI"_s, u"SP_GEN_ID"_s}));
        QCOMPARE(count(u"SELECT GEN_ID(VERSION_ID_GEN, 0) FROM RDB$DATABASE"_s), 9);
        QFile log(settings.logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(platform::fromCodePage1254(log.readAll()),
                 u"Veritabanının sürümü (9) programın sürümünden (6) yeni; güncelleme yapılmadı.\r\n"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestDatabaseUpdate)
#include "tst_databaseupdate.moc"
