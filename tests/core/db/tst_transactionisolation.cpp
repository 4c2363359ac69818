/*
 * Checks the isolation, lock wait and access mode of Firebird transactions from three sides: what
 * a reader sees of a writer's commits, what MON$TRANSACTIONS reports, and what
 * isc_transaction_info reports for a raw start on the driver's handle. QtTest calls init before
 * each data row, so a row starts with a fresh database, table T with one row, and an open reader
 * and writer. A mark set through the platform functions turns the reader's later transactions
 * read-only, and the last test sets and lifts it.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "platform/FirebirdReadCommitted.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <ibase.h>

#include <QScopeGuard>
#include <QSqlDriver>
#include <QTest>

using namespace Qt::StringLiterals;

// Firebird transactions of the program run read committed, so a connection
// that keeps its transaction open sees what others committed.
class TestTransactionIsolation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void openTransactionSeesOthersCommits_data();
    void openTransactionSeesOthersCommits();
    void connectionTransactionsAreReadCommitted_data();
    void connectionTransactionsAreReadCommitted();
    void startsKeepTheirOwnParameters_data();
    void startsKeepTheirOwnParameters();
    void readOnlyConnectionCannotWrite_data();
    void readOnlyConnectionCannotWrite();

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TNkAdConnection> m_reader;
    std::unique_ptr<TNkAdConnection> m_writer;
};

namespace {

QByteArray parameterBlock(std::initializer_list<char> items)
{
    return QByteArray(items.begin(), qsizetype(items.size()));
}

// Traits of a transaction as the server reports them, e.g.
// "read_committed rec_version wait write".
QString transactionTraits(isc_tr_handle transaction)
{
    // The reply is walked in the order it comes, so this request order gives the word order of the
    // result: isolation, lock wait, access.
    const char items[] = {isc_info_tra_isolation, isc_info_tra_lock_timeout, isc_info_tra_access, isc_info_end};
    char buffer[64] = {};
    ISC_STATUS_ARRAY status = {};
    // A nonzero return means an error; the fixed text then fails the caller's comparison visibly
    // instead of parsing an empty buffer.
    if (isc_transaction_info(status, &transaction, sizeof items, items, sizeof buffer, buffer))
        return u"info failed"_s;
    QStringList traits;
    // A reply entry is one item byte, a two-byte little-endian length, then that many data bytes.
    // Read committed answers with two data bytes, so the pointer moves on by 3 + 2 = 5.
    for (const char *item = buffer; *item != isc_info_end;) {
        const short length = short(isc_vax_integer(item + 1, 2));
        const char *data = item + 3;
        switch (*item) {
        case isc_info_tra_isolation:
            if (data[0] == isc_info_tra_read_committed)
                traits << u"read_committed"_s
                       << (data[1] == isc_info_tra_rec_version ? u"rec_version"_s : u"no_rec_version"_s);
            else
                traits << (data[0] == isc_info_tra_concurrency ? u"concurrency"_s : u"consistency"_s);
            break;
        case isc_info_tra_lock_timeout: {
            const ISC_LONG timeout = isc_vax_integer(data, length);
            // The number is signed: -1 is a wait without limit, 0 no wait, and anything else the
            // limit in seconds, so 10 gives "wait 10".
            traits << (timeout == -1 ? u"wait"_s : timeout == 0 ? u"nowait"_s : u"wait %1"_s.arg(timeout));
            break;
        }
        case isc_info_tra_access:
            traits << (data[0] == isc_info_tra_readwrite ? u"write"_s : u"read"_s);
            break;
        }
        item = data + length;
    }
    return traits.join(u' ');
}

} // namespace

void TestTransactionIsolation::init()
{
    REQUIRE_TEST_DATABASE();
    m_database = std::make_unique<TestDatabase>();
    m_database->create();
    m_reader = m_database->connection();
    m_writer = m_database->connection();
    m_reader->Open();
    m_writer->Open();
    // The expected values of the tests count from this state: one row, ID 1, AD 'bir'.
    dbRun(*m_writer, {u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20))"_s,
                      u"INSERT INTO T (ID, AD) VALUES (1, 'bir')"_s});
}

void TestTransactionIsolation::cleanup()
{
    // The connections go before the database, so neither is still attached when TestDatabase is
    // destroyed.
    m_reader.reset();
    m_writer.reset();
    m_database.reset();
}

void TestTransactionIsolation::openTransactionSeesOthersCommits_data()
{
    // Results are compared as text, which lets counts and names share the same columns.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("inserted row") << u"SELECT COUNT(*) FROM T"_s << u"INSERT INTO T (ID, AD) VALUES (2, 'iki')"_s
                                  << u"1"_s << u"2"_s;
    QTest::newRow("updated row") << u"SELECT AD FROM T WHERE ID = 1"_s << u"UPDATE T SET AD = 'yeni' WHERE ID = 1"_s
                                 << u"bir"_s << u"yeni"_s;
    QTest::newRow("deleted row") << u"SELECT COUNT(*) FROM T"_s << u"DELETE FROM T WHERE ID = 1"_s << u"1"_s
                                 << u"0"_s;
}

void TestTransactionIsolation::openTransactionSeesOthersCommits()
{
    QFETCH(QString, query);
    QFETCH(QString, change);
    QFETCH(QString, before);
    QFETCH(QString, after);
    // RDB$DATABASE holds exactly one row, so the query yields a single value: the id of the
    // transaction it runs in.
    const QString currentTransaction = u"SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"_s;

    // The transaction has to be open and have read before the writer commits; a snapshot would go
    // on showing the old value afterwards.
    m_reader->StartTransaction();
    const QVariant transaction = dbScalar(*m_reader, currentTransaction);
    QCOMPARE(dbScalar(*m_reader, query).toString(), before);

    dbRun(*m_writer, {change});

    QCOMPARE(dbScalar(*m_reader, query).toString(), after);
    QVERIFY(m_reader->InTransaction());
    // An unchanged id proves the new value was seen inside the same transaction. Without it, a
    // silent restart between the two reads would pass as well.
    QCOMPARE(dbScalar(*m_reader, currentTransaction), transaction);
}

void TestTransactionIsolation::connectionTransactionsAreReadCommitted_data()
{
    QTest::addColumn<bool>("explicitTransaction");
    QTest::newRow("default transaction") << true;
    QTest::newRow("statement on its own") << false;
}

void TestTransactionIsolation::connectionTransactionsAreReadCommitted()
{
    // When false, no transaction is opened here, so the query reports on the one it gets by
    // itself.
    QFETCH(bool, explicitTransaction);
    if (explicitTransaction)
        m_reader->StartTransaction();
    // isolation mode 2: read committed with record versions; a lock waited for within the time-out
    const QString traits = dbScalar(*m_reader, u"SELECT MON$ISOLATION_MODE || ' ' || MON$LOCK_TIMEOUT || ' ' || "
                                               "MON$READ_ONLY FROM MON$TRANSACTIONS "
                                               "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"_s)
                               .toString();
    QCOMPARE(traits, u"2 %1 0"_s.arg(platform::FirebirdLockTimeoutSeconds));
}

void TestTransactionIsolation::startsKeepTheirOwnParameters_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("traits");
    // Firebird's own default without a block is a snapshot that waits without limit, so these
    // traits show that the program's parameters were put in.
    QTest::newRow("none given") << QByteArray()
                                << u"read_committed rec_version wait %1 write"_s.arg(platform::FirebirdLockTimeoutSeconds);
    QTest::newRow("snapshot") << parameterBlock({isc_tpb_version3, isc_tpb_concurrency, isc_tpb_nowait, isc_tpb_read})
                              << u"concurrency nowait read"_s;
    // Expects plain "wait" with no number: the program's time-out must not be added to a block the
    // caller gave.
    QTest::newRow("read committed without record versions")
        << parameterBlock({isc_tpb_version3, isc_tpb_read_committed, isc_tpb_no_rec_version, isc_tpb_wait,
                           isc_tpb_write})
        << u"read_committed no_rec_version wait write"_s;
}

void TestTransactionIsolation::startsKeepTheirOwnParameters()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, traits);
    isc_db_handle database = m_reader->Database().driver()->handle().value<isc_db_handle>();
    QVERIFY(database);

    ISC_STATUS_ARRAY status = {};
    isc_tr_handle transaction = 0;
    // The arguments after the count are variadic, one set of handle, length and block per
    // database. Nothing converts them to the expected type, hence the cast of the 64-bit size to
    // int.
    QVERIFY(!isc_start_transaction(status, &transaction, 1, &database, int(block.size()),
                                   block.isEmpty() ? nullptr : block.constData()));
    // The traits are read while the transaction lives, and compared only after the rollback,
    // because a failing QCOMPARE returns at once and would leave it open.
    const QString started = transactionTraits(transaction);
    isc_rollback_transaction(status, &transaction);
    QCOMPARE(started, traits);
}

void TestTransactionIsolation::readOnlyConnectionCannotWrite_data()
{
    QTest::addColumn<bool>("explicitTransaction");
    QTest::newRow("default transaction") << true;
    QTest::newRow("statement on its own") << false;
}

void TestTransactionIsolation::readOnlyConnectionCannotWrite()
{
    QFETCH(bool, explicitTransaction);
    const unsigned int handle = m_reader->Database().driver()->handle().value<unsigned int>();
    // The mark must be set before the transaction starts, since access mode and lock wait are
    // fixed at the start.
    platform::firebirdSetReadOnly(handle, true);
    // A failing check returns early, so the guard lifts the mark on that path too; after a full
    // run it merely repeats the call below.
    const auto unmark = qScopeGuard([handle] { platform::firebirdSetReadOnly(handle, false); });
    if (explicitTransaction)
        m_reader->StartTransaction();
    // "2 -1 1" reads as read committed with record versions, wait without limit, read-only; unlike
    // a writing transaction, it carries no time-out.
    QCOMPARE(dbScalar(*m_reader, u"SELECT MON$ISOLATION_MODE || ' ' || MON$LOCK_TIMEOUT || ' ' || MON$READ_ONLY "
                                 "FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"_s)
                 .toString(),
             u"2 -1 1"_s);
    QVERIFY_THROWS_EXCEPTION(NkError, m_reader->ExecuteDirect(u"UPDATE T SET AD = 'yazildi'"_s));
    // The explicit transaction stays read-only until it ends, so it must be gone before the write
    // below can succeed.
    if (explicitTransaction)
        m_reader->Rollback();
    QCOMPARE(dbScalar(*m_writer, u"SELECT AD FROM T WHERE ID = 1"_s).toString(), u"bir"_s);

    platform::firebirdSetReadOnly(handle, false);
    // The same connection writes again once the mark is lifted, without being reopened.
    m_reader->ExecuteDirect(u"UPDATE T SET AD = 'yazildi' WHERE ID = 1"_s);
    QCOMPARE(dbScalar(*m_writer, u"SELECT AD FROM T WHERE ID = 1"_s).toString(), u"yazildi"_s);
}

MERKAN_TEST_GUILESS_MAIN(TestTransactionIsolation)
#include "tst_transactionisolation.moc"
