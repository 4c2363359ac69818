/*
 * Does exact decimal arithmetic on 64-bit unit counts. Intermediate results are held in 128 bits
 * and brought back through a range check, so a value that does not fit yields nullopt instead of
 * wrapping. Doubles take the route through text, and narrowing a scale rounds half away from zero.
 */
#include "core/db/NkDecimal.h"

#include <QLocale>

#include <array>
#include <limits>

namespace {

using Wide = __int128;

// Entry i is 10 to the power i; the last one, 10^18, still fits into 64 bits.
constexpr std::array<qint64, NkDecimal::MaxScale + 1> powersOfTen = [] {
    std::array<qint64, NkDecimal::MaxScale + 1> powers{1};
    for (size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

constexpr Wide smallest = std::numeric_limits<qint64>::min();
constexpr Wide largest = std::numeric_limits<qint64>::max();

std::optional<NkDecimal> fitting(Wide units, int scale)
{
    if (units < smallest || units > largest)
        return std::nullopt;
    return NkDecimal(qint64(units), scale);
}

// Half away from zero, as the server rounds.
Wide divideRounded(Wide value, qint64 divisor)
{
    // Division truncates toward zero and the remainder takes the sign of the value. For -25 by 10
    // that gives -2 and -5; twice 5 reaches 10, so the result becomes -3.
    Wide quotient = value / divisor;
    const Wide remainder = value % divisor;
    if ((remainder < 0 ? -remainder : remainder) * 2 >= divisor)
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

// Runs during static initialisation, so that QVariant can convert an NkDecimal by the time the
// program uses one.
const bool converters = [] {
    QMetaType::registerConverter<NkDecimal, double>(&NkDecimal::toDouble);
    QMetaType::registerConverter<NkDecimal, qlonglong>([](const NkDecimal &d) { return qlonglong(d.toInteger()); });
    QMetaType::registerConverter<NkDecimal, int>([](const NkDecimal &d) { return int(d.toInteger()); });
    QMetaType::registerConverter<NkDecimal, QString>([](const NkDecimal &d) { return d.toString(); });
    return true;
}();

} // namespace

std::optional<NkDecimal> NkDecimal::fromText(QStringView text, int scale)
{
    if (scale < 0 || scale > MaxScale)
        return std::nullopt;
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++at;
    Wide units = 0;
    int decimals = 0;
    int firstDropped = 0;
    bool point = false;
    bool digits = false;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        digits = true;
        // Only the first digit beyond the scale decides the rounding. "1.25" at scale 1 gives 12
        // units and a stored 6, which is above 5, so the result is 13 units. Later digits are
        // still checked to be digits.
        if (point && decimals == scale) {
            if (firstDropped == 0)
                firstDropped = c - u'0' + 1; // one more, so that a dropped 0 counts as seen
            continue;
        }
        units = units * 10 + (c - u'0');
        decimals += point ? 1 : 0;
        // One above the largest value is let through because the smallest negative number has that
        // magnitude; fitting rejects it when positive. Stopping here also keeps the 128-bit value
        // from overflowing.
        if (units > largest + 1)
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    // Fills up missing decimals: "1.5" at scale 3 has 15 units so far and becomes 1500.
    units *= powersOfTen[size_t(scale - decimals)];
    if (firstDropped > 5)
        ++units;
    return fitting(negative ? -units : units, scale);
}

std::optional<NkDecimal> NkDecimal::fromDouble(double value, int scale)
{
    if (!qIsFinite(value))
        return std::nullopt;
    // Rounding works on the digits a user would see: 1.005 at scale 2 becomes 1.01, although the
    // binary value lies slightly below 1.005.
    return fromText(QString::number(value, 'f', QLocale::FloatingPointShortest), scale);
}

std::optional<NkDecimal> NkDecimal::fromInteger(qint64 value, int scale)
{
    return NkDecimal(value, 0).rescaled(scale);
}

std::optional<NkDecimal> NkDecimal::rescaled(int scale) const
{
    if (scale < 0 || scale > MaxScale)
        return std::nullopt;
    // Widening is exact but may not fit. Narrowing below rounds: 1.250 taken to scale 1 becomes
    // 1.3.
    if (scale >= m_scale)
        return fitting(Wide(m_units) * powersOfTen[size_t(scale - m_scale)], scale);
    return fitting(divideRounded(m_units, powersOfTen[size_t(m_scale - scale)]), scale);
}

double NkDecimal::toDouble() const
{
    return double(m_units) / double(powersOfTen[size_t(m_scale)]);
}

qint64 NkDecimal::toInteger() const
{
    return qint64(divideRounded(m_units, powersOfTen[size_t(m_scale)]));
}

QString NkDecimal::toString() const
{
    // Negated in 128 bits, since the smallest 64-bit value has no positive counterpart.
    const Wide magnitude = m_units < 0 ? -Wide(m_units) : Wide(m_units);
    // The padding guarantees a digit before the point: 5 units at scale 2 become "005" and then
    // "0.05".
    QString digits = QString::number(quint64(magnitude)).rightJustified(m_scale + 1, u'0');
    if (m_scale > 0)
        digits.insert(digits.size() - m_scale, u'.');
    return m_units < 0 ? u'-' + digits : digits;
}

QString NkDecimal::toString(const QLocale &locale) const
{
    QString text = toString();
    // The point is found by counting from the end: in "-12.50" it is at 6 - 2 - 1 = 3.
    if (m_scale > 0)
        text.replace(text.size() - m_scale - 1, 1, locale.decimalPoint());
    if (m_units < 0)
        text.replace(0, 1, locale.negativeSign());
    return text;
}

int compare(const NkDecimal &a, const NkDecimal &b)
{
    // Both sides are brought to the largest scale, so 1.5 equals 1.50. The product of a 64-bit
    // count and 10^18 still fits into 128 bits.
    const Wide x = Wide(a.m_units) * powersOfTen[size_t(NkDecimal::MaxScale - a.m_scale)];
    const Wide y = Wide(b.m_units) * powersOfTen[size_t(NkDecimal::MaxScale - b.m_scale)];
    return x < y ? -1 : (x > y ? 1 : 0);
}
