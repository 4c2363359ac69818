/*
 * Converts between date-times, day-count texts and the engine's whole milliseconds, and rounds to
 * full seconds.
 */
#include "web/gantt/GanttZaman.h"

#include "core/db/NkMoment.h"

#include <QLocale>
#include <cmath>

namespace GanttZaman {

namespace {
const QDate Baslangic(1899, 12, 30);
}

Ms ZamanMs(const QDateTime &zaman)
{
    if (!zaman.isValid())
        return 0;
    return Baslangic.daysTo(zaman.date()) * GunMs + zaman.time().msecsSinceStartOfDay();
}

QDateTime TarihSaat(Ms zaman)
{
    // Rounds down before the base date too: -1 is day -1 at 23:59:59.999.
    const Ms gun = zaman >= 0 ? zaman / GunMs : -((-zaman + GunMs - 1) / GunMs);
    return nkMoment(Baslangic.addDays(gun), QTime::fromMSecsSinceStartOfDay(int(zaman - gun * GunMs)));
}

Ms GunSayisindan(const QString &metin)
{
    bool sayi = false;
    double gun = metin.trimmed().toDouble(&sayi);
    // The first try expects a decimal point; this one accepts the default locale's form.
    // Unreadable text gives 0.
    if (!sayi)
        gun = QLocale().toDouble(metin.trimmed(), &sayi);
    return sayi ? std::llround(gun * double(GunMs)) : 0;
}

Ms SaniyeyeYuvarla(Ms zaman)
{
    Ms ms = zaman % 1000;
    if (ms < 0)
        ms += 1000;
    return zaman - ms + (ms >= 500 ? 1000 : 0);
}

} // namespace GanttZaman
