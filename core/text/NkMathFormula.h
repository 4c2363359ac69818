#pragma once
#include "core/NkErrors.h"

#include <QLocale>
#include <QString>
#include <QStringView>

// Arithmetic typed into numeric cells. A small parser of its own: numbers with
// "." as decimal point, + - * / with the usual precedence, unary signs,
// parentheses and the functions Ceil, Floor, Frac, Exp, Int, Power (two
// arguments, separated by ",") and Sqrt, in any letter case. Nothing else is
// understood; typed text never reaches a script engine.
namespace NkMathFormula {

// The formula cannot be read.
class SyntaxError : public NkError
{
public:
    using NkError::NkError;
};

// The value of an expression in the form above. Raises SyntaxError when it
// cannot be read and NkError for an arithmetic failure ("Floating point division by zero",
// "Invalid floating point operation", "Floating point overflow").
double evaluate(QStringView expression);

// The expression a typed formula stands for: blanks removed, every "," made
// the locale's thousands separator (on a Turkish system "." - so a typed
// decimal comma becomes the decimal point).
QString expressionOf(const QString &formula, const QLocale &locale);

// A typed number with the locale's separators (no thousands separators).
bool readPlainNumber(const QString &formula, const QLocale &locale, double &number);

} // namespace NkMathFormula
