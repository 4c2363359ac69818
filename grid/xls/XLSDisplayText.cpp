/*
 * Turns a cell value into the text shown for it. xlsDisplayText answers empty, text and boolean
 * values at once; for the rest it looks up the pattern, classifies it and hands the number to the
 * general, date or number formatter. Number patterns are split into sections, parsed into a layout
 * and then applied to the absolute value, while date patterns are read letter by letter. Inside
 * these patterns m means month and n means minute, so platform formats and ":mm" are rewritten
 * before formatting. Separators, names and system formats come from the system locale at each
 * call.
 */
#include "grid/xls/XLSDisplayText.h"
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

enum class PatternClass { General, Text, Date, Double, Integer };

// Largest serial a date can have (9999-12-31).
constexpr double kMaxDateSerial = 2958465;

QString decimalPoint()
{
    return QLocale::system().decimalPoint();
}

// Turns a date/time format of the platform's own syntax into pattern letters.
QString patternFromLocaleFormat(const QString &format)
{
    QString pattern;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Single-quoted text becomes double-quoted, so its letters are not read as date parts.
        // Without a closing quote, the rest of the format is literal.
        if (c == u'\'') {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            pattern += u'"' + format.mid(i + 1, stop - i - 1) + u'"';
            i = stop;
        } else if (c == u'M') {
            // Month and minute swap letters here: "HH:mm" becomes "hh:nn", while "dd.MM" becomes
            // "dd.mm".
            pattern += u'm';
        } else if (c == u'm') {
            pattern += u'n';
        } else if (c == u'H') {
            pattern += u'h';
        } else if (c == u'A' || c == u'a') {
            pattern += QStringLiteral("AM/PM");
            // The marker may be one letter or two; the second is skipped so that "h:mm AP" gives
            // one AM/PM.
            if (i + 1 < format.size() && (format.at(i + 1) == u'P' || format.at(i + 1) == u'p'))
                ++i;
        } else if (c == u't') {
            // The time zone is dropped; the space it leaves at the end goes with the final trim.
            continue;
        } else {
            pattern += c;
        }
    }
    return pattern.trimmed();
}

QString currencyPattern(const QString &number)
{
    const QLocale locale = QLocale::system();
    // Quoting keeps a symbol such as "kr." literal; its dot would otherwise be parsed as the
    // decimal point.
    const QString symbol = u'"' + locale.currencySymbol() + u'"';
    // Formatting a sample amount shows on which side the locale puts the symbol; a trailing one is
    // set off by a space.
    return locale.toCurrencyString(1.0).startsWith(locale.currencySymbol()) ? symbol + number
                                                                             : number + u' ' + symbol;
}

QString systemPattern(uint16_t id)
{
    switch (id) {
    case 14:
        return xlsSystemShortDatePattern();
    case 22:
        return xlsSystemShortDatePattern() + u' '
               + patternFromLocaleFormat(QLocale::system().timeFormat(QLocale::ShortFormat));
    case 5: case 6: case 42:
        return currencyPattern(QStringLiteral("#,##0"));
    case 7: case 8: case 44:
        return currencyPattern(QStringLiteral("#,##0.00"));
    case 37: case 38: case 41:
        return QStringLiteral("#,##0");
    default:
        return QStringLiteral("#,##0.00");
    }
}

PatternClass classOf(const QString &pattern)
{
    if (pattern.isEmpty() || pattern.compare(u"general", Qt::CaseInsensitive) == 0)
        return PatternClass::General;
    if (pattern == u"@")
        return PatternClass::Text;
    // Tested ahead of the placeholder check, because its 0 would make it a number pattern.
    if (pattern.compare(u"mm:ss.0", Qt::CaseInsensitive) == 0)
        return PatternClass::Date;
    // Without a digit placeholder the pattern counts as a date, as in "yyyy-mm-dd".
    if (!pattern.contains(u'#') && !pattern.contains(u'0'))
        return PatternClass::Date;
    if (pattern.contains(u',') || pattern.contains(u'.'))
        return PatternClass::Double;
    return PatternClass::Integer;
}

QString generalNumberText(double value)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', decimalPoint());
    return text;
}

// Splits a pattern at ";" outside quotes.
QStringList sectionsOf(const QString &pattern)
{
    // Starts with one empty section, so callers can take first() even for an empty pattern.
    QStringList sections{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
        // The escaped character is copied along with its backslash, so "\;" does not split and an
        // escaped quote does not toggle quoting. Quotes and backslashes stay in the section for
        // takeLiteral to resolve.
        if (c == u'\\' && i + 1 < pattern.size())
            sections.last() += pattern.at(++i);
    }
    return sections;
}

// Reads a literal at position i (quoted text, escaped character or plain
// character), appends it to out and returns the position after it.
qsizetype takeLiteral(const QString &pattern, qsizetype i, QString &out)
{
    const QChar c = pattern.at(i);
    if (c == u'"' || c == u'\'') {
        const qsizetype end = pattern.indexOf(c, i + 1);
        // An unclosed quote takes the rest of the pattern, and the returned position is then one
        // past its size. Callers must therefore loop with "less than size", not test for equality.
        const qsizetype stop = end < 0 ? pattern.size() : end;
        out += pattern.mid(i + 1, stop - i - 1);
        return stop + 1;
    }
    if (c == u'\\' && i + 1 < pattern.size()) {
        out += pattern.at(i + 1);
        return i + 2;
    }
    out += c;
    return i + 1;
}

// What a section asks of a number. For example "$"#,##0.0# gives prefix $, thousands on, at least
// one integer digit, at least one decimal and at most two.
struct NumberLayout
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    int exponentDigits = -1; // -1: no exponent
    bool exponentSign = false;
};

bool isDigitPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

NumberLayout layoutOf(const QString &section)
{
    NumberLayout layout;
    qsizetype i = 0;
    // Literals go through takeLiteral, so a 0 or a dot inside quotes does not start the number.
    while (i < section.size() && !isDigitPlaceholder(section.at(i)) && section.at(i) != u'.')
        i = takeLiteral(section, i, layout.prefix);
    bool inDecimals = false;
    for (; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'.') {
            inDecimals = true;
        } else if (c == u',') {
            // A comma counts as grouping only before the decimal point.
            layout.thousands = layout.thousands || !inDecimals;
        } else if (isDigitPlaceholder(c)) {
            if (inDecimals) {
                ++layout.maxDecimals;
                layout.minDecimals += c == u'0' ? 1 : 0;
            } else {
                layout.minIntegerDigits += c == u'0' ? 1 : 0;
            }
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section.at(i + 1) == u'+' || section.at(i + 1) == u'-')) {
            // "E+" asks for a sign on positive exponents too, "E-" only on negative ones. In
            // "0.00E+00" the zeros after the sign set a minimum of two exponent digits.
            layout.exponentSign = section.at(i + 1) == u'+';
            i += 2;
            layout.exponentDigits = 0;
            while (i < section.size() && section.at(i) == u'0') {
                ++layout.exponentDigits;
                ++i;
            }
            break;
        } else {
            break;
        }
    }
    // Whatever ended the number, and all that follows it, is literal text.
    while (i < section.size())
        i = takeLiteral(section, i, layout.suffix);
    return layout;
}

QString groupThousands(const QString &digits)
{
    const QString separator = QLocale::system().groupSeparator();
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Separators are placed by the digits left: in 1234567 they precede the digits with 6 and
        // 3 remaining, giving 1,234,567. The test on i keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits.at(i);
    }
    return grouped;
}

QString formatMagnitude(const NumberLayout &layout, double magnitude)
{
    int exponent = 0;
    // Zero keeps exponent 0, as its logarithm is not finite. Otherwise 12345 under "0.00E+00" gets
    // exponent 4 and mantissa 1.2345, and ends as 1.23E+04.
    if (layout.exponentDigits >= 0 && magnitude != 0) {
        exponent = int(std::floor(std::log10(magnitude)));
        magnitude /= std::pow(10.0, exponent);
    }
    QString fixed = QString::number(magnitude, 'f', layout.maxDecimals);
    // Rounding can push the mantissa to ten: 9.999 with two decimals prints as 10.00, so the
    // exponent goes up by one and the mantissa becomes 1.00.
    if (layout.exponentDigits >= 0 && fixed.startsWith(u"10")) {
        ++exponent;
        fixed = QString::number(magnitude / 10, 'f', layout.maxDecimals);
    }
    QString integerPart = fixed.section(u'.', 0, 0);
    QString decimals = fixed.section(u'.', 1);
    // The number was printed with the maximum of decimals; zeros beyond the minimum go. Under
    // "0.0#", 2.50 becomes 2.5 and 2.00 becomes 2.0.
    while (decimals.size() > layout.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    // With no 0 before the point a lone zero is not shown, so 0.5 under "#.##" starts with the
    // decimal point.
    if (integerPart == u"0" && layout.minIntegerDigits == 0)
        integerPart.clear();
    while (integerPart.size() < layout.minIntegerDigits)
        integerPart.prepend(u'0');
    // Grouping follows the zero padding, so padded zeros are grouped as well.
    QString text = layout.thousands ? groupThousands(integerPart) : integerPart;
    if (!decimals.isEmpty())
        text += decimalPoint() + decimals;
    if (layout.exponentDigits >= 0) {
        QString digits = QString::number(std::abs(exponent)).rightJustified(layout.exponentDigits, u'0');
        const QString sign = exponent < 0 ? QStringLiteral("-") : layout.exponentSign ? QStringLiteral("+") : QString();
        text += u'E' + sign + digits;
    }
    return text;
}

} // namespace

QString xlsSystemShortDatePattern()
{
    return patternFromLocaleFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
}

QString xlsDisplayPattern(const TFormatStrings &formats, qsizetype formatIndex)
{
    const TXLSFormatString &entry = formats.Item(formatIndex);
    // Built-in formats with no pattern of their own depend on the system locale and are built on
    // demand.
    if (TFormatStrings::isBuiltIn(formatIndex) && entry.pattern.isEmpty())
        return systemPattern(entry.id);
    return entry.pattern;
}

QString xlsFormatNumber(const QString &pattern, double value)
{
    const QStringList sections = sectionsOf(pattern);
    QString section = sections.first();
    bool sign = value < 0;
    // A second section carries its own mark for negatives, so the automatic minus is turned off:
    // -5 under "0;(0)" shows as (5). If that section is missing or empty, the first one is used
    // with a minus.
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        sign = false;
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    const NumberLayout layout = layoutOf(section);
    QString text = formatMagnitude(layout, std::abs(value));
    // Checked on the rounded text, so -0.4 under "0" shows as 0 and not as -0.
    const bool showsNonZero = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (sign && showsNonZero)
        text.prepend(u'-');
    return layout.prefix + text + layout.suffix;
}

QString xlsFormatDateTime(const QString &pattern, const QDateTime &value)
{
    const QLocale locale = QLocale::system();
    // Looked up over the whole pattern first, because the marker usually stands after the hour it
    // affects.
    const bool twelveHour = pattern.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive)
                            || pattern.contains(QStringLiteral("A/P"), Qt::CaseInsensitive);
    const QDate date = value.date();
    const QTime time = value.time();
    auto number = [](int n, qsizetype width) { return QString::number(n).rightJustified(width >= 2 ? 2 : 1, u'0'); };
    QString text;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i).toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == c)
            ++run;
        // Both markers are matched before single letters; otherwise the M in AM/PM would print the
        // month.
        if (pattern.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            text += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            text += time.hour() < 12 ? u'A' : u'P';
            i += 3;
            continue;
        }
        if (c == u'y') {
            // One or two letters give a two-digit year, so 2005 shows as 05; longer runs give the
            // full year.
            text += run <= 2 ? number(date.year() % 100, 2) : QString::number(date.year());
        } else if (c == u'm') {
            text += run <= 2   ? number(date.month(), run)
                    : run == 3 ? locale.monthName(date.month(), QLocale::ShortFormat)
                               : locale.monthName(date.month(), QLocale::LongFormat);
        } else if (c == u'n') {
            text += number(time.minute(), run);
        } else if (c == u'd') {
            text += run <= 2   ? number(date.day(), run)
                    : run == 3 ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                               : locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (c == u'h') {
            // Maps 0 to 12, 12 to 12 and 13 to 1.
            const int hour = twelveHour ? (time.hour() + 11) % 12 + 1 : time.hour();
            text += number(hour, run);
        } else if (c == u's') {
            text += number(time.second(), run);
        } else if (c == u'[' || c == u']') {
            run = 1;
        } else {
            // Takes a single literal, not the run, and moves i itself, so the step at the end of
            // the loop must be skipped.
            i = takeLiteral(pattern, i, text);
            continue;
        }
        i += run;
    }
    return text;
}

QString xlsDisplayText(const TCellValue &value, const TFormatStrings &formats, qsizetype formatIndex)
{
    switch (value.kind()) {
    case TCellValue::Kind::Empty:
    case TCellValue::Kind::Null:
        return {};
    case TCellValue::Kind::String:
        return value.string();
    case TCellValue::Kind::Boolean:
        return value.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        break;
    }
    QString pattern = xlsDisplayPattern(formats, formatIndex);
    // A leading "[$...]" block is cut off before classification, so its characters cannot affect
    // the class. If the bracket never closes, the pattern becomes empty, which counts as General.
    if (pattern.startsWith(u"[$")) {
        const qsizetype close = pattern.indexOf(u']');
        pattern = close < 0 ? QString() : pattern.mid(close + 1);
    }
    PatternClass patternClass = classOf(pattern);
    // A date-time under a number, text or general format is shown as a short date instead of its
    // serial.
    if (value.kind() == TCellValue::Kind::DateTime && patternClass != PatternClass::Date) {
        pattern = xlsSystemShortDatePattern();
        patternClass = PatternClass::Date;
    }
    const double number = value.number();
    if (patternClass == PatternClass::Date) {
        // Numbers too large for a date, in either direction, are shown as plain numbers.
        if (std::abs(number) > kMaxDateSerial)
            return generalNumberText(number);
        QString section = sectionsOf(pattern).first();
        // After a colon mm means minutes: "hh:mm" becomes "hh:nn", while the month in "dd.mm.yyyy"
        // is untouched.
        section.replace(QStringLiteral(":mm"), QStringLiteral(":nn"), Qt::CaseInsensitive);
        return xlsFormatDateTime(section, TCellValue::dateTimeOf(number));
    }
    if (patternClass == PatternClass::General || patternClass == PatternClass::Text)
        return generalNumberText(number);
    return xlsFormatNumber(pattern, number);
}
