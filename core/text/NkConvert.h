#pragma once
#include <QString>
#include <QVariant>
#include <optional>

// Conversions with defaults.
namespace NkConvert {

// A number written with "." or with the locale's decimal separator.
std::optional<double> NumberFromText(const QString &text);

QString BooleanToStr(bool flag, const QString &trueText, const QString &falseText);
int BooleanToInt(bool flag, int trueValue, int falseValue);
// True for the true text, else false for the false text, else the default
// (exact comparisons, the true text first).
bool StrToBoolean(const QString &text, const QString &trueText, const QString &falseText, bool defaultValue);
// The default when the variant is null or not a number; never raises.
double VarToFloat(const QVariant &value, double defaultValue);
// The default when the variant is null or blank text; raises NkError for a
// value that is not a number. Fractions round to the nearest (half to even).
int VarToInteger(const QVariant &value, int defaultValue);
// The default when the variant is null; raises NkError for a value that is
// not a number.
qint64 VarToLargeint(const QVariant &value, qint64 defaultValue);

} // namespace NkConvert
