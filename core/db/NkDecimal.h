#pragma once
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

class QLocale;

// An exact decimal: a 64-bit integer count of units of 10^-scale, as NUMERIC
// and DECIMAL columns hold them. QVariant converts it to double, integers and
// (C form) text.
class NkDecimal
{
public:
    static constexpr int MaxScale = 18;

    NkDecimal() = default;
    NkDecimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }

    // "[-]digits[.digits]"; digits beyond the scale round half away from zero.
    // Empty when the text is no such number or the value does not fit.
    static std::optional<NkDecimal> fromText(QStringView text, int scale);
    // The double's shortest exact text, rounded to the scale.
    static std::optional<NkDecimal> fromDouble(double value, int scale);
    static std::optional<NkDecimal> fromInteger(qint64 value, int scale);
    std::optional<NkDecimal> rescaled(int scale) const;

    double toDouble() const;
    // Rounded half away from zero.
    qint64 toInteger() const;
    // C form with every digit of the scale: "-12.50".
    QString toString() const;
    // The same with the locale's decimal point and minus sign, never grouped.
    QString toString(const QLocale &locale) const;

    // Compares values, whatever the scales.
    friend int compare(const NkDecimal &a, const NkDecimal &b);
    friend bool operator==(const NkDecimal &a, const NkDecimal &b) { return compare(a, b) == 0; }

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

// Kept inside QVariant without an allocation of its own.
Q_DECLARE_TYPEINFO(NkDecimal, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(NkDecimal)
