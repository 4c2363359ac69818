// Statements of one shape prepared once on Firebird write what the same
// statements run as written write, to the last bit of a double, across
// commits and in the connection's transaction; what the server cannot prepare
// runs as written, and an error names the statement as written.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/sql/NkRepeatedStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One row each, %1 the table and %2 the row number.
const QStringList Rows{
    u"INSERT INTO %1 (N,S,D,M,V,TS) VALUES(%2,1,2158.3333333333335,12.345,'1.Jan.2025','1.Jan.2025')"_s,
    u"INSERT INTO %1 (N,S,D,M,V,TS) VALUES(%2,-3,'-472.37612210005955','7.25','','31.Dec.2024 23:59:59')"_s,
    u"INSERT INTO %1 (N,S,D,M,V,TS) VALUES(%2,NULL,0.1,-0.005,'O''Neil',NULL)"_s,
    u"INSERT INTO %1 (N,S,D,M,V,TS) VALUES(%2,0,20.333333333333332,'1000',1.5E-7,'12.Oct.2024')"_s,
    u"INSERT INTO %1 (N,S,D,M,V,TS) SELECT %2,K,K/3.0,K*1.5,'K'||K,NULL FROM K WHERE K=7"_s,
    u"INSERT INTO %1 (N,V) SELECT FIRST 1 %2,'first' FROM K"_s,
};

const QString Columns = u"N,S,D,M,V,TS"_s;

} // namespace

class TestRepeatedStatements : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TNkAdConnection> m_connection;

    qint64 count(const QString &sql) { return m_connection->ReadInteger(sql).value_or(-1); }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        QStringList statements;
        for (const QString &table : {u"WRITTEN"_s, u"PREPARED"_s})
            statements << u"CREATE TABLE %1 (N BIGINT NOT NULL, S SMALLINT, D DOUBLE PRECISION, M NUMERIC(15,2), "
                          "V VARCHAR(40), TS TIMESTAMP)"_s.arg(table);
        m_database = TestDatabase::createdWith(
            statements << u"CREATE TABLE K (K INTEGER)"_s << u"INSERT INTO K VALUES (7)"_s);
    }

    void init()
    {
        m_connection = m_database->connection();
        m_connection->Open();
        m_connection->ExecuteDirect(u"DELETE FROM WRITTEN"_s);
        m_connection->ExecuteDirect(u"DELETE FROM PREPARED"_s);
    }

    void cleanup() { m_connection.reset(); }
    void cleanupTestCase() { m_database.reset(); }

    void sameRowsAsWritten()
    {
        m_connection->StartTransaction();
        NkRepeatedStatements statements(*m_connection);
        int number = 0;
        for (int round = 0; round < 3; ++round) {
            for (const QString &row : Rows) {
                ++number;
                m_connection->ExecuteDirect(row.arg(u"WRITTEN"_s).arg(number));
                statements.Run(row.arg(u"PREPARED"_s).arg(number));
            }
            statements.TransactionEnded();
            m_connection->CommitRetaining();
        }
        m_connection->Commit();
        QCOMPARE(count(u"SELECT COUNT(*) FROM PREPARED"_s), qint64(3 * Rows.size()));
        QStringList same;
        for (const QString &column : Columns.split(u','))
            same << u"W.%1 IS NOT DISTINCT FROM P.%1"_s.arg(column);
        QCOMPARE(count(u"SELECT COUNT(*) FROM WRITTEN W FULL JOIN PREPARED P ON "_s + same.join(u" AND "_s)
                       + u" WHERE W.N IS NULL OR P.N IS NULL"_s),
                 qint64(0));
    }

    // Prepared or not, statements are the transaction's: a rollback takes them back.
    void followTheTransaction()
    {
        m_connection->StartTransaction();
        NkRepeatedStatements statements(*m_connection);
        for (int number = 1; number <= 3; ++number)
            statements.Run(u"INSERT INTO PREPARED (N,V) VALUES(%1,'x')"_s.arg(number));
        QCOMPARE(count(u"SELECT COUNT(*) FROM PREPARED"_s), qint64(3));
        statements.TransactionEnded();
        m_connection->Rollback();
        QCOMPARE(count(u"SELECT COUNT(*) FROM PREPARED"_s), qint64(0));
    }

    void errorNamesTheStatementAsWritten()
    {
        m_connection->StartTransaction();
        NkRepeatedStatements statements(*m_connection);
        statements.Run(u"INSERT INTO PREPARED (N,D) VALUES(1,'2.5')"_s);
        const QString wrong = u"INSERT INTO PREPARED (N,D) VALUES(2,'two')"_s;
        try {
            statements.Run(wrong);
            QFAIL("a text that is no number was written as one");
        } catch (const NkDbError &error) {
            QCOMPARE(error.statement(), wrong);
        }
        // the failing statement undid only itself
        statements.Run(u"INSERT INTO PREPARED (N,D) VALUES(3,'3.5')"_s);
        m_connection->Commit();
        QCOMPARE(count(u"SELECT SUM(N) FROM PREPARED"_s), qint64(4));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestRepeatedStatements)
#include "tst_repeatedstatements.moc"
