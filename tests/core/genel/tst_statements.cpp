/*
 * Runs the statement, script, transaction and connection functions of the general component
 * against a Firebird database that init creates afresh with a single table T. The tests work
 * through m_connection, and committed results are mostly checked with count, which reads through a
 * second session. Log and trace output is read back from files in a temporary program folder.
 * Dialogs, the settings source and the exit handler are replaced for the whole process, so a test
 * that installs one has to put the former one back.
 */
#include "core/ErrorLog.h"
#include "core/NkAppExit.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Answers the two settings that name the Firebird service host and user and returns an empty text
// for other names. The host is a constructor argument, so a test can aim the wait at the real
// server or at a port where nothing listens.
class ServiceSettings : public NkSettingsSource
{
public:
    explicit ServiceSettings(QString host) : m_host(std::move(host)) {}
    QString read(const QString &name) const override
    {
        if (name == u"FB_SERVICE_HOST")
            return m_host;
        if (name == u"FB_SERVICE_USER")
            return TestDatabase::user();
        return {};
    }

private:
    QString m_host;
};

} // namespace

// Statements, scripts and transactions against the private Firebird server.
class TestStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void connectReadsServerVersion();
    void statementKindChosenByText_data();
    void statementKindChosenByText();
    void failingStatementWithRaiseRollsBack();
    void failingStatementWithoutRaiseIsLogged();
    void loggedStatementHidesSecrets_data();
    void loggedStatementHidesSecrets();
    void commitAndRollback();
    void scriptRunsAllLists();
    void failingScriptStopsAndRollsBack();
    void scriptOnClosedConnectionDoesNothing();
    void queriesAndProcedures();
    void parameterValuesReachTheDatabaseAsTyped();
    void connectAnotherDatabase();
    void statementsTraced();
    void waitForFirebird();
    void connectionLost_data();
    void connectionLost();

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TNkAdConnection> m_connection;
    // Lives as long as the test object, so what it remembers from one test, such as the last
    // script error, is still there in the next.
    TNkGenelCmp m_genel;
    std::shared_ptr<ScriptedDialogs> m_dialogs;

    int count(const QString &table);
};

// The scripted dialogs go in before the first call on the component, so that messages are recorded
// from the start. Table T is created through the component with raising on, so a failed setup
// throws here instead of confusing the test that follows.
void TestStatements::init()
{
    REQUIRE_TEST_DATABASE();
    m_dialogs = ScriptedDialogs::install();
    m_database = std::make_unique<TestDatabase>();
    m_database->create();
    m_connection = m_database->connection();
    m_connection->Open();
    m_genel.SQLCalistir1(m_connection.get(), u"CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, AD VARCHAR(60))"_s,
                         {}, true);
}

// The connection goes before the database object, so the test's own session is no longer attached
// when that object is destroyed.
void TestStatements::cleanup()
{
    m_connection.reset();
    m_database.reset();
    nkInstallDialogs(nullptr);
}

// Reads through a connection of its own, so rows still pending in the transaction of m_connection
// are not counted. Raising is on, so a missing table throws rather than returning -1.
int TestStatements::count(const QString &table)
{
    TNkAdConnection other;
    m_database->configure(other);
    return m_genel.SQLCalistir1(&other, u"SELECT COUNT(*) FROM "_s + table, -1, true).toInt();
}

void TestStatements::connectReadsServerVersion()
{
    QVERIFY2(m_connection->ServerVersion().startsWith(u"3."_s), qPrintable(m_connection->ServerVersion()));
    QCOMPARE(m_connection->ServerMajorVersion(), 3);
    m_connection->Close();
    // The version belongs to the open session and is cleared on closing.
    QVERIFY(m_connection->ServerVersion().isEmpty());
}

void TestStatements::statementKindChosenByText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("result");
    // The call passes none as its default, so that result means the statement gave no value: it
    // was no SELECT, found no row, or read a null. MAX over the empty table gives one row holding
    // null, while COUNT gives a real 0, which must not be replaced by the default.
    QTest::newRow("insert in mixed case") << u"Insert Into T (ID, AD) VALUES (1, 'a')"_s << QVariant(u"none"_s);
    QTest::newRow("select after blanks") << u"   SELECT COUNT(*) FROM T"_s << QVariant(0);
    QTest::newRow("null becomes default") << u"SELECT MAX(AD) FROM T"_s << QVariant(u"none"_s);
    QTest::newRow("no row becomes default") << u"SELECT AD FROM T WHERE ID = -1"_s << QVariant(u"none"_s);
    QTest::newRow("update") << u"update T SET AD = 'x'"_s << QVariant(u"none"_s);
}

void TestStatements::statementKindChosenByText()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, result);
    // Both sides are compared as text, so a count of 0 matches whatever integer type the driver
    // delivers.
    QCOMPARE(m_genel.SQLCalistir1(m_connection.get(), sql, u"none"_s, true).toString(), result.toString());
}

void TestStatements::failingStatementWithRaiseRollsBack()
{
    m_connection->StartTransaction();
    TNkAdQuery insert;
    insert.SetConnection(m_connection.get());
    insert.SetSQL(u"INSERT INTO T (ID, AD) VALUES (1, 'pending')"_s);
    insert.ExecSQL();
    // The missing table makes this throw while the insert above is still pending in the same
    // transaction; the other session must not find that row afterwards.
    QVERIFY_THROWS_EXCEPTION(NkError, m_genel.SQLCalistir1(m_connection.get(), u"INSERT INTO NOPE VALUES (1)"_s, {}, true));
    QCOMPARE(count(u"T"_s), 0);
}

void TestStatements::failingStatementWithoutRaiseIsLogged()
{
    TempProgramFolder folder;
    HataLogAc(folder.filePath(u"Error_Stack.Ini"_s));
    // With raising off the failure ends in the log and the caller gets its default, 7.
    QCOMPARE(m_genel.SQLCalistir1(m_connection.get(), u"SELECT X FROM NOPE"_s, 7, false).toInt(), 7);
    // The log is closed before it is read, so the file is complete when its text is checked.
    HataLogKapat();
    const QString log = QString::fromUtf8(folder.readFile(u"Error_Stack.Ini"_s));
    QVERIFY2(log.contains(u"NOPE"_s) && log.contains(u" : "_s), qPrintable(log));
}

void TestStatements::loggedStatementHidesSecrets_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("secret");
    // The rows differ in how the secret is tied to its name: an assignment with or without blanks,
    // an INSERT where column and value only share the second position, a literal right after
    // PASSWORD without an equals sign, and the database password under the harmless column AD,
    // which can be recognised by its value alone.
    QTest::newRow("USERPWD") << u"UPDATE NOPE SET USERPWD = 'gizli-1' WHERE ID = 1"_s << u"gizli-1"_s;
    QTest::newRow("MAIL_KUL_PAROLASI") << u"INSERT INTO NOPE (ID, MAIL_KUL_PAROLASI) VALUES (1, 'gizli-2')"_s
                                       << u"gizli-2"_s;
    QTest::newRow("FC_KULLANICI_PAROLA") << u"UPDATE NOPE SET FC_KULLANICI_PAROLA='gizli-3'"_s << u"gizli-3"_s;
    QTest::newRow("PASSWORD literal") << u"SELECT X FROM NOPE WHERE PASSWORD 'gizli-4'"_s << u"gizli-4"_s;
    QTest::newRow("database password") << u"SELECT X FROM NOPE WHERE AD = '%1'"_s.arg(TestDatabase::password())
                                       << TestDatabase::password();
}

void TestStatements::loggedStatementHidesSecrets()
{
    QFETCH(QString, sql);
    QFETCH(QString, secret);
    TempProgramFolder folder;
    HataLogAc(folder.filePath(u"Error_Stack.Ini"_s));
    m_genel.SQLCalistir1(m_connection.get(), sql, {}, false);
    HataLogKapat();
    const QString log = QString::fromUtf8(folder.readFile(u"Error_Stack.Ini"_s));
    // The table name has to survive, so the entry stays useful for finding the failed statement,
    // and the masked literal shows that the value was replaced rather than the whole text dropped.
    QVERIFY2(log.contains(u"NOPE"_s) && log.contains(u"'***'"_s), qPrintable(log));
    QVERIFY2(!log.contains(secret), qPrintable(log));
}

void TestStatements::commitAndRollback()
{
    m_connection->StartTransaction();
    m_connection->ExecuteDirect(u"INSERT INTO T (ID, AD) VALUES (1, 'a')"_s);
    // Retaining means the work is undone or saved but a transaction stays open, so the next insert
    // runs inside it without a new StartTransaction. Row 1 is undone and row 2 committed, which
    // leaves a count of 1.
    m_genel.TrsRollBack(m_connection.get());
    QVERIFY(m_connection->InTransaction()); // retaining
    QCOMPARE(count(u"T"_s), 0);
    m_connection->ExecuteDirect(u"INSERT INTO T (ID, AD) VALUES (2, 'b')"_s);
    m_genel.TrsCommit(m_connection.get());
    QVERIFY(m_connection->InTransaction());
    QCOMPARE(count(u"T"_s), 1);
}

void TestStatements::scriptRunsAllLists()
{
    // The first text holds a semicolon inside a literal, which must not be taken for the statement
    // terminator passed below.
    QStringList first{u"INSERT INTO T (ID, AD) VALUES (1, 'a;b')"_s, u"INSERT INTO T (ID, AD) VALUES (2, 'c')"_s};
    QStringList second{u"UPDATE T SET AD = AD || '!' WHERE ID = 2"_s};
    QVERIFY(m_genel.SQLCalistirScr(m_connection.get(), {&first, &second}, true, u";"_s, true));
    // Lists that ran successfully come back empty, so a caller that needs the statements again has
    // to keep a copy.
    QVERIFY(first.isEmpty() && second.isEmpty());
    // The count comes from another session, so it also shows that the script committed its work.
    QCOMPARE(count(u"T"_s), 2);
    QCOMPARE(m_genel.SQLCalistir1(m_connection.get(), u"SELECT AD FROM T WHERE ID = 2"_s, {}, true).toString(), u"c!"_s);
    // One busy display covers the whole run, not one per list.
    QCOMPARE(m_dialogs->busyCount(), 1);
}

void TestStatements::failingScriptStopsAndRollsBack()
{
    // The second statement repeats key 1 and fails, so the first has already run by then and the
    // third must not run.
    QStringList lines{u"INSERT INTO T (ID, AD) VALUES (1, 'a')"_s, u"INSERT INTO T (ID, AD) VALUES (1, 'dup')"_s,
                      u"INSERT INTO T (ID, AD) VALUES (3, 'c')"_s};
    try {
        m_genel.SQLCalistirScr(m_connection.get(), {&lines}, true, u";"_s, false);
        QFAIL("the script should have failed");
    } catch (const NkError &error) {
        // The error carries the failing statement as well as the server's reason, and a text is
        // also kept in ScriptHataMetni.
        QVERIFY2(error.message().contains(u"INSERT INTO T (ID, AD) VALUES (1, 'dup')"_s), qPrintable(error.message()));
        QVERIFY2(error.message().toLower().contains(u"violation"_s), qPrintable(error.message()));
    }
    QCOMPARE(m_genel.ScriptHataMetni.isEmpty(), false);
    // This commit makes the rollback visible: were row 1 still pending, it would be saved now and
    // the count would be 1.
    m_genel.TrsCommit(m_connection.get());
    QCOMPARE(count(u"T"_s), 0);
}

void TestStatements::scriptOnClosedConnectionDoesNothing()
{
    QStringList lines{u"INSERT INTO T (ID, AD) VALUES (1, 'a')"_s};
    m_connection->Close();
    QVERIFY(!m_genel.SQLCalistirScr(m_connection.get(), {&lines}, true, u";"_s, false));
    // The unexecuted line stays in the list, unlike after a successful run.
    QCOMPARE(lines.size(), 1);
    m_connection->Open();
    // The connection is open again, so this refusal comes from having no lists at all.
    QVERIFY(!m_genel.SQLCalistirScr(m_connection.get(), std::vector<QStringList *>(), true, u";"_s, false));
}

void TestStatements::queriesAndProcedures()
{
    // The procedure body contains semicolons, so the script switches the terminator to ^ and back.
    // The lines bring their own terminators, which is why the call passes an empty one.
    QStringList ddl{u"SET TERM ^ ;"_s,
                    u"CREATE PROCEDURE ADD_ROW (ID BIGINT, AD VARCHAR(60)) AS BEGIN "
                    "INSERT INTO T (ID, AD) VALUES (:ID, :AD); END^"_s,
                    u"SET TERM ; ^"_s};
    QVERIFY(m_genel.SQLCalistirScr(m_connection.get(), {&ddl}, true, QString(), false));

    auto proc = m_genel.QueryCreate(m_connection.get(), QString(), false);
    // The last argument decides whether the query is opened at once; here the SQL and parameters
    // are only set afterwards.
    QVERIFY(!proc->Active());
    proc->SetSQL(u"EXECUTE PROCEDURE ADD_ROW(:ID, :AD)"_s);
    proc->ParamByName(u"ID"_s).SetAsInteger(5);
    proc->ParamByName(u"AD"_s).SetAsString(u"beş"_s);
    m_genel.ExecProc(proc.get());
    m_genel.TrsCommit(m_connection.get());

    auto query = m_genel.QueryCreate(m_connection.get(), u"SELECT ID, AD FROM T"_s, true);
    QVERIFY(query->Active());
    QCOMPARE(query->RecordCount(), 1);
    QCOMPARE(query->FieldByName(u"AD"_s).AsString(), u"beş"_s);
    QCOMPARE(query->FieldByName(u"ID"_s).AsLargeInt(), 5);

    TNkAdQuery reused;
    reused.SetConnection(m_connection.get());
    // The result tells whether a row was found: row 5 exists, row 6 does not. The same query
    // object takes a new SQL text each time.
    QVERIFY(m_genel.SQLCalistir2(&reused, u"SELECT * FROM T WHERE ID = 5"_s));
    QVERIFY(!m_genel.SQLCalistir2(&reused, u"SELECT * FROM T WHERE ID = 6"_s));
}

void TestStatements::parameterValuesReachTheDatabaseAsTyped()
{
    // This looks like SQL and contains the translation's markers. Only the statement text may be
    // translated, so as a parameter value it has to come back unchanged.
    const QString typed = u"GEN_ID(X, 1) #001A#001 LEFT JOIN1 'q' ||"_s;
    TNkAdQuery insert;
    insert.SetConnection(m_connection.get());
    insert.SetSQL(u"INSERT INTO T (ID, AD) VALUES (1, :AD)"_s);
    insert.ParamByName(u"AD"_s).SetAsString(typed);
    insert.ExecSQL();
    QCOMPARE(m_genel.SQLCalistir1(m_connection.get(), u"SELECT AD FROM T"_s, {}, true).toString(), typed);
}

void TestStatements::connectAnotherDatabase()
{
    TestDatabase second;
    second.create();
    TNkAdConnection target;
    // The target takes its login from the source connection and its database from the path given.
    // The flag decides whether it is opened, and an opened target is already inside a transaction.
    m_genel.ConnectDatabase(m_connection.get(), &target, true, second.path());
    QVERIFY(target.Connected());
    QVERIFY(target.InTransaction());
    QCOMPARE(target.Params().Value(u"Database"_s), second.path());
    QCOMPARE(target.Params().Value(u"User_Name"_s), m_connection->Params().Value(u"User_Name"_s));
    // Closed first, so that Connected below shows the effect of passing false and not what the
    // first call left behind.
    target.Close();
    m_genel.ConnectDatabase(m_connection.get(), &target, false, second.path());
    QVERIFY(!target.Connected());
}

void TestStatements::statementsTraced()
{
    TempProgramFolder folder;
    // Tracing is switched on by this file in the program folder, so it has to exist before the
    // statements run.
    folder.writeFile(u"sqldebug.txt"_s, "ALLSQL=1\n");
    TNkAdQuery query;
    query.SetConnection(m_connection.get());
    query.SetSQL(u"SELECT #001CURRENT_TIMESTAMP#001 FROM T WHERE AD = :AD"_s);
    query.ParamByName(u"AD"_s).SetAsString(u"x'y"_s);
    query.Open();
    QStringList script{u"UPDATE T SET AD = 'z'"_s};
    m_genel.SQLCalistirScr(m_connection.get(), {&script}, true, u";"_s, false);
    const QString trace = QString::fromUtf8(folder.readFile(u"sqlquery.txt"_s));
    // The trace shows the translated SQL with parameters written in as literals, so x'y appears
    // with its quote doubled as 'x''y' and the line could be run as it stands.
    QVERIFY2(trace.contains(u"SELECT CAST(CAST(CURRENT_TIMESTAMP AS DATE) AS TIMESTAMP) FROM T WHERE AD = 'x''y'"_s),
             qPrintable(trace));
    // Scripts are traced into a file of their own with the terminator added. The exact comparison
    // also shows that the query above did not end up there.
    QCOMPARE(folder.readFile(u"sqlquery2.txt"_s), QByteArray("UPDATE T SET AD = 'z';\n"));
}

void TestStatements::waitForFirebird()
{
    const auto previous = nkInstallSettingsSource(std::make_shared<ServiceSettings>(TestDatabase::host()));
    QVERIFY(m_genel.WaitForFirebird(TestDatabase::password(), 3, 10, true));
    // With zero attempts the answer is false even though the login is right. For a login the
    // server rejects, the last argument chooses between false and an exception.
    QVERIFY(!m_genel.WaitForFirebird(TestDatabase::password(), 0, 10, true));
    QVERIFY(!m_genel.WaitForFirebird(u"wrong-password"_s, 3, 10, false));
    QVERIFY_THROWS_EXCEPTION(NkError, m_genel.WaitForFirebird(u"wrong-password"_s, 3, 10, true));

    // nothing listens there: every attempt is made, then the wait gives up
    nkInstallSettingsSource(std::make_shared<ServiceSettings>(u"127.0.0.1/1"_s));
    QVERIFY(!m_genel.WaitForFirebird(TestDatabase::password(), 2, 10, false));
    nkInstallSettingsSource(previous);
}

void TestStatements::connectionLost_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("lost");
    // Upper and lower case must not matter, as LOST shows. A failed network request counts as a
    // lost connection only while the connection was up, since otherwise it may just be a failed
    // attempt to connect, whereas a forcibly closed connection counts in either state.
    QTest::newRow("connection lost") << u"[FireDAC] Connection LOST to server"_s << true << true;
    QTest::newRow("forcibly closed") << u"Bağlantı uzak ana bilgisayar tarafından zorla kapatıldı"_s << false << true;
    QTest::newRow("session provider") << u"Session provider: Physical connection is not usable"_s << true << true;
    QTest::newRow("network, connected") << u"Unable to complete network request to host"_s << true << true;
    QTest::newRow("network, disconnected") << u"Unable to complete network request to host"_s << false << false;
    // What the Firebird client says once the server restarted or ended the attachment.
    QTest::newRow("server restarted, writing")
        << u"Error writing data to the connection. - send_packet/send Could not start transaction"_s << true << true;
    QTest::newRow("server restarted, reading") << u"Error reading data from the connection."_s << true << true;
    QTest::newRow("attachment ended") << u"connection shutdown Unable to create a Qt statement"_s << true << true;
    QTest::newRow("other error") << u"violation of PRIMARY or UNIQUE KEY"_s << true << false;
}

void TestStatements::connectionLost()
{
    QFETCH(QString, message);
    QFETCH(bool, connected);
    QFETCH(bool, lost);
    if (!connected)
        m_connection->Close();
    QList<int> exitCodes;
    // Collects the exit codes, so the test process itself is not ended by the call under test.
    const auto previous = nkInstallExitHandler([&exitCodes](int code) { exitCodes << code; });
    // the program being ended tells it once, however many errors follow
    TNkGenelCmp genel;
    // A component of its own is used because the loss is remembered; in m_genel it would carry
    // over from one row to the next. Both calls give the same answer, yet the exit code and the
    // message below may appear only once.
    QCOMPARE(genel.ConnectionLost(m_connection.get(), message), lost);
    QCOMPARE(genel.ConnectionLost(m_connection.get(), message), lost);
    // The handler refers to the local list, so it is removed before the remaining checks, each of
    // which may leave the function early.
    nkInstallExitHandler(previous);
    QCOMPARE(genel.ConnectionWasLost(), lost);
    if (lost) {
        QCOMPARE(exitCodes, QList<int>{ExitCodeConnectionLost});
        QCOMPARE(m_dialogs->texts(), QStringList{u"Dikkat : Veritabanı bağlantısı koptu!.\r\nŞimdi program kapatılacaktır."_s});
    } else {
        QVERIFY(exitCodes.isEmpty());
        QVERIFY(m_dialogs->shown().isEmpty());
    }
}

MERKAN_TEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
