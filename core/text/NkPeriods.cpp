/*
 * Names calendar periods and measures how long two time ranges overlap. AnalizGunBul builds a
 * label from a date, while AnalizGunBulDB takes a key apart by fixed character positions; they
 * share the kind numbers but word days, weeks and months differently. Unreadable input gives an
 * empty label, not an exception.
 */
#include "core/text/NkPeriods.h"

#include "core/NkTranslation.h"

#include <QLocale>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const char *const MonthNames[] = {"Ocak", "Şubat", "Mart",    "Nisan",  "Mayıs", "Haziran",
                                  "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"};

// The short date format of the suite's Turkish systems.
const QString ShortDateFormat = u"dd.MM.yyyy"_s;

QString translated(const char *text)
{
    return nkTranslate(QString::fromUtf8(text));
}

QString twoDigits(int number)
{
    return u"%1"_s.arg(number, 2, 10, QLatin1Char('0'));
}

// " - 1.Dönem" style label of part `part` of the year.
QString yearPartLabel(int year, int part)
{
    return u"%1 - %2."_s.arg(year).arg(part) + translated("Dönem");
}

constexpr qint64 MsecsPerDay = 86400000;

// Date and clock time as one count of milliseconds: days are 24 hours long,
// as in the suite's day counts (no daylight-saving shifts).
qint64 wallClockMsecs(const QDateTime &when)
{
    return when.date().toJulianDay() * MsecsPerDay + when.time().msecsSinceStartOfDay();
}

// Reads characters [from, from+count) of the key (1-based) as a number.
int numberAt(const QString &key, int from, int count, bool *ok)
{
    // A key that is too short yields an empty text here, which toInt reports through ok while
    // returning 0.
    return key.mid(from - 1, count).toInt(ok);
}

} // namespace

namespace NkPeriods {

QString MonthName(int month)
{
    // The range is tested first because the month indexes the array directly.
    return month >= 1 && month <= 12 ? translated(MonthNames[month - 1]) : QString();
}

QString AnalizGunBul(int kind, const QDate &date, QDate &periodEnd)
{
    if (!date.isValid() || date <= QDate(1899, 12, 30))
        return {};
    const int year = date.year();
    const int month = date.month();
    switch (kind) {
    case Day:
        periodEnd = date;
        return date.toString(ShortDateFormat);
    case Week: {
        // A week belongs to the month that holds its Thursday.
        const QDate thursday = date.addDays(4 - date.dayOfWeek());
        periodEnd = date.addDays((Qt::Saturday - date.dayOfWeek() + 7) % 7);
        // The year and month come from the Thursday to agree with the ISO week number: Monday
        // 30.12.2024 has its Thursday on 02.01.2025 and is labelled with 2025, month 01 and week
        // 1.
        return u"%1-%2-%3."_s.arg(thursday.year()).arg(twoDigits(thursday.month())).arg(date.weekNumber())
               + translated("Hafta");
    }
    case Month:
        periodEnd = QDate(year, month, date.daysInMonth());
        return u"%1-%2"_s.arg(year).arg(twoDigits(month));
    case Quarter: {
        // Integer division groups the months in threes: May gives (5 - 1) / 3 + 1 = 2, and quarter
        // 2 ends in month 2 * 3 = 6.
        const int quarter = (month - 1) / 3 + 1;
        const QDate firstOfLastMonth(year, quarter * 3, 1);
        periodEnd = QDate(year, quarter * 3, firstOfLastMonth.daysInMonth());
        return yearPartLabel(year, quarter);
    }
    case HalfYear: {
        const int half = month <= 6 ? 1 : 2;
        periodEnd = half == 1 ? QDate(year, 6, 30) : QDate(year, 12, 31);
        return yearPartLabel(year, half);
    }
    case Year:
        periodEnd = QDate(year, 12, 31);
        return QString::number(year);
    default:
        return {};
    }
}

// Counted from 1, the kind is character 1, the year characters 2 to 5, and the other fields start
// at 6. Key "320242" is kind 3, year 2024, part 2 and reads "2024 - 2.Dönem" when untranslated.
QString AnalizGunBulDB(const QString &key)
{
    if (key.isEmpty())
        return {};
    bool yearOk = false;
    const int year = numberAt(key, 2, 4, &yearOk);
    if (!yearOk)
        return {};
    const QString yearText = key.mid(1, 4);
    bool ok = false;
    switch (key[0].unicode()) {
    case u'0': {
        const int month = numberAt(key, 6, 2, &ok);
        bool dayOk = false;
        const int day = numberAt(key, 8, 2, &dayOk);
        // An unreadable month becomes 0, which makes the date invalid and the label empty. An
        // unreadable or absent day becomes the first: "0202403" stands for 01.03.2024.
        const QDate date(year, ok ? month : 0, dayOk ? day : 1);
        return date.isValid() ? QLocale().toString(date, ShortDateFormat + u" dddd"_s) : QString();
    }
    case u'1': {
        // In a week key the week number comes before the month: "120240902" is week 09 in month
        // 02. A failed read gives month 0, for which MonthName is empty.
        const QString month = MonthName(numberAt(key, 8, 2, &ok));
        if (month.isEmpty())
            return {};
        return u"%1-%2-%3.%4"_s.arg(yearText, month, key.mid(5, 2), translated("Hafta"));
    }
    case u'2': {
        const QString month = MonthName(numberAt(key, 6, 2, &ok));
        return month.isEmpty() ? QString() : u"%1-%2"_s.arg(yearText, month);
    }
    case u'3':
    case u'4': {
        const int part = numberAt(key, 6, 1, &ok);
        // Kind 3 counts quarters and kind 4 half-years, so a part above 4 or 2 is refused.
        const int parts = key[0] == u'3' ? 4 : 2;
        if (!ok || part < 1 || part > parts)
            return {};
        // The number and the word are looked up as one text, such as "1.Dönem", whereas
        // yearPartLabel translates the word alone.
        return u"%1 - %2"_s.arg(yearText, nkTranslate(u"%1."_s.arg(part) + QString::fromUtf8("Dönem")));
    }
    case u'5':
        return yearText;
    default:
        return {};
    }
}

double KesisenSureExt(const QDateTime &start1, const QDateTime &end1, const QDateTime &start2,
                      const QDateTime &end2)
{
    // The shared stretch runs from the later start to the earlier end. For 08:00-12:00 and
    // 10:00-14:00 on one day that is two hours, about 0.083 days. Separate ranges give a negative
    // number, which becomes 0 below.
    const qint64 overlap = std::min(wallClockMsecs(end1), wallClockMsecs(end2))
                           - std::max(wallClockMsecs(start1), wallClockMsecs(start2));
    return static_cast<double>(std::max<qint64>(overlap, 0)) / MsecsPerDay;
}

} // namespace NkPeriods
