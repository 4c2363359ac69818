// A statement run for row after row: prepared once in the open transaction,
// bound anew for each row, let go when the transaction ends.
#include "core/NkErrors.h"
#include "core/db/NkBoundQuery.h"
#include "tests/support/QueryDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Table = u"CREATE TABLE SATIR (BLKODU INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(10))"_s;
const QString Insert = u"INSERT INTO SATIR (BLKODU, AD) VALUES (?, ?)"_s;

} // namespace

class TestKeptStatements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }

    void rowsShareOnePreparedStatement()
    {
        QueryDatabase db({Table});
        TNkAdConnection &connection = *db.connection;
        connection.StartTransaction();
        QCOMPARE(nkRunBoundKept(connection, Insert, {1, u"bir"_s}, true), 1);
        const TNkAdConnection::KeptStatement *kept = connection.FindKeptStatement(Insert);
        QVERIFY(kept);
        const QSqlResult *prepared = kept->query.result();
        // the rows touched are asked for only when wanted
        QCOMPARE(nkRunBoundKept(connection, Insert, {2, u"iki"_s}, false), -1);
        QCOMPARE(connection.FindKeptStatement(Insert)->query.result(), prepared);
        QCOMPARE(nkRunBoundKept(connection, Insert, {3, u"üç"_s}, true), 1);
        QCOMPARE(nkRunBoundKept(connection, u"UPDATE SATIR SET AD=AD WHERE BLKODU<?"_s, {3}, true), 2);
        connection.Commit();
        // the transaction it was prepared in is over
        QVERIFY(!connection.FindKeptStatement(Insert));
        connection.StartTransaction();
        nkRunBoundKept(connection, Insert, {4, u"dört"_s}, false);
        connection.Commit();
        QCOMPARE(dbColumn(connection, u"SELECT AD FROM SATIR ORDER BY BLKODU"_s),
                 QStringList({u"bir"_s, u"iki"_s, u"üç"_s, u"dört"_s}));
    }

    // A refused row raises with the statement; the rows after it run on.
    void aRefusedRowIsRaised()
    {
        QueryDatabase db({Table});
        TNkAdConnection &connection = *db.connection;
        connection.StartTransaction();
        nkRunBoundKept(connection, Insert, {1, u"bir"_s}, false);
        try {
            nkRunBoundKept(connection, Insert, {1, u"yine"_s}, false);
            QFAIL("a duplicate key was taken");
        } catch (const NkDbError &error) {
            QCOMPARE(error.statement(), Insert);
        }
        QVERIFY(!connection.FindKeptStatement(Insert));
        nkRunBoundKept(connection, Insert, {2, u"iki"_s}, false);
        connection.Commit();
        QCOMPARE(dbColumn(connection, u"SELECT AD FROM SATIR ORDER BY BLKODU"_s), QStringList({u"bir"_s, u"iki"_s}));
    }

    // Without a transaction each statement commits on its own, and a
    // statement that answers rows is not kept: neither is prepared again.
    void keptOnlyForWritesInATransaction()
    {
        QueryDatabase db({Table});
        TNkAdConnection &connection = *db.connection;
        QCOMPARE(nkRunBoundKept(connection, Insert, {1, u"bir"_s}, true), 1);
        QVERIFY(!connection.FindKeptStatement(Insert));
        connection.StartTransaction();
        const QString select = u"SELECT AD FROM SATIR WHERE BLKODU=?"_s;
        nkRunBoundKept(connection, select, {1}, false);
        QVERIFY(!connection.FindKeptStatement(select));
        connection.Commit();
        QCOMPARE(dbColumn(connection, u"SELECT AD FROM SATIR"_s), QStringList({u"bir"_s}));
    }

    // A look-up for row after row: one prepared statement in the transaction,
    // each run reading its own first row, the rows written before it seen.
    void lookUpsShareOnePreparedStatement()
    {
        QueryDatabase db({Table});
        TNkAdConnection &connection = *db.connection;
        const QString lookUp = u"SELECT AD FROM SATIR WHERE BLKODU>=? ORDER BY BLKODU"_s;
        connection.StartTransaction();
        nkRunBoundKept(connection, Insert, {1, u"bir"_s}, false);
        nkRunBoundKept(connection, Insert, {2, u"iki"_s}, false);
        QCOMPARE(nkRowsKept(connection, lookUp, {1}, 1).value(0).value(0).toString(), u"bir"_s);
        const TNkAdConnection::KeptStatement *kept = connection.FindKeptStatement(lookUp);
        QVERIFY(kept);
        const QSqlResult *prepared = kept->query.result();
        // every row, or as many as wanted
        QCOMPARE(nkRowsKept(connection, lookUp, {1}).size(), 2);
        QCOMPARE(nkRowsKept(connection, lookUp, {2}, 1).value(0).value(0).toString(), u"iki"_s);
        QVERIFY(nkRowsKept(connection, lookUp, {3}, 1).isEmpty());
        nkRunBoundKept(connection, Insert, {3, u"üç"_s}, false);
        QCOMPARE(nkRowsKept(connection, lookUp, {3}, 1).value(0).value(0).toString(), u"üç"_s);
        QCOMPARE(connection.FindKeptStatement(lookUp)->query.result(), prepared);
        connection.Commit();
        QVERIFY(!connection.FindKeptStatement(lookUp));
        // outside a transaction it is run as it stands
        QCOMPARE(nkRowsKept(connection, lookUp, {2}, 1).value(0).value(0).toString(), u"iki"_s);
        QVERIFY(!connection.FindKeptStatement(lookUp));
    }
};

MERKAN_TEST_MAIN(TestKeptStatements)
#include "tst_keptstatements.moc"
