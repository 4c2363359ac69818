// Day and date-time bounds of a timestamp expression, as the date filter and
// the end-of-day report write them.
#include "core/sql/NkSqlDateBound.h"
#include "tests/support/DatabaseTypeMetaType.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSqlDateBound : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bounds_data()
    {
        QTest::addColumn<TDatabaseType>("engine");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QDateTime>("bound");
        QTest::addColumn<QString>("condition");
        const QDate day(2024, 3, 5);
        QTest::newRow("midnight: the day") << dbtFirebird << u">="_s << QDateTime(day, QTime(0, 0))
                                           << u" AND CAST(CAST(H.TARIHI AS DATE) AS TIMESTAMP)>='5.Mar.2024'"_s;
        QTest::newRow("a time: the moment") << dbtFirebird << u">="_s << QDateTime(day, QTime(8, 30))
                                            << u" AND H.TARIHI >='5.Mar.2024 8.30.0'"_s;
        QTest::newRow("end of day") << dbtFirebird << u"<="_s << QDateTime(day, QTime(23, 59, 59))
                                    << u" AND H.TARIHI <='5.Mar.2024 23.59.59'"_s;
        QTest::newRow("server: the day") << dbtSQLServer << u"<="_s << QDateTime(day, QTime(0, 0))
                                         << u" AND DATEADD(DAY,DATEDIFF(DAY,0,H.TARIHI),0)<='5.Mar.2024'"_s;
        QTest::newRow("server: the moment") << dbtSQLServer << u"<="_s << QDateTime(day, QTime(17, 5, 9))
                                            << u" AND H.TARIHI <='5.Mar.2024 17:5:9'"_s;
        QTest::newRow("zero date") << dbtFirebird << u">="_s << QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                                   << QString();
        QTest::newRow("zero date with a time") << dbtFirebird << u">="_s
                                               << QDateTime(QDate(1899, 12, 30), QTime(8, 30)) << QString();
        QTest::newRow("no date") << dbtFirebird << u"<="_s << QDateTime() << QString();
        QTest::newRow("first day") << dbtFirebird << u"<="_s << QDateTime(QDate(1899, 12, 31), QTime(0, 0))
                                   << u" AND CAST(CAST(H.TARIHI AS DATE) AS TIMESTAMP)<='31.Dec.1899'"_s;
    }
    void bounds()
    {
        QFETCH(TDatabaseType, engine);
        QFETCH(QString, op);
        QFETCH(QDateTime, bound);
        QFETCH(QString, condition);
        QCOMPARE(nkSqlTarihSiniri(engine, u"H.TARIHI"_s, op, bound), condition);
    }

    // The filter's own pieces: a column compared as given.
    void comparisons()
    {
        QCOMPARE(nkSqlTarihKarsilastir(dbtFirebird, u"TARIHI"_s, u"="_s, QDate(2024, 1, 2), {}),
                 u" AND TARIHI='2.Jan.2024'"_s);
        QCOMPARE(nkSqlTarihKarsilastir(dbtFirebird, u"TARIHI"_s, u"<"_s, QDate(2024, 1, 2), u"9.5.0"_s),
                 u" AND TARIHI <'2.Jan.2024 9.5.0'"_s);
        QCOMPARE(nkSqlGunu(dbtFirebird, u"X"_s), u"CAST(CAST(X AS DATE) AS TIMESTAMP)"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestSqlDateBound)
#include "tst_sqldatebound.moc"
