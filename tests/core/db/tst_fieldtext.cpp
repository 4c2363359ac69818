// Field values as text in the program's (Turkish) locale: what numbers, exact
// decimals, dates and times show, and that each reads back what it shows as
// well as the C and ISO forms.
#include "core/NkErrors.h"
#include "core/db/NkBindValue.h"
#include "core/db/NkDecimal.h"
#include "core/db/NkMemTable.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One open memory table with a single field of the type, in edit state.
struct OneField
{
    TNkMemTable table;

    // The field has to be created before the table opens, and Append() then gives a new record
    // whose field is null until a test sets it.
    OneField(NkDataType type, int size)
    {
        table.CreateField(u"F"_s, type, size);
        table.Open();
        table.Append();
    }
    NkField &field() { return table.FieldByName(u"F"_s); }
};

// The value is units / 10^scale: decimal(115, 2) is 1.15 and decimal(-5, 2) is -0.05.
QVariant decimal(qint64 units, int scale)
{
    return QVariant::fromValue(NkDecimal(units, scale));
}

// Exact: same type, and for decimals the same units at the same scale.
bool identical(const QVariant &a, const QVariant &b)
{
    // The type is compared first because QVariant's own == converts between number types, so an
    // integer 3 would pass for a double 3.0.
    if (a.metaType() != b.metaType())
        return false;
    // Stricter than nkSameValue(), which takes 1.50 and 1.5 as equal: here 150 at scale 2 and 15
    // at scale 1 differ, so a field that stored the wrong scale is caught.
    if (a.metaType() == QMetaType::fromType<NkDecimal>())
        return a.value<NkDecimal>().units() == b.value<NkDecimal>().units()
            && a.value<NkDecimal>().scale() == b.value<NkDecimal>().scale();
    return a == b;
}

} // namespace

class TestFieldText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The default locale belongs to the whole process, so it is set once for all the tests and put
    // back to C at the end. The expected texts depend on it: a comma before the decimals, a dot
    // between groups.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void numbersShowAndReadBack_data();
    void numbersShowAndReadBack();
    void datesAndTimesShowAndReadBack_data();
    void datesAndTimesShowAndReadBack();
    void whatNoFieldShowsIsRefused_data();
    void whatNoFieldShowsIsRefused();
    void floatsShowFifteenDigits();
    void decimalsCompareExactly();
};

void TestFieldText::numbersShowAndReadBack_data()
{
    QTest::addColumn<NkDataType>("type");
    // For BCD fields the size is the number of digits after the point; the float rows pass 0.
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariant>("input"); // text as typed, or a value
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");

    const auto F = NkDataType::Float;
    const auto B = NkDataType::BCD;
    QTest::newRow("float, typed") << F << 0 << QVariant(u"1,125"_s) << QVariant(1.125) << u"1,125"_s;
    // In Turkish a dot groups thousands, so this text could also be read as 1125. A single dot
    // with no comma has to be taken as the decimal point.
    QTest::newRow("float, C form is not grouping") << F << 0 << QVariant(u"1.125"_s) << QVariant(1.125) << u"1,125"_s;
    // Grouping dots are accepted on input but not shown, so the text that comes back is shorter
    // than the one typed.
    QTest::newRow("float, grouped") << F << 0 << QVariant(u"1.234.567,5"_s) << QVariant(1234567.5) << u"1234567,5"_s;
    QTest::newRow("float, C form") << F << 0 << QVariant(u"-1234567.5"_s) << QVariant(-1234567.5) << u"-1234567,5"_s;
    QTest::newRow("float, exponent") << F << 0 << QVariant(-0.000012) << QVariant(-0.000012) << u"-1,2E-05"_s;
    // The nearest double to 1.15 lies slightly below it, so cutting off digits would give 1.14;
    // the value has to be rounded to 115 units.
    QTest::newRow("NUMERIC(15,2) from a double") << B << 2 << QVariant(1.15) << decimal(115, 2) << u"1,15"_s;
    QTest::newRow("NUMERIC(15,2) typed") << B << 2 << QVariant(u"1,15"_s) << decimal(115, 2) << u"1,15"_s;
    // 1.125 at two decimals is 112.5 units, and the half goes up to 113.
    QTest::newRow("NUMERIC(15,2) C form") << B << 2 << QVariant(u"1.125"_s) << decimal(113, 2) << u"1,13"_s;
    QTest::newRow("NUMERIC(15,2) whole") << B << 2 << QVariant(3) << decimal(300, 2) << u"3,00"_s;
    QTest::newRow("NUMERIC(15,2) grouped") << B << 2 << QVariant(u"1.234,5"_s) << decimal(123450, 2) << u"1234,50"_s;
    // -125.5 units become -126. The nearest double to 1.255 is slightly below it and would round
    // to 1.25, so the digits have to be taken from the text itself.
    QTest::newRow("NUMERIC(15,2) rounds half away from zero")
        << B << 2 << QVariant(u"-1,255"_s) << decimal(-126, 2) << u"-1,26"_s;
    // The whole part is zero and cannot carry the sign, so this catches a minus that is lost
    // between text and units.
    QTest::newRow("NUMERIC(15,2) below one") << B << 2 << QVariant(u"-0,05"_s) << decimal(-5, 2) << u"-0,05"_s;
    // Eighteen digits are more than a double can hold (whole numbers are exact only up to 2^53,
    // about 9.0e15), so any detour through one changes the last digits. The next case differs in
    // its final digit and its sign.
    QTest::newRow("NUMERIC(18,4) every digit")
        << B << 4 << QVariant(u"12345678901234,5678"_s) << decimal(123456789012345678, 4) << u"12345678901234,5678"_s;
    QTest::newRow("NUMERIC(18,4) C form")
        << B << 4 << QVariant(u"-12345678901234.5679"_s) << decimal(-123456789012345679, 4)
        << u"-12345678901234,5679"_s;
    QTest::newRow("NUMERIC(18,0)") << B << 0 << QVariant(u"922337203685477580"_s)
                                   << decimal(922337203685477580, 0) << u"922337203685477580"_s;
    // 123.45 is 12345 units at scale 2; the field's scale of 3 turns it into 123450 units, and the
    // added zero is shown.
    QTest::newRow("DECIMAL(9,3) from a decimal of another scale")
        << B << 3 << decimal(12345, 2) << decimal(123450, 3) << u"123,450"_s;
}

void TestFieldText::numbersShowAndReadBack()
{
    QFETCH(NkDataType, type);
    QFETCH(int, size);
    QFETCH(QVariant, input);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);

    OneField f(type, size);
    f.field().SetValue(input);
    // Checks the stored value apart from the text: a wrong scale or a double in place of a decimal
    // could still show the right digits.
    QVERIFY2(identical(f.field().Value(), value), qPrintable(f.field().Value().toString()));
    QCOMPARE(f.field().AsString(), shown);

    // Cleared before each further reading, so a text that was silently ignored leaves null and
    // fails, instead of passing on the value set before.
    f.field().Clear();
    f.field().SetAsString(shown);
    QVERIFY2(identical(f.field().Value(), value), qPrintable(f.field().Value().toString()));
    // and the C form, as SQL and other programs write numbers
    f.field().Clear();
    // QVariant's text does not follow the locale, so 1,15 is given here as 1.15 and the small
    // float with its exponent as -1.2e-05.
    f.field().SetAsString(value.toString());
    QVERIFY2(identical(f.field().Value(), value), qPrintable(f.field().Value().toString()));
}

void TestFieldText::datesAndTimesShowAndReadBack_data()
{
    QTest::addColumn<NkDataType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");

    const auto DT = NkDataType::DateTime;
    const QDate day(2024, 3, 5);
    const QVariant at(QDateTime(day, QTime(13, 45, 30)));
    const QString atShown = u"5.03.2024 13:45:30"_s;
    QTest::newRow("time stamp as shown") << DT << atShown << at << atShown;
    QTest::newRow("time stamp, two-digit day") << DT << u"05.03.2024 13:45:30"_s << at << atShown;
    QTest::newRow("time stamp, one-digit month") << DT << u"5.3.2024 13:45:30"_s << at << atShown;
    QTest::newRow("time stamp without seconds")
        << DT << u"5.03.2024 13:45"_s << QVariant(QDateTime(day, QTime(13, 45))) << u"5.03.2024 13:45:00"_s;
    // The milliseconds are kept in the value but not shown, so `value` and `shown` disagree on
    // purpose.
    QTest::newRow("time stamp with milliseconds")
        << DT << u"5.03.2024 13:45:30.123"_s << QVariant(QDateTime(day, QTime(13, 45, 30, 123)))
        << u"5.03.2024 13:45:30"_s;
    QTest::newRow("time stamp, ISO") << DT << u"2024-03-05T13:45:30"_s << at << atShown;
    QTest::newRow("time stamp, ISO with a blank and milliseconds")
        << DT << u"2024-03-05 13:45:30.500"_s << QVariant(QDateTime(day, QTime(13, 45, 30, 500)))
        << u"5.03.2024 13:45:30"_s;
    // A time stamp at exactly midnight shows no time at all, and a date typed alone gives that
    // same midnight.
    QTest::newRow("time stamp at midnight shows the date") << DT << u"5.03.2024"_s << QVariant(day.startOfDay())
                                                           << u"5.03.2024"_s;
    // A time typed alone is accepted and placed on 30 December 1899, and that day then appears in
    // the text.
    QTest::newRow("time stamp from a time") << DT << u"13:45:30"_s
                                            << QVariant(QDateTime(QDate(1899, 12, 30), QTime(13, 45, 30)))
                                            << u"30.12.1899 13:45:30"_s;
    QTest::newRow("date as shown") << NkDataType::Date << u"5.03.2024"_s << QVariant(day) << u"5.03.2024"_s;
    QTest::newRow("date, ISO") << NkDataType::Date << u"2024-03-05"_s << QVariant(day) << u"5.03.2024"_s;
    // The time part is read and dropped; it is not a reason to refuse the text.
    QTest::newRow("date keeps the date of a time stamp")
        << NkDataType::Date << u"5.03.2024 13:45"_s << QVariant(day) << u"5.03.2024"_s;
    QTest::newRow("time as shown") << NkDataType::Time << u"13:45:30"_s << QVariant(QTime(13, 45, 30))
                                   << u"13:45:30"_s;
    QTest::newRow("time without seconds") << NkDataType::Time << u"9:05"_s << QVariant(QTime(9, 5)) << u"09:05:00"_s;
    // The digits after the point are a fraction of a second: .5 is 500 milliseconds, not 5.
    QTest::newRow("time with tenths") << NkDataType::Time << u"13:45:30.5"_s << QVariant(QTime(13, 45, 30, 500))
                                      << u"13:45:30"_s;
    QTest::newRow("time with milliseconds") << NkDataType::Time << u"13:45:30.123"_s
                                            << QVariant(QTime(13, 45, 30, 123)) << u"13:45:30"_s;
}

void TestFieldText::datesAndTimesShowAndReadBack()
{
    QFETCH(NkDataType, type);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);

    OneField f(type, 0);
    f.field().SetAsString(text);
    QCOMPARE(f.field().Value(), value);
    QCOMPARE(f.field().AsString(), shown);
    // Only the text is compared after this second reading, because what is not shown is gone:
    // 13:45:30.123 comes back as 13:45:30.
    f.field().SetAsString(shown);
    QCOMPARE(f.field().AsString(), shown);
}

void TestFieldText::whatNoFieldShowsIsRefused_data()
{
    QTest::addColumn<NkDataType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // The comma is the decimal sign and may appear only once; it does not group.
    QTest::newRow("float") << NkDataType::Float << u"1,2,3"_s << u"'1,2,3' is not a valid floating point value"_s;
    QTest::newRow("decimal") << NkDataType::BCD << u"12a"_s << u"'12a' is not a valid BCD value"_s;
    // Twenty nines exceed the 64-bit integer that holds the units (at most about 9.2e18), so the
    // number has to be refused, not wrapped round.
    QTest::newRow("decimal too large") << NkDataType::BCD << u"99999999999999999999"_s
                                       << u"'99999999999999999999' is not a valid BCD value"_s;
    QTest::newRow("date") << NkDataType::Date << u"32.03.2024"_s << u"'32.03.2024' is not a valid date"_s;
    // Unlike a time stamp field, which puts a lone time on a fixed day, a date field has nothing
    // to take from one.
    QTest::newRow("date from a time") << NkDataType::Date << u"13:45"_s << u"'13:45' is not a valid date"_s;
    QTest::newRow("time") << NkDataType::Time << u"25:00"_s << u"'25:00' is not a valid time"_s;
    // An hour without minutes is not a time, and the valid date before it does not save the text.
    QTest::newRow("time stamp") << NkDataType::DateTime << u"5.03.2024 13"_s
                                << u"'5.03.2024 13' is not a valid date and time"_s;
}

void TestFieldText::whatNoFieldShowsIsRefused()
{
    QFETCH(NkDataType, type);
    QFETCH(QString, text);
    QFETCH(QString, message);

    OneField f(type, 2);
    try {
        f.field().SetAsString(text);
        QFAIL("accepted");
    } catch (const NkError &error) {
        QCOMPARE(error.message(), message);
    }
    // The record is new and its field was null, so a refused text must leave it null, with no
    // partly read value behind.
    QVERIFY(f.field().IsNull());
}

void TestFieldText::floatsShowFifteenDigits()
{
    OneField f(NkDataType::Float, 0);
    f.field().SetAsFloat(115 * 0.01); // 1.1500000000000001
    QCOMPARE(f.field().AsString(), u"1,15"_s);
    // The sum is 0.30000000000000004 as a double; fifteen digits hide the error at the
    // seventeenth.
    f.field().SetAsFloat(0.1 + 0.2);
    QCOMPARE(f.field().AsString(), u"0,3"_s);
}

void TestFieldText::decimalsCompareExactly()
{
    // as doubles both are 12345678901234.568
    const QVariant a = decimal(123456789012345678, 4);
    const QVariant b = decimal(123456789012345679, 4);
    QVERIFY(!nkSameValue(a, b));
    QCOMPARE(nkCompareValues(a, b), -1);
    // Comparison goes by value across scales and types: 1.50 equals 1.5, and 3.00 equals the
    // integer 3.
    QVERIFY(nkSameValue(decimal(150, 2), decimal(15, 1)));
    QVERIFY(nkSameValue(decimal(300, 2), QVariant(3)));
    QCOMPARE(nkCompareValues(decimal(299, 2), QVariant(3)), -1);
    QCOMPARE(b.toString(), u"12345678901234.5679"_s);
    QCOMPARE(decimal(-5, 2).toDouble(), -0.05);
    QCOMPARE(decimal(-250, 2).toLongLong(), -3); // half away from zero
    // A decimal is bound as text with a point, which keeps its last digit where a double would
    // lose it and does not depend on the locale.
    QCOMPARE(nkBindValue(b), QVariant(u"12345678901234.5679"_s));
}

MERKAN_TEST_GUILESS_MAIN(TestFieldText)
#include "tst_fieldtext.moc"
