/*
 * Writes, as text, the SQL expression that turns a kept text into a moment, a small integer or a
 * number; nothing here runs a statement. nkRetypedValueSql picks momentValue, wholeValue or
 * numberValue by the first type word, and overText wraps the result in a subselect that supplies
 * the trimmed text as W.X. EngineWords keeps the spelling of the two engines apart, so the value
 * functions are written once for both. Their casts stand inside CASE branches behind the pattern
 * checks, and a CASE in which no branch holds gives NULL.
 */
#include "dblife/RetypeConversion.h"

#include "core/db/NkValueTexts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The few functions the conversion uses, in each engine's words.
class EngineWords
{
public:
    EngineWords(TDatabaseType engine, QString exactCollation)
        : m_sqlServer(engine == dbtSQLServer), m_exactCollation(std::move(exactCollation))
    {
    }

    QString trim(const QString &text) const
    {
        return (m_sqlServer ? u"LTRIM(RTRIM(%1))"_s : u"TRIM(%1)"_s).arg(text);
    }
    // The text without the outer white space of the list: each of its
    // characters counted as a blank where the blanks are measured.
    QString whiteSpaceTrimmed(const QString &text, const QList<char16_t> &whiteSpace) const
    {
        // The collation sits on the innermost text, so the REPLACEs built around it compare
        // characters exactly.
        QString blanks = m_sqlServer ? u"%1 COLLATE %2"_s.arg(text, m_exactCollation) : text;
        for (const char16_t character : whiteSpace)
            if (character != u' ')
                blanks = u"REPLACE(%1, %2, ' ')"_s.arg(blanks, literal(character));
        // LEN ignores trailing blanks, hence the appended 'x'. Two blanks, "ab" and one blank: 6 -
        // 4 + 1 starts the cut at 3, and LEN of the left-trimmed text gives 2 characters. The cut
        // is made from the text itself, so white space inside it stays as it was.
        if (m_sqlServer)
            return u"SUBSTRING(%1, LEN(%2 + 'x') - LEN(LTRIM(%2) + 'x') + 1, LEN(LTRIM(%2)))"_s.arg(text, blanks);
        // CHAR_LENGTH counts trailing blanks, so no 'x' is needed: for the same five characters 5
        // - 3 + 1 gives place 3, and the fully trimmed text gives the length 2.
        return u"SUBSTRING(%1 FROM CHAR_LENGTH(%2) - CHAR_LENGTH(TRIM(LEADING FROM %2)) + 1 FOR CHAR_LENGTH(TRIM(%2)))"_s
            .arg(text, blanks);
    }
    // The value of `expression` over the text `text` gives as X, the text worked out once per row.
    QString overText(const QString &expression, const QString &text) const
    {
        // Firebird's SELECT needs a FROM, and RDB$DATABASE has exactly one row.
        return (m_sqlServer ? u"(SELECT %1 FROM (SELECT %2 AS X) W)"_s
                            : u"(SELECT %1 FROM (SELECT %2 AS X FROM RDB$DATABASE) W)"_s)
            .arg(expression, text);
    }
    // The text from `from` to its end.
    QString rest(const QString &text, const QString &from) const
    {
        // SQL Server's SUBSTRING wants a length; the whole text's length is enough from any start,
        // since the cut ends with the text.
        return m_sqlServer ? u"SUBSTRING(%1, %2, LEN(%1))"_s.arg(text, from) : u"SUBSTRING(%1 FROM %2)"_s.arg(text, from);
    }
    QString withoutLeadingZeros(const QString &digits) const
    {
        // SQL Server's way round: zeros become blanks, the leading ones are trimmed and the others
        // turned back, so 0070 gives 70. It holds only for texts without blanks of their own.
        return m_sqlServer ? u"REPLACE(LTRIM(REPLACE(%1, '0', ' ')), ' ', '0')"_s.arg(digits)
                           : u"TRIM(LEADING '0' FROM %1)"_s.arg(digits);
    }
    QString integerText(const QString &number) const
    {
        // Twelve characters hold any INTEGER, which needs at most a sign and ten digits.
        return u"CAST(%1 AS VARCHAR(12))"_s.arg(number);
    }
    QString matches(const QString &text, const QString &pattern, bool negated = false) const
    {
        // The five values go in with one arg call, so a % inside the pattern is not taken for a
        // place marker. The pattern stands between quotes as it is and must hold no quote itself.
        return u"%1 COLLATE %2 %3%4 '%5'"_s.arg(text, m_exactCollation, negated ? u"NOT "_s : QString(),
                                                m_sqlServer ? u"LIKE"_s : u"SIMILAR TO"_s, pattern);
    }
    QString part(const QString &text, const QString &from, const QString &count) const
    {
        return (m_sqlServer ? u"SUBSTRING(%1, %2, %3)"_s : u"SUBSTRING(%1 FROM %2 FOR %3)"_s).arg(text, from, count);
    }
    QString length(const QString &text) const
    {
        return (m_sqlServer ? u"LEN(%1)"_s : u"CHAR_LENGTH(%1)"_s).arg(text);
    }
    QString joined(const QString &first, const QString &second) const
    {
        return u"%1 %2 %3"_s.arg(first, m_sqlServer ? u"+"_s : u"||"_s, second);
    }
    // Where `character` stands in the text from `from` on, 0 when nowhere.
    QString position(const QString &character, const QString &text, const QString &from) const
    {
        return (m_sqlServer ? u"CHARINDEX('%1', %2, %3)"_s : u"POSITION('%1', %2, %3)"_s).arg(character, text, from);
    }
    QString dayOfMonth(const QString &moment) const
    {
        return (m_sqlServer ? u"DAY(%1)"_s : u"EXTRACT(DAY FROM %1)"_s).arg(moment);
    }
    QString firstDayOf1900() const
    {
        // Zero is SQL Server's 1900-01-01 at midnight, reached without a date text that the
        // session's date format could read differently.
        return m_sqlServer ? u"CAST(0 AS DATETIME)"_s : u"TIMESTAMP '1900-01-01 00:00:00'"_s;
    }
    // DATETIME rounds .998 and .999 up to the next second, past 9999-12-31 23:59:59
    QString milliseconds(const QString &count) const
    {
        return m_sqlServer ? u"CASE WHEN %1 > 997 THEN 997 ELSE %1 END"_s.arg(count) : count;
    }

private:
    // One character in the statement's ASCII: by its code, a UTF-8 one's bytes on Firebird.
    QString literal(char16_t character) const
    {
        if (m_sqlServer)
            return u"NCHAR(%1)"_s.arg(int(character));
        if (character < 0x80)
            return u"ASCII_CHAR(%1)"_s.arg(int(character));
        // A no-break space, U+00A0, becomes _UTF8 x'C2A0' here and NCHAR(160) on SQL Server.
        return u"_UTF8 x'%1'"_s.arg(QString::fromLatin1(QString(QChar(character)).toUtf8().toHex().toUpper()));
    }

    bool m_sqlServer;
    QString m_exactCollation;
};

QString integer(const QString &text)
{
    return u"CAST(%1 AS INTEGER)"_s.arg(text);
}

QString added(const QString &unit, const QString &amount, const QString &moment)
{
    return u"DATEADD(%1, %2, %3)"_s.arg(unit, amount, moment);
}

// The brackets keep the ORs together when the caller adds an AND. At least one pattern is needed,
// as empty brackets are no condition.
QString anyOf(const EngineWords &sql, const QString &text, const QStringList &patterns)
{
    QStringList conditions;
    for (const QString &pattern : patterns)
        conditions << sql.matches(text, pattern);
    return u'(' + conditions.join(u" OR "_s) + u')';
}

QString sum(const QString &first, const QString &second)
{
    return u"%1 + %2"_s.arg(first, second);
}

// Finds the parts by position, for year-first texts at fixed places and for dotted ones from the
// two dots. "5.3.2024 7:05" has its dots at 2 and 4: the day is 1 character from 1, the month 4 -
// 2 - 1 = 1 character from 3, the year 4 from 5, and the time starts at 4 + 6 = 10.
QString momentValue(const EngineWords &sql, const QString &text)
{
    const QString iso = sql.matches(text, nkValueText::IsoStart);
    const QString firstDot = sql.position(u"."_s, text, u"1"_s);
    const QString secondDot = sql.position(u"."_s, text, sum(firstDot, u"1"_s));
    const auto datePart = [&](const QString &isoFrom, const QString &isoCount, const QString &from,
                              const QString &count) {
        return integer(u"CASE WHEN %1 THEN %2 ELSE %3 END"_s.arg(iso, sql.part(text, isoFrom, isoCount),
                                                                sql.part(text, from, count)));
    };
    const QString year = datePart(u"1"_s, u"4"_s, sum(secondDot, u"1"_s), u"4"_s);
    const QString month = datePart(u"6"_s, u"2"_s, sum(firstDot, u"1"_s), u"%1 - %2 - 1"_s.arg(secondDot, firstDot));
    const QString day = datePart(u"9"_s, u"2"_s, u"1"_s, u"%1 - 1"_s.arg(firstDot));
    // A year-first date fills ten places and a separator the eleventh, so its time starts at 12.
    const QString timeStart = u"CASE WHEN %1 THEN 12 ELSE %2 END"_s.arg(iso, sum(secondDot, u"6"_s));
    // the parts a text leaves out read as zeros from this tail
    const QString padded = sql.joined(text, u"'000000000000000'"_s);
    // The hour has one digit when a colon follows it at once. A date without a time finds a
    // padding zero there and reads "00".
    const QString hourLength = u"CASE WHEN %1 = ':' THEN 1 ELSE 2 END"_s.arg(
        sql.part(padded, sum(timeStart, u"1"_s), u"1"_s));
    const QString hourEnd = sum(timeStart, hourLength);
    // Offsets count from the place after the hour: the colon is at 0, minutes at 1, seconds at 4,
    // the fraction at 7. In "5.3.2024 7:05" that place is 11, so the minutes are read from 12 and
    // the seconds from 15, already in the padding.
    const auto timePart = [&](const QString &after, const QString &count) {
        return integer(sql.part(padded, sum(hourEnd, after), count));
    };
    const QString hour = integer(sql.part(padded, timeStart, hourLength));
    const QString minute = timePart(u"1"_s, u"2"_s);
    const QString second = timePart(u"4"_s, u"2"_s);
    const QString fractionStart = sum(hourEnd, u"7"_s);
    // Checks the unpadded text: what follows the seconds must be digits, and the last allowed
    // digit stands at the hour's end + 6 + FractionDigits. A text without a fraction gives an
    // empty part here.
    const QString fraction = u"%1 AND %2 <= %3"_s.arg(
        sql.matches(sql.part(text, fractionStart, u"100"_s), nkValueText::NotDigit, true), sql.length(text),
        sum(hourEnd, QString::number(6 + nkValueText::FractionDigits)));
    // Counts months from January 1900, then days. 5 March 2024 is 124 * 12 + 3 - 1 = 1490 months
    // and 4 days on. A day the month does not have rolls over, 31 April to 1 May, and the
    // comparison of the resulting day with the written one then yields NULL.
    const QString dayStart =
        added(u"DAY"_s, day + u" - 1"_s,
              added(u"MONTH"_s, u"(%1 - 1900) * 12 + %2 - 1"_s.arg(year, month), sql.firstDayOf1900()));
    // The time is added as one count of seconds, 7:05 being 25500, and the milliseconds after it.
    const QString moment = added(
        u"MILLISECOND"_s, sql.milliseconds(timePart(u"7"_s, u"3"_s)),
        added(u"SECOND"_s, u"%1 * 3600 + %2 * 60 + %3"_s.arg(hour, minute, second), dayStart));
    // each step only where the one before holds: SQL Server raises on a day past the month's end
    return u"CASE WHEN %1 AND %2 THEN CASE WHEN %3 >= %4 AND %5 BETWEEN 1 AND 12 AND %6 BETWEEN 1 AND 31 AND %7 <= 23 "
           "AND %8 <= 59 AND %9 <= 59 THEN CASE WHEN %10 = %6 THEN %11 END END END"_s.arg(
               anyOf(sql, text, nkValueText::MomentPatterns()), fraction, year,
               QString::number(nkValueText::FirstYear), month, day, hour, minute, second, sql.dayOfMonth(dayStart),
               moment);
}

// The text without a leading sign.
QString unsignedText(const EngineWords &sql, const QString &text)
{
    return u"CASE WHEN %1 THEN %2 ELSE %3 END"_s.arg(sql.matches(text, nkValueText::Signed), sql.rest(text, u"2"_s),
                                                     text);
}

// Firebird gives a choice between literals the longest one's length, in blanks.
QString choice(const EngineWords &sql, const QString &condition, const QString &then, const QString &otherwise)
{
    return sql.trim(u"CASE WHEN %1 THEN %2 ELSE %3 END"_s.arg(condition, then, otherwise));
}

// A minus sign or nothing, to stand before digits; without the trim in choice, Firebird would put
// a blank there for the positive case.
QString negative(const EngineWords &sql, const QString &text)
{
    return choice(sql, sql.matches(text, nkValueText::Negative), u"'-'"_s, u"''"_s);
}

// A whole number of any length, NULL outside the SMALLINT range. The range is tested on an
// INTEGER, so 40000 casts without an error and then gives NULL.
QString wholeValue(const EngineWords &sql, const QString &text)
{
    const QString digits = unsignedText(sql, text);
    const QString form = u"%1 AND %2"_s.arg(sql.matches(digits, nkValueText::DigitFirst),
                                           sql.matches(digits, nkValueText::NotDigit, true));
    // zeros before the last nine digits leave the number as it is
    const QString length = sql.length(digits);
    // Nine digits always fit an INTEGER. "000000000012" has three characters before its last nine,
    // all zeros, and reads as 000000012; "1000000000" has a 1 there and gives NULL. The length
    // test must come first, because a short text would give SUBSTRING a negative length.
    const QString lastNine = u"CASE WHEN %1 <= 9 THEN %2 WHEN %3 THEN %4 END"_s.arg(
        length, digits,
        sql.matches(sql.part(digits, u"1"_s, length + u" - 9"_s), u"%[^0]%"_s, true),
        sql.part(digits, length + u" - 8"_s, u"9"_s));
    const QString value = integer(sql.joined(negative(sql, text), lastNine));
    return u"CASE WHEN %1 THEN CASE WHEN %2 BETWEEN -32768 AND 32767 THEN %2 END END"_s.arg(form, value);
}

// Splits the text into sign, mantissa and exponent and rebuilds it in one normal form, so the
// length of the original text never reaches the cast.
QString numberValue(const EngineWords &sql, const QString &text, const QString &type)
{
    const QString digits = unsignedText(sql, text);
    QStringList endings;
    // The first matching ending decides, so the order of ExponentEndings counts.
    for (const nkValueText::Ending &ending : nkValueText::ExponentEndings())
        endings << u"WHEN %1 THEN %2"_s.arg(sql.matches(digits, ending.pattern)).arg(ending.length);
    const QString ending = u"CASE %1 ELSE 0 END"_s.arg(endings.join(u' '));
    const QString mantissa = sql.part(digits, u"1"_s, u"%1 - %2"_s.arg(sql.length(digits), ending));
    const QString form = u"%1 AND %2 AND %3"_s.arg(sql.matches(mantissa, nkValueText::HasDigit),
                                                  sql.matches(mantissa, nkValueText::NotMantissa, true),
                                                  sql.matches(mantissa, nkValueText::TwoPoints, true));
    // 0.<significant digits>E<n> as the writers read it: a short text the
    // server casts whatever the text's length, within a double's range
    const QString point = sql.position(u"."_s, mantissa, u"1"_s);
    const QString allDigits = u"REPLACE(%1, '.', '')"_s.arg(mantissa);
    const QString significant = sql.withoutLeadingZeros(allDigits);
    // Skips the ending's first character and reads up to three more: in "1.5E-3", with an ending
    // of 3, the exponent starts at 6 - 3 + 2 = 5 and is -3. The CASE keeps a number without an
    // ending away from the cast.
    const QString exponent = u"CASE WHEN %1 > 0 THEN CAST(%2 AS INTEGER) ELSE 0 END"_s.arg(
        ending, sql.part(digits, u"%1 - %2 + 2"_s.arg(sql.length(digits), ending), u"3"_s));
    // Digits before the point, less the leading zeros dropped, plus the exponent. "0012.50E3"
    // gives 4 - (6 - 4) + 3 = 5, so 0.1250E5; "0.005" gives 1 - (4 - 1) + 0 = -2, so 0.5E-2.
    const QString scale = u"CASE WHEN %1 = 0 THEN %2 ELSE %1 - 1 END - (%3 - %4) + %5"_s.arg(
        point, sql.length(mantissa), sql.length(allDigits), sql.length(significant), exponent);
    // Digits past SignificantDigits are cut, but the scale was counted on all of them, so the size
    // of the number stays.
    const QString plain = sql.joined(
        sql.joined(negative(sql, text), u"'0.'"_s),
        sql.joined(sql.part(significant, u"1"_s, QString::number(nkValueText::SignificantDigits)),
                   sql.joined(u"'E'"_s, sql.integerText(scale))));
    // A mantissa of zeros alone has no significant digit and is cast from a plain zero, whatever
    // its exponent. A scale outside the two bounds gives NULL instead of an overflow in the cast.
    return u"CASE WHEN %1 THEN CASE WHEN %2 = '' THEN CAST(%3 AS %4) WHEN %5 BETWEEN %6 AND %7 THEN CAST(%8 AS %4) "
           "END END"_s.arg(form, significant, sql.joined(negative(sql, text), u"'0'"_s), type, scale,
                           QString::number(nkValueText::SmallestExponent),
                           QString::number(nkValueText::LargestExponent), plain);
}

} // namespace

QString nkTrimmedSql(const QString &keptColumn, TDatabaseType engine, const QString &exactCollation,
                     const QList<char16_t> &whiteSpace)
{
    return EngineWords(engine, exactCollation).whiteSpaceTrimmed(keptColumn, whiteSpace);
}

QString nkRetypedValueSql(const NkRetypedColumn &column, const QString &keptColumn, TDatabaseType engine,
                          const QString &exactCollation, const QList<char16_t> &whiteSpace)
{
    const EngineWords sql(engine, exactCollation);
    // The names overText gives its subselect and column; the two must agree.
    const QString text = u"W.X"_s;
    const QString kind = column.type.value(0);
    const QString value = kind == u"stamp"      ? momentValue(sql, text)
                          : kind == u"smallint" ? wholeValue(sql, text)
                                                : numberValue(sql, text, nkColumnTypeText(column.type, engine));
    return sql.overText(value, sql.whiteSpaceTrimmed(keptColumn, whiteSpace));
}
