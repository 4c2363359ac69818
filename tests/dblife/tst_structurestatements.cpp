#include "core/NkErrors.h"
#include "dblife/DropGuard.h"
#include "dblife/StructureStatements.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestStructureStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statement_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<bool>("tokens");
        QTest::addColumn<QString>("expected");
        const int fb = dbtFirebird, ms = dbtSQLServer;
        QTest::newRow("drop fb") << u"ALTER TABLE AYAR DROP |001 MRP_KALITE_OZELALAN;"_s << fb << false << true
                                 << u"ALTER TABLE AYAR DROP  MRP_KALITE_OZELALAN;"_s;
        QTest::newRow("drop ms") << u"ALTER TABLE AYAR DROP |001 MRP_KALITE_OZELALAN;"_s << ms << false << true
                                 << u"ALTER TABLE AYAR DROP COLUMN MRP_KALITE_OZELALAN;"_s;
        QTest::newRow("type fb") << u"ALTER TABLE IK_BASVURU ALTER COLUMN CEP_TEL |002 VARCHAR(20);"_s << fb << false
                                 << true << u"ALTER TABLE IK_BASVURU ALTER COLUMN CEP_TEL TYPE VARCHAR(20);"_s;
        QTest::newRow("type ms unicode") << u"ALTER TABLE IK_BASVURU ALTER COLUMN CEP_TEL |002 VARCHAR(20);"_s << ms
                                         << true << true << u"ALTER TABLE IK_BASVURU ALTER COLUMN CEP_TEL  NVARCHAR(20);"_s;
        QTest::newRow("types ms") << u"ALTER TABLE T ADD A NKTIMESTAMP, B BLOB SUB_TYPE 1 SEGMENT SIZE 80;"_s << ms
                                  << false << true << u"ALTER TABLE T ADD A DATETIME, B TEXT;"_s;
        QTest::newRow("types fb") << u"ALTER TABLE T ADD A NKTIMESTAMP, B BLOB SUB_TYPE 1 SEGMENT SIZE 80;"_s << fb
                                  << false << true << u"ALTER TABLE T ADD A NKTIMESTAMP, B BLOB SUB_TYPE 1 SEGMENT SIZE 80;"_s;
        QTest::newRow("engine holder keeps tokens") << u"ALTER TABLE AYAR DROP |001 X;"_s << ms << false << false
                                                    << u"ALTER TABLE AYAR DROP |001 X;"_s;
        QTest::newRow("collation twice") << u"ALTER TABLE T ADD A VARCHAR(5) COLLATE ***, B VARCHAR(5) COLLATE ***;"_s
                                         << fb << false << false
                                         << u"ALTER TABLE T ADD A VARCHAR(5) COLLATE PXW_TURK, B VARCHAR(5) COLLATE PXW_TURK;"_s;
        QTest::newRow("ms unicode keeps nvarchar") << u"ALTER TABLE T ADD A VARCHAR(5), B NVARCHAR(9);"_s << ms << true
                                                   << false << u"ALTER TABLE T ADD A NVARCHAR(5), B NVARCHAR(9);"_s;
        QTest::newRow("ms ansi keeps both") << u"ALTER TABLE T ADD A VARCHAR(5), B NVARCHAR(9);"_s << ms << false
                                            << false << u"ALTER TABLE T ADD A VARCHAR(5), B NVARCHAR(9);"_s;
        QTest::newRow("fb unicode untouched") << u"ALTER TABLE T ADD A VARCHAR(5);"_s << fb << true << false
                                              << u"ALTER TABLE T ADD A VARCHAR(5);"_s;
        QTest::newRow("utils first only") << u"CREATE ASSEMBLY NK_UDF FROM '[UTILSPATH]a.dll' -- [UTILSPATH]"_s << ms
                                          << false << false << u"CREATE ASSEMBLY NK_UDF FROM '/opt/utils/a.dll' -- [UTILSPATH]"_s;
        QTest::newRow("utils kept on fb") << u"X '[UTILSPATH]'"_s << fb << false << false << u"X '[UTILSPATH]'"_s;
    }

    void statement()
    {
        QFETCH(QString, line);
        QFETCH(int, engine);
        QFETCH(bool, unicode);
        QFETCH(bool, tokens);
        QFETCH(QString, expected);
        const QString collation = engine == dbtSQLServer ? u"Turkish_CI_AS"_s : u"PXW_TURK"_s;
        NkStatementSettings settings{TDatabaseType(engine), collation, unicode, u"/opt/utils/"_s};
        if (engine == dbtSQLServer)
            expected.replace(u"PXW_TURK"_s, collation);
        QCOMPARE(nkStructureStatement(line, settings, tokens), expected);
    }

    void collationMustBeAnIdentifier()
    {
        const NkStatementSettings settings{dbtFirebird, u"PXW_TURK; DROP TABLE SIRKET"_s, false, {}};
        QVERIFY_THROWS_EXCEPTION(NkError, nkStructureStatement(u"ALTER TABLE T ADD A VARCHAR(5) COLLATE ***;"_s,
                                                                settings, false));
        QCOMPARE(nkStructureStatement(u"UPDATE T SET A=0;"_s, settings, false), u"UPDATE T SET A=0;"_s);
    }

    void modes_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("normal");
        QTest::addColumn<bool>("developer");
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("update") << u"  Update T SET A=0;"_s << true << false << true;
        QTest::newRow("delete") << u"DELETE FROM T;"_s << true << false << true;
        QTest::newRow("insert") << u"insert into T VALUES (1);"_s << true << false << true;
        QTest::newRow("alter") << u"ALTER TABLE T ADD A INTEGER;"_s << true << true << false;
        QTest::newRow("create") << u"CREATE TABLE UPDATES(BLKODU BIGINT);"_s << true << true << false;
    }

    void modes()
    {
        QFETCH(QString, statement);
        QFETCH(bool, normal);
        QFETCH(bool, developer);
        QFETCH(bool, upgrade);
        QCOMPARE(nkStatementRunsIn(NkUpdateMode::Normal, statement), normal);
        QCOMPARE(nkStatementRunsIn(NkUpdateMode::Developer, statement), developer);
        QCOMPARE(nkStatementRunsIn(NkUpdateMode::Upgrade, statement), upgrade);
    }

    void dropGuard_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("drop");
        QTest::addColumn<bool>("held");
        const QString copy = u"INSERT INTO FASON_STOK(BLKODU, MIKTAR) SELECT BLKODU, MIKTAR FROM FASON;"_s;
        QTest::newRow("column read by copy") << copy << u"ALTER TABLE FASON DROP MIKTAR;"_s << true;
        QTest::newRow("column keyword") << copy << u"ALTER TABLE FASON DROP COLUMN MIKTAR;"_s << true;
        QTest::newRow("other column") << copy << u"ALTER TABLE FASON DROP TUTAR;"_s << false;
        QTest::newRow("table read by copy") << copy << u"DROP TABLE FASON;"_s << true;
        QTest::newRow("table written only") << copy << u"DROP TABLE FASON_STOK;"_s << false;
        QTest::newRow("update from column") << u"UPDATE SMM SET KDV_TS=KDV;"_s << u"ALTER TABLE SMM DROP KDV;"_s << true;
        QTest::newRow("delete fills nothing") << u"DELETE FROM FASON WHERE MIKTAR=0;"_s
                                              << u"ALTER TABLE FASON DROP MIKTAR;"_s << false;
        QTest::newRow("constraint") << u"UPDATE FASON SET PK=1;"_s << u"ALTER TABLE FASON DROP CONSTRAINT PK;"_s << false;
        QTest::newRow("not a drop") << copy << u"ALTER TABLE FASON ADD MIKTAR2 INTEGER;"_s << false;
    }

    void dropGuard()
    {
        QFETCH(QString, copy);
        QFETCH(QString, drop);
        QFETCH(bool, held);
        NkDropGuard guard;
        guard.copyNotDone(4, copy);
        QCOMPARE(!guard.blockingCopy(drop).isEmpty(), held);
        QCOMPARE(guard.unfinishedLines(), QList<int>{4});
        guard.beginItem();
        QVERIFY(guard.blockingCopy(drop).isEmpty());
        QVERIFY(guard.unfinishedLines().isEmpty());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestStructureStatements)
#include "tst_structurestatements.moc"
