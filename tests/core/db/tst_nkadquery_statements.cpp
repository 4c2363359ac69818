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

class TestNkAdQueryStatements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void updateTableIsTheMainFrom();
    void aChangeNothingCanWriteIsRefused();
    void namesAreQuotedWhereNeeded_data();
    void namesAreQuotedWhereNeeded();
    void keptStatementsServeTheirTransaction();
};

void TestNkAdQueryStatements::updateTableIsTheMainFrom()
{
    StatementsFixture f({u"CREATE TABLE X (BLKODU BIGINT NOT NULL PRIMARY KEY, A VARCHAR(10), T TIMESTAMP)"_s,
               u"INSERT INTO X VALUES (1, 'a', '2024-03-05 13:45:30')"_s});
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
    const QString sql = u"SELECT H.BLKODU, H.ACIKLAMA, C.ADI FROM HAREKET H JOIN CARI C ON C.BLKODU = H.BLCARIKODU"_s;

    // written at once: the post fails and the edit stays for the user
    auto q = f.query(sql);
    q->Open();
    q->Edit();
    q->FieldByName(u"ADI"_s).SetAsString(u"joined"_s);
    try {
        q->Post();
        QFAIL("a change of the joined table only was posted");
    } catch (const NkError &error) {
        QVERIFY2(error.message().contains(u"HAREKET"_s) && error.message().contains(u"ADI"_s),
                 qPrintable(error.message()));
    }
    QCOMPARE(q->State(), NkDataSetState::Edit);
    q->Cancel();
    q->Append();
    q->FieldByName(u"ADI"_s).SetAsString(u"new"_s);
    QVERIFY_THROWS_EXCEPTION(NkError, q->Post());
    q->Cancel();
    // setting a field to the value it holds is no change at all
    q->Edit();
    q->FieldByName(u"ACIKLAMA"_s).SetAsString(u"h1"_s);
    q->Post();

    // cached: the apply reports the record and keeps it pending
    auto cached = f.query(sql);
    cached->SetCachedUpdates(true);
    cached->Open();
    cached->Edit();
    cached->FieldByName(u"ADI"_s).SetAsString(u"joined"_s);
    cached->Post();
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
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("check");
    QTest::newRow("Turkish table and columns")
        << u"CREATE TABLE \"Sipariş\" (BLKODU BIGINT NOT NULL PRIMARY KEY, \"ORDER\" INTEGER, \"Adı\" VARCHAR(20))"_s
        << u"\"Sipariş\""_s << u"BLKODU"_s << u"Adı"_s << u"SELECT \"Adı\" FROM \"Sipariş\""_s;
    QTest::newRow("reserved table and key")
        << u"CREATE TABLE \"ORDER\" (\"KEY\" INTEGER NOT NULL PRIMARY KEY, \"VALUE\" VARCHAR(20))"_s
        << u"\"ORDER\""_s << u"KEY"_s << u"VALUE"_s << u"SELECT \"VALUE\" FROM \"ORDER\""_s;
    QTest::newRow("lower-case names")
        << u"CREATE TABLE \"satir\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"tutar\" VARCHAR(20))"_s
        << u"\"satir\""_s << u"id"_s << u"tutar"_s << u"SELECT \"tutar\" FROM \"satir\""_s;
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
    q->FieldByName(key).ProviderFlags |= pfInKey;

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
    const auto run = [&f](int kod, bool keep) {
        auto q = f.query(u"SELECT TUTAR FROM X WHERE BLKODU=:KOD"_s);
        q->KeepPrepared = keep;
        q->ParamByName(u"KOD"_s).SetValue(kod);
        q->Open();
        const NkField &tutar = q->FieldByName(u"TUTAR"_s);
        return std::pair{tutar.AsString(), tutar.DataType()};
    };
    const auto prepared = [&connection] {
        return connection.ReadInteger(u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = "
                                      "CURRENT_CONNECTION AND MON$SQL_TEXT STARTING WITH 'SELECT TUTAR FROM X'"_s)
            .value_or(-1);
    };
    const auto afresh1 = run(1, false);
    const auto afresh2 = run(2, false);
    QCOMPARE(afresh1.second, NkDataType::BCD);
    for (const bool keep : {true, false}) {
        connection.StartTransaction();
        QCOMPARE(run(1, keep), afresh1);
        QCOMPARE(run(2, keep), afresh2);
        QCOMPARE(run(1, keep), afresh1);
        QCOMPARE(prepared(), keep ? 1 : 0);
        connection.Rollback();
        connection.StartTransaction();
        QCOMPARE(prepared(), 0);
        connection.Rollback();
    }
}

MERKAN_TEST_GUILESS_MAIN(TestNkAdQueryStatements)
#include "tst_nkadquery_statements.moc"
