#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// The texts a value of a whole-number, number or moment column is read from
// when it comes as text. Defined once, for every writer that binds such a
// text and for the statements that bring a text column to its type, so a
// text gives the same value, or none, wherever it passes. Outer white space
// (every character QChar::isSpace reads so, as QString::trimmed drops it)
// does not count; what a text of nothing else gives is each writer's rule.
// - whole number: an optional sign and digits ("+5", "-12", "007");
// - number: an optional sign and digits with at most one decimal point
//   ("1.25", ".5", "5."), optionally an exponent of one or two digits with an
//   optional sign ("1E-7", "1.5e+05"); read from its first 20 significant
//   digits, and none unless 0 or of a size from 1E-300 to below 1E300, so no
//   text reads beyond a double whatever its length;
// - moment: yyyy-mm-dd or d.m.yyyy (a day and a month of one or two digits),
//   alone or followed by a blank (after yyyy-mm-dd also "T") and a time; a real
//   day from 1753 on, the first year SQL Server's DATETIME holds;
// - time: h:mi, h:mi:ss or h:mi:ss.f, an hour of one or two digits and a
//   fraction of one to nine digits, read to the millisecond.
// Every other text is none. The checks are patterns in what LIKE and SIMILAR
// TO read alike (a character stands for itself, [...] for one character of a
// set, a "-" in it first, [^...] for one outside it, % for any run of
// characters), matched exactly: letter case and accents count.
namespace nkValueText {

inline constexpr int FirstYear = 1753;
// A number's significant digits read; the bound of its exponent once written
// 0.d...E<n> with a first digit d above 0 (n from -299 to 300).
inline constexpr int SignificantDigits = 20;
inline constexpr int LargestExponent = 300;
inline constexpr int SmallestExponent = -299;

// The white space around a text, as QString::trimmed drops it.
const QList<char16_t> &WhiteSpace();
inline constexpr int FractionDigits = 9;

// Whole moment texts; whole time texts.
const QStringList &MomentPatterns();
const QStringList &TimePatterns();
// A moment text that begins yyyy-mm-dd, its time from the twelfth character;
// any other begins d.m.yyyy, its day and month ending at its dots, its year
// the four digits after the second dot and its time from the sixth character
// after that dot.
inline const QString IsoStart = QStringLiteral("[0-9][0-9][0-9][0-9][-]%");
// A time whose hour is one digit.
inline const QString OneDigitHour = QStringLiteral("[0-9]:%");
// A time's fraction, after the point that follows its seconds, is digits
// only; so are the digits of a whole number after its sign.
inline const QString NotDigit = QStringLiteral("%[^0-9]%");
inline const QString DigitFirst = QStringLiteral("[0-9]%");
// A sign before a number; a minus.
inline const QString Signed = QStringLiteral("[-+]%");
inline const QString Negative = QStringLiteral("[-]%");

// An exponent at the end of an unsigned number text, with the characters it takes.
struct Ending
{
    QString pattern;
    int length = 0;
};
const QList<Ending> &ExponentEndings();
// What is left without the exponent: at least one digit, nothing but digits
// and points, at most one point.
inline const QString HasDigit = QStringLiteral("%[0-9]%");
inline const QString NotMantissa = QStringLiteral("%[^0-9.]%");
inline const QString TwoPoints = QStringLiteral("%.%.%");

} // namespace nkValueText

// Whether the whole text matches the pattern, read as above.
bool nkTextMatches(const QString &text, const QString &pattern);

// The readers of the forms, each on a text without outer blanks.
bool nkWholeNumberText(const QString &text);
std::optional<double> nkNumberText(const QString &text);
std::optional<QTime> nkTimeText(const QString &text);
struct NkMomentText
{
    QDate date;
    QTime time;
};
std::optional<NkMomentText> nkMomentText(const QString &text);
