#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// The backup settings the main form loads from its store and the backup form
// and the schedule share, and the schedule's rule for when a backup is due.

struct NkYedekAyarlari
{
    QString YedekDizin;
    bool OtomatikYedekleme = false;
    QString YedeklemeTipi = QStringLiteral("GUNLUK"); // "GUNLUK" or "SAATLIK"
    int SaatlikYedeklemePeriyot = 2;
    int GunlukYedeklemePeriyot = 1;
    // Day fractions; 0 = no time, 1 (a blank edit) never falls due.
    double YedekSaat1 = 0.375;
    double YedekSaat2 = 13.0 / 24;
    double YedekSaat3 = 17.0 / 24;
    int MaksimumYedekDosya = 0;
    bool SadeceDegisen = false;
    bool ResimDosyaYedekle = false;
    bool YedekProgressVisible = false;
};

// A day fraction written with "," or "."; nothing when it is not a number.
std::optional<double> nkGunKesriOku(const QString &text);
// A day fraction as stored: "," as the decimal separator.
QString nkGunKesriYaz(double fraction);
// The day fraction of a time of day, and back (minute precision).
double nkGunKesri(const QTime &time);
QTime nkGunKesriSaat(double fraction);

// The folder the archives go to when none is set or it cannot be made:
// "NK_YEDEK/Pelmar7" in the user's home folder.
QString nkVarsayilanYedekDizini();

// The last backup time from the five stored texts (year, month, day, hour,
// minute); an invalid date-time when they do not form one.
QDateTime nkSonYedekZamani(const QString &yil, const QString &ay, const QString &gun, const QString &saat,
                           const QString &dakika);

// Whether the schedule starts a backup at `now` after the last one (invalid
// when none was made).
bool nkYedekZamaniGeldi(const NkYedekAyarlari &ayar, const QDateTime &son, const QDateTime &now);
