/*
 * Brings a Firebird connection into failures and checks what it reports and what state it is left
 * in. Before each test two connections to a new database are opened: one is put through the
 * failure, the other stays intact and counts attachments, so the proof comes from the server and
 * not from the connection under test. Situations and operations travel as functions in the data
 * rows, which lets one test body serve several cases. The thread tests call a connection from a
 * thread that does not own it, or let a second thread open and destroy it.
 */
#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "platform/FirebirdHandles.h"
#include "platform/FirebirdReadCommitted.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkerRun.h"

#include <ibase.h>

#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

// A connection says what went wrong where the database driver would stay
// silent or misleading: a close that leaves the attachment to the server or
// fails, a thread that is not the connection's.
class TestConnectionFailures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void closeEndsTheAttachment_data();
    void closeEndsTheAttachment();
    void destructionLogsAFailedClose();
    void attachmentEndedByTheServerIsLost();
    void anotherThreadIsRefused_data();
    void anotherThreadIsRefused();
    void theThreadThatOpensOwnsTheConnection();

private:
    int attachmentsOf(const QVariant &attachment);

    // Declared before the connections so that it is destroyed after them; cleanup keeps the same
    // order.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TNkAdConnection> m_connection;
    std::unique_ptr<TNkAdConnection> m_monitor;
};

namespace {

using Operation = std::function<void(TNkAdConnection &)>;
// Brings a connection into a situation; what it returns lives until the test ends.
using Situation = std::function<std::shared_ptr<void>(TNkAdConnection &)>;

// Gives the server's id of the session that asks, the same number that MON$ATTACHMENT_ID holds.
const QString attachmentOfSession = u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s;

// Ends a transaction behind its connection's back.
void endTransaction(unsigned int transaction)
{
    // An empty text means the rollback worked. Otherwise the throw stops a test whose situation
    // was never reached.
    if (!platform::firebirdRollback(transaction).isEmpty())
        throw std::runtime_error("the transaction did not end");
}

} // namespace

void TestConnectionFailures::init()
{
    REQUIRE_TEST_DATABASE();
    m_database = std::make_unique<TestDatabase>();
    m_database->create();
    m_connection = m_database->connection();
    // The refusal message for a wrong thread carries this name, and anotherThreadIsRefused looks
    // for it.
    m_connection->setObjectName(u"Sirket_DB"_s);
    m_connection->Open();
    m_monitor = m_database->connection();
    m_monitor->Open();
}

void TestConnectionFailures::cleanup()
{
    m_connection.reset();
    m_monitor.reset();
    m_database.reset();
}

int TestConnectionFailures::attachmentsOf(const QVariant &attachment)
{
    // Asked through the monitor because the tested connection is closed or lost by the time of the
    // count.
    return dbScalar(*m_monitor,
                    u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "_s + attachment.toString())
        .toInt();
}

void TestConnectionFailures::closeEndsTheAttachment_data()
{
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<QString>("failure");
    // a read keeps a transaction of its own open for as long as its query lives
    QTest::newRow("query still reading") << Situation([](TNkAdConnection &c) -> std::shared_ptr<void> {
        // Only one row is fetched, so the read is unfinished when Close runs. Close must still
        // succeed without a message.
        auto query = std::make_shared<QSqlQuery>(c.Database());
        if (!query->exec(u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"_s) || !query->next())
            throw std::runtime_error("nothing read");
        return query;
    }) << QString();
    QTest::newRow("transaction ended behind its back") << Situation([](TNkAdConnection &c) -> std::shared_ptr<void> {
        c.StartTransaction();
        // Must directly follow StartTransaction, since it takes whichever transaction was started
        // last. The connection still believes in it, so the rollback during Close fails.
        endTransaction(platform::firebirdLastStartedTransaction());
        return {};
    }) << u"The transaction could not be rolled back: "_s;
    QTest::newRow("attachment ended behind its back") << Situation([](TNkAdConnection &c) -> std::shared_ptr<void> {
        // This is a copy of the driver's handle. Detaching clears only the copy, so the driver
        // later tries to detach an attachment that is already gone.
        isc_db_handle database = c.Database().driver()->handle().value<isc_db_handle>();
        ISC_STATUS_ARRAY status = {};
        if (isc_detach_database(status, &database))
            throw std::runtime_error("the attachment did not end");
        return {};
    }) << u"The connection could not be closed: "_s;
}

void TestConnectionFailures::closeEndsTheAttachment()
{
    QFETCH(Situation, situation);
    QFETCH(QString, failure);
    // Read before the situation is set up, because afterwards the connection may be unable to
    // answer.
    const QVariant attachment = dbScalar(*m_connection, attachmentOfSession);
    // Held until the end of the test; dropping the query earlier would end the read that Close has
    // to cope with.
    const std::shared_ptr<void> kept = situation(*m_connection);

    QString raised;
    try {
        m_connection->Close();
    } catch (const NkDbError &error) {
        raised = error.message();
    }

    // Only the start of the message is compared, as the reason after it varies. A row without a
    // failure text must raise nothing.
    QVERIFY2(failure.isEmpty() ? raised.isEmpty() : raised.startsWith(failure), qPrintable(raised));
    // Holds after a raised error too: a failed close does not leave the connection half open.
    QVERIFY(!m_connection->Connected());
    QVERIFY(!m_connection->InTransaction());
    QCOMPARE(attachmentsOf(attachment), 0); // the server is not left holding it
}

void TestConnectionFailures::destructionLogsAFailedClose()
{
    QTemporaryDir folder;
    const QString logFile = folder.filePath(u"Error_Stack.Ini"_s);
    HataLogAc(logFile);
    // Closes the log even when a check returns early, and before the temporary folder is removed,
    // as locals go in reverse order.
    const auto closeLog = qScopeGuard([] { HataLogKapat(); });
    m_connection->StartTransaction();
    endTransaction(platform::firebirdLastStartedTransaction());

    // A destructor has no caller to raise to, so the failed rollback must reach the log instead.
    m_connection.reset();

    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY2(log.readAll().contains("The transaction could not be rolled back: "), "nothing logged");
}

// The administrator ends the attachment, as a server restart does: the next
// statement fails, the connection knows it is lost, and closing it neither
// stores anything nor raises.
void TestConnectionFailures::attachmentEndedByTheServerIsLost()
{
    const QVariant attachment = dbScalar(*m_connection, attachmentOfSession);
    int beforeDisconnect = 0;
    m_connection->BeforeDisconnect = [&beforeDisconnect](TNkAdConnection &) { ++beforeDisconnect; };
    QStringList reported;
    m_connection->OnError = [&reported](TNkAdConnection *, const QString &message) { reported << message; };
    // Deleting a row of MON$ATTACHMENTS makes Firebird end that attachment. The client learns of
    // it only with its next statement, so Lost is still false right after.
    dbRun(*m_monitor, {u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "_s + attachment.toString()});
    QVERIFY(!m_connection->Lost());

    // The condition is never true, so nothing would be deleted even if the statement got through.
    QVERIFY_THROWS_EXCEPTION(NkDbError, dbRun(*m_connection, {u"DELETE FROM RDB$DATABASE WHERE 1 = 0"_s}));
    QVERIFY2(m_connection->Lost(), qPrintable(reported.join(u'\n')));
    m_connection->Close();
    // Closing a lost connection skips BeforeDisconnect, and Lost is cleared again afterwards.
    QCOMPARE(beforeDisconnect, 0);
    QVERIFY(!m_connection->Connected());
    QVERIFY(!m_connection->Lost());
    QCOMPARE(attachmentsOf(attachment), 0);
}

void TestConnectionFailures::anotherThreadIsRefused_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("Connected") << Operation([](TNkAdConnection &c) { c.Connected(); }) << false;
    QTest::newRow("Open") << Operation([](TNkAdConnection &c) { c.Open(); }) << false;
    QTest::newRow("ExecuteDirect") << Operation([](TNkAdConnection &c) { c.ExecuteDirect(attachmentOfSession); })
                                   << false;
    QTest::newRow("StartTransaction") << Operation([](TNkAdConnection &c) { c.StartTransaction(); }) << false;
    // Commit and Rollback get a transaction opened on the owning thread first, so that the thread
    // is the reason for the refusal and not a missing transaction.
    QTest::newRow("Commit") << Operation([](TNkAdConnection &c) { c.Commit(); }) << true;
    QTest::newRow("Rollback") << Operation([](TNkAdConnection &c) { c.Rollback(); }) << true;
    QTest::newRow("Close") << Operation([](TNkAdConnection &c) { c.Close(); }) << false;
    // The query itself is made on the worker; only its connection belongs elsewhere, and the
    // refusal must still come through.
    QTest::newRow("query Open") << Operation([](TNkAdConnection &c) {
        TNkAdQuery query;
        query.SetConnection(&c);
        query.SetSQL(attachmentOfSession);
        query.Open();
    }) << false;
}

void TestConnectionFailures::anotherThreadIsRefused()
{
    QFETCH(Operation, operation);
    QFETCH(bool, inTransaction);
    if (inTransaction)
        m_connection->StartTransaction();

    QString failure;
    runOnWorker([&] {
        // The error is caught on the worker and only its text is carried out, since an exception
        // cannot cross to the waiting thread by itself.
        try {
            operation(*m_connection);
        } catch (const NkError &error) {
            failure = error.message();
        }
    });

    QVERIFY2(failure.startsWith(u"connection Sirket_DB belongs to another thread"_s), qPrintable(failure));
    QCOMPARE(m_connection->InTransaction(), inTransaction); // untouched, and still good here
    QVERIFY(dbScalar(*m_connection, attachmentOfSession).isValid());
}

void TestConnectionFailures::theThreadThatOpensOwnsTheConnection()
{
    auto connection = m_database->connection(); // made here, as a worker's copy is
    QThread owner;
    QObject context;
    context.moveToThread(&owner);
    owner.start();
    // Runs before the thread object is destroyed, also when a check returns early; destroying a
    // QThread that is still running ends the program.
    const auto stop = qScopeGuard([&] {
        owner.quit();
        owner.wait();
    });
    const auto onOwner = [&](const std::function<void()> &work) {
        // Blocks until the work is done, so the captured locals stay valid and the attachment can
        // be read right after. Called from the owner thread itself it would deadlock.
        QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection);
    };

    QVariant attachment;
    onOwner([&] {
        connection->Open();
        attachment = dbScalar(*connection, attachmentOfSession);
    });
    QVERIFY(attachment.isValid());
    // This thread made the object, but opening it elsewhere moved the ownership, so its maker is
    // refused.
    QVERIFY_THROWS_EXCEPTION(NkError, connection->ExecuteDirect(attachmentOfSession));
    // Destroyed on the owner, because destruction closes the connection and Close is refused on
    // other threads.
    onOwner([&] { connection.reset(); });
    QCOMPARE(attachmentsOf(attachment), 0);
}

MERKAN_TEST_GUILESS_MAIN(TestConnectionFailures)
#include "tst_connectionfailures.moc"
