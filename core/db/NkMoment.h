#pragma once
#include <QDateTime>
#include <QVariant>

// Moments are stored without a zone: a date and a time of day as written.
// Qt reads such a pair in the machine's zone, where a reading its
// daylight-saving gap skips is an invalid QDateTime that drivers bind as NULL.

// The moment of a date and a time of day: in local time where the machine's
// zone has that reading, else the same reading at the zone's standard offset;
// none when the date or the time is invalid.
QDateTime nkMoment(QDate date, QTime time);

// A moment from a driver or one of QDateTime's parsers made whole: these make
// a reading in the gap invalid, its date and time kept.
QDateTime nkMoment(const QDateTime &moment);

// The moment a text gives in a format of QDateTime's letters, its date and
// time apart by one blank, read as nkMoment reads them: QDateTime's own reading
// moves a date whose midnight the zone skips. Invalid when the text is not in
// the format.
QDateTime nkMomentFromText(const QString &text, const QString &format);

// The value with a moment in it made whole; any other value as it stands.
QVariant nkMomentValue(const QVariant &value);

// -1, 0 or 1 as a's reading comes before, equals or follows b's, whatever the
// zones they are held in.
int nkCompareMoments(const QDateTime &a, const QDateTime &b);
