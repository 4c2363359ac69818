/*
 * Checks the static number helpers of TNkGenelCmp: rounding, debit and credit wording, colour and
 * boolean text, and the conversion of QVariant to numbers. A table-driven test takes its rows from
 * the slot of the same name ending in _data; QtTest runs the test once per row and QFETCH reads
 * the columns by name. The translation lookup and the default QLocale are process-wide, so the
 * test that changes one puts it back before it ends.
 */
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/TestMain.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sayiYuvarla_data();
    void sayiYuvarla();
    void nkAbs();
    void borcAlacakHesapla_data();
    void borcAlacakHesapla();
    void wordsAreTranslated();
    void colorToHtml();
    void booleanConversions();
    void varToFloat_data();
    void varToFloat();
    void varToInteger_data();
    void varToInteger();
    void integersThatDoNotConvertRaise_data();
    void integersThatDoNotConvertRaise();
    void varToLargeint();
};

void TestNumbers::sayiYuvarla_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Half up with the tolerance just below the half.
    QTest::newRow("half up") << 0 << 2.0 << 2.345 << 2.35;
    // Scaled by 100 this is 234.49999999: short of a half but within the tolerance, so it goes up,
    // while 234.49 in the next row goes down.
    QTest::newRow("inside the tolerance") << 0 << 2.0 << 2.3449999999 << 2.35;
    QTest::newRow("below the tolerance") << 0 << 2.0 << 2.3449 << 2.34;
    QTest::newRow("0 decimals, threshold 0.49") << 0 << 0.0 << 2.495 << 3.0;
    QTest::newRow("0 decimals, below 0.49") << 0 << 0.0 << 2.489 << 2.0;
    // Scaled by 1000 the fraction is 0.49995, above 0.4999, which gives 1.001; 1.00049985 in the
    // next row leaves 0.49985 and falls to 1.0.
    QTest::newRow("3 decimals, threshold 0.4999") << 0 << 3.0 << 1.00049995 << 1.001;
    QTest::newRow("3 decimals, below 0.4999") << 0 << 3.0 << 1.00049985 << 1.0;
    QTest::newRow("negative half away from zero") << 0 << 0.0 << -2.5 << -3.0;
    // Negative amounts mirror positive ones: 2.345 gives 2.35, so -2.345 has to give -2.35.
    QTest::newRow("negative with float error") << 0 << 2.0 << -2.345 << -2.35;
    QTest::newRow("negative below the half") << 0 << 2.0 << -2.3449 << -2.34;
    QTest::newRow("large amount") << 0 << 2.0 << 1234567.125 << 1234567.13;
    // The number of decimals is a double and is itself rounded before use, so 2.4 acts as 2.
    QTest::newRow("decimals are rounded") << 0 << 2.4 << 2.345 << 2.35;
    QTest::newRow("zero") << 0 << 2.0 << 0.0 << 0.0;
    // Truncation toward zero.
    QTest::newRow("truncate") << 1 << 2.0 << 2.349 << 2.34;
    QTest::newRow("truncate negative") << 1 << 2.0 << -2.349 << -2.34;
    QTest::newRow("truncate an exact value") << 1 << 2.0 << 2.34 << 2.34;
    // In binary floating point 0.29 * 100 is 28.999999999999996, so a bare truncation would return
    // 0.28.
    QTest::newRow("truncate 0.29") << 1 << 2.0 << 0.29 << 0.29;
    // Ceiling.
    QTest::newRow("ceiling") << 2 << 2.0 << 2.341 << 2.35;
    // Ceiling goes toward positive infinity, so -2.5 becomes -2, where mode 0 gives -3.
    QTest::newRow("ceiling negative") << 2 << 0.0 << -2.5 << -2.0;
    QTest::newRow("ceiling of an exact value") << 2 << 2.0 << 2.35 << 2.35;
    // The double nearest to 1.1 lies slightly above it; taken literally, its ceiling at one place
    // would be 1.2.
    QTest::newRow("ceiling of 1.1 to 1 place") << 2 << 1.0 << 1.1 << 1.1;
    // Any other mode.
    QTest::newRow("unknown mode") << 3 << 2.0 << 2.345 << 0.0;
    // Modes outside 0 to 2 give 0.0 and not the unrounded value, so callers have to pass a known
    // mode.
    QTest::newRow("negative mode") << -1 << 2.0 << 2.345 << 0.0;
}

void TestNumbers::sayiYuvarla()
{
    QFETCH(int, mode);
    QFETCH(double, decimals);
    QFETCH(double, value);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative error, so 2.35 need not match bit for bit; where 0.0
    // is expected, the result must be exactly zero.
    QCOMPARE(TNkGenelCmp::SayiYuvarla(mode, decimals, value), expected);
}

void TestNumbers::nkAbs()
{
    // The result is rounded as well as made positive, to the number of places in the first
    // argument.
    QCOMPARE(TNkGenelCmp::NkABS(2, -2.345), 2.35);
    QCOMPARE(TNkGenelCmp::NkABS(0, 7.5), 8.0);
}

void TestNumbers::borcAlacakHesapla_data()
{
    QTest::addColumn<double>("debit");
    QTest::addColumn<double>("credit");
    QTest::addColumn<QString>("debitWord");
    QTest::addColumn<QString>("expected");
    // The sides differ by 0.003, which vanishes at two decimals and counts as balanced; the 0.01
    // of the next row does not.
    QTest::newRow("equal after rounding") << 100.004 << 100.001 << QString() << u"Sıfır"_s;
    QTest::newRow("debit") << 100.01 << 100.0 << QString() << u"Borç"_s;
    QTest::newRow("credit") << 5.0 << 7.0 << QString() << u"Alacak"_s;
    // A word passed by the caller replaces the built-in one; the rows above pass an empty string
    // and get "Borç" for a debit.
    QTest::newRow("own debit word") << 9.0 << 7.0 << u"B"_s << u"B"_s;
}

void TestNumbers::borcAlacakHesapla()
{
    QFETCH(double, debit);
    QFETCH(double, credit);
    QFETCH(QString, debitWord);
    QFETCH(QString, expected);
    QCOMPARE(TNkGenelCmp::BorcAlacakHesapla(2, debit, credit, debitWord), expected);
}

void TestNumbers::wordsAreTranslated()
{
    // Installing a lookup returns the one it replaces, which is kept so that it can be reinstalled
    // at the end.
    auto previous = nkInstallTranslationLookup([](const QString &text) {
        return text == u"Alacak"_s ? u"Credit"_s : text;
    });
    QCOMPARE(TNkGenelCmp::BorcAlacakHesapla(2, 1, 2), u"Credit"_s);
    // The caller's words stand for debit, credit and zero in that order; 1 against 2 is a credit,
    // hence "C", which the lookup returns unchanged.
    QCOMPARE(TNkGenelCmp::BorcAlacakHesapla(2, 1, 2, u"D"_s, u"C"_s, u"Z"_s), u"C"_s);
    nkInstallTranslationLookup(previous);
}

void TestNumbers::colorToHtml()
{
    QCOMPARE(TNkGenelCmp::ColorToHTML(255), u"#FF0000"_s);
    // Red sits in the lowest byte, the reverse of HTML order: 0x123456 holds red 56, green 34 and
    // blue 12.
    QCOMPARE(TNkGenelCmp::ColorToHTML(0x00123456), u"#563412"_s);
    QCOMPARE(TNkGenelCmp::ColorToHTML(0), u"#000000"_s);
}

void TestNumbers::booleanConversions()
{
    QCOMPARE(TNkGenelCmp::BooleanToStr(true, u"E"_s, u"H"_s), u"E"_s);
    QCOMPARE(TNkGenelCmp::BooleanToStr(false, u"E"_s, u"H"_s), u"H"_s);
    QCOMPARE(TNkGenelCmp::BooleanToInt(true, 1, 0), 1);
    QCOMPARE(TNkGenelCmp::BooleanToInt(false, 1, 0), 0);
    QCOMPARE(TNkGenelCmp::StrToBoolean(u"E"_s, u"E"_s, u"H"_s, false), true);
    // The default is the opposite of the expected result, so a match that failed would show.
    QCOMPARE(TNkGenelCmp::StrToBoolean(u"H"_s, u"E"_s, u"H"_s, true), false);
    QCOMPARE(TNkGenelCmp::StrToBoolean(u"e"_s, u"E"_s, u"H"_s, true), true); // the default
    QCOMPARE(TNkGenelCmp::StrToBoolean(u"e"_s, u"E"_s, u"H"_s, false), false);
    QCOMPARE(TNkGenelCmp::StrToBoolean(u"X"_s, u"X"_s, u"X"_s, false), true); // the true text first
}

void TestNumbers::varToFloat_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("null") << QVariant() << 9.5;
    // This variant has a type but no value; it must count as null and not convert to 0.0.
    QTest::newRow("typed null") << QVariant(QMetaType::fromType<double>()) << 9.5;
    QTest::newRow("double") << QVariant(1.25) << 1.25;
    QTest::newRow("integer") << QVariant(3) << 3.0;
    QTest::newRow("text with point") << QVariant(u"1.5"_s) << 1.5;
    QTest::newRow("text with the locale's comma") << QVariant(u"1,5"_s) << 1.5;
    QTest::newRow("word") << QVariant(u"abc"_s) << 9.5;
}

void TestNumbers::varToFloat()
{
    QFETCH(QVariant, value);
    QFETCH(double, expected);
    // Turkish writes the decimal comma, so this locale lets "1,5" be read while "1.5" must still
    // work.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCOMPARE(TNkGenelCmp::VarToFloat(value, 9.5), expected);
    QLocale::setDefault(QLocale::c());
}

void TestNumbers::varToInteger_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("null") << QVariant() << -1;
    QTest::newRow("blank text") << QVariant(u"   "_s) << -1;
    QTest::newRow("text") << QVariant(u" 12 "_s) << 12;
    QTest::newRow("integer") << QVariant(qint64(40)) << 40;
    // Ties go to the even neighbour, 2.5 to 2 and 3.5 to 4, unlike SayiYuvarla, which takes halves
    // away from zero.
    QTest::newRow("half to even, down") << QVariant(2.5) << 2;
    QTest::newRow("half to even, up") << QVariant(3.5) << 4;
    QTest::newRow("text with a fraction") << QVariant(u"7.6"_s) << 8;
}

void TestNumbers::varToInteger()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    QCOMPARE(TNkGenelCmp::VarToInteger(value, -1), expected);
}

void TestNumbers::integersThatDoNotConvertRaise_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("word") << QVariant(u"abc"_s);
    // 3000000000 is above the int maximum of 2147483647 and must raise instead of wrapping.
    QTest::newRow("too large") << QVariant(u"3000000000"_s);
    QTest::newRow("date") << QVariant(QDate(2026, 1, 1));
}

void TestNumbers::integersThatDoNotConvertRaise()
{
    QFETCH(QVariant, value);
    // The default 0 stands in for null or blank input only; a value that is present but unusable
    // raises, where VarToFloat would return its default.
    QVERIFY_THROWS_EXCEPTION(NkError, TNkGenelCmp::VarToInteger(value, 0));
}

void TestNumbers::varToLargeint()
{
    QCOMPARE(TNkGenelCmp::VarToLargeint(QVariant(), 5), 5);
    // 2^53 + 1 is the first whole number a double cannot hold; a detour through double would
    // return 9007199254740992.
    QCOMPARE(TNkGenelCmp::VarToLargeint(u"9007199254740993"_s, 5), 9007199254740993LL);
    QCOMPARE(TNkGenelCmp::VarToLargeint(qint64(-9007199254740993LL), 5), -9007199254740993LL);
    QVERIFY_THROWS_EXCEPTION(NkError, TNkGenelCmp::VarToLargeint(u""_s, 5));
    QVERIFY_THROWS_EXCEPTION(NkError, TNkGenelCmp::VarToLargeint(u"on"_s, 5));
}

MERKAN_TEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
