// Saving several cached datasets and statement lists in one transaction on the
// private Firebird server, and the query operations of the general component.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/FirebirdHandles.h"
#include "platform/FirebirdReadCommitted.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/NoWaitStatement.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives one test its own database, open connection and component. Members are destroyed in reverse
// order, so the connection goes before the database it belongs to.
struct Fixture
{
    TestDatabase database;
    std::unique_ptr<TNkAdConnection> connection;
    TNkGenelCmp cmp;

    Fixture()
    {
        database.create();
        connection = database.connection();
        connection->Open();
        // The tests count from these rows: companies 1 and 2, and year record 10. LOG_T starts
        // empty and shows whether a statement list was saved.
        for (const QString &sql : {
                 u"CREATE TABLE SIRKET (BLKODU BIGINT NOT NULL PRIMARY KEY, SIRKETKODU VARCHAR(20))"_s,
                 u"CREATE TABLE SIRKET_YIL (BLKODU BIGINT NOT NULL PRIMARY KEY, BLMASKODU BIGINT, CALISMA_YILI INTEGER)"_s,
                 u"CREATE TABLE LOG_T (ACIKLAMA VARCHAR(40))"_s,
                 u"INSERT INTO SIRKET VALUES (1, 'S1')"_s,
                 u"INSERT INTO SIRKET VALUES (2, 'S2')"_s,
                 u"INSERT INTO SIRKET_YIL VALUES (10, 1, 2025)"_s,
             })
            connection->ExecuteDirect(sql);
    }

    // Returns an open query whose posted changes stay in its local cache, so the tables are
    // untouched until TrsCommitA applies them. The caller owns the query and must release it
    // before the fixture, whose connection it uses.
    std::unique_ptr<TNkAdQuery> cached(const QString &sql)
    {
        auto q = std::make_unique<TNkAdQuery>();
        q->SetConnection(connection.get());
        q->SetCachedUpdates(true);
        q->SetSQL(sql);
        q->Open();
        return q;
    }

    // Reads through the connection that also does the saving, with raising on, so a mistake in the
    // SQL throws instead of returning an empty value.
    QVariant scalar(const QString &sql)
    {
        return cmp.SQLCalistir1(connection.get(), sql, QVariant(), true);
    }
};

} // namespace

class TestTrsCommitA : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void savesDatasetsAndStatementsTogether();
    void failingPartRollsEverythingBack_data();
    void failingPartRollsEverythingBack();
    void refusedCommitLeavesNoTransaction();
    void failedRollbackIsReported();
    void dataSetAcIntBindsByPosition();
    void dataSetYenileReturnsToTheRecord();
};

void TestTrsCommitA::savesDatasetsAndStatementsTogether()
{
    Fixture f;
    auto companies = f.cached(u"SELECT * FROM SIRKET ORDER BY BLKODU"_s);
    auto years = f.cached(u"SELECT * FROM SIRKET_YIL"_s);
    // The first record is changed and the last, company 2, deleted, so a single company named S1X
    // must remain.
    companies->Edit();
    companies->FieldByName(u"SIRKETKODU"_s).SetAsString(u"S1X"_s);
    companies->Post();
    companies->Last();
    companies->Delete();
    years->Append();
    years->FieldByName(u"BLKODU"_s).SetAsLargeInt(11);
    years->FieldByName(u"BLMASKODU"_s).SetAsLargeInt(1);
    years->FieldByName(u"CALISMA_YILI"_s).SetAsInteger(2026);
    years->Post();
    TNkGenelCmp::StatementList statements{u"INSERT INTO LOG_T VALUES ('kayit')"_s};

    f.cmp.TrsCommitA(f.connection.get(), {companies.get(), years.get()}, {&statements}, true, true);
    // Success is visible in the arguments: the datasets have nothing left to save and the
    // statement list has been emptied.
    QVERIFY(!companies->UpdatesPending());
    QVERIFY(!years->UpdatesPending());
    QVERIFY(statements.isEmpty());

    auto other = f.database.connection(); // what another session sees: committed data only
    other->Open();
    TNkAdQuery check;
    check.SetConnection(other.get());
    // LIST joins the codes of all companies, so S1X alone proves both the change and the deletion.
    // One year record plus the appended one makes 2, and the statement list adds one log row.
    check.SetSQL(u"SELECT (SELECT LIST(SIRKETKODU) FROM SIRKET), (SELECT COUNT(*) FROM SIRKET_YIL), "
                 "(SELECT COUNT(*) FROM LOG_T) FROM RDB$DATABASE"_s);
    check.Open();
    QCOMPARE(check.Fields(0)->AsString(), u"S1X"_s);
    QCOMPARE(check.Fields(1)->AsInteger(), 2);
    QCOMPARE(check.Fields(2)->AsInteger(), 1);
}

void TestTrsCommitA::failingPartRollsEverythingBack_data()
{
    QTest::addColumn<bool>("badDataSet");
    QTest::addColumn<bool>("badStatement");
    QTest::newRow("second dataset fails") << true << false;
    QTest::newRow("statement list fails") << false << true;
}

void TestTrsCommitA::failingPartRollsEverythingBack()
{
    QFETCH(bool, badDataSet);
    QFETCH(bool, badStatement);
    Fixture f;
    auto companies = f.cached(u"SELECT * FROM SIRKET ORDER BY BLKODU"_s);
    auto years = f.cached(u"SELECT * FROM SIRKET_YIL"_s);
    companies->Edit();
    companies->FieldByName(u"SIRKETKODU"_s).SetAsString(u"CHANGED"_s);
    companies->Post();
    years->Append();
    // Key 10 collides with the existing year record, while 12 is free and leaves the failure to
    // the statement list.
    years->FieldByName(u"BLKODU"_s).SetAsLargeInt(badDataSet ? 10 : 12); // 10 is taken
    years->Post();
    TNkGenelCmp::StatementList statements{u"INSERT INTO LOG_T VALUES ('kayit')"_s};
    // The bad statement follows a good one, so the log row of the good one must be gone after the
    // failure as well.
    if (badStatement)
        statements << u"INSERT INTO NO_SUCH_TABLE VALUES (1)"_s;

    try {
        f.cmp.TrsCommitA(f.connection.get(), {companies.get(), years.get()}, {&statements}, false, true);
        QFAIL("TrsCommitA reported success");
    } catch (const NkError &error) {
        // A failing dataset passes on its own last error unchanged, while a failing statement is
        // recognised by the table it names.
        if (badDataSet)
            QCOMPARE(error.message(), years->GetLastError());
        else
            QVERIFY(error.message().contains(u"NO_SUCH_TABLE"_s));
    }
    // The first dataset could be saved without trouble, yet its changes must stay pending too,
    // because the rollback removed them from the database.
    QVERIFY(companies->UpdatesPending());
    QVERIFY(years->UpdatesPending());
    QCOMPARE(companies->State(), NkDataSetState::Edit); // the first dataset, ready to correct
    QCOMPARE(companies->FieldByName(u"SIRKETKODU"_s).AsString(), u"CHANGED"_s);
    // Leaves edit mode only. The change already posted remains in the cache, which is why the
    // second save can still write CHANGED.
    companies->Cancel();
    QCOMPARE(f.scalar(u"SELECT SIRKETKODU FROM SIRKET WHERE BLKODU = 1"_s).toString(), u"S1"_s);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 1);
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM LOG_T"_s).toInt(), 0);

    // corrected, the same changes save
    if (badDataSet) {
        // The appended record is still in the cache and only gets a free key, so no second record
        // is added.
        years->Edit();
        years->FieldByName(u"BLKODU"_s).SetAsLargeInt(13);
        years->Post();
    }
    // An empty list stands in place of the former statements, so this save depends on the datasets
    // alone.
    TNkGenelCmp::StatementList none;
    f.cmp.TrsCommitA(f.connection.get(), {companies.get(), years.get()}, {&none}, false, true);
    QCOMPARE(f.scalar(u"SELECT SIRKETKODU FROM SIRKET WHERE BLKODU = 1"_s).toString(), u"CHANGED"_s);
    // The original record 10 and the appended one, under key 13 or 12, make two.
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 2);
}

void TestTrsCommitA::refusedCommitLeavesNoTransaction()
{
    Fixture f;
    // The trigger raises its exception when a transaction commits while a company is called
    // REFUSE. The saving itself therefore succeeds and only the commit fails. The exception is
    // created first because the trigger refers to it.
    for (const QString &sql : {
             u"CREATE EXCEPTION COMMIT_REFUSED 'commit refused'"_s,
             u"CREATE TRIGGER REFUSE_MARKED ACTIVE ON TRANSACTION COMMIT AS BEGIN "
             "IF (EXISTS (SELECT 1 FROM SIRKET WHERE SIRKETKODU = 'REFUSE')) THEN EXCEPTION COMMIT_REFUSED; END"_s,
         })
        f.connection->ExecuteDirect(sql);
    // The number of this session is noted now, so that another session can later look up its
    // transactions.
    const QString ours = dbScalar(*f.connection, u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s).toString();
    auto companies = f.cached(u"SELECT * FROM SIRKET ORDER BY BLKODU"_s);
    companies->Edit();
    companies->FieldByName(u"SIRKETKODU"_s).SetAsString(u"REFUSE"_s);
    companies->Post();

    try {
        f.cmp.TrsCommitA(f.connection.get(), {companies.get()}, {}, false, true);
        QFAIL("TrsCommitA reported success");
    } catch (const NkError &error) {
        QVERIFY2(error.message().contains(u"commit refused"_s), qPrintable(error.message()));
    }
    // Both views are checked: the connection no longer believes it is in a transaction, and below
    // the server's monitoring table lists none for this session.
    QVERIFY(!f.connection->InTransaction());

    auto other = f.database.connection();
    other->Open();
    QCOMPARE(dbScalar(*other, u"SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = "_s + ours).toInt(), 0);
    // An empty error text means the row could be updated at once, so the refused commit left no
    // lock on it.
    QCOMPARE(runWithoutWaiting(*other, u"UPDATE SIRKET SET SIRKETKODU = 'OTHER' WHERE BLKODU = 1"_s), QString());

    // corrected, the same change saves
    QCOMPARE(companies->State(), NkDataSetState::Edit);
    // No Edit call is needed, because the failed save left the dataset in edit mode on this
    // record.
    companies->FieldByName(u"SIRKETKODU"_s).SetAsString(u"FIXED"_s);
    companies->Post();
    f.cmp.TrsCommitA(f.connection.get(), {companies.get()}, {}, false, true);
    QVERIFY(!companies->UpdatesPending());
    QCOMPARE(dbScalar(*other, u"SELECT SIRKETKODU FROM SIRKET WHERE BLKODU = 1"_s).toString(), u"FIXED"_s);
}

void TestTrsCommitA::failedRollbackIsReported()
{
    Fixture f;
    auto companies = f.cached(u"SELECT * FROM SIRKET ORDER BY BLKODU"_s);
    companies->Edit();
    companies->FieldByName(u"SIRKETKODU"_s).SetAsString(u"CHANGED"_s);
    companies->Post();
    // Started directly before its handle is fetched as the last started transaction; another one
    // begun in between would be ended instead.
    f.connection->StartTransaction();
    // ended behind the connection's back, the transaction can be neither used nor rolled back
    QCOMPARE(platform::firebirdRollback(platform::firebirdLastStartedTransaction()), QString());

    try {
        f.cmp.TrsCommitA(f.connection.get(), {companies.get()}, {}, false, true);
        QFAIL("TrsCommitA reported success");
    } catch (const NkError &error) {
        // The failed rollback is told in the message in addition to ending the call with an error,
        // so the caller learns that undoing did not work either.
        QVERIFY2(error.message().contains(u"The transaction could not be rolled back: "_s), qPrintable(error.message()));
    }
    // The connection must give up the dead transaction, while the cached change is kept so it can
    // be saved again.
    QVERIFY(!f.connection->InTransaction());
    QVERIFY(companies->UpdatesPending());
}

void TestTrsCommitA::dataSetAcIntBindsByPosition()
{
    Fixture f;
    TNkAdQuery q;
    q.SetConnection(f.connection.get());
    q.SetSQL(u"SELECT * FROM SIRKET WHERE SIRKETKODU = :KOD AND BLKODU = :NO"_s);
    // Values go to the parameters in the order they appear in the SQL, here KOD and then NO. The
    // result tells whether a row was found: S2 belongs to company 2, so the pair with 1 finds
    // nothing.
    QVERIFY(f.cmp.DataSetAcInt(&q, {u"S2"_s, 2}));
    QCOMPARE(q.FieldByName(u"BLKODU"_s).AsLargeInt(), 2);
    QVERIFY(!f.cmp.DataSetAcInt(&q, {u"S2"_s, 1}));
    f.cmp.SetDBIsUnicode(true);
    QVERIFY(f.cmp.DataSetAcInt(&q, {u"S1"_s, 1}));
    // With the Unicode setting on, a text value has to be bound as a wide string, and the row must
    // still be found.
    QCOMPARE(q.Params()[0].DataType(), NkDataType::WideString);
    f.cmp.SetDBIsUnicode(false);
}

void TestTrsCommitA::dataSetYenileReturnsToTheRecord()
{
    Fixture f;
    TNkAdQuery q;
    q.SetConnection(f.connection.get());
    q.SetSQL(u"SELECT * FROM SIRKET ORDER BY BLKODU DESC"_s);
    q.Open();
    // In descending order the last record is company 1. The row inserted below sorts behind it, so
    // simply going to the last record after the refresh would land on 0.
    q.Last();
    int scrolls = 0;
    // Set after the move to the last record, so only scrolling caused by the refresh is counted.
    // Reopening and finding the record again must look like a single scroll.
    q.AfterScroll = [&](NkDataSet &) { ++scrolls; };
    f.connection->ExecuteDirect(u"INSERT INTO SIRKET VALUES (0, 'S0')"_s);
    f.cmp.DataSetYenile(&q);
    QCOMPARE(q.RecordCount(), 3);
    QCOMPARE(q.FieldByName(u"BLKODU"_s).AsLargeInt(), 1);
    QCOMPARE(scrolls, 1);
}

MERKAN_TEST_GUILESS_MAIN(TestTrsCommitA)
#include "tst_trscommita.moc"
