#pragma once
#include "core/db/DatabaseType.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

// Values written into SQL text as literals that both engines read the same way,
// whatever the user's regional settings: dates as d.Mon.yyyy with English month
// names, numbers with "." as decimal separator, strings quoted with inner
// quotes doubled.

// How much of a date-time a date literal carries.
enum class NkDateLiteralMode {
    FollowDateOnly = 0, // date only when the component's date-only switch is on
    DateAndTime = 1,
    DateOnly = 2,
};

// A date-time counts as given when it lies after the zero date 30.12.1899.
bool nkDateTimeIsSet(const QDateTime &value);

// "5.Jan.2024", followed by " 13.4.5" (Firebird) or " 13:4:5" (SQL Server)
// unless only the date is asked for; milliseconds, when there are any, follow
// the seconds so that the last moments of a day stay inside a range. The
// default text when the date-time is not given.
QString nkSqlDate(TDatabaseType engine, const QString &defaultText, bool dateOnly, const QDateTime &value);
// The same quoted; NULL (unquoted) when the date-time is not given.
QString nkSqlDateQuoted(TDatabaseType engine, bool dateOnly, const QDateTime &value);
// "13.4.5" or "13:4:5"; empty for an invalid time.
QString nkSqlTime(TDatabaseType engine, const QTime &value);

// The shortest decimal text of a number with "." as decimal separator.
// Raises for infinities and NaN, which no SQL literal can hold.
QString nkSqlNumber(double value);
// The number quoted; the default text for 0.
QString nkSqlNumberIns(const QString &defaultText, double value);

// The text in single quotes, inner quotes doubled.
QString nkSqlQuoted(const QString &text);
// The same, for a value from outside in text the translation reads: in
// parentheses when it ends with the wildcard the translation completes the
// program's own patterns with, so it reaches the server as written wherever
// it stands.
QString nkSqlQuotedAsWritten(const QString &text);
// The default for a blank text or one that reads NULL in any case; otherwise
// the text, quoted when asked.
QString nkSqlString(const QString &text, bool quote, const QString &defaultText);

// SUBSTRING in the engine's syntax.
QString nkSqlSubString(TDatabaseType engine, const QString &text, int start, int length, bool quote);

// "_<user>" on SQL Server (global temporary tables per user), empty on Firebird.
QString nkTableSuffix(TDatabaseType engine, qint64 userNumber);

// Every "<old>." becomes "<new>." for each pair in order; on SQL Server
// "PTMP_" then becomes "##". Literals, quoted names and comments stay as written.
QString nkAliasReplace(TDatabaseType engine, const QString &text, const QStringList &oldAliases,
                       const QStringList &newAliases);

// Largest number of values one IN list carries.
inline constexpr int NkInListLimit = 1300;

// "<column> IN (v1,...)", split into several IN lists joined by OR (in
// parentheses) when there are more values than one list carries. The values are
// literals already (quoted where needed); an empty list matches nothing.
QString nkSqlInCondition(const QString &column, const QStringList &literals);
