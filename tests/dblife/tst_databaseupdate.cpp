#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/DatabaseUpdate.h"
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

    void finalMessageNamesFailures()
    {
        QCOMPARE(nkUpdateFinalMessage(0, u"/l/"_s), u"Veritabanı güncellemesi tamamlandı."_s);
        QCOMPARE(nkUpdateFinalMessage(3, u"/l/"_s),
                 u"Veritabanı güncellemesi 3 komut çalıştırılamadan bitti.^MAyrıntılar: /l/"_s);
    }

    void updatesOneDatabase()
    {
        REQUIRE_TEST_DATABASE();
        TempProgramFolder program;
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), program.filePath(u"mtsFBPRC.azt"_s)));
        TestDatabase db;
        db.create();
        auto connection = db.connection();
        connection->Open();
        // a database made elsewhere: no base objects, no version yet
        const NkScriptHolder generic{u"StrGM"_s, {{u"2"_s, {u"CREATE TABLE A(BLKODU BIGINT NOT NULL PRIMARY KEY, B NKTIMESTAMP);"_s}}}};
        const NkScriptHolder engine{u"StrGM_FB"_s, {{u"6"_s, {u"ALTER TABLE A ADD C VARCHAR(5) COLLATE ***;"_s,
                                                              u"ALTER TABLE A ADD D NO_SUCH_TYPE;"_s}}}};
        dbRun(*connection, {u"CREATE DOMAIN NKTIMESTAMP AS TIMESTAMP"_s});
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        NkProcedureSettings procedures;
        procedures.collation = u"UNICODE_CI_AI"_s;
        procedures.charset = u"UTF8"_s;
        procedures.programDizini = program.path();
        const NkApplySettings settings{{dbtFirebird, u"UNICODE_CI_AI"_s, false, {}}, NkUpdateMode::Normal,
                                       nkUpdateLogPath(nkUpdateLogFolder(program.path(), dbtFirebird), u"ABC"_s,
                                                       u"2026"_s, db.path())};
        QCOMPARE(nkUpdateDatabase(genel, *connection, settings, nullptr, &generic, engine, {}, u"imuhasebedb"_s,
                                  procedures),
                 1);
        QVERIFY(dialogs->shown().isEmpty());
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toInt(), 6);
        QCOMPARE(dbScalar(*connection, u"SELECT SAYIYUVARLA(2.345, 2, 0) FROM RDB$DATABASE"_s).toDouble(), 2.35);
        QCOMPARE(nkUpdateDatabase(genel, *connection, settings, nullptr, &generic, engine, {}, u"imuhasebedb"_s,
                                  procedures),
                 0);
        QVERIFY(QFile::exists(settings.logPath));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestDatabaseUpdate)
#include "tst_databaseupdate.moc"
