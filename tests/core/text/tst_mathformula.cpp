/*
 * Checks the evaluator behind typed formulas at two levels. NkMathFormula::evaluate is called
 * directly for values, syntax errors and arithmetic failures. TNkGenelCmp::ExecuteMathScript is
 * then checked for what it adds: reading numbers by the locale, removing blanks, and showing a
 * message and returning a default when the formula cannot be read. Those tests install scripted
 * dialogs before the call, so that a message is recorded and can be counted. They also change the
 * default locale, which is put back after each test.
 */
#include "core/NkErrors.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkMathFormula.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMathFormula : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void expressions_data();
    void expressions();
    void syntaxErrors_data();
    void syntaxErrors();
    void arithmeticFailures_data();
    void arithmeticFailures();
    void executeMathScript_data();
    void executeMathScript();
    void unreadableFormulaShowsTheMessageAndGivesTheDefault();
    void arithmeticFailureReachesTheCaller();
};

// Qt calls this after each test function and each data row, also when one fails, so a Turkish or
// English locale does not reach the next one.
void TestMathFormula::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TestMathFormula::expressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("value");
    QTest::newRow("real division") << u"10/4"_s << 2.5;
    QTest::newRow("parentheses") << u"2*(3+1)"_s << 8.0;
    // Multiplication and division come first: 2 + 12 - 2 is 12.
    QTest::newRow("precedence") << u"2+3*4-6/3"_s << 12.0;
    QTest::newRow("left to right") << u"8-3-2"_s << 3.0;
    QTest::newRow("unary signs") << u"-3*-2+(+1)"_s << 7.0;
    QTest::newRow("decimals") << u"1.25*4"_s << 5.0;
    // Adds up 4 + 2 - 2 - 2 + 0.75. The negative arguments tell the functions apart: Floor(-1.5)
    // goes down to -2, while Int(-2.7) cuts towards zero and also gives -2.
    QTest::newRow("functions") << u"Sqrt(16)+Ceil(1.2)+Floor(-1.5)+Int(-2.7)+Frac(2.75)"_s << 2.75;
    QTest::newRow("any letter case") << u"SQRT(9)*power(2,3)*EXP(0)"_s << 24.0;
    QTest::newRow("nested calls") << u"Power(Sqrt(4),Int(3.9))"_s << 8.0;
    QTest::newRow("deep but fair nesting") << QString(100, u'(') + u"1"_s + QString(100, u')') << 1.0;
}

void TestMathFormula::expressions()
{
    QFETCH(QString, expression);
    QFETCH(double, value);
    QCOMPARE(NkMathFormula::evaluate(expression), value);
}

void TestMathFormula::syntaxErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("empty") << QString();
    QTest::newRow("dangling operator") << u"2+"_s;
    QTest::newRow("open parenthesis") << u"(1"_s;
    QTest::newRow("extra parenthesis") << u"1)"_s;
    QTest::newRow("unknown function") << u"system(1)"_s;
    QTest::newRow("name without call") << u"Sqrt"_s;
    QTest::newRow("two points") << u"2.3.4"_s;
    QTest::newRow("point without digits") << u"1."_s;
    QTest::newRow("too many arguments") << u"Sqrt(1,2)"_s;
    QTest::newRow("too few arguments") << u"Power(2)"_s;
    // Only the signs for the operations are accepted; a word such as div is not an operator here.
    QTest::newRow("pascal operators") << u"7div2"_s;
    QTest::newRow("exponent form") << u"1e5"_s;
    QTest::newRow("quote") << u"1+'a'"_s;
    QTest::newRow("statement separator") << u"1);Halt;(1"_s;
    // A hundred brackets are accepted above, but a hundred thousand must end in a SyntaxError and
    // not in a stack overflow that would take the process down.
    QTest::newRow("nesting beyond reason") << QString(100000, u'(') + u"1"_s + QString(100000, u')');
}

void TestMathFormula::syntaxErrors()
{
    QFETCH(QString, expression);
    QVERIFY_THROWS_EXCEPTION(NkMathFormula::SyntaxError, NkMathFormula::evaluate(expression));
}

void TestMathFormula::arithmeticFailures_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    QTest::newRow("division by zero") << u"1/(2-2)"_s << u"Floating point division by zero"_s;
    // Zero by zero has a message of its own, apart from the division of another number by zero.
    QTest::newRow("zero by zero") << u"0/0"_s << u"Invalid floating point operation"_s;
    QTest::newRow("root of a negative") << u"Sqrt(-1)"_s << u"Invalid floating point operation"_s;
    QTest::newRow("overflow") << u"Exp(100000)"_s << u"Floating point overflow"_s;
    QTest::newRow("exp beyond a double") << u"Exp(1000)"_s << u"Floating point overflow"_s;
    QTest::newRow("power beyond a double") << u"Power(10,400)"_s << u"Floating point overflow"_s;
    // Both factors fit into a double, whose largest value is about 1.8E308; only their product
    // does not. The check has to cover operators as well as functions.
    QTest::newRow("product beyond a double") << u"Power(10,300)*Power(10,300)"_s << u"Floating point overflow"_s;
    // Three thousand million is an ordinary double but more than a 32-bit signed integer holds,
    // and Ceil reports that as an invalid operation.
    QTest::newRow("ceil beyond an integer") << u"Ceil(3000000000)"_s << u"Invalid floating point operation"_s;
}

void TestMathFormula::arithmeticFailures()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);
    try {
        NkMathFormula::evaluate(expression);
        QFAIL("no error");
    } catch (const NkMathFormula::SyntaxError &) {
        QFAIL("reported as a syntax error");
    } catch (const NkError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestMathFormula::executeMathScript_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("value");
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("integers become reals") << turkish << u"10/4"_s << 2.5;
    QTest::newRow("parentheses") << turkish << u"2*(3+1)"_s << 8.0;
    // A text that is a number in the current locale is taken as it is. Inside a longer formula the
    // Turkish comma is changed to a point, so 2,5 * 2 is worked out as 2.5*2.
    QTest::newRow("plain number, locale comma") << turkish << u"1,5"_s << 1.5;
    QTest::newRow("point is read by the formula") << turkish << u"1.5"_s << 1.5;
    QTest::newRow("typed comma becomes the point") << turkish << u"2,5 * 2"_s << 5.0;
    // Blanks go even from between digits, so this is read as 12+1.
    QTest::newRow("blanks removed") << turkish << u" 1 2 + 1 "_s << 13.0;
    QTest::newRow("english comma separates arguments") << english << u"Power(2, 3)"_s << 8.0;
    QTest::newRow("english plain number") << english << u"1.5"_s << 1.5;
}

void TestMathFormula::executeMathScript()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, formula);
    QFETCH(double, value);
    auto dialogs = ScriptedDialogs::install();
    QLocale::setDefault(locale);
    QCOMPARE(TNkGenelCmp::ExecuteMathScript(formula, 0), value);
    // A formula that can be read must not bring up a message.
    QVERIFY(dialogs->shown().isEmpty());
}

void TestMathFormula::unreadableFormulaShowsTheMessageAndGivesTheDefault()
{
    auto dialogs = ScriptedDialogs::install();
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The default 7 comes back because kelime is no formula. The next call ends the same way,
    // since Power(2.3) has one argument where two are needed, and each call adds one message.
    QCOMPARE(TNkGenelCmp::ExecuteMathScript(u"kelime"_s, 7), 7.0);
    // On a Turkish system the comma of Power(2,3) becomes a decimal point.
    QCOMPARE(TNkGenelCmp::ExecuteMathScript(u"Power(2,3)"_s, 1), 1.0);
    QCOMPARE(dialogs->texts(), QStringList({u"Hatalı işlem girişi."_s, u"Hatalı işlem girişi."_s}));
}

// Unlike a formula that cannot be read, a division by zero is raised to the caller: no message is
// shown and the default 1 is not returned.
void TestMathFormula::arithmeticFailureReachesTheCaller()
{
    auto dialogs = ScriptedDialogs::install();
    QVERIFY_THROWS_EXCEPTION(NkError, TNkGenelCmp::ExecuteMathScript(u"5/0"_s, 1));
    QVERIFY(dialogs->shown().isEmpty());
}

MERKAN_TEST_GUILESS_MAIN(TestMathFormula)
#include "tst_mathformula.moc"
