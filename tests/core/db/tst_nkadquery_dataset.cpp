// TNkAdQuery as a dataset on the private Firebird server: fetching, writing
// at once and through cached updates, apply errors, refresh, master/detail.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Three CARI rows and three HAREKET rows: CARI 1 owns 10 and 11, CARI 2 owns 20, and CARI 300 owns
// none. The jump from 2 to 300 leaves room for tests to add keys such as 3 to 6, which then sort
// before 'c'. The expected name lists and row counts below rest on these rows, so a change here
// reaches most tests.
struct Fixture
{
    // Declared before the connection, because members are destroyed in reverse order and the
    // connection has to go before its database.
    TestDatabase database;
    std::unique_ptr<TNkAdConnection> connection;

    Fixture()
    {
        database.create();
        connection = database.connection();
        connection->Open();
        for (const QString &sql : {
                 u"CREATE TABLE CARI (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(20), TUTAR NUMERIC(15,2), "
                 "TARIH TIMESTAMP, NOTLAR BLOB SUB_TYPE TEXT)"_s,
                 u"CREATE TABLE HAREKET (BLKODU BIGINT NOT NULL PRIMARY KEY, BLCARIKODU BIGINT, ACIKLAMA VARCHAR(20))"_s,
                 u"INSERT INTO CARI (BLKODU, ADI, TUTAR) VALUES (1, 'a', 1.5)"_s,
                 u"INSERT INTO CARI (BLKODU, ADI, TUTAR) VALUES (2, 'b', 2.5)"_s,
                 u"INSERT INTO CARI (BLKODU, ADI, TUTAR) VALUES (300, 'c', 3)"_s,
                 u"INSERT INTO HAREKET VALUES (10, 1, 'h1')"_s,
                 u"INSERT INTO HAREKET VALUES (11, 1, 'h2')"_s,
                 u"INSERT INTO HAREKET VALUES (20, 2, 'h3')"_s,
             })
            connection->ExecuteDirect(sql);
    }

    // The query keeps a plain pointer to the fixture's connection, so the fixture has to outlive
    // it. Tests get this by declaring the Fixture before their queries.
    std::unique_ptr<TNkAdQuery> query(const QString &sql)
    {
        auto q = std::make_unique<TNkAdQuery>();
        q->setObjectName(u"Test_Q"_s);
        q->SetConnection(connection.get());
        q->SetSQL(sql);
        return q;
    }

    // Reads the table through a new query, so a test sees what reached the server and not the rows
    // its own dataset holds in memory. The names come in key order, and no rows give an empty
    // list. The text in `where` is put in as it stands, so it has to bring its own WHERE keyword.
    QStringList names(const QString &where = {})
    {
        auto q = query(u"SELECT ADI FROM CARI "_s + where + u" ORDER BY BLKODU"_s);
        q->Open();
        QStringList result;
        for (; !q->Eof(); q->Next())
            result << q->FieldByName(u"ADI"_s).AsString();
        return result;
    }
};

} // namespace

// Each test builds its own Fixture, so what one writes isn't seen by the next and they can run in
// any order.
class TestNkAdQueryDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test function, so the database requirement is checked before
    // a Fixture is built.
    void init() { REQUIRE_TEST_DATABASE(); }
    void fetchesRowsAndFields();
    void persistentFieldsBindByName();
    void directPostWritesAtOnce();
    void cachedUpdatesApplyMixedChanges();
    void applyErrorKeepsDataAndLog();
    void joinedColumnsStayOutOfUpdates();
    void refreshKeepsTheCurrentRecord();
    void singleRecordRefreshFollowsTheKey();
    void masterDetail();
    void masterScrollPostsTheDetailEdit();
    void masterScrollKeepsPendingDetailChanges();
};

void TestNkAdQueryDataSet::fetchesRowsAndFields()
{
    Fixture f;
    auto q = f.query(u"SELECT * FROM CARI ORDER BY BLKODU"_s);
    q->Open();
    QCOMPARE(q->RecordCount(), 3);
    // Nobody named a key or a table to this query: the key, each field's origin and the table to
    // update are worked out from the SELECT.
    QCOMPARE(q->GetPrimaryKey(), u"BLKODU"_s);
    QCOMPARE(q->FieldByName(u"BLKODU"_s).DataType(), NkDataType::LargeInt);
    QCOMPARE(q->FieldByName(u"ADI"_s).Origin, u"CARI.ADI"_s);
    QCOMPARE(q->FieldByName(u"TUTAR"_s).AsFloat(), 1.5);
    // The fixture's INSERTs leave TARIH out, so it is NULL.
    QVERIFY(q->FieldByName(u"TARIH"_s).IsNull());
    q->Last();
    QCOMPARE(q->FieldByName(u"BLKODU"_s).AsLargeInt(), 300);
    QCOMPARE(q->UpdateTableName(), u"CARI"_s);
}

// The fields are created in another order than the table's columns (ADI before BLKODU), so binding
// by position would put the key into ADI.
void TestNkAdQueryDataSet::persistentFieldsBindByName()
{
    Fixture f;
    auto q = f.query(u"SELECT * FROM CARI ORDER BY BLKODU"_s);
    q->CreateField(u"ADI"_s, NkDataType::String, 20);
    q->CreateField(u"BLKODU"_s, NkDataType::LargeInt).ProviderFlags |= pfInKey;
    q->CreateField(u"YAZI"_s, NkDataType::String, 40, NkFieldKind::Calculated);
    // Runs for a row's calculated fields and builds YAZI from the same row's ADI: 'a' gives 'a!'.
    q->OnCalcFields = [](NkDataSet &ds) {
        ds.FieldByName(u"YAZI"_s).SetAsString(ds.FieldByName(u"ADI"_s).AsString() + u"!"_s);
    };
    q->Open();
    // Only the created fields exist. TUTAR, TARIH and NOTLAR are selected too but get no field of
    // their own.
    QCOMPARE(q->FieldCount(), 3);
    QCOMPARE(q->Fields(0)->AsString(), u"a"_s);
    QCOMPARE(q->FieldByName(u"YAZI"_s).AsString(), u"a!"_s);
    q->Close();
    // A persistent field with no column behind it makes Open raise, and the dataset has to be left
    // closed, not half open.
    q->CreateField(u"MISSING"_s, NkDataType::String, 20);
    QVERIFY_THROWS_EXCEPTION(NkError, q->Open());
    QVERIFY(!q->Active());
}

void TestNkAdQueryDataSet::directPostWritesAtOnce()
{
    Fixture f;
    auto q = f.query(u"SELECT * FROM CARI ORDER BY BLKODU"_s);
    q->Open();
    q->Edit();
    q->FieldByName(u"ADI"_s).SetAsString(u"a1"_s);
    q->Post();
    q->Append();
    q->FieldByName(u"BLKODU"_s).SetAsLargeInt(4);
    q->FieldByName(u"ADI"_s).SetAsString(u"d"_s);
    q->Post();
    // The cursor is still on the appended row 4, so the row to delete has to be found first.
    q->Locate(u"BLKODU"_s, 2);
    q->Delete();
    QVERIFY(!q->UpdatesPending());
    // Key order 1, 4, 300: 'd' comes before 'c' although it was appended last.
    QCOMPARE(f.names(), (QStringList{u"a1"_s, u"d"_s, u"c"_s}));
}

// One change of each kind waits in the cache: row 1 modified, row 2 deleted, row 4 inserted.
// Posting only records them, and ApplyUpdates sends them to the server.
void TestNkAdQueryDataSet::cachedUpdatesApplyMixedChanges()
{
    Fixture f;
    auto q = f.query(u"SELECT * FROM CARI ORDER BY BLKODU"_s);
    q->SetCachedUpdates(true);
    q->Open();
    q->Edit();
    q->FieldByName(u"ADI"_s).SetAsString(u"a1"_s);
    q->FieldByName(u"NOTLAR"_s).SetAsString(u"uzun not"_s);
    q->Post();
    q->Next();
    q->Delete();
    q->Append();
    q->FieldByName(u"BLKODU"_s).SetAsLargeInt(4);
    q->FieldByName(u"ADI"_s).SetAsString(u"d"_s);
    q->FieldByName(u"TARIH"_s).SetAsDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    q->Post();
    QCOMPARE(f.names(), (QStringList{u"a"_s, u"b"_s, u"c"_s})); // nothing written yet

    f.connection->StartTransaction();
    // ApplyUpdates returns the number of changes that failed, so 0 means everything was written.
    QCOMPARE(q->ApplyUpdates(), 0);
    f.connection->Commit();
    // Called only after the transaction has committed, since this is what drops the pending
    // changes. Dropped earlier, they could not be applied again after a rollback.
    q->CommitUpdates();
    QVERIFY(!q->UpdatesPending());
    QCOMPARE(f.names(), (QStringList{u"a1"_s, u"d"_s, u"c"_s}));
    // Two rows come back: NOTLAR is checked on row 1, the modified one, and TARIH on row 4, the
    // inserted one.
    auto check = f.query(u"SELECT NOTLAR, TARIH FROM CARI WHERE BLKODU IN (1, 4) ORDER BY BLKODU"_s);
    check->Open();
    QCOMPARE(check->FieldByName(u"NOTLAR"_s).AsString(), u"uzun not"_s);
    check->Next();
    QCOMPARE(check->FieldByName(u"TARIH"_s).AsDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
}

void TestNkAdQueryDataSet::applyErrorKeepsDataAndLog()
{
    Fixture f;
    auto q = f.query(u"SELECT * FROM CARI ORDER BY BLKODU"_s);
    q->SetCachedUpdates(true);
    q->Open();
    q->Edit();
    q->FieldByName(u"ADI"_s).SetAsString(u"a1"_s);
    q->Post();
    q->Append();
    q->FieldByName(u"BLKODU"_s).SetAsLargeInt(2); // duplicate key
    q->FieldByName(u"ADI"_s).SetAsString(u"dup"_s);
    q->Post();
    q->Append();
    q->FieldByName(u"BLKODU"_s).SetAsLargeInt(5);
    q->FieldByName(u"ADI"_s).SetAsString(u"e"_s);
    q->Post();

    QStringList errors;
    QList<NkUpdateKind> kinds;
    // The handler only records what it is told and leaves the action argument as it came, so the
    // default handling of a failed row is what gets tested.
    q->OnUpdateError = [&](NkDataSet &, const NkError &error, NkUpdateKind kind, NkUpdateAction &) {
        kinds << kind;
        errors << error.message();
    };
    f.connection->StartTransaction();
    QCOMPARE(q->ApplyUpdates(), 1);
    // Takes back whatever the failed run had already written, such as row 1's new name.
    // CommitUpdates is not called, so the changes stay pending for the next try.
    f.connection->Rollback();
    QCOMPARE(kinds, QList<NkUpdateKind>{NkUpdateKind::Insert});
    QVERIFY(!q->GetLastError().isEmpty());
    QCOMPARE(q->GetLastError(), errors.first());
    QVERIFY(q->UpdatesPending());
    // Three fetched rows and the two appended ones: the refused row stays in the dataset so that
    // it can be corrected.
    QCOMPARE(q->RecordCount(), 5);
    QCOMPARE(f.names(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));

    // the user corrects the key and saves again: everything goes in
    q->Locate(u"ADI"_s, u"dup"_s);
    q->Edit();
    q->FieldByName(u"BLKODU"_s).SetAsLargeInt(6);
    // The corrected row was never saved, so it still goes in as an insert with key 6, and the
    // stored row 2 keeps its 'b'.
    q->Post();
    f.connection->StartTransaction();
    QCOMPARE(q->ApplyUpdates(), 0);
    // A run without errors also clears the message left by the run before it.
    QVERIFY(q->GetLastError().isEmpty());
    f.connection->Commit();
    q->CommitUpdates();
    QCOMPARE(f.names(), (QStringList{u"a1"_s, u"b"_s, u"e"_s, u"dup"_s, u"c"_s}));

    // a row deleted meanwhile by someone else is an error, not a silent success
    q->Locate(u"BLKODU"_s, 5);
    q->Edit();
    q->FieldByName(u"ADI"_s).SetAsString(u"gone"_s);
    q->Post();
    // Goes past the dataset, which still holds row 5, so the UPDATE it sends later finds no row to
    // change.
    f.connection->ExecuteDirect(u"DELETE FROM CARI WHERE BLKODU = 5"_s);
    QCOMPARE(q->ApplyUpdates(), 1);
    // `kinds` still holds the Insert from the first failure, so only its last entry belongs to
    // this one.
    QCOMPARE(kinds.last(), NkUpdateKind::Modify);
    QVERIFY(q->GetLastError().contains(u"[0]"_s));
}

// The joined row shows fields of two tables, but only the first table, HAREKET, is updated. An
// edit to ADI, which comes from CARI, must neither be written nor make the post fail.
void TestNkAdQueryDataSet::joinedColumnsStayOutOfUpdates()
{
    Fixture f;
    auto q = f.query(u"SELECT * FROM HAREKET H LEFT JOIN CARI C ON (C.BLKODU = H.BLCARIKODU) ORDER BY H.BLKODU"_s);
    q->Open();
    QCOMPARE(q->UpdateTableName(), u"HAREKET"_s);
    QVERIFY(q->FindField(u"BLKODU_1"_s)); // the joined table's key, renamed
    q->Edit();
    q->FieldByName(u"ACIKLAMA"_s).SetAsString(u"x"_s);
    q->FieldByName(u"ADI"_s).SetAsString(u"joined"_s);
    q->Post();
    auto check = f.query(u"SELECT ACIKLAMA FROM HAREKET WHERE BLKODU = 10"_s);
    check->Open();
    QCOMPARE(check->Fields(0)->AsString(), u"x"_s);
    QCOMPARE(f.names(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

// In descending order row 2 stands second (300, 2, 1). After the insert it is third (300, 3, 2,
// 1), so a refresh that kept the position would land on 'new'. Reading 'b2' shows that the record
// was found again by its key and its values read anew.
void TestNkAdQueryDataSet::refreshKeepsTheCurrentRecord()
{
    Fixture f;
    auto q = f.query(u"SELECT * FROM CARI ORDER BY BLKODU DESC"_s);
    q->Open();
    q->Locate(u"BLKODU"_s, 2);
    f.connection->ExecuteDirect(u"INSERT INTO CARI (BLKODU, ADI) VALUES (3, 'new')"_s);
    f.connection->ExecuteDirect(u"UPDATE CARI SET ADI = 'b2' WHERE BLKODU = 2"_s);
    q->Refresh();
    QCOMPARE(q->RecordCount(), 4);
    QCOMPARE(q->FieldByName(u"ADI"_s).AsString(), u"b2"_s);
}

void TestNkAdQueryDataSet::singleRecordRefreshFollowsTheKey()
{
    Fixture f;
    auto q = f.query(u"SELECT * FROM CARI WHERE BLKODU=:KOD"_s);
    q->ParamByName(u"KOD"_s).SetAsInteger(300);
    q->Open();
    int before = 0;
    q->BeforeRefresh = [&](NkDataSet &) { ++before; };
    f.connection->ExecuteDirect(u"UPDATE CARI SET ADI = 'c2' WHERE BLKODU = 300"_s);
    q->Refresh();
    QCOMPARE(before, 1);
    QCOMPARE(q->FieldByName(u"ADI"_s).AsString(), u"c2"_s);

    // a parameter still holding a small value re-opens the query instead
    q->ParamByName(u"KOD"_s).SetAsInteger(2);
    // BeforeRefresh has already run when the abort is raised, so the count goes to 2. The
    // parameter is back at 300, the key of the current row, and that row is still the one shown.
    QVERIFY_THROWS_EXCEPTION(NkAbort, q->Refresh());
    QCOMPARE(before, 2);
    QCOMPARE(q->ParamByName(u"KOD"_s).Value().toLongLong(), 300);
    QCOMPARE(q->FieldByName(u"BLKODU"_s).AsLargeInt(), 300);
}

// The detail's :BLKODU parameter is filled from the master's field of the same name, so each move
// of the master re-opens the detail for the new key.
void TestNkAdQueryDataSet::masterDetail()
{
    Fixture f;
    auto master = f.query(u"SELECT * FROM CARI ORDER BY BLKODU"_s);
    NkDataSource source;
    source.SetDataSet(master.get());
    auto detail = f.query(u"SELECT * FROM HAREKET WHERE BLCARIKODU=:BLKODU ORDER BY BLKODU"_s);
    detail->SetMasterSource(&source);
    master->Open();
    detail->Open();
    QCOMPARE(detail->RecordCount(), 2);
    int reopened = 0;
    // Set after the first Open, so it counts re-opens only: one for the move to row 2 and one for
    // the move to row 300.
    detail->AfterOpen = [&](NkDataSet &) { ++reopened; };
    master->Next();
    QCOMPARE(detail->RecordCount(), 1);
    QCOMPARE(detail->FieldByName(u"ACIKLAMA"_s).AsString(), u"h3"_s);
    master->Next();
    // Row 300 has no HAREKET rows, so the detail is open but empty.
    QVERIFY(detail->IsEmpty());
    master->Next(); // at the end already: no move, no re-open
    QCOMPARE(reopened, 2);
    master->Close();
    QVERIFY(!detail->Active());
}

namespace {

// CARI as master, its HAREKET rows as detail.
struct MasterDetail
{
    // Has to stay the first member: the initialisers of master and detail call f.query, and
    // members are initialised in the order they are declared.
    Fixture &f;
    std::unique_ptr<TNkAdQuery> master = f.query(u"SELECT * FROM CARI ORDER BY BLKODU"_s);
    std::unique_ptr<TNkAdQuery> detail = f.query(u"SELECT * FROM HAREKET WHERE BLCARIKODU=:BLKODU ORDER BY BLKODU"_s);
    NkDataSource source;

    explicit MasterDetail(Fixture &fixture) : f(fixture)
    {
        source.SetDataSet(master.get());
        detail->SetMasterSource(&source);
    }

    // Kept apart from the constructor so that a test can set up the queries first, as with cached
    // updates. The master opens first because its current row gives the detail's parameter.
    void open()
    {
        master->Open();
        detail->Open();
    }

    QString text(qint64 key)
    {
        auto q = f.query(u"SELECT ACIKLAMA FROM HAREKET WHERE BLKODU = %1"_s.arg(key));
        q->Open();
        return q->IsEmpty() ? u"<none>"_s : q->Fields(0)->AsString();
    }
};

} // namespace

void TestNkAdQueryDataSet::masterScrollPostsTheDetailEdit()
{
    Fixture f;
    MasterDetail md(f);
    md.open();
    md.detail->Edit();
    md.detail->FieldByName(u"ACIKLAMA"_s).SetAsString(u"typed"_s);
    // The detail is still in Edit on row 10. The move has to post that edit before the detail is
    // re-opened for row 2, or the typed text would be lost.
    md.master->Next();
    QCOMPARE(md.text(10), u"typed"_s);
    QCOMPARE(md.detail->State(), NkDataSetState::Browse);
    QCOMPARE(md.detail->FieldByName(u"ACIKLAMA"_s).AsString(), u"h3"_s);
}

// Re-opening the detail for another master row would throw away its cached changes, so the master
// refuses to move until they are applied and committed.
void TestNkAdQueryDataSet::masterScrollKeepsPendingDetailChanges()
{
    Fixture f;
    MasterDetail md(f);
    md.detail->SetCachedUpdates(true);
    md.open();
    md.detail->Edit(); // an unposted edit of a cached detail goes into its cache
    md.detail->FieldByName(u"ACIKLAMA"_s).SetAsString(u"cached"_s);
    md.detail->Append();
    md.detail->FieldByName(u"BLKODU"_s).SetAsLargeInt(12);
    // Ties the new row to master row 1, so it is among the three rows read back after the save.
    md.detail->FieldByName(u"BLCARIKODU"_s).SetAsLargeInt(1);
    md.detail->FieldByName(u"ACIKLAMA"_s).SetAsString(u"new"_s);
    // Next, Last, Locate, Append and Delete would each take the master off its row, so each has to
    // raise and leave it on record 1 in Browse. The appended detail row is still unposted when the
    // first one is tried.
    for (const auto &scroll : std::initializer_list<std::function<void()>>{
             [&] { md.master->Next(); }, [&] { md.master->Last(); }, [&] { md.master->Locate(u"BLKODU"_s, 2); },
             [&] { md.master->Append(); }, [&] { md.master->Delete(); }}) {
        try {
            scroll();
            QFAIL("the master moved away from a detail with pending changes");
        } catch (const NkError &error) {
            QVERIFY2(error.message().contains(u"pending changes"_s), qPrintable(error.message()));
        }
        QCOMPARE(md.master->RecNo(), 1);
        QCOMPARE(md.master->State(), NkDataSetState::Browse);
        QCOMPARE(md.detail->RecordCount(), 3);
        QVERIFY(md.detail->UpdatesPending());
    }
    // The refused moves did post the open detail row into the cache, which is why three rows were
    // counted.
    QCOMPARE(md.detail->State(), NkDataSetState::Browse);

    // moved while the controls were off, the master comes back to a detail still holding them
    md.master->DisableControls();
    // With the controls off the move itself does not raise, so the pending changes have to survive
    // until the controls are on again.
    md.master->Next();
    md.master->EnableControls();
    QVERIFY(md.detail->UpdatesPending());
    QCOMPARE(md.detail->RecordCount(), 3);

    f.connection->StartTransaction();
    QCOMPARE(md.detail->ApplyUpdates(), 0);
    f.connection->Commit();
    md.detail->CommitUpdates();
    QCOMPARE(md.text(10), u"cached"_s);
    QCOMPARE(md.text(12), u"new"_s);
    md.master->First(); // saved: the master moves, and the detail follows again
    // Rows 10, 11 and 12, now read from the table.
    QCOMPARE(md.detail->RecordCount(), 3);
    md.master->Next();
    QCOMPARE(md.detail->RecordCount(), 1);
    QCOMPARE(md.detail->FieldByName(u"ACIKLAMA"_s).AsString(), u"h3"_s);
}

MERKAN_TEST_GUILESS_MAIN(TestNkAdQueryDataSet)
#include "tst_nkadquery_dataset.moc"
