/*
 * Recognises texts as whole numbers, numbers, times and moments with a small pattern language,
 * translated into anchored regular expressions. The pattern lists are built on first use, and the
 * readers share one compiled set of them through forms(). A reader first tests the shape of the
 * text, then cuts the parts out by position, and last checks the resulting value; a text that
 * fails at any stage gives nullopt. nkMomentText hands the part behind the date to nkTimeText.
 */
#include "core/db/NkValueTexts.h"

#include <QPair>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The strings build on one another, so their order of definition matters: Year is TwoDigits twice,
// that is four digits.
const QString Digit = u"[0-9]"_s;
const QString TwoDigits = Digit + Digit;
const QString Year = TwoDigits + TwoDigits;

// One pattern as a regular expression over the whole text.
QString expressionOf(const QString &pattern)
{
    // Only % and [ are special here; any other character, an underscore included, is escaped and
    // stands for itself.
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%') {
            expression += u".*"_s;
        } else if (c == u'[') {
            // The first ] closes the set, so a set cannot contain one. Every [ in a pattern must
            // have its ], since the scan resumes from that position.
            const qsizetype end = pattern.indexOf(u']', i + 1);
            qsizetype at = i + 1;
            expression += u'[';
            if (pattern[at] == u'^')
                expression += pattern[at++];
            for (; at < end; ++at) {
                // In [0-9] the minus stays a range operator, whereas in [-+] it is the first
                // member and gets escaped.
                const QChar member = pattern[at];
                // a "-" between two members is a range; anywhere else it stands for itself
                const bool range = member == u'-' && at > i + 1 && pattern[at - 1] != u'^' && at + 1 < end;
                expression += range ? QString(member) : QRegularExpression::escape(member);
            }
            expression += u']';
            i = end;
        } else {
            expression += QRegularExpression::escape(c);
        }
    }
    return expression;
}

QRegularExpression compiled(const QStringList &patterns)
{
    QStringList expressions;
    for (const QString &pattern : patterns)
        expressions << expressionOf(pattern);
    // The group makes both anchors hold for each alternative, not just for the first and the last.
    // \z, unlike $, does not tolerate a trailing line break, and the option lets % run across line
    // breaks.
    return QRegularExpression(u"\\A(?:"_s + expressions.join(u'|') + u")\\z"_s,
                              QRegularExpression::DotMatchesEverythingOption);
}

bool matches(const QRegularExpression &expression, const QString &text)
{
    return expression.match(text).hasMatch();
}

int number(const QString &digits)
{
    return digits.toInt();
}

} // namespace

namespace nkValueText {

const QStringList &TimePatterns()
{
    static const QStringList patterns = [] {
        QStringList times;
        for (const QString &hour : {Digit, TwoDigits}) {
            const QString minutes = hour + u':' + TwoDigits;
            const QString seconds = minutes + u':' + TwoDigits;
            // The last form asks for one digit behind the point and lets anything follow, so a
            // match does not yet prove the fraction; nkTimeText checks the rest.
            times << minutes << seconds << seconds + u'.' + Digit + u'%';
        }
        return times;
    }();
    return patterns;
}

const QStringList &MomentPatterns()
{
    static const QStringList patterns = [] {
        const QString iso = Year + u"[-]"_s + TwoDigits + u"[-]"_s + TwoDigits;
        // One ISO date and four dotted ones, with one or two digits for day and month, each stand
        // alone or with the six time forms: 35 patterns. T or t as separator is allowed for the
        // ISO date only.
        QStringList dates{iso};
        for (const QString &day : {Digit, TwoDigits})
            for (const QString &month : {Digit, TwoDigits})
                dates << day + u'.' + month + u'.' + Year;
        QStringList moments;
        for (const QString &date : std::as_const(dates)) {
            moments << date;
            const QString separator = date == iso ? u"[ Tt]"_s : u" "_s;
            for (const QString &time : TimePatterns())
                moments << date + separator + time;
        }
        return moments;
    }();
    return patterns;
}

const QList<char16_t> &WhiteSpace()
{
    static const QList<char16_t> characters{0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,
                                            0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                            0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
                                            0x3000};
    return characters;
}

const QList<Ending> &ExponentEndings()
{
    // The length counts the letter, the sign and the digits: E5 is 2, E-12 is 4. The character
    // demanded before the digits makes the four patterns exclude one another, so their order does
    // not matter.
    static const QList<Ending> endings{{u"%[eE]"_s + Digit, 2},
                                       {u"%[eE]"_s + TwoDigits, 3},
                                       {u"%[eE][-+]"_s + Digit, 3},
                                       {u"%[eE][-+]"_s + TwoDigits, 4}};
    return endings;
}

} // namespace nkValueText

namespace {

// The patterns the readers use, each compiled once.
struct CompiledForms
{
    QRegularExpression moments = compiled(nkValueText::MomentPatterns());
    QRegularExpression times = compiled(nkValueText::TimePatterns());
    QRegularExpression isoStart = compiled({nkValueText::IsoStart});
    QRegularExpression oneDigitHour = compiled({nkValueText::OneDigitHour});
    QRegularExpression notDigit = compiled({nkValueText::NotDigit});
    QRegularExpression digitFirst = compiled({nkValueText::DigitFirst});
    QRegularExpression signedText = compiled({nkValueText::Signed});
    QRegularExpression negative = compiled({nkValueText::Negative});
    QRegularExpression hasDigit = compiled({nkValueText::HasDigit});
    QRegularExpression notMantissa = compiled({nkValueText::NotMantissa});
    QRegularExpression twoPoints = compiled({nkValueText::TwoPoints});
    QList<QPair<QRegularExpression, int>> endings = [] {
        QList<QPair<QRegularExpression, int>> compiledEndings;
        for (const nkValueText::Ending &ending : nkValueText::ExponentEndings())
            compiledEndings.append({compiled({ending.pattern}), ending.length});
        return compiledEndings;
    }();
};

const CompiledForms &forms()
{
    // Built at the first call and kept, so the readers pay for the compilation once.
    static const CompiledForms compiledForms;
    return compiledForms;
}

} // namespace

bool nkTextMatches(const QString &text, const QString &pattern)
{
    // The pattern is compiled anew on each call, which matters to a caller that tests many texts.
    return matches(compiled({pattern}), text);
}

bool nkWholeNumberText(const QString &text)
{
    // One sign at most is taken off. The range is not checked, so a text that passes may still be
    // too large for an integer type.
    const QString digits = matches(forms().signedText, text) ? text.mid(1) : text;
    return matches(forms().digitFirst, digits) && !matches(forms().notDigit, digits);
}

std::optional<double> nkNumberText(const QString &text)
{
    const QString unsignedText = matches(forms().signedText, text) ? text.mid(1) : text;
    int ending = 0;
    for (const auto &[expression, length] : forms().endings)
        if (matches(expression, unsignedText)) {
            ending = length;
            break;
        }
    // Without a recognised ending the whole unsigned text is the mantissa, and the tests below
    // also judge any exponent letter left in it.
    const QString mantissa = unsignedText.left(unsignedText.size() - ending);
    if (!matches(forms().hasDigit, mantissa) || matches(forms().notMantissa, mantissa)
        || matches(forms().twoPoints, mantissa))
        return std::nullopt;
    // 0.<significant digits>E<n>, the form the retype builds too
    const qsizetype point = mantissa.indexOf(u'.');
    const QString digits = QString(mantissa).remove(u'.');
    const qsizetype zeros = std::find_if(digits.cbegin(), digits.cend(), [](QChar c) { return c != u'0'; })
                            - digits.cbegin();
    // Digits beyond the limit are cut off, not rounded. The exponent is unaffected, as it comes
    // from the position of the point.
    const QString significant = digits.mid(zeros, nkValueText::SignificantDigits);
    // For 12.50E3 the point is at 2, no zeros lead and the ending adds 3, giving 0.1250E5. For
    // 0.0042 the point is at 1 and three zeros lead, giving 0.42E-2. right(ending - 1) leaves out
    // the letter but keeps the sign.
    const qsizetype exponent = (point < 0 ? mantissa.size() : point) - zeros
                               + (ending > 0 ? unsignedText.right(ending - 1).toInt() : 0);
    // A zero mantissa skips the limits, so 0E99 reads as zero; its exponent is written as 0 below.
    if (!significant.isEmpty()
        && (exponent > nkValueText::LargestExponent || exponent < nkValueText::SmallestExponent))
        return std::nullopt;
    const QString plain = (matches(forms().negative, text) ? u"-0."_s : u"0."_s)
                          + (significant.isEmpty() ? u"0"_s : significant) + u'E'
                          + QString::number(significant.isEmpty() ? 0 : exponent);
    bool read = false;
    const double value = plain.toDouble(&read);
    return read ? std::optional<double>(value) : std::nullopt;
}

std::optional<QTime> nkTimeText(const QString &text)
{
    if (!matches(forms().times, text))
        return std::nullopt;
    // The offsets below count from the end of the hour. In 9:05:30.25 the hour has length 1, the
    // minutes start at 2, the seconds at 5 and the fraction at 8.
    const qsizetype hourLength = matches(forms().oneDigitHour, text) ? 1 : 2;
    const QString fraction = text.mid(hourLength + 7);
    if (fraction.size() > nkValueText::FractionDigits || matches(forms().notDigit, fraction))
        return std::nullopt;
    const QString seconds = text.mid(hourLength + 4, 2);
    // The fraction becomes milliseconds: 25 is padded to 250, and digits after the third are
    // dropped. In 9:05 seconds and fraction are empty and count as 0.
    const QTime time(number(text.left(hourLength)), number(text.mid(hourLength + 1, 2)),
                     seconds.isEmpty() ? 0 : number(seconds), number(fraction.left(3).leftJustified(3, u'0')));
    // The patterns check digits only; an hour of 25 or a minute of 60 is turned down here.
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

std::optional<NkMomentText> nkMomentText(const QString &text)
{
    if (!matches(forms().moments, text))
        return std::nullopt;
    QDate date;
    qsizetype timeStart = 0;
    if (matches(forms().isoStart, text)) {
        date = QDate(number(text.left(4)), number(text.mid(5, 2)), number(text.mid(8, 2)));
        // Ten characters of date and one separator come before the time.
        timeStart = 11;
    } else {
        const qsizetype firstDot = text.indexOf(u'.');
        const qsizetype secondDot = text.indexOf(u'.', firstDot + 1);
        date = QDate(number(text.mid(secondDot + 1, 4)), number(text.mid(firstDot + 1, secondDot - firstDot - 1)),
                     number(text.left(firstDot)));
        // In 1.12.2020 9:05 the second dot is at 4; four digits of year and the blank put the time
        // at 10. Only the first two dots are looked up, so one before a fraction does no harm.
        timeStart = secondDot + 6;
    }
    if (!date.isValid() || date.year() < nkValueText::FirstYear)
        return std::nullopt;
    // A date alone ends before timeStart and means midnight.
    if (text.size() <= timeStart)
        return NkMomentText{date, QTime(0, 0)};
    const std::optional<QTime> time = nkTimeText(text.mid(timeStart));
    if (!time)
        return std::nullopt;
    return NkMomentText{date, *time};
}
