#include "core/NkErrors.h"
#include "core/sql/NkServerSql.h"
#include "tests/support/DatabaseTypeMetaType.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestServerSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firebirdIndexSwitch()
    {
        const QString off = nkIndexSwitchSql(dbtFirebird, false);
        QVERIFY(off.startsWith(u"EXECUTE BLOCK AS DECLARE VARIABLE STMT VARCHAR(1000); BEGIN FOR SELECT "
                               u"'ALTER INDEX \"' || REPLACE(TRIM(I.RDB$INDEX_NAME), '\"', '\"\"') || '\" INACTIVE;'"_s));
        QVERIFY(off.contains(u"WHERE COALESCE(I.RDB$SYSTEM_FLAG,0)=0 AND COALESCE(I.RDB$UNIQUE_FLAG,0)=0 "_s));
        QVERIFY(off.contains(u"NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                             u"WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"_s));
        QVERIFY(off.endsWith(u"INTO :STMT DO EXECUTE STATEMENT :STMT; END;"_s));
        QCOMPARE(nkIndexSwitchSql(dbtFirebird, true), QString(off).replace(u"INACTIVE"_s, u"ACTIVE"_s));
    }

    void sqlServerIndexSwitch_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("action");
        QTest::newRow("on rebuilds") << true << u"REBUILD"_s;
        QTest::newRow("off disables") << false << u"DISABLE"_s;
    }

    void sqlServerIndexSwitch()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, action);
        QCOMPARE(nkIndexSwitchSql(dbtSQLServer, enabled),
                 u"DECLARE @INDEXES TABLE( NUM INT IDENTITY(1,1) PRIMARY KEY CLUSTERED, TABLENAME NVARCHAR(255), "
                 u"INDEXNAME NVARCHAR(255)) INSERT INTO @INDEXES(TABLENAME,INDEXNAME) SELECT SYS.OBJECTS.NAME "
                 u"TABLENAME,SYS.indexes.NAME INDEXNAME FROM SYS.indexes JOIN SYS.OBJECTS ON SYS.indexes.OBJECT_ID = "
                 u"SYS.OBJECTS.OBJECT_ID WHERE SYS.indexes.TYPE_DESC = 'NONCLUSTERED' AND SYS.OBJECTS.TYPE_DESC = "
                 u"'USER_TABLE' AND SYS.indexes.IS_UNIQUE = 0 DECLARE @MAX INT,@I INT; SET @MAX = @@ROWCOUNT; "
                 u"SET @I = 1; DECLARE @TBLNAME NVARCHAR(255), @IDXNAME NVARCHAR(255), @SQL NVARCHAR(MAX); WHILE "
                 u"@I <= @MAX BEGIN SELECT @TBLNAME = TABLENAME, @IDXNAME = INDEXNAME FROM @INDEXES WHERE NUM = @I "
                 u"SELECT @SQL = N'ALTER INDEX ' + QUOTENAME(@IDXNAME) + N' ON ' + QUOTENAME(@TBLNAME) + ' "_s
                     + action + u" ';EXEC SP_SQLEXEC @SQL SET @I = @I + 1 END "_s);
    }

    void otherStatements()
    {
        QCOMPARE(nkServerDateSql(dbtFirebird), u"SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"_s);
        QCOMPARE(nkServerDateSql(dbtSQLServer), u"SELECT CURRENT_TIMESTAMP"_s);
        QCOMPARE(nkEmptyTempTableSql(dbtFirebird, u"PTMP_STOK_ENVANTER"_s, 12),
                 u"DELETE FROM PTMP_STOK_ENVANTER WHERE USERID=12"_s);
        QCOMPARE(nkEmptyTempTableSql(dbtSQLServer, u"PTMP_STOK_ENVANTER"_s, 12), u"DROP TABLE PTMP_STOK_ENVANTER_12"_s);
        QVERIFY_THROWS_EXCEPTION(NkError, nkEmptyTempTableSql(dbtFirebird, u"T; DROP TABLE X"_s, 1));
        QVERIFY(nkIndexStatisticsSql().startsWith(u"EXECUTE BLOCK AS DECLARE VARIABLE INDEX_NAME varchar(31); BEGIN "
                                                  u"FOR SELECT RDB$INDEX_NAME FROM RDB$INDICES INTO :INDEX_NAME DO "
                                                  u"EXECUTE STATEMENT 'set STATISTICS index "_s));
    }

    void engineCodes_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("code");
        QTest::newRow("2008 R2") << u"10.50.6000.34"_s << 10 << 2;
        QTest::newRow("2012") << u"11.0.7001.0"_s << 11 << 3;
        QTest::newRow("2014") << u"12.0.6024.0"_s << 12 << 4;
        QTest::newRow("2016") << u"13.0.5026.0"_s << 13 << 5;
        QTest::newRow("2017") << u"14.0.1000.169"_s << 14 << 6;
        QTest::newRow("2022") << u"16.0.1000.6"_s << 16 << 6;
        QTest::newRow("a later major") << u"21.0.1"_s << 21 << 0;
        QTest::newRow("2005 cannot be read") << u"9.00.5000.00"_s << 0 << 0;
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("firebird") << u"3.0.11"_s << 0 << 0;
    }

    void engineCodes()
    {
        QFETCH(QString, version);
        QFETCH(int, major);
        QFETCH(int, code);
        QCOMPARE(nkEngineVersionInt(version), major);
        QCOMPARE(nkMSSQLEngineCode(version), code);
    }

    void firebirdClients_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("supported");
        QTest::newRow("2.5.9") << u"2.5.9.27139"_s << true;
        QTest::newRow("2.1") << u"2.1.7.18553"_s << true;
        QTest::newRow("2.0.3") << u"2.0.3.12981"_s << true;
        QTest::newRow("2.0.1") << u"2.0.1.12855"_s << false;
        QTest::newRow("3.0, this build's client") << u"3.0.11.33703"_s << true;
        QTest::newRow("4.0") << u"4.0.4.3010"_s << false;
        QTest::newRow("nothing found") << QString() << false;
    }

    void firebirdClients()
    {
        QFETCH(QString, version);
        QFETCH(bool, supported);
        QCOMPARE(nkFirebirdClientSupported(version), supported);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestServerSql)
#include "tst_serversql.moc"
