/*
 * Evaluates typed arithmetic by recursive descent, computing each value while it parses, with no
 * syntax tree in between. Parser moves one position, m_pos, through the text: expression calls
 * term, term calls factor, and factor reads a number, a sign, a bracket or a function call, going
 * back to expression for what is nested. Failures leave by exception. The parser does not skip
 * blanks, so text that may hold them has to pass through expressionOf before evaluate.
 */
#include "core/text/NkMathFormula.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Deeper nesting is not a formula anyone types; it must not exhaust the stack.
constexpr int MaxNesting = 200;

[[noreturn]] void arithmeticFailure(const char *what)
{
    throw NkError(QString::fromLatin1(what));
}

// Operators, literals and function calls pass their results through here, so NaN or infinity
// raises where it first appears and does not travel on through the formula.
long double checked(long double value)
{
    if (std::isnan(value))
        arithmeticFailure("Invalid floating point operation");
    if (std::isinf(value))
        arithmeticFailure("Floating point overflow");
    return value;
}

// Ceil and Floor give a 32-bit integer.
long double integerResult(long double value)
{
    // The test runs after rounding: Ceil(2147483647.5) gives 2147483648 and raises.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        arithmeticFailure("Invalid floating point operation");
    return value;
}

// One callable function. apply indexes its arguments without a check and relies on call() having
// compared their number with arity.
struct Function
{
    const char *name;
    int arity;
    long double (*apply)(const std::vector<long double> &);
};

// Names must be in lower case here, since call() lowers the typed name before comparing.
const Function Functions[] = {
    {"ceil", 1, [](const std::vector<long double> &a) { return integerResult(std::ceil(a[0])); }},
    {"floor", 1, [](const std::vector<long double> &a) { return integerResult(std::floor(a[0])); }},
    {"frac", 1, [](const std::vector<long double> &a) { return a[0] - std::trunc(a[0]); }},
    {"exp", 1, [](const std::vector<long double> &a) { return std::exp(a[0]); }},
    {"int", 1, [](const std::vector<long double> &a) { return std::trunc(a[0]); }},
    {"power", 2, [](const std::vector<long double> &a) { return std::pow(a[0], a[1]); }},
    {"sqrt", 1, [](const std::vector<long double> &a) { return std::sqrt(a[0]); }},
};

// Recursive descent over:
//   expression := term { ("+" | "-") term }
//   term       := factor { ("*" | "/") factor }
//   factor     := ("+" | "-") factor | number | "(" expression ")" | name "(" arguments ")"
class Parser
{
public:
    // Only a view is kept, so the text must outlive the parser.
    explicit Parser(QStringView text) : m_text(text) {}

    long double parseAll()
    {
        const long double value = expression();
        // Whatever the grammar did not consume is an error: "2)" stops at position 2, and so does
        // "1 + 2" because of its blank.
        if (m_pos != m_text.size())
            syntaxError();
        return value;
    }

private:
    long double expression()
    {
        long double value = term();
        // Looping instead of recursing on the right makes equal operators group from the left:
        // 8-3-2 is 3, not 7. term() does the same, so 8/4/2 is 1.
        while (peek() == u'+' || peek() == u'-') {
            const QChar op = m_text[m_pos++];
            const long double right = term();
            value = checked(op == u'+' ? value + right : value - right);
        }
        return value;
    }

    long double term()
    {
        long double value = factor();
        while (peek() == u'*' || peek() == u'/') {
            const QChar op = m_text[m_pos++];
            const long double right = factor();
            if (op == u'*') {
                value = checked(value * right);
                continue;
            }
            // A zero divisor is caught before dividing, because checked() would report the
            // resulting infinity as an overflow. 0/0 gets the message for an invalid operation,
            // 1/0 the one for division by zero.
            if (right == 0)
                arithmeticFailure(value == 0 ? "Invalid floating point operation" : "Floating point division by zero");
            value = checked(value / right);
        }
        return value;
    }

    long double factor()
    {
        // Signs, brackets and function arguments all recurse through factor(), so counting here
        // bounds every kind of nesting. A number may stand inside 199 brackets; with 200 it would
        // be the 201st level and is refused.
        const NestingGuard guard(*this);
        const QChar c = peek();
        if (c == u'+' || c == u'-') {
            ++m_pos;
            // Recursing into factor() lets signs repeat and bind tighter than the operators: "--2"
            // is 2 and "2*-3" is -6.
            const long double value = factor();
            return c == u'-' ? -value : value;
        }
        // isDigit() also accepts digits of other scripts, but skipDigits() takes only 0 to 9, so
        // such a digit leaves an empty slice and ends as a syntax error.
        if (c.isDigit())
            return number();
        if (c == u'(') {
            ++m_pos;
            const long double value = expression();
            expect(u')');
            return value;
        }
        if (isLetter(c))
            return call();
        syntaxError();
    }

    long double number()
    {
        const qsizetype start = m_pos;
        skipDigits();
        if (peek() == u'.') {
            ++m_pos;
            // A point needs a digit after it, so "2." is refused. ".5" is refused earlier, as
            // factor() accepts no leading point.
            if (!peek().isDigit())
                syntaxError();
            skipDigits();
        }
        bool ok = false;
        const long double value = m_text.sliced(start, m_pos - start).toDouble(&ok);
        if (!ok)
            syntaxError();
        return checked(value);
    }

    long double call()
    {
        const qsizetype start = m_pos;
        while (isLetter(peek()))
            ++m_pos;
        const QString name = m_text.sliced(start, m_pos - start).toString().toLower();
        const Function *function = nullptr;
        for (const Function &candidate : Functions)
            if (name == QLatin1StringView(candidate.name))
                function = &candidate;
        if (!function)
            syntaxError();
        expect(u'(');
        // At least one argument is required: in "Sqrt()" the closing bracket cannot start an
        // expression, so it fails here.
        std::vector<long double> arguments{expression()};
        while (peek() == u',') {
            ++m_pos;
            arguments.push_back(expression());
        }
        expect(u')');
        // The count is compared after the closing bracket, so the reported position is the one
        // following the call.
        if (static_cast<int>(arguments.size()) != function->arity)
            syntaxError();
        // Here Sqrt(-1), which yields NaN, becomes an invalid operation, and an infinite Exp or
        // Power becomes an overflow.
        return checked(function->apply(arguments));
    }

    // Holds one nesting level for as long as a factor() call runs. The destructor gives it back on
    // normal return and when an exception passes through.
    struct NestingGuard
    {
        explicit NestingGuard(Parser &parser) : parser(parser)
        {
            if (++parser.m_depth > MaxNesting)
                parser.syntaxError();
        }
        ~NestingGuard() { --parser.m_depth; }
        Parser &parser;
    };

    static bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
    // At the end of the text this gives a null character, which matches no operator, digit, letter
    // or bracket, so the loops stop without bounds checks of their own.
    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }
    void skipDigits()
    {
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9')
            ++m_pos;
    }
    void expect(QChar c)
    {
        if (peek() != c)
            syntaxError();
        ++m_pos;
    }
    [[noreturn]] void syntaxError() const
    {
        throw NkMathFormula::SyntaxError(u"The formula \"%1\" cannot be read at position %2"_s.arg(m_text).arg(m_pos + 1));
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

namespace NkMathFormula {

double evaluate(QStringView expression)
{
    // Work runs in long double; a result beyond double's range overflows here.
    const double result = static_cast<double>(Parser(expression).parseAll());
    return static_cast<double>(checked(result));
}

// With a Turkish locale "1 250,5" becomes "1250.5". Where the thousands separator is itself a
// comma, commas stay, and so do those between the arguments of Power.
QString expressionOf(const QString &formula, const QLocale &locale)
{
    QString expression;
    for (const QChar c : formula)
        if (!c.isSpace())
            expression += c == u',' ? locale.groupSeparator() : QString(c);
    return expression;
}

bool readPlainNumber(const QString &formula, const QLocale &locale, double &number)
{
    QLocale strict = locale;
    // Without this option a Turkish locale would read "1.234" as 1234; with it the text is refused
    // as a plain number.
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = strict.toDouble(formula, &ok);
    // On failure the caller's number keeps its old value.
    if (ok && std::isfinite(value))
        number = value;
    return ok && std::isfinite(value);
}

} // namespace NkMathFormula
