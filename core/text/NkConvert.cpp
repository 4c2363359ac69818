/*
 * Converts between booleans, texts and variants, with fallbacks supplied by the caller. Numbers
 * held as text go through NumberFromText, other types through QVariant's own conversion. The two
 * integer conversions share wholeNumberOf, which tries an exact integer reading, then a rounded
 * one, and checks the caller's range last.
 */
#include "core/text/NkConvert.h"

#include "core/NkErrors.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

std::optional<double> numberOf(const QVariant &value)
{
    // QVariant would read a text by C rules alone, so texts take the path that also knows the
    // locale's decimal separator.
    if (value.typeId() == QMetaType::QString)
        return NkConvert::NumberFromText(value.toString());
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Integers (and texts of integers) as they are, every digit kept.
std::optional<qint64> exactWholeOf(const QVariant &value)
{
    bool ok = false;
    qint64 whole = 0;
    switch (value.typeId()) {
    case QMetaType::QString: whole = value.toString().trimmed().toLongLong(&ok); break;
    // Leaving ok false sends floating-point values on to roundedWholeOf, so its rounding applies
    // and not QVariant's.
    case QMetaType::Double:
    case QMetaType::Float: break;
    default: whole = value.toLongLong(&ok);
    }
    return ok ? std::optional<qint64>(whole) : std::nullopt;
}

// Fractions round half to even.
std::optional<qint64> roundedWholeOf(const QVariant &value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return std::nullopt;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(*number);
    // The bounds lie just inside the range of qint64, which keeps the cast below defined. NaN
    // fails both comparisons, so the negated test rejects it too.
    if (!(rounded >= -9.2e18 && rounded <= 9.2e18))
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

qint64 wholeNumberOf(const QVariant &value, qint64 low, qint64 high)
{
    // The exact reading comes first because a double cannot hold every integer above 2^53:
    // 9007199254740993 would lose its last digit.
    std::optional<qint64> whole = exactWholeOf(value);
    if (!whole)
        whole = roundedWholeOf(value);
    if (!whole || *whole < low || *whole > high)
        throw NkError(u"'%1' is not a valid integer value"_s.arg(value.toString()));
    return *whole;
}

} // namespace

namespace NkConvert {

std::optional<double> NumberFromText(const QString &text)
{
    bool ok = false;
    // The C form wins over the locale's: "1.234" is 1.234 even where "." groups thousands. "1,5"
    // fails here and is read by the locale below.
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok)
        return number;
    const double localNumber = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(localNumber) : std::nullopt;
}

QString BooleanToStr(bool flag, const QString &trueText, const QString &falseText)
{
    return flag ? trueText : falseText;
}

int BooleanToInt(bool flag, int trueValue, int falseValue)
{
    return flag ? trueValue : falseValue;
}

bool StrToBoolean(const QString &text, const QString &trueText, const QString &falseText, bool defaultValue)
{
    if (text == trueText)
        return true;
    if (text == falseText)
        return false;
    return defaultValue;
}

double VarToFloat(const QVariant &value, double defaultValue)
{
    if (isNull(value))
        return defaultValue;
    return numberOf(value).value_or(defaultValue);
}

int VarToInteger(const QVariant &value, int defaultValue)
{
    // A variant with no text form also yields an empty string and so takes the default.
    if (isNull(value) || value.toString().trimmed().isEmpty())
        return defaultValue;
    return static_cast<int>(
        wholeNumberOf(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 VarToLargeint(const QVariant &value, qint64 defaultValue)
{
    // Blank text is not caught here, so it reaches wholeNumberOf and raises, unlike in
    // VarToInteger.
    if (isNull(value))
        return defaultValue;
    return wholeNumberOf(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

} // namespace NkConvert
