// One-number statements a connection keeps prepared: they run in the default
// transaction while one is open, commit on their own otherwise, and outlive
// commits, rollbacks and a re-opened connection.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs short statements through ReadInteger on a real database and checks the number, the missing
// answer or the error that comes back. One database serves the whole class, while init gives each
// test function and data row a new open connection and an empty T. Count shows which rows a read
// can see, and so which transaction it ran in. Draw changes the sequence with each run, and so
// shows how often a statement was executed.
const QString Count = u"SELECT COUNT(*) FROM T"_s;
const QString Draw = u"SELECT GEN_ID(G, 1) FROM RDB$DATABASE"_s;

} // namespace

class TestReadInteger : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;
    // Declared after the database, so it is destroyed before it; cleanup and cleanupTestCase keep
    // the same order.
    std::unique_ptr<TNkAdConnection> m_connection;

    // Turns a missing answer into -1, which neither a row count nor this rising sequence gives.
    qint64 read(const QString &sql) { return m_connection->ReadInteger(sql).value_or(-1); }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_database = TestDatabase::createdWith(
            {u"CREATE TABLE T (N INTEGER, V NUMERIC(15,2))"_s, u"CREATE SEQUENCE G"_s});
    }

    void init()
    {
        m_connection = m_database->connection();
        m_connection->Open();
        m_connection->ExecuteDirect(u"DELETE FROM T"_s);
    }

    void cleanup() { m_connection.reset(); }
    void cleanupTestCase() { m_database.reset(); }

    void followsTheDefaultTransaction()
    {
        QCOMPARE(read(Count), 0);
        m_connection->StartTransaction();
        m_connection->ExecuteDirect(u"INSERT INTO T (N) VALUES (1)"_s);
        // The inserted row is not committed yet, so seeing it proves that the read ran inside the
        // open transaction.
        QCOMPARE(read(Count), 1);
        m_connection->Rollback();
        QCOMPARE(read(Count), 0);
        m_connection->StartTransaction();
        m_connection->ExecuteDirect(u"INSERT INTO T (N) VALUES (2)"_s);
        // Commits the row but keeps the transaction open, so this read still runs inside it and
        // the plain Commit below has something to end.
        m_connection->CommitRetaining();
        QCOMPARE(read(Count), 1);
        m_connection->Commit();
        // what another session commits is seen by the next run
        auto other = m_database->connection();
        other->Open();
        other->ExecuteDirect(u"INSERT INTO T (N) VALUES (3)"_s);
        // Rows 2 and 3 are there. A read still tied to an older snapshot would count 1.
        QCOMPARE(read(Count), 2);
    }

    void outlivesAReopenedConnection()
    {
        const qint64 first = read(Draw);
        m_connection->Close();
        // Nothing reopens the connection here, so ReadInteger has to do it and prepare the
        // statement again. Exactly first + 1 also shows that the statement ran once and was not
        // repeated.
        QCOMPARE(read(Draw), first + 1);
        m_connection->StartTransaction();
        QCOMPARE(read(Draw), first + 2);
        m_connection->Commit();
    }

    void answers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<qint64>("value");
        // The value does not fit in 32 bits, so a narrower read on the way would change it.
        QTest::newRow("big integer") << u"SELECT CAST(8000000002 AS BIGINT) FROM RDB$DATABASE"_s << true
                                     << Q_INT64_C(8000000002);
        QTest::newRow("negative") << u"SELECT -7 FROM RDB$DATABASE"_s << true << qint64(-7);
        QTest::newRow("null") << u"SELECT CAST(NULL AS INTEGER) FROM RDB$DATABASE"_s << false << qint64(0);
        // T is empty after init, so there is no row at all; the caller gets the same empty answer
        // as for a null.
        QTest::newRow("no row") << u"SELECT N FROM T"_s << false << qint64(0);
    }

    void answers()
    {
        QFETCH(QString, sql);
        QFETCH(bool, answered);
        QFETCH(qint64, value);
        const std::optional<qint64> answer = m_connection->ReadInteger(sql);
        QCOMPARE(answer.has_value(), answered);
        if (answered)
            QCOMPARE(*answer, value);
    }

    void failuresAreRaisedAndReported_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("no such table") << u"SELECT COUNT(*) FROM NO_SUCH_TABLE"_s;
        // T has no rows, so the refusal must come from the column's type, which has two decimals,
        // and not from a value read.
        QTest::newRow("not a whole number") << u"SELECT V FROM T"_s;
        QTest::newRow("two columns") << u"SELECT 1, 2 FROM RDB$DATABASE"_s;
    }

    void failuresAreRaisedAndReported()
    {
        QFETCH(QString, sql);
        QStringList reported;
        m_connection->OnError = [&](TNkAdConnection *, const QString &message) { reported << message; };
        QVERIFY_THROWS_EXCEPTION(NkDbError, m_connection->ReadInteger(sql));
        // One failure raises the exception and calls OnError exactly once; a second report from an
        // inner layer would break this.
        QCOMPARE(reported.size(), 1);
        // the connection goes on serving
        QCOMPARE(read(Count), 0);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestReadInteger)
#include "tst_readinteger.moc"
