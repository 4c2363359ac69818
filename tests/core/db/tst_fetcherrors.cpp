// A fetch the server fails is an error, never the end of the rows: on the
// private Firebird server, a statement failing at its first row, at a later
// one and far into the rows, read by the query's open and refresh, by a
// statement's own row loop and by a selectable procedure run for its work;
// a connection lost between two batches of rows; and the same on the local
// SQLite store.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkDataSetModel.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkNextRow.h"
#include "tests/support/QueryDatabase.h"
#include "tests/support/ServerRelay.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The mid-stream cases in addCases() name rows 1800, 2500 and 2999, so lowering this below 2999
// would leave an UPDATE that matches no row and a read that never fails.
constexpr int RowCount = 3000;

// T holds N = 1..3000; D, S and B are made to fail one row's expression.
QStringList rowsSetup()
{
    // With D = 0, B = 1 and S holding N as text, the three statements below succeed on all the
    // rows until a case changes one of them. DO_WORK takes a MAX over the whole table, so a single
    // zero divisor in any row fails the one row it returns.
    return {u"CREATE TABLE T (N INTEGER NOT NULL PRIMARY KEY, D INTEGER, S VARCHAR(10), B BIGINT)"_s,
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO T VALUES (:I, 0, :I, 1); I = I + 1; END END"_s.arg(RowCount),
            u"CREATE PROCEDURE DO_WORK RETURNS (R INTEGER) AS BEGIN "
            "SELECT MAX(100 / (N - D)) FROM T INTO :R; SUSPEND; END"_s};
}

// ORDER BY N makes a row's key its position in the result, which is what lets a case give one
// number as both the row it updates and the row that fails. Field 0 is N and field 1 the computed
// value; refreshRaisesAndKeepsTheRowsShown() relies on that order.
const QString Division = u"SELECT N, 100 / (N - D) AS Q FROM T ORDER BY N"_s;
const QString Cast = u"SELECT N, CAST(S AS INTEGER) AS V FROM T ORDER BY N"_s;
const QString Overflow = u"SELECT N, B * N AS P FROM T ORDER BY N"_s;

// The statement, what makes its row `failingRow` fail (nothing for a whole
// read) and a part of the server's message.
void addCases()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("breaking");
    QTest::addColumn<int>("failingRow");
    QTest::addColumn<QString>("message");
    // The control case: an empty `breaking` tells the tests to expect all the rows and no error.
    QTest::newRow("whole read") << Division << QString() << 0 << QString();
    const QString divide = u"divide by zero"_s;
    QTest::newRow("division by zero at the first row") << Division << u"UPDATE T SET D = 1 WHERE N = 1"_s << 1 << divide;
    QTest::newRow("division by zero at the second row") << Division << u"UPDATE T SET D = 2 WHERE N = 2"_s << 2 << divide;
    // Only row 2500 gets D = 2500, so its divisor is 2500 - 2500 = 0, while the other rows keep
    // dividing by N.
    QTest::newRow("division by zero mid-stream") << Division << u"UPDATE T SET D = 2500 WHERE N = 2500"_s << 2500
                                                 << divide;
    const QString conversion = u"conversion error"_s;
    QTest::newRow("failing cast at the first row") << Cast << u"UPDATE T SET S = 'X' WHERE N = 1"_s << 1 << conversion;
    QTest::newRow("failing cast at a later row") << Cast << u"UPDATE T SET S = 'X' WHERE N = 7"_s << 7 << conversion;
    QTest::newRow("failing cast mid-stream") << Cast << u"UPDATE T SET S = 'C1' WHERE N = 2999"_s << 2999
                                             << conversion;
    // 4611686018427387904 is 2^62; times N = 1800 it is far beyond 2^63 - 1, the largest BIGINT.
    QTest::newRow("overflow mid-stream") << Overflow << u"UPDATE T SET B = 4611686018427387904 WHERE N = 1800"_s
                                         << 1800 << u"overflow"_s;
}

// Runs `read`, which must raise the failed fetch as a database error naming `sql`.
template <typename Read>
void requireFetchError(Read &&read, const QString &sql, const QString &message)
{
    try {
        read();
        // QFAIL records the failure and returns from this helper only, so the calling test goes on
        // with its own checks. Exceptions of other types are not caught here and reach the caller.
        QFAIL("a failed fetch passed for the end of the rows");
    } catch (const NkDbError &error) {
        QCOMPARE(error.statement(), sql);
        QVERIFY2(error.message().contains(message, Qt::CaseInsensitive), qPrintable(error.message()));
    }
}

} // namespace

// Qt Test pairs a slot with its _data twin by name. The three twins share addCases(), so one
// failing row is tried through the open, the refresh and the plain row loop; a case added there
// must hold for all three.
class TestFetchErrors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openRaisesTheFailedFetch_data() { addCases(); }
    void openRaisesTheFailedFetch();
    void refreshRaisesAndKeepsTheRowsShown_data() { addCases(); }
    void refreshRaisesAndKeepsTheRowsShown();
    void rowLoopRaisesAfterTheRowsBefore_data() { addCases(); }
    void rowLoopRaisesAfterTheRowsBefore();
    void procedureRunForItsWorkRaises();
    void connectionLostMidFetchRaises();
    void sqliteFetchErrorRaises();
};

void TestFetchErrors::openRaisesTheFailedFetch()
{
    REQUIRE_TEST_DATABASE();
    QFETCH(QString, sql);
    QFETCH(QString, breaking);
    QFETCH(QString, message);
    QueryDatabase f(rowsSetup());
    // The row is broken before the first open, so the dataset has no earlier rows to fall back on;
    // the refresh test covers that other state.
    if (!breaking.isEmpty())
        dbRun(*f.connection, {breaking});
    auto q = f.query(sql);
    if (breaking.isEmpty()) {
        q->Open();
        QCOMPARE(q->RecordCount(), RowCount);
        QVERIFY(q->GetLastError().isEmpty());
        return;
    }
    requireFetchError([&] { q->Open(); }, sql, message);
    // A failed open must leave the dataset closed, not open on the rows that came before the
    // failure. The error is both thrown and kept for GetLastError().
    QVERIFY(!q->Active());
    QVERIFY2(q->GetLastError().contains(message, Qt::CaseInsensitive), qPrintable(q->GetLastError()));
}

void TestFetchErrors::refreshRaisesAndKeepsTheRowsShown()
{
    REQUIRE_TEST_DATABASE();
    QFETCH(QString, sql);
    QFETCH(QString, breaking);
    QFETCH(QString, message);
    QueryDatabase f(rowsSetup());
    auto q = f.query(sql);
    NkDataSource source;
    // The model is attached and its tester started before the open, so the checks also run over
    // the changes the open and the refresh make to the model. A mismatch is reported as a test
    // failure.
    source.SetDataSet(q.get());
    NkDataSetModel grid;
    grid.SetDataSource(&source);
    const QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    q->Open();
    // Stands on row 3000, which none of the cases changes. Its value therefore has to be the same
    // after a good refresh and after a failed one.
    q->Last();
    const QVariant lastShown = q->Fields(1)->Value();
    if (!breaking.isEmpty())
        dbRun(*f.connection, {breaking});
    if (breaking.isEmpty())
        q->Refresh();
    else
        requireFetchError([&] { q->Refresh(); }, sql, message);
    // These checks hold for both outcomes: a refresh that fails partway may not close the dataset,
    // shorten it, move the current row or leave the grid with a different row count.
    QVERIFY(q->Active());
    QCOMPARE(q->RecordCount(), RowCount);
    QCOMPARE(q->Fields(0)->AsInteger(), RowCount);
    QCOMPARE(q->Fields(1)->Value(), lastShown);
    QCOMPARE(grid.rowCount(), RowCount);
}

void TestFetchErrors::rowLoopRaisesAfterTheRowsBefore()
{
    REQUIRE_TEST_DATABASE();
    QFETCH(QString, sql);
    QFETCH(QString, breaking);
    QFETCH(int, failingRow);
    QFETCH(QString, message);
    QueryDatabase f(rowsSetup());
    if (!breaking.isEmpty())
        dbRun(*f.connection, {breaking});
    // The statement is run and read by hand here, so the test opens the transaction itself and
    // ends it below.
    f.connection->StartTransaction();
    QSqlQuery rows = nkRunBound(*f.connection, sql);
    // Counted outside the lambda and captured by reference, so the number is still there after the
    // exception has left the loop.
    int read = 0;
    const auto readAll = [&] {
        while (nkNextRow(rows))
            ++read;
    };
    if (breaking.isEmpty()) {
        readAll();
        QCOMPARE(read, RowCount);
    } else {
        requireFetchError(readAll, sql, message);
        // The rows before the failing one must all arrive: a failure at row 2500 leaves 2499 read,
        // one at the first row leaves 0.
        QCOMPARE(read, failingRow - 1);
    }
    // Assigning an empty query releases the statement before the transaction it reads in is rolled
    // back.
    rows = QSqlQuery();
    f.connection->Rollback();
}

void TestFetchErrors::procedureRunForItsWorkRaises()
{
    REQUIRE_TEST_DATABASE();
    QueryDatabase f(rowsSetup());
    const QString sql = u"SELECT R FROM DO_WORK"_s;
    auto q = f.query(sql);
    // Succeeds while D is 0 throughout, which shows that the later error comes from the changed
    // row. The same query object is then run again.
    q->ExecSQLFirstRow();
    dbRun(*f.connection, {u"UPDATE T SET D = 40 WHERE N = 40"_s});
    requireFetchError([&] { q->ExecSQLFirstRow(); }, sql, u"divide by zero"_s);
}

void TestFetchErrors::connectionLostMidFetchRaises()
{
    REQUIRE_TEST_DATABASE();
    QueryDatabase f(rowsSetup());
    const quint16 serverPort = qEnvironmentVariableIsEmpty("MERKAN_TEST_FB_PORT")
                                   ? quint16(3050)
                                   : quint16(qEnvironmentVariableIntValue("MERKAN_TEST_FB_PORT"));
    // The relay stands between the client and the server so that the test can break the link
    // without touching the server. It is declared before the connection and so outlives it.
    ServerRelay relay(TestDatabase::host(), serverPort);
    TNkAdConnection relayed;
    f.database.configure(relayed);
    // Has to follow configure(), which fills in the parameters; the port is then replaced by the
    // relay's, while f.connection keeps its own link.
    relayed.Params().SetValue(u"Port"_s, QString::number(relay.port()));
    relayed.Open();
    relayed.StartTransaction();
    // wide rows: the client holds only a few of them at a time
    const QString sql = u"SELECT N, CAST(RPAD(S, 2000, 'x') AS VARCHAR(2000)) AS W FROM T ORDER BY N"_s;
    QSqlQuery rows = nkRunBound(relayed, sql);
    // One row is read before the cut, so the statement has already run and the loss can only show
    // in a later fetch. That row is why `read` starts at 1.
    QVERIFY(nkNextRow(rows));
    relay.cut();
    int read = 1;
    // No message text is asked for, as an empty part is contained in any message; the error type
    // and the statement are still checked.
    requireFetchError(
        [&] {
            while (nkNextRow(rows, {}, &relayed))
                ++read;
        },
        sql, QString());
    // Had the client already held all the rows, the cut would have gone unnoticed; a count below
    // 3000 shows that the reading really stopped short.
    QVERIFY(read < RowCount);
    rows = QSqlQuery();
    // told of the loss, the connection lets go without asking the server
    relayed.Close();
}

void TestFetchErrors::sqliteFetchErrorRaises()
{
    // Declared first so that it is destroyed last, after the query and the connection that use the
    // file in it.
    QTemporaryDir dir;
    TNkAdConnection connection;
    connection.SetDriverName(u"SQLite"_s);
    connection.Params().SetValue(u"Database"_s, dir.filePath(u"Temp.nkdb"_s));
    connection.Open();
    connection.ExecuteDirect(u"CREATE TABLE T (N INTEGER)"_s);
    connection.ExecuteDirect(u"WITH RECURSIVE R(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM R WHERE I < 500) "
                             "INSERT INTO T SELECT I FROM R"_s);
    // abs() of the smallest integer overflows when that row is reached
    connection.ExecuteDirect(u"UPDATE T SET N = -9223372036854775807 - 1 WHERE N = 300"_s);
    // Ordered by rowid, not by N: the update gives row 300 the smallest N, and ordering by N would
    // bring it to the front and leave nothing to read before the failure.
    const QString sql = u"SELECT N, abs(N) AS A FROM T ORDER BY rowid"_s;
    TNkAdQuery q;
    q.SetConnection(&connection);
    q.SetSQL(sql);
    requireFetchError([&] { q.Open(); }, sql, u"overflow"_s);
    QSqlQuery rows = nkRunBound(connection, sql);
    int read = 0;
    requireFetchError(
        [&] {
            while (nkNextRow(rows))
                ++read;
        },
        sql, u"overflow"_s);
    // Rows 1 to 299 come through and the 300th raises, as on the Firebird server.
    QCOMPARE(read, 299);
}

MERKAN_TEST_GUILESS_MAIN(TestFetchErrors)
#include "tst_fetcherrors.moc"
