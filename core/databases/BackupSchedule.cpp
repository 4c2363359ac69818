/*
 * Reads and writes the stored backup times and decides whether a backup is due. Times of day are
 * fractions of a day, so 0.375 is 09:00. The decision keeps no state: the caller passes the
 * settings, the last backup and the current time. Without a last backup one is due at once;
 * otherwise an hourly or a daily rule applies.
 */
#include "core/databases/BackupSchedule.h"
#include "core/db/NkMoment.h"

#include <QDir>
#include <cmath>

using namespace Qt::StringLiterals;

std::optional<double> nkGunKesriOku(const QString &text)
{
    QString normal = text.trimmed();
    normal.replace(u',', u'.');
    bool ok = false;
    const double value = normal.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString nkGunKesriYaz(double fraction)
{
    // Twelve digits are ample for minute precision: 13/24 is written as "0,541666666667" and reads
    // back as 13:00.
    return QString::number(fraction, 'g', 12).replace(u'.', u',');
}

double nkGunKesri(const QTime &time)
{
    return (time.hour() * 60 + time.minute()) / 1440.0;
}

QTime nkGunKesriSaat(double fraction)
{
    // A fraction just below 1 can round up to 1440 minutes; the modulo makes that 00:00, since
    // QTime has no hour 24.
    const int minutes = int(std::lround(fraction * 1440)) % 1440;
    return QTime(minutes / 60, minutes % 60);
}

QString nkVarsayilanYedekDizini()
{
    return QDir::homePath() + u"/NK_YEDEK/Pelmar7"_s;
}

QDateTime nkSonYedekZamani(const QString &yil, const QString &ay, const QString &gun, const QString &saat,
                           const QString &dakika)
{
    const auto number = [](const QString &text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // An unreadable year, month or day becomes 0 and makes the date invalid, but an unreadable
        // hour or minute counts as 0.
        return ok ? value : 0;
    };
    const QDate date(number(yil), number(ay), number(gun));
    const QTime time(number(saat), number(dakika));
    if (!date.isValid() || !time.isValid())
        return {};
    return nkMoment(date, time);
}

namespace {
bool sameMinute(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date() && a.time().hour() == b.time().hour() && a.time().minute() == b.time().minute();
}

QDateTime toMinute(const QDateTime &at)
{
    return nkMoment(at.date(), QTime(at.time().hour(), at.time().minute()));
}

bool dailyTimeOpen(double fraction, const QTime &now)
{
    if (fraction <= 0 || fraction >= 1)
        return false;
    // For 0.375 the window covers the seconds 32400 to 32460 of the day, so the schedule must be
    // checked at least once a minute to meet it.
    const int start = int(std::lround(fraction * 86400));
    const int at = now.msecsSinceStartOfDay() / 1000;
    return at >= start && at <= start + 60;
}
} // namespace

bool nkYedekZamaniGeldi(const NkYedekAyarlari &ayar, const QDateTime &son, const QDateTime &now)
{
    if (!son.isValid())
        return true;
    // Keeps a time window that is still open from starting a second backup in the same minute.
    if (sameMinute(son, now))
        return false;
    // Seconds are dropped from the current time. With a period of 2 and a last backup at 10:00,
    // one is due from 12:00 on, so a missed moment is made up at the next check.
    if (ayar.YedeklemeTipi == u"SAATLIK")
        return son.addSecs(qint64(ayar.SaatlikYedeklemePeriyot) * 3600) <= toMinute(now);
    // The day of the last backup still counts, so that the later times of that day can fall due.
    // With a period of 3 and a last backup on the 1st, the 2nd and 3rd are passed over and the 4th
    // is open again.
    const bool backupDay = son.date() == now.date() || son.date().addDays(ayar.GunlukYedeklemePeriyot) <= now.date();
    if (!backupDay)
        return false;
    for (double fraction : {ayar.YedekSaat1, ayar.YedekSaat2, ayar.YedekSaat3}) {
        if (dailyTimeOpen(fraction, now.time()))
            return true;
    }
    return false;
}
