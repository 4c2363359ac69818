#pragma once
#include "core/db/DatabaseType.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Date conditions as the date filters and the reports write them, with no
// widget: the day of a timestamp expression, and comparisons with a day or
// with a date and time. Conditions start with " AND " or are empty.

// The expression's day as a timestamp at midnight, so that days compare.
QString nkSqlGunu(TDatabaseType engine, const QString &expression);

// " AND <expression><op>'<day>'" without a time text, " AND <expression>
// <op> '<day> <time>'" with one (as nkSqlTime writes it); the expression as given.
QString nkSqlTarihKarsilastir(TDatabaseType engine, const QString &expression, const QString &op, const QDate &day,
                              const QString &timeText);

// A bound of a timestamp expression from one date-time: nothing when its date
// is not given (the zero date or before); its day compared with the
// expression's day when the time is midnight, else its date and time compared
// with the expression.
QString nkSqlTarihSiniri(TDatabaseType engine, const QString &expression, const QString &op, const QDateTime &bound);
