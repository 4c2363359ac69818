// Statements a query generates for its changes, on the private Firebird
// server: the table they write, changes they cannot write, and names that
// need quoting.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "tests/support/QueryDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using StatementsFixture = QueryDatabase;

} // namespace

// Each test builds its own fixture from a list of SQL statements, works through a query on it and
// reads the tables back with f.column. Several tests create a table X with different columns, so
// none may count on rows or columns of another.
class TestNkAdQueryStatements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init before each test function and before each data row, so the database is
    // asked for ahead of each of them.
    void init() { REQUIRE_TEST_DATABASE(); }
    void updateTableIsTheMainFrom();
    void aChangeNothingCanWriteIsRefused();
    void namesAreQuotedWhereNeeded_data();
    void namesAreQuotedWhereNeeded();
    void keptStatementsServeTheirTransaction();
    void eachChangeOfAnApplyWritesItsOwnFields();
    void aFailedChangeMendedByItsHandlerIsWrittenOnRetry();
    void aClosedConnectionIsOpenedForTheChanges();
};

void TestNkAdQueryStatements::updateTableIsTheMainFrom()
{
    StatementsFixture f({u"CREATE TABLE X (BLKODU BIGINT NOT NULL PRIMARY KEY, A VARCHAR(10), T TIMESTAMP)"_s,
               u"INSERT INTO X VALUES (1, 'a', '2024-03-05 13:45:30')"_s});
    // The first FROM in this text is the one inside EXTRACT, followed by T. The table to update
    // has to come from the FROM of the query itself, or the update would go to a table named T.
    auto q = f.query(u"SELECT BLKODU, A, EXTRACT(YEAR FROM T) AS Y FROM X"_s);
    q->Open();
    QCOMPARE(q->UpdateTableName(), u"X"_s);
    q->Edit();
    q->FieldByName(u"A"_s).SetAsString(u"b"_s);
    q->Post();
    QCOMPARE(f.column(u"SELECT A FROM X"_s), QStringList{u"b"_s});
}

void TestNkAdQueryStatements::aChangeNothingCanWriteIsRefused()
{
    StatementsFixture f({u"CREATE TABLE CARI (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(20))"_s,
               u"CREATE TABLE HAREKET (BLKODU BIGINT NOT NULL PRIMARY KEY, BLCARIKODU BIGINT, ACIKLAMA VARCHAR(20))"_s,
               u"INSERT INTO CARI VALUES (1, 'a')"_s, u"INSERT INTO HAREKET VALUES (10, 1, 'h1')"_s});
    // HAREKET is the main table here, so ADI, which comes from the joined CARI, has no column that
    // a generated statement could write.
    const QString sql = u"SELECT H.BLKODU, H.ACIKLAMA, C.ADI FROM HAREKET H JOIN CARI C ON C.BLKODU = H.BLCARIKODU"_s;

    // written at once: the post fails and the edit stays for the user
    auto q = f.query(sql);
    q->Open();
    q->Edit();
    q->FieldByName(u"ADI"_s).SetAsString(u"joined"_s);
    // The exception is caught by hand because its text matters: it has to name both the table and
    // the field. QFAIL returns from the test rather than throwing, so the catch does not swallow
    // it.
    try {
        q->Post();
        QFAIL("a change of the joined table only was posted");
    } catch (const NkError &error) {
        QVERIFY2(error.message().contains(u"HAREKET"_s) && error.message().contains(u"ADI"_s),
                 qPrintable(error.message()));
    }
    QCOMPARE(q->State(), NkDataSetState::Edit);
    q->Cancel();
    // An insert is refused for the same reason as the edit: ADI is the one field set, and it
    // leaves nothing to insert into HAREKET.
    q->Append();
    q->FieldByName(u"ADI"_s).SetAsString(u"new"_s);
    QVERIFY_THROWS_EXCEPTION(NkError, q->Post());
    q->Cancel();
    // setting a field to the value it holds is no change at all
    q->Edit();
    // ACIKLAMA already holds 'h1' in this row, so the post has nothing to write and must pass
    // without an error, unlike the change of ADI above.
    q->FieldByName(u"ACIKLAMA"_s).SetAsString(u"h1"_s);
    q->Post();

    // cached: the apply reports the record and keeps it pending
    auto cached = f.query(sql);
    cached->SetCachedUpdates(true);
    cached->Open();
    cached->Edit();
    cached->FieldByName(u"ADI"_s).SetAsString(u"joined"_s);
    cached->Post();
    // Post only logs the change when updates are cached, so the refusal shows up here: the result
    // is 1 for the one record that failed, and the reason is left in GetLastError.
    QCOMPARE(cached->ApplyUpdates(), 1);
    QVERIFY(cached->GetLastError().contains(u"ADI"_s));
    QVERIFY(cached->UpdatesPending());

    QCOMPARE(f.column(u"SELECT ADI FROM CARI"_s), QStringList{u"a"_s});
    QCOMPARE(f.column(u"SELECT ACIKLAMA FROM HAREKET"_s), QStringList{u"h1"_s});
}

void TestNkAdQueryStatements::namesAreQuotedWhereNeeded_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("table"); // as written in SQL
    // The key and the column are field names as FieldByName takes them, without quotes, while the
    // table goes into the SELECT text as it stands.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("check");
    QTest::newRow("Turkish table and columns")
        << u"CREATE TABLE \"Sipariş\" (BLKODU BIGINT NOT NULL PRIMARY KEY, \"ORDER\" INTEGER, \"Adı\" VARCHAR(20))"_s
        << u"\"Sipariş\""_s << u"BLKODU"_s << u"Adı"_s << u"SELECT \"Adı\" FROM \"Sipariş\""_s;
    QTest::newRow("reserved table and key")
        << u"CREATE TABLE \"ORDER\" (\"KEY\" INTEGER NOT NULL PRIMARY KEY, \"VALUE\" VARCHAR(20))"_s
        << u"\"ORDER\""_s << u"KEY"_s << u"VALUE"_s << u"SELECT \"VALUE\" FROM \"ORDER\""_s;
    // Firebird folds unquoted names to upper case, so a generated statement that left out the
    // quotes would look for SATIR, ID and TUTAR and find none of them.
    QTest::newRow("lower-case names")
        << u"CREATE TABLE \"satir\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"tutar\" VARCHAR(20))"_s
        << u"\"satir\""_s << u"id"_s << u"tutar"_s << u"SELECT \"tutar\" FROM \"satir\""_s;
    // The query says stok without quotes, which Firebird reads as STOK. Quoting the name just as
    // the query spells it would miss the table, so the folding has to come before any quoting.
    QTest::newRow("unquoted in the query")
        << u"CREATE TABLE STOK (\"DATE\" INTEGER NOT NULL PRIMARY KEY, \"Stok Adı\" VARCHAR(20))"_s
        << u"stok"_s << u"DATE"_s << u"Stok Adı"_s << u"SELECT \"Stok Adı\" FROM STOK"_s;
}

void TestNkAdQueryStatements::namesAreQuotedWhereNeeded()
{
    QFETCH(QString, create);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(QString, check);
    StatementsFixture f({create});
    auto q = f.query(u"SELECT * FROM "_s + table);
    q->Open();
    // The update and the delete need a key to find their row. A table keyed by ID fails without
    // this flag, as aFailedChangeMendedByItsHandlerIsWrittenOnRetry shows, so it is set by hand
    // for these keys.
    q->FieldByName(key).ProviderFlags |= pfInKey;

    // One row goes through an insert, an update and a delete, so each kind of generated statement
    // has to quote the names. Updates are not cached here, so the table can be read after each
    // step.
    q->Append();
    q->FieldByName(key).SetAsInteger(1);
    q->FieldByName(column).SetAsString(u"a"_s);
    q->Post();
    QCOMPARE(f.column(check), QStringList{u"a"_s});
    q->Edit();
    q->FieldByName(column).SetAsString(u"b"_s);
    q->Post();
    QCOMPARE(f.column(check), QStringList{u"b"_s});
    q->Delete();
    QCOMPARE(f.column(check), QStringList());
}

// A statement kept prepared answers every run with that run's values, read
// as a statement prepared afresh reads them (exact decimals too), and goes
// when its transaction ends; one not kept goes at once.
void TestNkAdQueryStatements::keptStatementsServeTheirTransaction()
{
    StatementsFixture f({u"CREATE TABLE X (BLKODU BIGINT NOT NULL PRIMARY KEY, TUTAR NUMERIC(18, 2))"_s,
                         u"INSERT INTO X VALUES (1, 12.50)"_s, u"INSERT INTO X VALUES (2, -0.25)"_s});
    TNkAdConnection &connection = *f.connection;
    // Each run asks for another query with the same SQL and changes just the value of KOD. A
    // statement that serves several runs must therefore be shared between queries, not held by one
    // of them.
    const auto run = [&f](int kod, bool keep) {
        auto q = f.query(u"SELECT TUTAR FROM X WHERE BLKODU=:KOD"_s);
        q->KeepPrepared = keep;
        q->ParamByName(u"KOD"_s).SetValue(kod);
        q->Open();
        const NkField &tutar = q->FieldByName(u"TUTAR"_s);
        return std::pair{tutar.AsString(), tutar.DataType()};
    };
    const auto prepared = [&connection] {
        // MON$STATEMENTS lists the statements Firebird holds. The text prefix picks those of run
        // and leaves out this counting query, which starts with SELECT COUNT. A missing result
        // becomes -1, which matches neither expected count.
        return connection.ReadInteger(u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = "
                                      "CURRENT_CONNECTION AND MON$SQL_TEXT STARTING WITH 'SELECT TUTAR FROM X'"_s)
            .value_or(-1);
    };
    const auto afresh1 = run(1, false);
    const auto afresh2 = run(2, false);
    // The runs below are compared with these two results, so the type is pinned here first: a
    // NUMERIC(18, 2) has to arrive as an exact decimal.
    QCOMPARE(afresh1.second, NkDataType::BCD);
    for (const bool keep : {true, false}) {
        connection.StartTransaction();
        // The order 1, 2, 1 shows whether a reused statement holds on to an earlier value or row.
        // With keep on, the three runs must leave one prepared statement, not three.
        QCOMPARE(run(1, keep), afresh1);
        QCOMPARE(run(2, keep), afresh2);
        QCOMPARE(run(1, keep), afresh1);
        QCOMPARE(prepared(), keep ? 1 : 0);
        connection.Rollback();
        // Firebird takes one snapshot of its monitoring tables per transaction, so the count after
        // the rollback has to be read in a new one.
        connection.StartTransaction();
        QCOMPARE(prepared(), 0);
        connection.Rollback();
    }
}

// One apply meets changes of other fields, other kinds and the same fields
// again: each writes its own fields with its own values.
void TestNkAdQueryStatements::eachChangeOfAnApplyWritesItsOwnFields()
{
    StatementsFixture f({u"CREATE TABLE X (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(20), TUTAR NUMERIC(15,2))"_s,
                         u"INSERT INTO X VALUES (1, 'a', 1)"_s, u"INSERT INTO X VALUES (2, 'b', 2)"_s,
                         u"INSERT INTO X VALUES (3, 'c', 3)"_s, u"INSERT INTO X VALUES (4, 'd', 4)"_s,
                         u"INSERT INTO X VALUES (5, 'e', 5)"_s});
    auto q = f.query(u"SELECT * FROM X ORDER BY BLKODU"_s);
    q->SetCachedUpdates(true);
    q->Open();
    // A field reads and writes the current row, so these two references serve all the rows the
    // test moves through.
    NkField &name = q->FieldByName(u"ADI"_s);
    NkField &amount = q->FieldByName(u"TUTAR"_s);
    q->Edit();
    name.SetAsString(u"ağ"_s);
    q->Post();
    q->Next();
    q->Edit();
    amount.SetAsString(u"20.5"_s);
    q->Post();
    q->Next();
    q->Edit();
    name.SetAsString(u"çe"_s);
    amount.SetAsString(u"30"_s);
    q->Post();
    q->Next();
    // After the delete the cursor stands on row 5, so the edit that follows needs no Next. It
    // changes ADI alone, like the edit of row 1, with other sets of fields and a delete in
    // between.
    q->Delete();
    q->Edit();
    name.SetAsString(u"ış"_s);
    q->Post();
    q->Append();
    q->FieldByName(u"BLKODU"_s).SetAsLargeInt(6);
    name.SetAsString(u"yeni"_s);
    q->Post();
    // Row 6 was given no TUTAR and this one gets no ADI, so the two inserts differ in their
    // columns and the field left out must end up NULL.
    q->Append();
    q->FieldByName(u"BLKODU"_s).SetAsLargeInt(7);
    amount.SetAsString(u"7"_s);
    q->Post();

    f.connection->StartTransaction();
    QCOMPARE(q->ApplyUpdates(), 0);
    f.connection->Commit();
    // The log is cleared after the database commit, so a commit that failed would leave the
    // changes pending.
    q->CommitUpdates();
    // In SQL a NULL operand makes the whole concatenation NULL, hence the '-' for a missing value.
    // Row 2 shows 20.50 for the 20.5 entered, since TUTAR has two decimals, and row 4 is gone.
    QCOMPARE(f.column(u"SELECT BLKODU || ' ' || COALESCE(ADI, '-') || ' ' || COALESCE(CAST(TUTAR AS VARCHAR(20)), "
                      "'-') FROM X ORDER BY BLKODU"_s),
             (QStringList{u"1 ağ 1.00"_s, u"2 b 20.50"_s, u"3 çe 30.00"_s, u"5 ış 5.00"_s, u"6 yeni -"_s,
                          u"7 - 7.00"_s}));
}

// A handler that mends what made a change fail (here the key the table's
// rows are found by) and asks again is heard: the retry and the changes
// after it go by the mended fields.
void TestNkAdQueryStatements::aFailedChangeMendedByItsHandlerIsWrittenOnRetry()
{
    StatementsFixture f({u"CREATE TABLE X (ID INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(20))"_s,
                         u"INSERT INTO X VALUES (1, 'a')"_s, u"INSERT INTO X VALUES (2, 'b')"_s});
    auto q = f.query(u"SELECT * FROM X ORDER BY ID"_s);
    q->SetCachedUpdates(true);
    q->Open();
    for (const QString &name : {u"a1"_s, u"b1"_s}) {
        q->Edit();
        q->FieldByName(u"ADI"_s).SetAsString(name);
        q->Post();
        q->Next();
    }
    QStringList errors;
    q->OnUpdateError = [&](NkDataSet &dataSet, const NkError &error, NkUpdateKind, NkUpdateAction &action) {
        errors << error.message();
        dataSet.FieldByName(u"ID"_s).ProviderFlags |= pfInKey;
        // The message is added before the size is tested, so the first failure asks for a retry
        // and any later one aborts. A mend that did not help could not loop for ever.
        action = errors.size() == 1 ? NkUpdateAction::Retry : NkUpdateAction::Abort;
    };
    f.connection->StartTransaction();
    QCOMPARE(q->ApplyUpdates(), 0);
    f.connection->Commit();
    // A single message means that the retry of row 1 went through and that row 2 found its key at
    // the first attempt.
    QCOMPARE(errors, QStringList{u"Test_Q: no key fields to find the row of X"_s});
    QCOMPARE(f.column(u"SELECT ADI FROM X ORDER BY ID"_s), (QStringList{u"a1"_s, u"b1"_s}));
}

// The statements of an apply are prepared on an open connection: one closed
// before the apply, or by the handler of a failed change, is opened again for
// the changes still to write.
void TestNkAdQueryStatements::aClosedConnectionIsOpenedForTheChanges()
{
    StatementsFixture f({u"CREATE TABLE X (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(20))"_s,
                         u"INSERT INTO X VALUES (1, 'a')"_s, u"INSERT INTO X VALUES (2, 'b')"_s,
                         u"INSERT INTO X VALUES (3, 'c')"_s});
    auto q = f.query(u"SELECT * FROM X ORDER BY BLKODU"_s);
    q->SetCachedUpdates(true);
    q->Open();
    for (const QString &name : {u"a1"_s, u"b1"_s, u"c1"_s}) {
        q->Edit();
        q->FieldByName(u"ADI"_s).SetAsString(name);
        q->Post();
        q->Next();
    }
    // Row 2 disappears behind the query's back, so its pending update will match 0 rows and call
    // the handler in the middle of the apply.
    f.connection->ExecuteDirect(u"DELETE FROM X WHERE BLKODU = 2"_s);
    f.connection->Close();
    QStringList errors;
    q->OnUpdateError = [&](NkDataSet &, const NkError &error, NkUpdateKind, NkUpdateAction &action) {
        errors << error.message();
        // Closing here, after the failure of row 2, makes the update of row 3 open the connection
        // a second time.
        f.connection->Close();
        action = NkUpdateAction::Skip;
    };
    // A skipped change does not count as an error, so the result is 0 although the handler ran
    // once.
    QCOMPARE(q->ApplyUpdates(), 0);
    QVERIFY(f.connection->Connected());
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(u"Update command updated [0] instead of [1] record"_s), qPrintable(errors.first()));
    // This test starts no transaction of its own, so a1 has to stay written even though the
    // connection is closed right after it by the handler for row 2.
    QCOMPARE(f.column(u"SELECT ADI FROM X ORDER BY BLKODU"_s), (QStringList{u"a1"_s, u"c1"_s}));
}

MERKAN_TEST_GUILESS_MAIN(TestNkAdQueryStatements)
#include "tst_nkadquery_statements.moc"
