/*
 * Checks against a real Firebird database how TNkGenelCmp draws keys from generators and counts
 * records, and how nkReadScalarInOwnTransaction keeps clear of pending work. Every test gets a new
 * database with the schema below, so expected keys and counts can be plain numbers. Some tests
 * open a transaction by hand and roll it back, to show that a helper neither commits nor ends the
 * caller's work.
 */
#include "core/NkErrors.h"
#include "core/NkGenelCmp.h"
#include "core/NkScalarQuery.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What database creation gives every database: the generator procedure over
// the native generators, and a table to count.
const QStringList schema{
    u"CREATE SEQUENCE CARI_GEN"_s,
    u"CREATE PROCEDURE SP_GEN_ID (GEN_NAME VARCHAR(63), INCREMENT BIGINT) RETURNS (GEN_VALUE BIGINT) AS "
    u"BEGIN EXECUTE STATEMENT 'SELECT GEN_ID(' || GEN_NAME || ', ' || INCREMENT || ') FROM RDB$DATABASE' "
    u"INTO :GEN_VALUE; SUSPEND; END"_s,
    u"CREATE TABLE CARI (BLKODU BIGINT NOT NULL PRIMARY KEY, KOD VARCHAR(20), GRUP INTEGER)"_s,
    u"INSERT INTO CARI VALUES (1, 'A', 1)"_s,
    u"INSERT INTO CARI VALUES (2, 'B', 1)"_s,
    u"INSERT INTO CARI VALUES (3, 'C', 2)"_s,
    u"INSERT INTO CARI VALUES (4, 'D', 2)"_s,
    u"INSERT INTO CARI VALUES (5, 'E', 3)"_s,
};

// The condition is pasted into the statement as it stands, so it must be complete SQL with its
// values written in.
qint64 rowsOf(NkAdConnection &connection, const QString &condition)
{
    return nkReadScalar(&connection, u"SELECT COUNT(*) FROM CARI WHERE "_s + condition).toLongLong();
}

} // namespace

class TestKeysDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;
    // Declared after m_database and therefore destroyed before it, so a connection never outlives
    // its database.
    std::unique_ptr<NkAdConnection> m_connection;
    TNkGenelCmp m_genel;

private Q_SLOTS:
    // QtTest calls this before each test and each data row, so a row cannot see keys or records
    // left by another.
    void init()
    {
        REQUIRE_TEST_DATABASE();
        m_database = std::make_unique<TestDatabase>();
        m_database->create();
        m_connection = m_database->connection();
        m_connection->Open();
        for (const QString &statement : schema)
            m_connection->ExecuteDirect(statement);
    }

    void cleanup()
    {
        // The connection goes first, since the database it is open on is given up in the next
        // line.
        m_connection.reset();
        m_database.reset();
    }

    void keysComeInOrder()
    {
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"CARI_GEN"_s, 1), 1);
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"CARI_GEN"_s, 1), 2);
        // The increment is added before the value is returned: 2 + 5 = 7.
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"CARI_GEN"_s, 5), 7);
        // An increment of 0 reads the current value without using up a key.
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"CARI_GEN"_s, 0), 7);
        // NewKoduFB takes the increment before the generator name, the other way round from its
        // siblings; all the calls here draw from the one sequence.
        QCOMPARE(m_genel.NewKoduFB(m_connection.get(), 1, u"CARI_GEN"_s), 8);
        QCOMPARE(m_genel.NewKoduFBIB(m_connection.get(), u"CARI_GEN"_s, 1), 9);
        QCOMPARE(m_genel.DrawKey(m_connection.get(), u"CARI_GEN"_s, 1), 10);
    }

    void keysAboveThirtyTwoBitsDoNotWrap()
    {
        // 3000000000 is beyond a signed 32-bit integer, and the last draw adds an increment that
        // does not fit 32 bits at all: 3000000002 + 5000000000 = 8000000002.
        m_connection->ExecuteDirect(u"ALTER SEQUENCE CARI_GEN RESTART WITH 3000000000"_s);
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"CARI_GEN"_s, 1), Q_INT64_C(3000000001));
        QCOMPARE(m_genel.NewKoduFBIB(m_connection.get(), u"CARI_GEN"_s, 1), Q_INT64_C(3000000002));
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"CARI_GEN"_s, Q_INT64_C(5000000000)), Q_INT64_C(8000000002));
    }

    void failedDraws_data()
    {
        QTest::addColumn<QString>("generator");
        QTest::newRow("no such generator") << u"YOK_GEN"_s;
        // Text that carries SQL of its own must fail just like a missing generator and not run as
        // part of the statement.
        QTest::newRow("not a name") << u"CARI_GEN, 1) FROM RDB$DATABASE; --"_s;
    }

    void failedDraws()
    {
        QFETCH(QString, generator);
        // NewKodu and NewKoduFBIB report failure as -1, which callers have to test for; DrawKey
        // raises an NkError instead.
        QCOMPARE(m_genel.NewKodu(m_connection.get(), generator, 1), -1);
        QCOMPARE(m_genel.NewKoduFBIB(m_connection.get(), generator, 1), -1);
        QVERIFY_THROWS_EXCEPTION(NkError, m_genel.DrawKey(m_connection.get(), generator, 1));
        // Without a connection NewKodu also answers -1.
        QCOMPARE(m_genel.NewKodu(nullptr, u"CARI_GEN"_s, 1), -1);
    }

    void drawingAKeyCommitsNothingPending()
    {
        m_connection->StartTransaction();
        m_connection->ExecuteDirect(u"INSERT INTO CARI VALUES (100, 'PENDING', 9)"_s);
        // Drawn while the insert is still uncommitted; if either draw committed the caller's
        // transaction, the row would survive the rollback below.
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"CARI_GEN"_s, 1), 1);
        QCOMPARE(m_genel.NewKoduFBIB(m_connection.get(), u"CARI_GEN"_s, 1), 2);
        m_connection->Rollback();
        QCOMPARE(rowsOf(*m_connection, u"BLKODU=100"_s), 0);
        // the generator moved on all the same
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"CARI_GEN"_s, 1), 3);
    }

    void ownTransactionLeavesPendingWorkAlone()
    {
        m_connection->StartTransaction();
        m_connection->ExecuteDirect(u"INSERT INTO CARI VALUES (100, 'PENDING', 9)"_s);
        // a second session does not see the pending row, and commits only its own work
        QCOMPARE(nkReadScalarInOwnTransaction(m_connection.get(), u"SELECT COUNT(*) FROM CARI"_s).toInt(), 5);
        // Generators stand outside transactions, but a commit is still involved here; it must fall
        // on the second session's transaction and not on the caller's.
        QCOMPARE(nkReadScalarInOwnTransaction(m_connection.get(), u"SELECT GEN_ID(CARI_GEN, 1) FROM RDB$DATABASE"_s)
                     .toLongLong(),
                 1);
        // The caller's transaction is still open and still sees its own row, so the rollback can
        // undo it.
        QVERIFY(m_connection->InTransaction());
        QCOMPARE(rowsOf(*m_connection, u"BLKODU=100"_s), 1);
        m_connection->Rollback();
        QCOMPARE(rowsOf(*m_connection, u"BLKODU=100"_s), 0);
        // without pending work the statement runs on the connection itself
        QCOMPARE(nkReadScalarInOwnTransaction(m_connection.get(), u"SELECT COUNT(*) FROM CARI"_s).toInt(), 5);
    }

    void recordCountsOfQueries_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("fromText");
        QTest::addColumn<QString>("countExpression");
        QTest::addColumn<qint64>("expected");
        // The rows are bound with GRUP < 3, which fits A, B, C and D, hence 4.
        QTest::newRow("list with condition and order")
            << u"SELECT C.* FROM CARI C\nWHERE C.GRUP < :GRUP\nORDER BY C.KOD DESC"_s << u"CARI C"_s << u"C.BLKODU"_s
            << qint64(4);
        // The query itself would return two groups; the expected 4 is the number of records
        // beneath them.
        QTest::newRow("grouped list counts the rows under its groups")
            << u"SELECT GRUP, COUNT(*) FROM CARI\nWHERE GRUP < :GRUP\nGROUP BY GRUP"_s << u"CARI"_s << u"*"_s
            << qint64(4);
        // FIRST caps the count: four records fit but the list would show two. In the next row the
        // limit of 50 is above the four matches and has no effect.
        QTest::newRow("limited list counts the limit")
            << u"SELECT FIRST 2 * FROM CARI\nWHERE GRUP < :GRUP\nORDER BY KOD"_s << u"CARI"_s << u"BLKODU"_s
            << qint64(2);
        QTest::newRow("limit above the rows") << u"SELECT FIRST 50 * FROM CARI\nWHERE GRUP < :GRUP"_s << u"CARI"_s
                                              << u"BLKODU"_s << qint64(4);
        // The table does not exist, so the count comes back as -1 and not as an exception.
        QTest::newRow("broken statement") << u"SELECT * FROM YOK\nWHERE GRUP < :GRUP"_s << u"YOK"_s << u"*"_s
                                          << qint64(-1);
    }

    void recordCountsOfQueries()
    {
        QFETCH(QString, sql);
        QFETCH(QString, fromText);
        QFETCH(QString, countExpression);
        QFETCH(qint64, expected);
        TNkAdQuery query;
        query.SetConnection(m_connection.get());
        query.SetSQL(sql);
        // The value is set on the caller's query, so the counting has to carry it over to the
        // statement it runs.
        query.ParamByName(u"GRUP"_s).SetAsInteger(3);
        QCOMPARE(m_genel.KayitSayisiAl1(&query, fromText, countExpression), expected);
        // The query must keep its text, also after a failed count, because the caller goes on to
        // open it.
        QCOMPARE(query.SQL(), sql);
    }

    void recordCountsOfTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("whole table") << u"CARI"_s << QString() << qint64(5);
        QTest::newRow("condition") << u"CARI"_s << u"GRUP=2"_s << qint64(2);
        // A condition may bring its own WHERE, in any case of letters shown here, and must not end
        // up with two.
        QTest::newRow("condition with its where") << u"CARI"_s << u"where GRUP=1"_s << qint64(2);
        // On failure the caller's default is returned; -7 is a value no real count can have.
        QTest::newRow("failure gives the default") << u"YOK"_s << QString() << qint64(-7);
    }

    void recordCountsOfTables()
    {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        QFETCH(qint64, expected);
        QCOMPARE(m_genel.KayitSayisiAl2(m_connection.get(), table, -7, condition, u"*"_s), expected);
    }

    void aggregatePreparationRuns()
    {
        TNkAdQuery query;
        query.SetConnection(m_connection.get());
        query.SetSQL(u"SELECT SUM(GRUP) FROM CARI\nWHERE GRUP > 1\nORDER BY 1"_s);
        m_genel.QueryMathAyarla(&query);
        // The ORDER BY line is dropped and the condition stays, since ordering has no use for a
        // single total.
        QCOMPARE(query.SQL(), u"SELECT SUM(GRUP) FROM CARI\nWHERE GRUP > 1"_s);
        query.Open();
        // Groups above 1 are 2, 2 and 3, which add up to 7.
        QCOMPARE(query.Fields(0)->AsLargeInt(), 7);
    }
};

QTEST_GUILESS_MAIN(TestKeysDb)
#include "tst_keys_db.moc"
