/*
 * Runs the database maintenance and server information helpers of the general component against a
 * small Firebird schema. Each test gets its own database from init, which cleanup releases again,
 * while m_genel is shared by the whole run. Effects are checked by reading the system catalogue or
 * counting rows afterwards, and index states are read through a separate session. Some tests use
 * connections that are null, unreachable or set to another engine, to pin down what the helpers
 * return when they cannot do their work.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkScalarQuery.h"
#include "tests/support/QueryDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two tables joined by a foreign key, with a plain index, a unique index and a
// descending index of their own.
const QStringList schema{
    u"CREATE TABLE SIRKET (BLKODU BIGINT NOT NULL PRIMARY KEY, KOD VARCHAR(10))"_s,
    u"CREATE TABLE SIRKET_YIL (BLKODU BIGINT NOT NULL PRIMARY KEY, "
    u"BLMASKODU BIGINT REFERENCES SIRKET(BLKODU), CALISMA_YILI INTEGER, USERID INTEGER)"_s,
    u"CREATE INDEX IDX_YIL ON SIRKET_YIL (CALISMA_YILI)"_s,
    u"CREATE DESCENDING INDEX \"Idx_Yil_Desc\" ON SIRKET_YIL (USERID)"_s,
    u"CREATE UNIQUE INDEX UNQ_KOD ON SIRKET (KOD)"_s,
    u"INSERT INTO SIRKET VALUES (1, 'S1')"_s,
    u"INSERT INTO SIRKET_YIL VALUES (1, 1, 2024, 3)"_s,
    u"INSERT INTO SIRKET_YIL VALUES (2, 1, 2025, 3)"_s,
    u"INSERT INTO SIRKET_YIL VALUES (3, 1, 2025, 4)"_s,
};

} // namespace

class TestServerUtilsDb : public QObject
{
    Q_OBJECT
    std::unique_ptr<QueryDatabase> m_db;
    TNkGenelCmp m_genel;

    // Whether an index is switched off, read afresh from another session.
    bool inactive(const QString &index)
    {
        auto reader = m_db->database.connection();
        // A null flag counts as active. The name is compared exactly as stored: unquoted names are
        // stored in upper case, while the quoted Idx_Yil_Desc keeps its mixed case.
        return nkReadScalar(reader.get(),
                            u"SELECT COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME='%1'"_s.arg(
                                index))
                   .toInt()
            == 1;
    }

    // The REFERENCES clause in the schema names no constraint, so the server picks the index name
    // and it has to be looked up. TRIM removes the padding of the catalogue column, and the schema
    // has one foreign key, so one row comes back.
    QString foreignKeyIndex()
    {
        return nkReadScalar(m_db->connection.get(),
                            u"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS "
                            u"WHERE RDB$CONSTRAINT_TYPE='FOREIGN KEY'"_s)
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        m_db = std::make_unique<QueryDatabase>(schema);
    }

    // Qt Test calls this after failed tests too, so a database is not carried over into the next
    // test.
    void cleanup() { m_db.reset(); }

    void indicesGoOffAndComeBackWithForeignKeys()
    {
        const QString foreignKey = foreignKeyIndex();
        QVERIFY(!foreignKey.isEmpty());

        // Only indices without a constraining role may go off: the plain and the descending one
        // do, while the unique index and the one behind the foreign key stay active.
        m_genel.DBIndexSetEnabled(m_db->connection.get(), false);
        QVERIFY(inactive(u"IDX_YIL"_s));
        // Reaching this index takes a quoted name in the statement; unquoted, it would fold to
        // IDX_YIL_DESC and miss.
        QVERIFY(inactive(u"Idx_Yil_Desc"_s));
        QVERIFY(!inactive(u"UNQ_KOD"_s));
        QVERIFY(!inactive(foreignKey));
        // the foreign key still guards the data while the indices are off
        QVERIFY_THROWS_EXCEPTION(NkError, m_db->connection->ExecuteDirect(u"INSERT INTO SIRKET_YIL VALUES (9, 99, 1, 1)"_s));

        m_genel.DBIndexSetEnabled(m_db->connection.get(), true);
        QVERIFY(!inactive(u"IDX_YIL"_s));
        QVERIFY(!inactive(u"Idx_Yil_Desc"_s));
        // Rows 2 and 3 carry 2025, so the search on the column of the reactivated index must find
        // two.
        QCOMPARE(nkReadScalar(m_db->connection.get(), u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2025"_s).toInt(),
                 2);
    }

    void indexStatistics()
    {
        QVERIFY(m_genel.ReBuildIndexInFB(m_db->connection.get()));
        QVERIFY(!nkReadScalar(m_db->connection.get(),
                              u"SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME='IDX_YIL'"_s)
                     .isNull());
    }

    void indexStatisticsOnlyOnFirebird()
    {
        TNkAdConnection sqlServer;
        sqlServer.SetDriverName(u"MSSQL"_s);
        // The refusal comes without a connection being made, as the next check shows, so the
        // driver name has to be enough to decide it.
        QVERIFY(!m_genel.ReBuildIndexInFB(&sqlServer));
        QVERIFY(!sqlServer.Connected());
    }

    void serverFacts()
    {
        const QString version = m_genel.GetDBEngineVersion(m_db->connection.get());
        QVERIFY2(version.startsWith(u"3."_s), qPrintable(version));
        // A Firebird connection gives 0 here, and a null connection gives an empty version text
        // rather than an error.
        QCOMPARE(m_genel.GetMSSQLEngineVersion(m_db->connection.get()), 0);
        QCOMPARE(m_genel.GetDBEngineVersion(nullptr), QString());

        const QDateTime serverNow = m_genel.GetServerDate(m_db->connection.get());
        QVERIFY(serverNow.isValid());
        // A day of difference is allowed because the clocks or time zones of server and test
        // machine may fall on either side of midnight.
        QVERIFY(qAbs(serverNow.daysTo(QDateTime::currentDateTime())) <= 1);

        QVERIFY(m_genel.FirebirdSurumKontrol());
        const QString folder = m_genel.GetFirebirdPath(TestDatabase::password());
        QVERIFY2(folder.startsWith(u'/') && folder.endsWith(u'/'), qPrintable(folder));
    }

    // Direct client statements reach Firebird as written: the markers the
    // translation would resolve stay in the text, and the query keeps translating afterwards.
    void directStatementsAreNotTranslated()
    {
        // Translation for Firebird would drop the #004 pair and return a plain a, so getting the
        // marker back proves the text went out unchanged.
        const QString marked = u"SELECT CAST('a#004 #004' AS VARCHAR(20)) FROM RDB$DATABASE"_s;
        QCOMPARE(m_genel.SQLCalistirIB3(m_db->connection.get(), marked, {}, true).toString(), u"a#004 #004"_s);
        TNkAdQuery statement;
        statement.SetConnection(m_db->connection.get());
        // This variant runs on the caller's own query, so the query must have translation switched
        // on again once the call returns.
        QCOMPARE(m_genel.SQLCalistirIB1(&statement, marked, {}, true, false).toString(), u"a#004 #004"_s);
        QVERIFY(statement.Translated);
        // a pattern's wildcard marker, which the translation still resolves inside LIKE's literal
        QCOMPARE(nkReadScalar(m_db->connection.get(),
                              u"SELECT CASE WHEN 'a' LIKE 'a#004 #004' THEN 1 ELSE 0 END FROM RDB$DATABASE"_s)
                     .toInt(),
                 1);
    }

    void serverDateOfABrokenConnection()
    {
        TNkAdConnection nowhere;
        nowhere.Params().SetValue(u"Database"_s, u"/no/such/database.fdb"_s);
        // The host is the real test server and only the file is missing, so it is the attach that
        // fails; the caller gets an invalid date instead of an exception.
        nowhere.Params().SetValue(u"Server"_s, TestDatabase::host());
        QVERIFY(!m_genel.GetServerDate(&nowhere).isValid());
    }

    void serverDateCommitsNothingPending()
    {
        m_db->connection->StartTransaction();
        m_db->connection->ExecuteDirect(u"INSERT INTO SIRKET VALUES (2, 'S2')"_s);
        // Had reading the date committed the open transaction, the rollback would come too late
        // and the count below would be 2.
        QVERIFY(m_genel.GetServerDate(m_db->connection.get()).isValid());
        m_db->connection->Rollback();
        QCOMPARE(nkReadScalar(m_db->connection.get(), u"SELECT COUNT(*) FROM SIRKET"_s).toInt(), 1);
    }

    void workTablesEmptyPerUser_data()
    {
        QTest::addColumn<qint64>("user");
        QTest::addColumn<int>("rowsLeft");
        // User 3 owns rows 1 and 2, so only the row of user 4 stays. User 0 stands for no user and
        // deletes nothing, the same outcome as for a user without rows.
        QTest::newRow("user 3") << qint64(3) << 1;
        QTest::newRow("no user") << qint64(0) << 3;
        QTest::newRow("user without rows") << qint64(8) << 3;
    }

    void workTablesEmptyPerUser()
    {
        QFETCH(qint64, user);
        QFETCH(int, rowsLeft);
        m_genel.EmptyTempTable(m_db->connection.get(), u"SIRKET_YIL"_s, user);
        QCOMPARE(nkReadScalar(m_db->connection.get(), u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), rowsLeft);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestServerUtilsDb)
#include "tst_serverutils_db.moc"
