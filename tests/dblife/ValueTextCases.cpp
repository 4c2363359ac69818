/*
 * Supplies one shared table of texts with the outcome expected in a moment, double or
 * small-integer column, the SQL that loads those texts into a Firebird table, and the check of
 * what came back. A case is known by its 1-based place: `valueTextSource` writes that as the row's
 * BLKODU, so a row read later leads back to its case. The converted value is meant to be read
 * through the expression from `storedTextSql` and judged by `storedAsCase`, so the expected texts
 * follow Firebird's own formatting.
 */
#include "tests/dblife/ValueTextCases.h"

using namespace Qt::StringLiterals;

namespace {

// The same three names go into the cases and into the CREATE TABLE, so a case's column always
// exists in the source table.
const QString Stamp = u"VADESI"_s;
const QString Rate = u"DOVIZ_ALIS"_s;
const QString Flag = u"DOVIZ_HES_ISLE"_s;

// `lastPlace` keeps its default of false, so `storedAsCase` demands the same text character for
// character.
ValueTextCase value(const char *name, const QString &column, const QString &text, const QString &stored)
{
    return {QString::fromUtf8(name), column, text, ValueTextCase::Value, stored};
}

// Leaves `stored` empty, since no converted value is expected from such a text.
ValueTextCase none(const char *name, const QString &column, const QString &text)
{
    return {QString::fromUtf8(name), column, text, ValueTextCase::None, {}};
}

// Applies to the double column alone and sets `lastPlace`. For example, 1234567890.123456789012345
// is expected as 1234567890.123457, but a neighbouring last digit is accepted too.
ValueTextCase rounded(const char *name, const QString &text, const QString &stored)
{
    return {QString::fromUtf8(name), Rate, text, ValueTextCase::Value, stored, true};
}

// Builds the texts that probe length and magnitude limits. The longest case, "below 1E-300", has 2
// + 300 + 1 = 303 characters; a longer one must still fit `ValueTextWidth`, 400, or its INSERT
// would fail.
QString zeros(int count)
{
    return QString(count, u'0');
}

// Lies above the control characters, so `valueTextSource` leaves it inside the quoted literal
// instead of writing it as a code.
const QChar NoBreakSpace(0xA0);

} // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. It uses the column names above, so it must not be called from another file's static
// initialisation, which may run before they exist. Inserting a case renumbers those after it, and
// with them the BLKODU values and the numbers passed in `only`.
const QList<ValueTextCase> &valueTextCases()
{
    // Many cases come in pairs around a limit. A moment takes nine fraction digits, keeping
    // milliseconds (.123456789 gives .1230), but not ten. A rate of 1E-300 is a value while 9E-301
    // is none, and 9E298 is a value while 1E300 is none. A flag of 32767 fits while 32768 is
    // OutOfRange, which differs from None: the text is a whole number, only too big. Expected
    // doubles show 16 significant digits, so 1.2345678901234567 becomes 1.234567890123457, and
    // 1e-7 keeps an exponent while 1.5E+05 is written out as 150000.0000000000.
    static const QList<ValueTextCase> cases{
        // moments: what a bound date-time became, ISO 8601 with or without "T", d.m.yyyy
        value("moment as the server wrote it", Stamp, u"2024-03-05 14:30:15.2500"_s, u"2024-03-05 14:30:15.2500"_s),
        value("ISO with T", Stamp, u"2024-03-05T14:30:15"_s, u"2024-03-05 14:30:15.0000"_s),
        value("ISO with t and minutes", Stamp, u"2024-03-05t14:30"_s, u"2024-03-05 14:30:00.0000"_s),
        value("ISO with milliseconds", Stamp, u"2024-03-05T14:30:15.125"_s, u"2024-03-05 14:30:15.1250"_s),
        value("nine-digit fraction", Stamp, u"2024-03-05 14:30:15.123456789"_s, u"2024-03-05 14:30:15.1230"_s),
        value("one-digit fraction", Stamp, u"2024-03-05 14:30:15.5"_s, u"2024-03-05 14:30:15.5000"_s),
        value("ISO day", Stamp, u"2024-03-05"_s, u"2024-03-05 00:00:00.0000"_s),
        value("ISO with a one-digit hour", Stamp, u"2024-03-05 9:05"_s, u"2024-03-05 09:05:00.0000"_s),
        value("day first", Stamp, u"05.03.2024"_s, u"2024-03-05 00:00:00.0000"_s),
        value("one-digit day and month", Stamp, u"5.3.2024"_s, u"2024-03-05 00:00:00.0000"_s),
        value("one-digit day, one-digit hour", Stamp, u"5.03.2024 9:05"_s, u"2024-03-05 09:05:00.0000"_s),
        value("outer blanks", Stamp, u" 05.03.2024 14:30 "_s, u"2024-03-05 14:30:00.0000"_s),
        value("day first with seconds and a fraction", Stamp, u"15.11.2024 23:59:59.999"_s,
              u"2024-11-15 23:59:59.9990"_s),
        value("leap day", Stamp, u"29.02.2024"_s, u"2024-02-29 00:00:00.0000"_s),
        value("first year", Stamp, u"1753-01-01"_s, u"1753-01-01 00:00:00.0000"_s),
        value("last day", Stamp, u"31.12.9999 23:59:59"_s, u"9999-12-31 23:59:59.0000"_s),
        none("no leap day", Stamp, u"29.02.2023"_s),
        none("before the first year", Stamp, u"1752-12-31"_s),
        none("ten-digit fraction", Stamp, u"2024-03-05 14:30:15.1234567890"_s),
        none("fraction with a letter", Stamp, u"2024-03-05 14:30:15.5x"_s),
        none("day and month only", Stamp, u"5.3"_s),
        none("month first", Stamp, u"03/05/2024"_s),
        none("two-digit year", Stamp, u"05.03.24"_s),
        none("no such day", Stamp, u"31.02.2024"_s),
        none("a word", Stamp, u"yarın"_s),
        none("now", Stamp, u"now"_s),
        none("hour 24", Stamp, u"2024-03-05 24:00"_s),
        none("minute 60", Stamp, u"2024-03-05 14:60"_s),
        none("ISO without zeros", Stamp, u"2024-3-5"_s),
        none("day first with T", Stamp, u"05.03.2024T14:30"_s),
        none("a zone", Stamp, u"2024-03-05T14:30:15+03:00"_s),
        none("month named", Stamp, u"5.Mar.2024"_s),
        // white space around a text: every kind the writers drop, as much as they drop
        value("tab before a day", Stamp, u"\t2024-03-05"_s, u"2024-03-05 00:00:00.0000"_s),
        value("carriage return after a moment", Stamp, u"2024-03-05 14:30\r"_s, u"2024-03-05 14:30:00.0000"_s),
        value("line ends and blanks around a moment", Stamp, u" \r\n05.03.2024 14:30 \f\v"_s,
              u"2024-03-05 14:30:00.0000"_s),
        none("tab inside a moment", Stamp, u"2024-03-05\t14:30"_s),
        {u"tab alone"_s, Stamp, u"\t"_s, ValueTextCase::Blank, {}},
        {u"blank moment"_s, Stamp, u"  "_s, ValueTextCase::Blank, {}},
        // rates: numbers, as a bound double or a program's number text wrote them
        value("rate", Rate, u"38.1234"_s, u"38.12340000000000"_s),
        value("rate as the server wrote it", Rate, u"38.12340000000000"_s, u"38.12340000000000"_s),
        value("server's exponent", Rate, u"1.000000000000000e-05"_s, u"1.000000000000000e-05"_s),
        value("negative", Rate, u"-1.5"_s, u"-1.500000000000000"_s),
        value("plus", Rate, u"+1.5"_s, u"1.500000000000000"_s),
        value("no whole part", Rate, u".5"_s, u"0.5000000000000000"_s),
        value("no fraction after the point", Rate, u"5."_s, u"5.000000000000000"_s),
        value("whole", Rate, u"5"_s, u"5.000000000000000"_s),
        value("short exponent", Rate, u"1e-7"_s, u"1.000000000000000e-07"_s),
        value("capital short exponent", Rate, u"1E-7"_s, u"1.000000000000000e-07"_s),
        value("exponent with plus", Rate, u"1.5E+05"_s, u"150000.0000000000"_s),
        value("exponent without a sign", Rate, u"1E20"_s, u"1.000000000000000e+20"_s),
        value("seventeen digits", Rate, u"1.2345678901234567"_s, u"1.234567890123457"_s),
        value("tab before a rate", Rate, u"\t5"_s, u"5.000000000000000"_s),
        value("no-break space before a rate", Rate, QString(NoBreakSpace) + u"5"_s, u"5.000000000000000"_s),
        value("no-break spaces around a rate", Rate, QString(NoBreakSpace) + u"-1.5"_s + NoBreakSpace,
              u"-1.500000000000000"_s),
        // any length: read from the first significant digits, never cut, never raising
        rounded("one and 47 zeros", u"1"_s + zeros(47), u"1.000000000000000e+47"_s),
        rounded("a fraction of 50 characters", u"-0."_s + zeros(45) + u"25"_s, u"-2.500000000000000e-46"_s),
        rounded("twenty-five digits", u"1234567890.123456789012345"_s, u"1234567890.123457"_s),
        value("zeros before a rate", Rate, zeros(120) + u"1.5"_s, u"1.500000000000000"_s),
        value("zeros after a rate", Rate, u"1.5"_s + zeros(120), u"1.500000000000000"_s),
        value("many zeros", Rate, u"+"_s + zeros(80) + u"."_s + zeros(80), u"0.000000000000000"_s),
        rounded("just below 1E300", u"9"_s + zeros(298) + u".5"_s, u"9.000000000000000e+298"_s),
        rounded("1E-300", u"0."_s + zeros(299) + u"1"_s, u"1.000000000000000e-300"_s),
        none("1E300", Rate, u"1"_s + zeros(300)),
        none("below 1E-300", Rate, u"0."_s + zeros(300) + u"9"_s),
        none("long with a letter", Rate, zeros(100) + u"x"_s),
        none("comma", Rate, u"1,5"_s),
        none("two points", Rate, u"1.2.3"_s),
        none("point alone", Rate, u"."_s),
        none("exponent alone", Rate, u"e5"_s),
        none("three-digit exponent", Rate, u"1e100"_s),
        none("beyond a double", Rate, u"1e999"_s),
        none("infinity", Rate, u"inf"_s),
        none("not a number", Rate, u"nan"_s),
        none("accented exponent", Rate, u"1é5"_s),
        none("two signs", Rate, u"+-1"_s),
        none("digit groups", Rate, u"1 000"_s),
        none("hexadecimal", Rate, u"0x10"_s),
        {u"blank rate"_s, Rate, u""_s, ValueTextCase::Blank, {}},
        // flags: whole numbers within a small integer
        value("flag", Flag, u"1"_s, u"1"_s),
        value("zero flag", Flag, u"0"_s, u"0"_s),
        value("flag in blanks", Flag, u" 2 "_s, u"2"_s),
        value("negative flag", Flag, u"-1"_s, u"-1"_s),
        value("flag with plus", Flag, u"+5"_s, u"5"_s),
        value("leading zeros", Flag, u"007"_s, u"7"_s),
        value("many leading zeros", Flag, u"0000000000005"_s, u"5"_s),
        value("largest", Flag, u"32767"_s, u"32767"_s),
        value("smallest", Flag, u"-32768"_s, u"-32768"_s),
        value("line end after a flag", Flag, u"5\r\n"_s, u"5"_s),
        value("line feed before a flag", Flag, u"\n5"_s, u"5"_s),
        value("no-break space before a flag", Flag, QString(NoBreakSpace) + u"5"_s, u"5"_s),
        value("plus, 100 zeros and 7", Flag, u"+"_s + zeros(100) + u"7"_s, u"7"_s),
        value("minus, 300 zeros and 7", Flag, u"-"_s + zeros(300) + u"7"_s, u"-7"_s),
        none("plus, 100 zeros and x", Flag, u"+"_s + zeros(100) + u"x"_s),
        none("flag with a fraction", Flag, u"1.6"_s),
        none("half", Flag, u"2.5"_s),
        none("whole with a point", Flag, u"1.0"_s),
        none("flag as a word", Flag, u"evet"_s),
        none("minus alone", Flag, u"-"_s),
        none("plus alone", Flag, u"+"_s),
        none("flag with an exponent", Flag, u"1e2"_s),
        none("superscript two", Flag, u"²"_s),
        {u"one past the largest"_s, Flag, u"32768"_s, ValueTextCase::OutOfRange, {}},
        {u"too large"_s, Flag, u"40000"_s, ValueTextCase::OutOfRange, {}},
        {u"too small"_s, Flag, u"-40000"_s, ValueTextCase::OutOfRange, {}},
        {u"beyond 64 bits"_s, Flag, u"99999999999999999999"_s, ValueTextCase::OutOfRange, {}},
        {u"beyond 1E300"_s, Flag, u"+1"_s + zeros(300), ValueTextCase::OutOfRange, {}},
        {u"blank flag"_s, Flag, u" "_s, ValueTextCase::Blank, {}},
    };
    return cases;
}

const QStringList &valueTextColumns()
{
    // The CREATE TABLE in `valueTextSource` names its columns separately, so a further column has
    // to be added in both places.
    static const QStringList columns{Stamp, Rate, Flag};
    return columns;
}

// The column name goes into the SQL unquoted, so it must be a plain identifier such as those of
// `valueTextColumns`.
QString storedTextSql(const QString &column)
{
    // The cast comes first because the marker is text and could not stand in for a timestamp or a
    // number. Forty characters leave room to spare: the longest expected text, a moment, takes 24.
    return u"COALESCE(CAST(%1 AS VARCHAR(40)), '<null>')"_s.arg(column);
}

// The CREATE TABLE comes first, so the statements must run in the order returned. They carry no
// closing semicolon.
QStringList valueTextSource(const QList<int> &only)
{
    // All four markers are filled by one call, with %4 giving each text column its width. The
    // columns name no character set, so the collation has to be one that fits the database's
    // default.
    QStringList statements{u"CREATE TABLE CARIHR (BLKODU BIGINT NOT NULL PRIMARY KEY, %1 VARCHAR(%4) COLLATE "
                           "PXW_TURK_CI_AI, %2 VARCHAR(%4) COLLATE PXW_TURK_CI_AI, %3 VARCHAR(%4) COLLATE "
                           "PXW_TURK_CI_AI)"_s.arg(Stamp, Rate, Flag, QString::number(ValueTextWidth))};
    const QList<ValueTextCase> &cases = valueTextCases();
    for (int i = 0; i < cases.size(); ++i) {
        // `only` holds places counted from 1, not list indexes, and an empty list selects every
        // case. Skipped cases leave gaps in the numbering: with `only` of {3}, the single row
        // still has BLKODU 3.
        if (!only.isEmpty() && !only.contains(i + 1))
            continue;
        // characters below the blank go in by their codes
        QStringList parts;
        // Collects printable characters until a control character or the end of the text closes
        // the literal.
        QString run;
        for (const QChar c : cases[i].text) {
            if (c.unicode() >= 0x20) {
                // A quote is doubled so that it stays part of the SQL literal instead of ending
                // it.
                run += c == u'\'' ? u"''"_s : QString(c);
                continue;
            }
            // Closes the literal so far, even an empty one, and adds the control character as a
            // call of its own. The pieces are concatenated by the server, so line ends and tabs
            // never appear raw in the statement.
            parts << u"'%1'"_s.arg(run) << u"ASCII_CHAR(%1)"_s.arg(c.unicode());
            run.clear();
        }
        // The last run is added even when empty, so there is always at least one literal to
        // insert. A lone tab becomes an empty literal, the character's code and another empty
        // literal.
        parts << u"'%1'"_s.arg(run);
        // The case's text is filled in last, so a percent sign followed by a digit in it could not
        // be mistaken for a marker. Only the case's own column is set; the other two stay NULL.
        statements << u"INSERT INTO CARIHR (BLKODU, %1) VALUES (%2, %3)"_s.arg(cases[i].column).arg(i + 1).arg(
            parts.join(u" || "_s));
    }
    return statements;
}

// Looks at `stored` and `lastPlace` but not at the kind, so it is meaningful for cases of kind
// Value, the ones that carry an expected text.
bool storedAsCase(const ValueTextCase &row, const QString &stored)
{
    // An identical text settles the matter at once; a difference is examined further only when the
    // case allows one in the last place.
    if (!row.lastPlace || stored == row.stored)
        return stored == row.stored;
    // A text that is no number, such as the "<null>" marker, leaves this false and so fails the
    // case.
    bool read = false;
    const double value = stored.toDouble(&read);
    // The tolerance is relative because these rates run from 1E-300 to 9E298, where no fixed
    // margin would suit both ends. For 1234567890.123457 it is about 0.000012, a dozen units of
    // the last printed digit.
    return read && qAbs(value - row.stored.toDouble()) <= 1e-14 * qAbs(row.stored.toDouble());
}
