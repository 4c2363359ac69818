#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

qint64 drawn(TNkAdConnection &connection, const QString &name, int step)
{
    return dbScalar(connection, u"SELECT GEN_VALUE FROM SP_GEN_ID('%1', %2)"_s.arg(name).arg(step)).toLongLong();
}

qint64 generator(TNkAdConnection &connection, const QString &name)
{
    return dbScalar(connection, u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toLongLong();
}

QVariant listed(TNkAdConnection &connection, const QString &name)
{
    return dbScalar(connection, u"SELECT COALESCE(MAX(GEN_VALUE), -1) FROM GEN_IDT WHERE GEN_NAME = '%1'"_s.arg(name));
}

// GEN_IDT as the base objects of earlier releases made it: a table written by
// every draw.
const QStringList earlierGenIdt{
    u"CREATE TABLE GEN_IDT (GEN_NAME VARCHAR(64) NOT NULL PRIMARY KEY, GEN_VALUE BIGINT)"_s,
    u"CREATE PROCEDURE SP_GEN_ID(GEN_NAME VARCHAR(64), INCREMENT BIGINT) RETURNS (GEN_VALUE BIGINT) AS BEGIN "
    "UPDATE GEN_IDT SET GEN_VALUE = GEN_VALUE + :INCREMENT WHERE GEN_NAME = :GEN_NAME RETURNING GEN_VALUE INTO "
    ":GEN_VALUE; SUSPEND; END"_s,
    u"CREATE TRIGGER GEN_IDT_GENERATOR FOR GEN_IDT ACTIVE AFTER INSERT OR UPDATE AS BEGIN END"_s,
    u"CREATE GENERATOR VERSION_ID_GEN"_s,
    u"CREATE GENERATOR CARI_GEN"_s,
    u"CREATE GENERATOR STOK_GEN"_s,
    u"SET GENERATOR VERSION_ID_GEN TO 36"_s,
    u"SET GENERATOR CARI_GEN TO 9"_s,
    u"SET GENERATOR STOK_GEN TO 3"_s,
    u"INSERT INTO GEN_IDT VALUES ('VERSION_ID_GEN', 36)"_s,
    // drawn through the client library since the table last saw it
    u"INSERT INTO GEN_IDT VALUES ('CARI_GEN', 5)"_s,
    u"INSERT INTO GEN_IDT VALUES ('STOK_GEN', 12)"_s,
    // a counter the table alone held
    u"INSERT INTO GEN_IDT VALUES ('SAYAC_FAT_7_GEN', 70)"_s,
};

} // namespace

class TestGenIdt : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TNkAdConnection> m_connection;

    void install() { nkInstallFirebirdBaseObjects(*m_connection, TestCharSet{}.name, TestCharSet{}.collation); }

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->create();
        m_connection = m_db->connection();
        m_connection->Open();
    }

    void cleanup()
    {
        m_connection.reset();
        m_db.reset();
    }

    void keysComeFromTheGenerators()
    {
        install();
        dbRun(*m_connection, {u"CREATE GENERATOR CARI_GEN"_s});
        QCOMPARE(drawn(*m_connection, u"CARI_GEN"_s, 1), 1);
        QCOMPARE(drawn(*m_connection, u"CARI_GEN"_s, 5), 6);
        QCOMPARE(generator(*m_connection, u"CARI_GEN"_s), 6);
        QCOMPARE(listed(*m_connection, u"CARI_GEN"_s).toLongLong(), 6);
        // a name without a generator gets one on its first draw
        QCOMPARE(drawn(*m_connection, u"SAYAC_1_GEN"_s, 1), 1);
        QCOMPARE(drawn(*m_connection, u"SAYAC_1_GEN"_s, 1), 2);
        QCOMPARE(drawn(*m_connection, u"SAYAC_1_GEN"_s, 0), 2);
        QCOMPARE(generator(*m_connection, u"SAYAC_1_GEN"_s), 2);
        QCOMPARE(listed(*m_connection, u"SAYAC_1_GEN"_s).toLongLong(), 2);
        // also inside a transaction that then rolls back, as generators do
        m_connection->StartTransaction();
        m_connection->ExecuteDirect(u"EXECUTE PROCEDURE SP_GEN_ID('SAYAC_2_GEN', 4)"_s);
        m_connection->Rollback();
        QCOMPARE(drawn(*m_connection, u"SAYAC_2_GEN"_s, 1), 5);
        QCOMPARE(drawn(*m_connection, u"VERSION_ID_GEN"_s, 0), 0);
    }

    void writingGenIdtSetsGenerators_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("expected");
        const QString version15 = u"UPDATE GEN_IDT SET GEN_VALUE=15 WHERE GEN_NAME='VERSION_ID_GEN'"_s;
        QTest::newRow("structure version")
            << QStringList{u"UPDATE GEN_IDT SET GEN_VALUE=36 WHERE GEN_NAME='VERSION_ID_GEN'"_s}
            << u"VERSION_ID_GEN"_s << qint64(36);
        QTest::newRow("back to zero")
            << QStringList{u"EXECUTE PROCEDURE SP_GEN_ID('EFATURA_FIRMA_GEN', 9)"_s,
                           u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='EFATURA_FIRMA_GEN'"_s}
            << u"EFATURA_FIRMA_GEN"_s << qint64(0);
        QTest::newRow("from a query")
            << QStringList{u"CREATE TABLE BONUSHR (BLKODU INTEGER)"_s, u"INSERT INTO BONUSHR VALUES (12)"_s,
                           u"EXECUTE PROCEDURE SP_GEN_ID('BONUSHR_GEN', 0)"_s,
                           u"UPDATE GEN_IDT SET GEN_VALUE=COALESCE((SELECT MAX(BLKODU) FROM BONUSHR),0) "
                           "WHERE GEN_NAME='BONUSHR_GEN'"_s}
            << u"BONUSHR_GEN"_s << qint64(12);
        QTest::newRow("a new name")
            << QStringList{u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES ('SAYAC_FAT_7_GEN', 40)"_s}
            << u"SAYAC_FAT_7_GEN"_s << qint64(40);
        QTest::newRow("emptied and copied anew")
            << QStringList{version15, u"DELETE FROM GEN_IDT"_s,
                           u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES ('VERSION_ID_GEN', 20)"_s}
            << u"VERSION_ID_GEN"_s << qint64(20);
        QTest::newRow("emptied only")
            << QStringList{version15, u"DELETE FROM GEN_IDT WHERE GEN_NAME='VERSION_ID_GEN'"_s}
            << u"VERSION_ID_GEN"_s << qint64(15);
    }

    void writingGenIdtSetsGenerators()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, name);
        QFETCH(qint64, expected);
        install();
        dbRun(*m_connection, statements);
        QCOMPARE(listed(*m_connection, name).toLongLong(), expected);
        QCOMPARE(generator(*m_connection, name), expected);
        QCOMPARE(drawn(*m_connection, name, 1), expected + 1);
    }

    void countersAreListedByName()
    {
        install();
        dbRun(*m_connection, {u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES ('SAYAC_FAT_7_GEN', 7)"_s,
                              u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES ('SAYAC_IRS_8_GEN', 8)"_s,
                              u"CREATE TABLE SAYAC (BLKODU INTEGER, SAYACTIPI VARCHAR(10))"_s,
                              u"INSERT INTO SAYAC VALUES (8, 'IRS')"_s});
        QCOMPARE(dbScalar(*m_connection, u"SELECT COUNT(*) FROM GEN_IDT WHERE GEN_NAME LIKE 'SAYAC_%'"_s).toInt(),
                 2);
        QCOMPARE(dbScalar(*m_connection, u"SELECT G.GEN_VALUE FROM GEN_IDT G, SAYAC S WHERE G.GEN_NAME = "
                                         "CAST('SAYAC_' || S.SAYACTIPI || '_' || CAST(S.BLKODU AS VARCHAR(30)) "
                                         "|| '_GEN' AS VARCHAR(64))"_s)
                     .toLongLong(),
                 8);
    }

    void earlierGenIdtTableIsConverted()
    {
        dbRun(*m_connection, earlierGenIdt);
        install();
        const auto check = [this] {
            QVERIFY(!dbScalar(*m_connection, u"SELECT RDB$VIEW_BLR FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                             "'GEN_IDT'"_s)
                         .isNull());
            QCOMPARE(generator(*m_connection, u"VERSION_ID_GEN"_s), 36);
            // a generator ahead of the table keeps its value
            QCOMPARE(generator(*m_connection, u"CARI_GEN"_s), 9);
            QCOMPARE(generator(*m_connection, u"STOK_GEN"_s), 12);
            QCOMPARE(generator(*m_connection, u"SAYAC_FAT_7_GEN"_s), 70);
            QCOMPARE(listed(*m_connection, u"SAYAC_FAT_7_GEN"_s).toLongLong(), 70);
        };
        check();
        // a second run finds nothing to convert
        install();
        check();
        QCOMPARE(drawn(*m_connection, u"CARI_GEN"_s, 1), 10);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGenIdt)
#include "tst_genidt.moc"
