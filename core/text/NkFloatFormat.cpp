/*
 * Writes a number by a format text in three stages: sectionsOf cuts the format, layoutOf turns one
 * section into counts and literal texts, and written puts the rounded digits into that layout.
 * Which section applies depends on the sign and on whether the digits come out as zero after
 * rounding, so nkFormatFloat may write a second time with another section. Rounding works on
 * decimal digits as text, not on the binary value.
 */
#include "core/text/NkFloatFormat.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Sections split at ";" outside quotes.
QStringList sectionsOf(const QString &format)
{
    // Starting with one empty section means the list is never empty, so nkFormatFloat may read
    // section 0 without a check.
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        // The quote marks stay in the section, because layoutOf needs them to tell literal text
        // from placeholders.
        sections.last() += c;
    }
    return sections;
}

// One parsed section. Literal text goes to the prefix until the first placeholder or point sets
// hasDigits, and to the suffix from then on.
struct Layout
{
    QString prefix;
    QString suffix;
    // The least number of integer digits; shorter numbers are padded with zeros on the left.
    int integerZeros = 0;
    int decimalZeros = 0;
    int decimalHashes = 0;
    bool grouping = false;
    bool hasDigits = false;
};

Layout layoutOf(const QString &section)
{
    Layout layout;
    bool afterPoint = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (layout.hasDigits ? layout.suffix : layout.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            // Once suffix text has begun the number is closed, and further digit placeholders are
            // dropped.
            if (!layout.suffix.isEmpty())
                continue;
            layout.hasDigits = true;
            if (afterPoint)
                ++(c == u'0' ? layout.decimalZeros : layout.decimalHashes);
            else if (c == u'0')
                ++layout.integerZeros;
        } else if (c == u'.' && !afterPoint && layout.suffix.isEmpty()) {
            afterPoint = true;
            layout.hasDigits = true;
        } else if (c == u',' && !afterPoint && layout.suffix.isEmpty()) {
            layout.grouping = true;
        } else {
            (layout.hasDigits ? layout.suffix : layout.prefix) += c;
        }
    }
    return layout;
}

// The magnitude rounded half away from zero at `decimals` places, from its
// fifteen significant digits (so 2.675 gives 2.68, as the written number says).
// Returns the integer digits and the decimal digits.
std::pair<QString, QString> roundedDigits(double magnitude, int decimals)
{
    // One digit before the point and 14 after it make fifteen. 2.675 becomes "267500000000000"
    // with exponent 0; at two places "267" is kept and the next digit, 5, raises it to "268".
    const QString scientific = QString::number(magnitude, 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(e).remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    // digits d0 d1 ... with the point after position exponent + 1.
    int pointAt = exponent + 1;
    // A number below 0.1 needs its leading zeros written out: 0.00123 has exponent -3, so two
    // zeros go in front and the point moves to the start.
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, u'0'));
        pointAt = 0;
    }
    // Padding guarantees one digit beyond the kept ones, which decides the rounding below.
    if (digits.size() < pointAt + decimals + 1)
        digits.append(QString(pointAt + decimals + 1 - digits.size(), u'0'));
    QString kept = digits.left(pointAt + decimals);
    if (digits.at(pointAt + decimals) >= u'5') {
        // The carry runs left through nines. If it passes the first digit, a new 1 goes in front
        // and the point moves right: 9.99 at one place keeps "99", which becomes "100", read as
        // 10.0.
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept.at(i) == u'9'; --i)
            kept[i] = u'0';
        if (i >= 0)
            kept[i] = QChar(kept.at(i).unicode() + 1);
        else {
            kept.prepend(u'1');
            ++pointAt;
        }
    }
    QString integer = kept.left(pointAt);
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    // A zero integer part is returned empty, so that "#.##" writes 0.5 without a leading zero;
    // integerZeros puts zeros back where the format asks for them.
    if (integer == u"0"_s)
        integer.clear();
    return {integer, kept.mid(pointAt)};
}

QString generalForm(double value, QChar decimalSeparator)
{
    QString text = QString::number(value, 'g', 15);
    return text.replace(u'.', decimalSeparator);
}

QString written(const Layout &layout, double magnitude, QChar decimalSeparator, QChar thousandSeparator, bool &zero)
{
    auto [integer, decimals] = roundedDigits(magnitude, layout.decimalZeros + layout.decimalHashes);
    // Only the places marked "#" may lose trailing zeros: 1.5 in "0.0##" has decimals "500", cut
    // to "5".
    while (decimals.size() > layout.decimalZeros && decimals.endsWith(u'0'))
        decimals.chop(1);
    // This must be judged before the padding below, which fills an empty integer part. It looks at
    // the rounded digits, so 0.004 in "0.00" counts as zero.
    zero = integer.isEmpty() && decimals.count(u'0') == decimals.size();
    if (integer.size() < layout.integerZeros)
        integer.prepend(QString(layout.integerZeros - integer.size(), u'0'));
    // Separators go in from the right, so the positions still to come stay correct: "1234567"
    // becomes "1234.567", then "1.234.567".
    if (layout.grouping)
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, thousandSeparator);
    QString text = layout.prefix + integer;
    if (!decimals.isEmpty())
        text += decimalSeparator + decimals;
    return text + layout.suffix;
}

} // namespace

QString nkFormatFloat(const QString &format, double value, QChar decimalSeparator, QChar thousandSeparator)
{
    // NaN and infinities have no digits for roundedDigits to work on, so they take the general
    // form.
    if (format.isEmpty() || !std::isfinite(value))
        return generalForm(value, decimalSeparator);
    const QStringList sections = sectionsOf(format);
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    bool zero = false;
    // An empty second section, as in "0.00;;-", counts as absent, and the number gets a plain
    // minus sign instead.
    const bool ownNegative = negative && sections.size() > 1 && !sections.at(1).isEmpty();
    const Layout main = layoutOf(ownNegative ? sections.at(1) : sections.at(0));
    QString text = written(main, magnitude, decimalSeparator, thousandSeparator, zero);
    if (zero && sections.size() > 2 && !sections.at(2).isEmpty())
        return written(layoutOf(sections.at(2)), 0, decimalSeparator, thousandSeparator, zero);
    // A small negative number that rounds to zero is written again with the positive section:
    // -0.001 in ",0.00;-,0.00" gives "0,00" without a minus.
    if (zero && ownNegative)
        return written(layoutOf(sections.at(0)), 0, decimalSeparator, thousandSeparator, zero);
    if (negative && !ownNegative && !zero)
        text.prepend(u'-');
    return text;
}
