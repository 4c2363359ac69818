#include "core/NkErrors.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlTranslate.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/StoredProcedures.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

int procedureCount(TNkAdConnection &connection, const QString &name)
{
    return dbScalar(connection, u"SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME='%1'"_s.arg(name)).toInt();
}

NkProcedureSettings firebirdSettings(const QString &folder)
{
    NkProcedureSettings settings;
    settings.collation = TestCharSet{}.collation;
    settings.charset = TestCharSet{}.name;
    settings.programDizini = folder;
    return settings;
}

} // namespace

class TestStoredProcedures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void adaptation_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        const int fb = dbtFirebird, ms = dbtSQLServer;
        QTest::newRow("fb procedure") << fb << false << u"CREATE PROCEDURE P(A VARCHAR(20) COLLATE PXW_TURK)"_s
                                      << u"CREATE OR ALTER PROCEDURE P(A VARCHAR(20) COLLATE C1)"_s;
        QTest::newRow("fb trigger") << fb << true << u"CREATE TRIGGER T FOR X CHARACTER SET WIN1254"_s
                                    << u"CREATE OR ALTER TRIGGER T FOR X CHARACTER SET CS1"_s;
        QTest::newRow("ms unicode") << ms << true
                                    << u"CREATE PROCEDURE P @A VARCHAR(5000), @B NVARCHAR(10) WITH ENCRYPTION AS"_s
                                    << u"CREATE PROCEDURE P @A NVARCHAR(4000), @B NVARCHAR(10)  AS"_s;
        QTest::newRow("ms ansi") << ms << false
                                 << u"CREATE PROCEDURE P @A VARCHAR(5000), @B NVARCHAR(10) WITH ENCRYPTION AS"_s
                                 << u"CREATE PROCEDURE P @A VARCHAR(5000), @B NVARCHAR(10) WITH ENCRYPTION AS"_s;
    }

    void adaptation()
    {
        QFETCH(int, engine);
        QFETCH(bool, unicode);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        NkProcedureSettings settings;
        settings.engine = TDatabaseType(engine);
        settings.unicode = unicode;
        settings.collation = u"C1"_s;
        settings.charset = u"CS1"_s;
        QStringList script{line};
        ProsedurScriptiniUyarla(script, settings);
        QCOMPARE(script, QStringList{expected});
    }

    void collationAndCharsetAreIdentifiers()
    {
        NkProcedureSettings settings;
        settings.collation = u"PXW_TURK'"_s;
        settings.charset = u"WIN1254"_s;
        QStringList script{u"X"_s};
        QVERIFY_THROWS_EXCEPTION(NkError, ProsedurScriptiniUyarla(script, settings));
    }

    void firebirdReplacesProceduresAndKeepsGrants()
    {
        REQUIRE_TEST_DATABASE();
        TempProgramFolder folder;
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), folder.filePath(u"mtsFBPRC.azt"_s)));
        TestDatabase db;
        db.create();
        auto connection = db.connection();
        connection->Open();
        nkInstallFirebirdBaseObjects(*connection, TestCharSet{}.name, TestCharSet{}.collation);
        dbRun(*connection, {u"CREATE PROCEDURE ESKI RETURNS (A INTEGER) AS BEGIN A = 1; SUSPEND; END"_s,
                            u"GRANT EXECUTE ON PROCEDURE SP_GEN_ID TO KULLANICI"_s,
                            u"GRANT EXECUTE ON PROCEDURE ESKI TO KULLANICI"_s});
        auto dialogs = ScriptedDialogs::install();
        TNkGenelCmp genel;
        QStringList scripts;
        RecreateStoredProcedures(genel, scripts, *connection, u"sirketdb"_s, firebirdSettings(folder.path()));

        QVERIFY2(dialogs->shown().isEmpty(), qPrintable(dialogs->texts().join(u'\n')));
        QVERIFY(scripts.isEmpty());
        QVERIFY(TranslateEnabled);
        QCOMPARE(procedureCount(*connection, u"ESKI"_s), 0);
        QCOMPARE(procedureCount(*connection, u"SP_GEN_ID"_s), 1);
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toInt(), 0);
        QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER='KULLANICI' AND "
                                        "RDB$RELATION_NAME='SP_GEN_ID' AND RDB$PRIVILEGE='X'"_s)
                     .toInt(),
                 1);

        // a caller's own list is used as it stands; a failing script is shown once
        scripts = QStringList{u"SET TERM ^ ;"_s, u"CREATE PROCEDURE YENI RETURNS (A INTEGER) AS BEGIN A = 2; SUSPEND; END^"_s,
                              u"CREATE PROCEDURE BOZUK AS BEGIN YOK; END^"_s, u"SET TERM ; ^"_s};
        RecreateStoredProcedures(genel, scripts, *connection, u"sirketdb"_s, firebirdSettings(folder.path()));
        QCOMPARE(dialogs->shown().size(), 1);
        QCOMPARE(procedureCount(*connection, u"BOZUK"_s), 0);
        QVERIFY(TranslateEnabled);
    }

    // A database made before SP_GEN_ID took turns on new generators gets the
    // procedure of new databases from the re-creation the structure update runs.
    void firebirdKeyProcedureOfNewDatabases()
    {
        REQUIRE_TEST_DATABASE();
        TempProgramFolder folder;
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), folder.filePath(u"mtsFBPRC.azt"_s)));
        const auto compiled = [](TNkAdConnection &connection) {
            return dbScalar(connection, u"SELECT RDB$PROCEDURE_BLR FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME='SP_GEN_ID'"_s)
                .toByteArray();
        };
        TestDatabase fresh;
        fresh.create();
        auto freshConnection = fresh.connection();
        freshConnection->Open();
        nkInstallFirebirdBaseObjects(*freshConnection, TestCharSet{}.name, TestCharSet{}.collation);
        TestDatabase earlier;
        earlier.create();
        auto connection = earlier.connection();
        connection->Open();
        nkInstallFirebirdBaseObjects(*connection, TestCharSet{}.name, TestCharSet{}.collation);
        dbRun(*connection, {u"CREATE OR ALTER PROCEDURE SP_GEN_ID(GEN_NAME VARCHAR(64), INCREMENT BIGINT) RETURNS "
                            "(GEN_VALUE BIGINT) AS BEGIN EXECUTE STATEMENT 'SELECT GEN_ID(' || GEN_NAME || ', ' || "
                            "INCREMENT || ') FROM RDB$DATABASE' INTO :GEN_VALUE; SUSPEND; END"_s});
        QVERIFY(compiled(*connection) != compiled(*freshConnection));

        auto dialogs = ScriptedDialogs::install();
        TNkGenelCmp genel;
        QStringList scripts;
        RecreateStoredProcedures(genel, scripts, *connection, u"sirketdb"_s, firebirdSettings(folder.path()));
        QVERIFY2(dialogs->shown().isEmpty(), qPrintable(dialogs->texts().join(u'\n')));
        QCOMPARE(compiled(*connection), compiled(*freshConnection));
        QCOMPARE(dbScalar(*connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('YENI_GEN', 1)"_s).toInt(), 1);
    }

    void sqlServerStatements()
    {
        RecordingSqlServer server;
        server.answer(u"sys.database_principals"_s, {{u"uye"_s, u"SP_GEN_ID"_s}});
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Params().SetValue(u"Database"_s, u"PELMAR7_SIRKET"_s);
        connection.Open();
        TNkGenelCmp genel;
        NkProcedureSettings settings;
        settings.engine = dbtSQLServer;
        settings.unicode = true;
        settings.collation = u"Turkish_CI_AS"_s;
        settings.charset = u"WIN1254"_s;
        settings.archivePart = [](const QString &archive, const QString &part) {
            return archive.endsWith(u"mtsMSPRC.azt"_s) && part == u"dosyadb"_s ? nkBaseProcedureScript(dbtSQLServer)
                                                                             : QStringList();
        };
        QStringList scripts;
        RecreateStoredProcedures(genel, scripts, connection, u"dosyadb"_s, settings);
        const QStringList statements = server.statements();
        QVERIFY(!statements.filter(u"DROP PROCEDURE SP_GEN_ID"_s).isEmpty());
        QVERIFY(!statements.filter(u"CREATE PROCEDURE SP_GEN_ID @GEN_NAME NVARCHAR(64)"_s).isEmpty());
        QVERIFY(statements.filter(u"RDB$"_s).isEmpty());
        QCOMPARE(statements.last(), u"GRANT EXECUTE ON dbo.SP_GEN_ID TO uye;"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestStoredProcedures)
#include "tst_storedprocedures.moc"
