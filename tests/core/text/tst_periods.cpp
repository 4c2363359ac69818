/*
 * Checks how TNkGenelCmp names the period a date falls in and finds its last day, how it turns a
 * stored period key back into a label, and how it measures the overlap of two time spans.
 * AnalizGunBul starts from a date and AnalizGunBulDB from a compact text key; both use the same
 * kind numbers, 0 day, 1 week, 2 month, 3 quarter, 4 half year and 5 year. The whole class runs
 * under a Turkish default locale, set before the first test and reset after the last.
 */
#include "core/NkTranslation.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/TestMain.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPeriods : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void analizGunBul_data();
    void analizGunBul();
    void notPositiveDateOrUnknownKind_data();
    void notPositiveDateOrUnknownKind();
    void labelsAreTranslated();
    void analizGunBulDb_data();
    void analizGunBulDb();
    void kesisenSureExt_data();
    void kesisenSureExt();
};

void TestPeriods::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestPeriods::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestPeriods::analizGunBul_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QDate>("end");
    QTest::newRow("day") << 0 << QDate(2026, 12, 4) << u"04.12.2026"_s << QDate(2026, 12, 4);
    // The label holds the year, month and ISO week, while the end is the Saturday on or after the
    // date. Monday 14 December 2026 is in ISO week 51 and ends on the 19th.
    QTest::newRow("week, monday") << 1 << QDate(2026, 12, 14) << u"2026-12-51.Hafta"_s << QDate(2026, 12, 19);
    QTest::newRow("week, saturday ends itself") << 1 << QDate(2026, 12, 19) << u"2026-12-51.Hafta"_s
                                                << QDate(2026, 12, 19);
    // Sunday closes ISO week 51, so the label stays the same, but the next Saturday is already the
    // 26th.
    QTest::newRow("week, sunday") << 1 << QDate(2026, 12, 20) << u"2026-12-51.Hafta"_s << QDate(2026, 12, 26);
    // This Monday is still in September; the Thursday of its week is 3 October, which decides the
    // month in the label.
    QTest::newRow("week of the month of its thursday") << 1 << QDate(2024, 9, 30) << u"2024-10-40.Hafta"_s
                                                       << QDate(2024, 10, 5);
    // The year follows the Thursday too: 1 January 2027 is a Friday, and the day before it puts
    // the week in December 2026.
    QTest::newRow("week across the new year") << 1 << QDate(2027, 1, 1) << u"2026-12-53.Hafta"_s
                                              << QDate(2027, 1, 2);
    QTest::newRow("month, leap february") << 2 << QDate(2024, 2, 10) << u"2024-02"_s << QDate(2024, 2, 29);
    QTest::newRow("quarter 3") << 3 << QDate(2026, 8, 15) << u"2026 - 3.Dönem"_s << QDate(2026, 9, 30);
    QTest::newRow("quarter 1") << 3 << QDate(2026, 1, 1) << u"2026 - 1.Dönem"_s << QDate(2026, 3, 31);
    QTest::newRow("quarter 4") << 3 << QDate(2026, 12, 31) << u"2026 - 4.Dönem"_s << QDate(2026, 12, 31);
    // Half years and quarters share the word "Dönem", so "2026 - 1.Dönem" alone does not tell kind
    // 3 from kind 4.
    QTest::newRow("first half") << 4 << QDate(2026, 6, 30) << u"2026 - 1.Dönem"_s << QDate(2026, 6, 30);
    QTest::newRow("second half") << 4 << QDate(2026, 7, 1) << u"2026 - 2.Dönem"_s << QDate(2026, 12, 31);
    QTest::newRow("year") << 5 << QDate(2026, 3, 1) << u"2026"_s << QDate(2026, 12, 31);
}

void TestPeriods::analizGunBul()
{
    QFETCH(int, kind);
    QFETCH(QDate, date);
    QFETCH(QString, label);
    QFETCH(QDate, end);
    QDate periodEnd;
    QCOMPARE(TNkGenelCmp::AnalizGunBul(kind, date, periodEnd), label);
    QCOMPARE(periodEnd, end);
}

void TestPeriods::notPositiveDateOrUnknownKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("date");
    // 30 December 1899 is day number zero in serial dates; it and anything earlier count as no
    // date.
    QTest::newRow("day zero") << 2 << QDate(1899, 12, 30);
    QTest::newRow("before day zero") << 0 << QDate(1800, 1, 1);
    QTest::newRow("no date") << 5 << QDate();
    QTest::newRow("unknown kind") << 6 << QDate(2026, 1, 1);
}

void TestPeriods::notPositiveDateOrUnknownKind()
{
    QFETCH(int, kind);
    QFETCH(QDate, date);
    // The end date starts with a recognisable value, because a rejected call must leave the
    // caller's variable untouched as well as return an empty label.
    QDate periodEnd(2000, 1, 1);
    QCOMPARE(TNkGenelCmp::AnalizGunBul(kind, date, periodEnd), QString());
    QCOMPARE(periodEnd, QDate(2000, 1, 1));
}

void TestPeriods::labelsAreTranslated()
{
    // The lookup answers for exact texts only, which shows what is translated as a unit: "Hafta"
    // without its number, but "2.Dönem" together with it.
    auto previous = nkInstallTranslationLookup([](const QString &text) {
        if (text == u"Hafta"_s)
            return u"Week"_s;
        if (text == u"Mart"_s)
            return u"March"_s;
        if (text == u"2.Dönem"_s)
            return u"Period 2"_s;
        return text;
    });
    QDate end;
    QCOMPARE(TNkGenelCmp::AnalizGunBul(1, QDate(2026, 12, 14), end), u"2026-12-51.Week"_s);
    QCOMPARE(TNkGenelCmp::AnalizGunBulDB(u"2202603"_s), u"2026-March"_s);
    // Key 420262 reads as kind 4, year 2026, half 2.
    QCOMPARE(TNkGenelCmp::AnalizGunBulDB(u"420262"_s), u"2026 - Period 2"_s);
    nkInstallTranslationLookup(previous);
}

void TestPeriods::analizGunBulDb_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    // A key is the kind digit, a four-digit year and then the parts of that kind; for a day these
    // are month and day, so 0 2026 12 14.
    QTest::newRow("day") << u"020261214"_s << u"14.12.2026 Pazartesi"_s;
    // An unreadable day falls back to the first of the month, whereas the bad month in the next
    // row empties the whole label.
    QTest::newRow("day not a number") << u"0202612xx"_s << u"01.12.2026 Salı"_s;
    QTest::newRow("day, bad month") << u"020261314"_s << QString();
    // In a week key the week comes before the month: 1 2026 51 12 is week 51 in December.
    QTest::newRow("week") << u"120265112"_s << u"2026-Aralık-51.Hafta"_s;
    QTest::newRow("month") << u"2202602"_s << u"2026-Şubat"_s;
    QTest::newRow("month out of range") << u"2202613"_s << QString();
    QTest::newRow("quarter") << u"320263"_s << u"2026 - 3.Dönem"_s;
    QTest::newRow("quarter out of range") << u"320265"_s << QString();
    QTest::newRow("half") << u"420262"_s << u"2026 - 2.Dönem"_s;
    // The last digit is checked against the kind: 3 is valid as a quarter but not as a half year.
    QTest::newRow("half out of range") << u"420263"_s << QString();
    QTest::newRow("year") << u"52026"_s << u"2026"_s;
    QTest::newRow("unknown kind") << u"92026"_s << QString();
    QTest::newRow("no year") << u"5"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestPeriods::analizGunBulDb()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    QCOMPARE(TNkGenelCmp::AnalizGunBulDB(key), label);
}

void TestPeriods::kesisenSureExt_data()
{
    const QDate day(2026, 12, 14);
    // Builds a full hour on 14 December 2026, or on a later day through dayOffset: at(4, 1) is
    // 04:00 on the 15th.
    const auto at = [day](int hour, int dayOffset = 0) { return QDateTime(day.addDays(dayOffset), QTime(hour, 0)); };
    QTest::addColumn<QDateTime>("start1");
    QTest::addColumn<QDateTime>("end1");
    QTest::addColumn<QDateTime>("start2");
    QTest::addColumn<QDateTime>("end2");
    QTest::addColumn<double>("days");
    // 08-12 and 11-18 share the hour from 11 to 12; the result is in days, hence 1/24.
    QTest::newRow("one hour") << at(8) << at(12) << at(11) << at(18) << 1.0 / 24;
    // Spans that only meet at an end point share no time, and spans that lie apart give zero, not
    // a negative length.
    QTest::newRow("touching") << at(8) << at(12) << at(12) << at(13) << 0.0;
    QTest::newRow("apart") << at(8) << at(9) << at(10) << at(11) << 0.0;
    QTest::newRow("inside") << at(8) << at(12) << at(9) << at(10) << 1.0 / 24;
    // 20:00-04:00 and 00:00-08:00 share the four hours after midnight, so the dates count and not
    // just the clock times.
    QTest::newRow("over midnight") << at(20) << at(4, 1) << at(0, 1) << at(8, 1) << 4.0 / 24;
}

void TestPeriods::kesisenSureExt()
{
    QFETCH(QDateTime, start1);
    QFETCH(QDateTime, end1);
    QFETCH(QDateTime, start2);
    QFETCH(QDateTime, end2);
    QFETCH(double, days);
    QCOMPARE(TNkGenelCmp::KesisenSureExt(start1, end1, start2, end2), days);
    // Swapping the spans must not change the result, so callers need not sort them by start.
    QCOMPARE(TNkGenelCmp::KesisenSureExt(start2, end2, start1, end1), days);
}

MERKAN_TEST_GUILESS_MAIN(TestPeriods)
#include "tst_periods.moc"
