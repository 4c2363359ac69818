/*
 * Checks nkFormatFloat, which turns a double into display text by a pattern of digits, marks and
 * up to three sections. Each row gives a pattern, a value and the text expected, and one slot
 * compares them all. The rows rely on the default separators, a decimal comma and a point between
 * thousands; the last test passes its own.
 */
#include "core/text/NkFloatFormat.h"

#include "tests/support/TestMain.h"

using namespace Qt::StringLiterals;

class TstFloatFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // The part after the semicolon serves negative values and writes the minus itself, so the
        // number goes into it without a sign.
        const QString money = u",0.00;-,0.00"_s;
        QTest::newRow("grouped") << money << 1234567.891 << u"1.234.567,89"_s;
        QTest::newRow("negative section") << money << -1234.5 << u"-1.234,50"_s;
        QTest::newRow("small") << money << 0.5 << u"0,50"_s;
        QTest::newRow("zero") << money << 0.0 << u"0,00"_s;
        // The sign is settled after rounding: -0.001 becomes zero at two decimals and must not
        // show as -0,00.
        QTest::newRow("negative rounding to zero") << money << -0.001 << u"0,00"_s;
        // The double nearest to 2.675 lies slightly below it, so rounding the binary value would
        // give 2,67. The result has to follow the decimal digits.
        QTest::newRow("half away from zero") << money << 2.675 << u"2,68"_s;
        QTest::newRow("carry") << money << 999.999 << u"1.000,00"_s;
        QTest::newRow("thousand") << money << 1000.0 << u"1.000,00"_s;
        QTest::newRow("integer") << u"0"_s << 1234.5 << u"1235"_s;
        QTest::newRow("integer negative") << u"0"_s << -7.0 << u"-7"_s;
        QTest::newRow("no grouping") << u"0.00"_s << 1234.5 << u"1234,50"_s;
        QTest::newRow("optional decimals") << u"0.##"_s << 1.5 << u"1,5"_s;
        QTest::newRow("optional decimals none") << u"0.##"_s << 2.0 << u"2"_s;
        // A hash forces no digit, so the zero before the comma is left out; with 0 in its place
        // the result would be 0,25.
        QTest::newRow("hash integer") << u"#.##"_s << 0.25 << u",25"_s;
        QTest::newRow("zero section") << u"0.00;-0.00;'yok'"_s << 0.0 << u"yok"_s;
        QTest::newRow("literal suffix") << u",0.00' TL'"_s << 12.0 << u"12,00 TL"_s;
        QTest::newRow("digits places") << u"000"_s << 7.0 << u"007"_s;
        QTest::newRow("many decimals") << u"0.000000"_s << 0.1234565 << u"0,123457"_s;
        QTest::newRow("large") << money << 999999999999.99 << u"999.999.999.999,99"_s;
        QTest::newRow("general") << QString() << 12.5 << u"12,5"_s;
        QTest::newRow("general integer") << QString() << 3.0 << u"3"_s;
    }

    void formats()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(nkFormatFloat(format, value), expected);
    }

    void separatorsCanBeGiven()
    {
        // The decimal mark comes first and the thousands mark second.
        QCOMPARE(nkFormatFloat(u",0.00"_s, 1234.5, u'.', u','), u"1,234.50"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TstFloatFormat)
#include "tst_floatformat.moc"
