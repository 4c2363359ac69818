#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkKeySql.h"
#include "tests/support/DatabaseTypeMetaType.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestKeySql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyStatements()
    {
        QCOMPARE(nkGeneratorSql(u"CARI_GEN"_s, 1), u"SELECT GEN_ID(CARI_GEN, 1) FROM RDB$DATABASE"_s);
        QCOMPARE(nkGeneratorSql(u"CARI_GEN"_s, 5000000000), u"SELECT GEN_ID(CARI_GEN, 5000000000) FROM RDB$DATABASE"_s);
        QCOMPARE(nkGenIdtSql(u"CARI_GEN"_s, 1),
                 u"DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME='CARI_GEN',@INCREMENT=1,"
                 u"@GEN_VALUE=@GEN_VALUE2 OUTPUT SELECT @GEN_VALUE2"_s);
        QCOMPARE(nkSequenceSql(u"CARI_GEN"_s, 3),
                 u"DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME='CARI_GEN', @INCREMENT=0, "
                 u"@GEN_VALUE=@GEN_VALUE2 OUTPUT; DECLARE @LOOP INTEGER; SET @LOOP = 0; WHILE (@LOOP < 3) BEGIN "
                 u"SELECT @GEN_VALUE2 = NEXT VALUE FOR CARI_GEN; SET @LOOP = @LOOP + 1 END SELECT @GEN_VALUE2"_s);
    }

    void suiteChoosesSequences_data()
    {
        QTest::addColumn<int>("engineCode");
        QTest::addColumn<int>("productVersion");
        QTest::addColumn<bool>("sequences");
        QTest::newRow("2008, version 8") << 2 << 1 << false;
        QTest::newRow("2012, version 7") << 3 << 0 << false;
        QTest::newRow("2012, version 8") << 3 << 1 << true;
        QTest::newRow("2017 and later, version 8") << 6 << 1 << true;
        QTest::newRow("unknown server, version 8") << 0 << 1 << false;
    }

    void suiteChoosesSequences()
    {
        QFETCH(int, engineCode);
        QFETCH(int, productVersion);
        QFETCH(bool, sequences);
        const QString sql = nkSuiteMSSQLKeySql(engineCode, productVersion, u"T_GEN"_s, 1);
        QCOMPARE(sql, sequences ? nkSequenceSql(u"T_GEN"_s, 1) : nkGenIdtSql(u"T_GEN"_s, 1));
    }

    void countStatements_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no condition") << QString() << u"SELECT COUNT(*) FROM CARI "_s;
        QTest::newRow("blank condition") << u"  "_s << u"SELECT COUNT(*) FROM CARI   "_s;
        QTest::newRow("condition") << u"AKTIF=1"_s << u"SELECT COUNT(*) FROM CARI WHERE AKTIF=1"_s;
        QTest::newRow("lower-case where kept") << u" where AKTIF=1"_s << u"SELECT COUNT(*) FROM CARI  where AKTIF=1"_s;
        QTest::newRow("upper-case WHERE kept") << u"WHERE AKTIF=1"_s << u"SELECT COUNT(*) FROM CARI WHERE AKTIF=1"_s;
    }

    void countStatements()
    {
        QFETCH(QString, condition);
        QFETCH(QString, expected);
        QCOMPARE(nkCountSql(u"*"_s, u"CARI"_s, condition), expected);
    }

    void rowLimits_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("limited");
        QTest::newRow("first") << u"SELECT FIRST 10 * FROM T"_s << true;
        QTest::newRow("top") << u"SELECT TOP 10 * FROM T"_s << true;
        QTest::newRow("rows") << u"SELECT * FROM T ROWS 5"_s << true;
        QTest::newRow("none") << u"SELECT * FROM T"_s << false;
        QTest::newRow("first at the start") << u"FIRST 10"_s << false;
    }

    void rowLimits()
    {
        QFETCH(QString, sql);
        QFETCH(bool, limited);
        QCOMPARE(TNkGenelCmp::IsSQLFirst(sql), limited);
    }

    void aggregateLines_data()
    {
        QTest::addColumn<TDatabaseType>("engine");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        const QStringList list{u"SELECT * FROM T"_s, u"WHERE A=1"_s, u"ORDER BY B"_s};
        QTest::newRow("order by goes") << dbtFirebird << list << QStringList{u"SELECT * FROM T"_s, u"WHERE A=1"_s};
        QTest::newRow("group by and desc go")
            << dbtSQLServer
            << QStringList{u"SELECT A, COUNT(*) FROM T"_s, u"GROUP BY A"_s, u"ORDER BY"_s, u"A DESC"_s}
            << QStringList{u"SELECT A, COUNT(*) FROM T"_s};
        QTest::newRow("a clause counts only at the start")
            << dbtFirebird << QStringList{u"SELECT * FROM T"_s, u" ORDER BY B"_s, u"order by C"_s}
            << QStringList{u"SELECT * FROM T"_s, u" ORDER BY B"_s, u"order by C"_s};
        QTest::newRow("a column named DESC... stays")
            << dbtFirebird << QStringList{u"SELECT * FROM T"_s, u"WHERE DESCRIPTION=''"_s}
            << QStringList{u"SELECT * FROM T"_s, u"WHERE DESCRIPTION=''"_s};
        QTest::newRow("firebird first wraps")
            << dbtFirebird << QStringList{u"SELECT FIRST 5 * FROM T"_s, u"ORDER BY B"_s}
            << QStringList{u"SELECT * FROM "_s, u"( "_s, u"SELECT FIRST 5 * FROM T"_s, u"ORDER BY B"_s, u") MTH"_s};
        QTest::newRow("firebird rows wraps")
            << dbtFirebird << QStringList{u"SELECT * FROM T"_s, u"ROWS 5"_s}
            << QStringList{u"SELECT * FROM "_s, u"( "_s, u"SELECT * FROM T"_s, u"ROWS 5"_s, u") MTH"_s};
        QTest::newRow("sql server top wraps without its order")
            << dbtSQLServer << QStringList{u"SELECT TOP 5 * FROM T"_s, u"ORDER BY B"_s}
            << QStringList{u"SELECT * FROM "_s, u"( "_s, u"SELECT TOP 5 * FROM T"_s, u") MTH"_s};
        QTest::newRow("first means nothing on sql server") << dbtSQLServer << list
                                                           << QStringList{u"SELECT * FROM T"_s, u"WHERE A=1"_s};
    }

    void aggregateLines()
    {
        QFETCH(TDatabaseType, engine);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        TNkGenelCmp genel;
        genel.DatabaseType = engine;
        QCOMPARE(nkAggregateLines(engine, lines), expected);
        QCOMPARE(genel.QueryMathAyarlaBase(lines), expected.join(u'\n'));
    }

    void statementLines()
    {
        QCOMPARE(nkSqlLines(u"A\r\nB\nC\n"_s), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        QCOMPARE(nkSqlLines(QString()), QStringList());
        QCOMPARE(nkSqlText({u"A"_s, u"B"_s}), u"A\nB"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestKeySql)
#include "tst_keysql.moc"
