#pragma once
#include <QDateTime>
#include <QtGlobal>

// The planning engine's time base. A date-time is held as whole milliseconds
// after 30.12.1899 00:00 (days × 86,400,000 + milliseconds of the day), with
// no time zone, so that differences and overlaps are exact; batch times are
// offsets in milliseconds after the engine's start date.
namespace GanttZaman {

using Ms = qint64;
inline constexpr Ms GunMs = 86'400'000;

// The date-time's milliseconds; an invalid one (no date) is 0.
Ms ZamanMs(const QDateTime &zaman);
QDateTime TarihSaat(Ms zaman);
// A date-time value given as the decimal text of a day count (45292.5).
Ms GunSayisindan(const QString &metin);

// Milliseconds dropped, one second added when they were 500 or more.
Ms SaniyeyeYuvarla(Ms zaman);
inline Ms MsFarki(Ms a, Ms b) { return a > b ? a - b : b - a; }
// Length of what two ranges share; 0 when they do not overlap or only touch.
inline Ms Kesisen(Ms baslama1, Ms bitis1, Ms baslama2, Ms bitis2)
{
    const Ms ortak = qMin(bitis1, bitis2) - qMax(baslama1, baslama2);
    return ortak > 0 ? ortak : 0;
}
inline bool Kesisir(Ms baslama1, Ms bitis1, Ms baslama2, Ms bitis2)
{
    return Kesisen(baslama1, bitis1, baslama2, bitis2) > 0;
}

} // namespace GanttZaman
