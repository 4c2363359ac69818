/*
 * Builds and compares date-times by their written reading, so that a reading skipped by daylight
 * saving still gives a valid value. Text and invalid driver values go through the two-argument
 * nkMoment, which picks the offset.
 */
#include "core/db/NkMoment.h"

#include <QTimeZone>

QDateTime nkMoment(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    const int standardOffset = QTimeZone::systemTimeZone().standardTimeOffset(QDateTime(date, time, Qt::UTC));
    // With a gap from 02:00 to 03:00, 02:30 stays 02:30 here, held at a fixed offset.
    return QDateTime(date, time, Qt::OffsetFromUTC, standardOffset);
}

QDateTime nkMoment(const QDateTime &moment)
{
    if (moment.isValid() || !moment.date().isValid() || !moment.time().isValid())
        return moment;
    return nkMoment(moment.date(), moment.time());
}

QDateTime nkMomentFromText(const QString &text, const QString &format)
{
    const qsizetype formatSplit = format.indexOf(u' ');
    const qsizetype textSplit = text.indexOf(u' ');
    // A date without its time, or the reverse, does not fit the format.
    if ((formatSplit < 0) != (textSplit < 0))
        return {};
    if (formatSplit < 0)
        return nkMoment(QDate::fromString(text, format), QTime(0, 0));
    return nkMoment(QDate::fromString(text.left(textSplit), format.left(formatSplit)),
                    QTime::fromString(text.mid(textSplit + 1), format.mid(formatSplit + 1)));
}

QVariant nkMomentValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        if (const QDateTime moment = value.toDateTime(); !moment.isValid())
            return nkMoment(moment);
    return value;
}

// Compares readings, not instants: 10:00 at UTC+3 equals 10:00 at UTC, which QDateTime's own
// operators tell apart.
int nkCompareMoments(const QDateTime &a, const QDateTime &b)
{
    const QDate dayA = a.date(), dayB = b.date();
    if (dayA != dayB)
        return dayA < dayB ? -1 : 1;
    const QTime timeA = a.time(), timeB = b.time();
    if (timeA != timeB)
        return timeA < timeB ? -1 : 1;
    return 0;
}
