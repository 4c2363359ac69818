#include "core/databases/DatabaseBaseObjects.h"
#include "core/databases/DatabaseCreation.h"
#include "core/databases/SqlServerFunctions.h"
#include "core/db/NkAdConnection.h"
#include "core/text/NkNumbers.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlError>
#include <QTest>

using namespace Qt::StringLiterals;

class TestServerFunctions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // the functions only read, so one database serves the whole class
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db = std::make_unique<TestDatabase>();
        m_db->create();
        m_connection = m_db->connection();
        m_connection->Open();
        nkInstallFirebirdBaseObjects(*m_connection, TestCharSet{}.name, TestCharSet{}.collation);
    }
    void cleanupTestCase()
    {
        m_connection.reset();
        m_db.reset();
    }

    void roundsLikeTheProgram_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("expected");
        QTest::newRow("half up") << 2.345 << 2 << 0 << 2.35;
        QTest::newRow("inside the tolerance") << 2.3449999999 << 2 << 0 << 2.35;
        QTest::newRow("below the tolerance") << 2.3449 << 2 << 0 << 2.34;
        QTest::newRow("truncate") << 2.349 << 2 << 1 << 2.34;
        QTest::newRow("ceiling") << 2.341 << 2 << 2 << 2.35;
        QTest::newRow("ceiling of a negative") << -2.5 << 0 << 2 << -2.0;
        QTest::newRow("negative half away from zero") << -2.5 << 0 << 0 << -3.0;
        QTest::newRow("zero") << 0.0 << 2 << 0 << 0.0;
        QTest::newRow("unknown mode") << 5.5 << 2 << 7 << 0.0;
        QTest::newRow("three decimals") << 1.23449999 << 3 << 0 << 1.235;
        QTest::newRow("no decimals, inside the wide tolerance") << 7.495 << 0 << 0 << 8.0;
        QTest::newRow("no decimals, below it") << 7.48 << 0 << 0 << 7.0;
        QTest::newRow("one decimal, inside the wide tolerance") << 0.1495 << 1 << 0 << 0.2;
        QTest::newRow("exact value kept") << 12.5 << 1 << 0 << 12.5;
        QTest::newRow("negative truncate") << -1.999 << 2 << 1 << -1.99;
        // products a hair off a whole number (1.15 * 100 = 114.99999999999999)
        QTest::newRow("truncate below float error") << 1.15 << 2 << 1 << 1.15;
        QTest::newRow("negative truncate below float error") << -1.15 << 2 << 1 << -1.15;
        QTest::newRow("ceiling above float error") << 0.07 << 2 << 2 << 0.07;
        QTest::newRow("negative inside the tolerance") << -2.3449999999 << 2 << 0 << -2.35;
        QTest::newRow("large amount truncated") << 123456789.13 << 2 << 1 << 123456789.13;
    }
    void roundsLikeTheProgram()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(int, mode);
        QFETCH(double, expected);
        QCOMPARE(NkNumbers::SayiYuvarla(mode, decimals, value), expected);
        const double result = dbScalar(*m_connection, u"SELECT SAYIYUVARLA(CAST(%1 AS DOUBLE PRECISION), %2, %3) "
                                                     "FROM RDB$DATABASE"_s
                                                         .arg(QString::number(value, 'g', 17))
                                                         .arg(decimals)
                                                         .arg(mode))
                                  .toDouble();
        QCOMPARE(result, expected);
    }

    void otherFunctions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("max") << u"MAXMINVAL(0, 3, 5)"_s << u"5"_s;
        QTest::newRow("min") << u"MAXMINVAL(1, 3, 5)"_s << u"3"_s;
        QTest::newRow("max with null") << u"MAXMINVAL(0, NULL, 5)"_s << u"5"_s;
        QTest::newRow("mask") << u"ENDECRYPT('Abc-129')"_s << u"Nop-674"_s;
        QTest::newRow("mask twice") << u"ENDECRYPT(ENDECRYPT('Şube 42'))"_s << u"Şube 42"_s;
        QTest::newRow("sleep") << u"SLEEP(1)"_s << u"1"_s;
        QTest::newRow("strlen") << u"STRLEN('çalış')"_s << u"5"_s;
        QTest::newRow("day") << u"ANALIZGUNBUL(0, DATE '2024-08-15')"_s << u"020240815"_s;
        QTest::newRow("week in the month of its thursday")
            << u"ANALIZGUNBUL(1, DATE '2024-07-29')"_s << u"120243108"_s;
        QTest::newRow("week across the year") << u"ANALIZGUNBUL(1, DATE '2021-01-01')"_s << u"120205312"_s;
        QTest::newRow("month") << u"ANALIZGUNBUL(2, DATE '2024-08-15')"_s << u"2202408"_s;
        QTest::newRow("quarter") << u"ANALIZGUNBUL(3, DATE '2024-08-15')"_s << u"320243"_s;
        QTest::newRow("half") << u"ANALIZGUNBUL(4, DATE '2024-08-15')"_s << u"420242"_s;
        QTest::newRow("year") << u"ANALIZGUNBUL(5, DATE '2024-08-15')"_s << u"52024"_s;
        QTest::newRow("unknown kind") << u"COALESCE(ANALIZGUNBUL(9, DATE '2024-08-15'), '-')"_s << u"-"_s;
        QTest::newRow("order key") << u"ANALIZGUNBULSIRA(2, DATE '2024-08-15')"_s << u"2202408"_s;
        QTest::newRow("next number") << u"NUMARAURET('A0099')"_s << u"A0100"_s;
        QTest::newRow("next number widens") << u"NUMARAURET('X99')"_s << u"X100"_s;
        QTest::newRow("no digits") << u"NUMARAURET('ABC')"_s << u"ABC1"_s;
        QTest::newRow("phone") << u"TELEFONDUZENLE('(0212) 555-12 34')"_s << u"02125551234"_s;
    }
    void otherFunctions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(dbScalar(*m_connection, u"SELECT "_s + expression + u" FROM RDB$DATABASE"_s).toString(), expected);
    }

    void collationIsCreatedFromTheServersList()
    {
        // a UTF8 database has UNICODE_CI_AI built in: nothing to create, no error
        m_connection->ExecuteDirect(nkFirebirdCollationStatement(u"UTF8"_s, u"UNICODE_CI_AI"_s));
        QVERIFY_THROWS_EXCEPTION(std::exception, m_connection->ExecuteDirect(nkFirebirdCollationStatement(
                                                     u"UTF8"_s, u"NOSUCH_CI_AI"_s)));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 nkFirebirdCollationStatement(u"UTF8"_s, u"X'; DROP_CI_AI"_s));
        QVERIFY(nkFirebirdCollationStatement(u"WIN1254"_s, u"PXW_TURK"_s).isEmpty());
    }

    void sqlServerTwinsCarryTheSuffix()
    {
        QStringList names;
        for (const NkServerFunction &function : nkSqlServerFunctions()) {
            names << function.name;
            QVERIFY(function.sql.startsWith(u"CREATE FUNCTION dbo."_s + function.name + u'('));
        }
        QCOMPARE(names, (QStringList{u"SAYIYUVARLA1"_s, u"MAXMINVAL1"_s, u"ENDECRYPT1"_s, u"SLEEP1"_s,
                                     u"ANALIZGUNBUL1"_s, u"ANALIZGUNBULSIRA1"_s, u"NUMARAURET1"_s,
                                     u"TELEFONDUZENLE1"_s}));
        QVERIFY(nkSqlServerFunctions().first().sql.startsWith(
            u"CREATE FUNCTION dbo.SAYIYUVARLA1(@GELSAYI FLOAT, @HASSASIYET INT, @YUVTURU INT)"_s));
    }

    // With DB_UNICODE the creation script's VARCHARs become NVARCHARs, which hold at most 4,000.
    void unicodeCreationScriptKeepsValidLengths()
    {
        static const QRegularExpression nType(u"\\bN(?:VAR)?CHAR\\((\\d+)\\)"_s);
        const QString script = nkSqlServerCreationScript(QString(), u"X"_s, true, u"/utils/"_s);
        QVERIFY(script.contains(u"NVARCHAR(MAX)"_s));
        for (const QRegularExpressionMatch &match : nType.globalMatch(script))
            QVERIFY2(match.captured(1).toInt() <= 4000, qPrintable(match.captured()));
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TNkAdConnection> m_connection;
};

MERKAN_TEST_GUILESS_MAIN(TestServerFunctions)
#include "tst_serverfunctions.moc"
