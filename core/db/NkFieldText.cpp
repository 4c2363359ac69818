/*
 * Turns field values into the text a user sees and reads typed text back into values. Showing and
 * reading dates start from the same locale format, widened to four-digit years, so that what is
 * shown can be typed back. Reading splits the text into a date part and a time part, tries each
 * part against a short list of formats, and lets the field's type decide which parts are kept. The
 * functions share no state; those that depend on a locale are given it.
 */
#include "core/db/NkFieldText.h"

#include "core/db/NkMoment.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// The format with each run of one pattern letter replaced by rewrite(letter, length, run).
template <typename Rewrite>
QString rewriteRuns(const QString &format, Rewrite rewrite)
{
    // A run is a stretch of equal characters, separators included: "dd.MM.yy" gives "dd", ".",
    // "MM", "." and "yy".
    QString result;
    for (qsizetype at = 0; at < format.size();) {
        qsizetype end = at + 1;
        while (end < format.size() && format[end] == format[at])
            ++end;
        result += rewrite(format[at], end - at, format.mid(at, end - at));
        at = end;
    }
    return result;
}

QString shownDateFormat(const QLocale &locale)
{
    // Year runs shorter than four letters are widened: "dd.MM.yy" becomes "dd.MM.yyyy", so 1924
    // and 2024 stay apart.
    return rewriteRuns(locale.dateFormat(QLocale::ShortFormat), [](QChar letter, qsizetype length, const QString &run) {
        return letter == u'y' && length < 4 ? u"yyyy"_s : run;
    });
}

// Day and month read with one digit or two.
QString readDateFormat(const QLocale &locale)
{
    // A single "d" or "M" reads one digit or two, while "dd" asks for two, so "dd.MM.yyyy" becomes
    // "d.M.yyyy" and "5.3.2024" is accepted. Longer runs, which stand for day and month names, are
    // kept.
    return rewriteRuns(shownDateFormat(locale), [](QChar letter, qsizetype length, const QString &run) {
        return (letter == u'd' || letter == u'M') && length <= 2 ? QString(letter) : run;
    });
}

std::optional<QDate> readDate(const QString &text, const QLocale &locale)
{
    for (const QString &format : {readDateFormat(locale), u"yyyy-M-d"_s})
        if (const QDate date = locale.toDate(text, format); date.isValid())
            return date;
    return std::nullopt;
}

std::optional<QTime> readTime(const QString &text)
{
    for (const QString &format : {u"H:mm:ss.z"_s, u"H:mm:ss"_s, u"H:mm"_s})
        if (const QTime time = QTime::fromString(text, format); time.isValid())
            return time;
    return std::nullopt;
}

struct DateTimeParts
{
    std::optional<QDate> date;
    std::optional<QTime> time;
};

// A date and a time stand apart by blanks, or by "T" in ISO form.
DateTimeParts readParts(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    qsizetype split = trimmed.indexOf(u' ');
    if (split < 0)
        split = trimmed.indexOf(u'T');
    if (split < 0) {
        if (std::optional<QDate> date = readDate(trimmed, locale))
            return {date, std::nullopt};
        return {std::nullopt, readTime(trimmed)};
    }
    std::optional<QDate> date = readDate(trimmed.left(split), locale);
    std::optional<QTime> time = readTime(trimmed.mid(split + 1).trimmed());
    // One unreadable half drops both: "5.3.2024 abc" does not pass as the date alone.
    if (!date || !time)
        return {};
    return {date, time};
}

} // namespace

std::optional<QString> nkNumberTextInCForm(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    const QString point = locale.decimalPoint();
    bool ok = false;
    if (point == u"."_s || !trimmed.contains(point)) {
        QLocale strictC = QLocale::c();
        // Where the locale's own point is ".", "1,234.5" fails here because of its grouping and is
        // left to the locale below.
        strictC.setNumberOptions(QLocale::RejectGroupSeparator);
        strictC.toDouble(trimmed, &ok);
        if (ok)
            return trimmed;
    }
    locale.toDouble(trimmed, &ok);
    if (!ok)
        return std::nullopt;
    QString cForm = trimmed;
    // Grouping goes before the point is rewritten: "1.234,5" becomes "1234,5" and then "1234.5".
    // The other way round, the new point would be removed along with the grouping, leaving
    // "12345".
    cForm.remove(locale.groupSeparator());
    cForm.replace(point, u"."_s);
    cForm.replace(locale.negativeSign(), u"-"_s);
    cForm.replace(locale.positiveSign(), u"+"_s);
    cForm.replace(locale.exponential(), u"e"_s);
    return cForm;
}

QDateTime nkAsDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return nkMoment(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::QTime)
        return nkMoment(QDate(1899, 12, 30), value.toTime()); // day zero of the suite's date-times
    return nkMoment(value.toDateTime());
}

QString nkFloatText(double value, const QLocale &locale)
{
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return ungrouped.toString(value, 'g', 15);
}

QString nkDateText(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, shownDateFormat(locale));
}

QString nkTimeText(const QTime &time)
{
    return time.toString(u"HH:mm:ss"_s);
}

QString nkDateTimeText(const QDateTime &dateTime, const QLocale &locale)
{
    // Leaving midnight out loses nothing: a date alone, read back for a date-time field, falls at
    // midnight again.
    const QString date = nkDateText(dateTime.date(), locale);
    return dateTime.time() == QTime(0, 0) ? date : date + u' ' + nkTimeText(dateTime.time());
}

QVariant nkDateTimeFromText(const QString &text, NkDataType type, const QLocale &locale)
{
    const DateTimeParts parts = readParts(text, locale);
    switch (type) {
    case NkDataType::Date: return parts.date ? QVariant(*parts.date) : QVariant();
    case NkDataType::Time: return parts.time ? QVariant(*parts.time) : QVariant();
    default:
        if (parts.date)
            return nkMoment(*parts.date, parts.time.value_or(QTime(0, 0)));
        return parts.time ? QVariant(nkAsDateTime(*parts.time)) : QVariant();
    }
}
