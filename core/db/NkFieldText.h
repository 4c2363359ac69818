#pragma once
#include "core/db/NkParams.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QLocale;

// Text forms of field values: what a field shows in the program's locale, and
// reading back what it shows (and the C form).

// A number in the locale's form ("1234,5", "1.234,5" in Turkish) or in C form
// ("1234.5") as C-form text; empty when the text is neither. A text holding
// the locale's decimal point is read in the locale; otherwise the C form is
// tried first, so a Turkish "1.125" is one and an eighth, as the C form shows it.
std::optional<QString> nkNumberTextInCForm(const QString &text, const QLocale &locale);

// A date, time or date-time as a whole moment (core/db/NkMoment.h): a date at
// midnight, a time on 30.12.1899.
QDateTime nkAsDateTime(const QVariant &value);

// A float as shown: up to 15 significant digits, never grouped.
QString nkFloatText(double value, const QLocale &locale);

// Dates show in the locale's short date form with four-digit years, times as
// hours, minutes and seconds, date-times as both (the time left out at midnight).
QString nkDateText(const QDate &date, const QLocale &locale);
QString nkTimeText(const QTime &time);
QString nkDateTimeText(const QDateTime &dateTime, const QLocale &locale);

// A date, time or date-time text as shown, with or without seconds and
// milliseconds, or in ISO form, for a field of the type: a date field keeps
// the date, a time field the time, a date-time field both (a time alone falls
// on 30.12.1899, a date alone at midnight). Invalid when it is not one.
QVariant nkDateTimeFromText(const QString &text, NkDataType type, const QLocale &locale);
