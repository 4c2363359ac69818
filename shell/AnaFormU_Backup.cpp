/*
 * Keeps the automatic backup settings and runs a backup when its time has come. The settings store
 * holds text; loading turns it into YedekAyarlari, which both the timer and the backup form read.
 * Saving ends in a load, so the copy in memory and the timer state follow what was stored. On a
 * tick, TimerYedekTimer weighs these settings against the last backup time, then leaves the work
 * to an open backup form or calls the installed backup function.
 */
#include "shell/AnaFormU.h"
#include "ui_AnaFormU.h"

#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "shell/MerkanIniKeys.h"

#include <QFileInfo>
#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Flags hold only when stored exactly so.
bool exactlyTrue(const TNkStorage &store, const MerkanIniKey &key)
{
    return MerkanIni::Text(store, key) == u"TRUE";
}

// Writes the one spelling that exactlyTrue accepts; another form such as "true" or "1" would read
// back as false.
QString trueFalse(bool flag)
{
    return flag ? u"TRUE"_s : u"FALSE"_s;
}

// Times are kept as a fraction of a day. Without a readable value the fallback hour is used: 9
// gives 9 / 24.0 = 0.375. The divisor must stay a double, as 9 / 24 in integers would be 0.
double dayFraction(const TNkStorage &store, const MerkanIniKey &key, int fallbackHour)
{
    return nkGunKesriOku(MerkanIni::Text(store, key)).value_or(fallbackHour / 24.0);
}

QString backupFolder(const TNkStorage &store)
{
    const QString folder = MerkanIni::Text(store, MerkanIni::YEDEKDIZIN).trimmed();
    // the Windows default of earlier settings files means the same folder here
    if (folder.isEmpty() || folder.compare(u"C:\\NK_YEDEK\\PELMAR7"_s, Qt::CaseInsensitive) == 0)
        return nkVarsayilanYedekDizini();
    return folder;
}
} // namespace

TAnaF::UnattendedBackup &TAnaF::installedBackup()
{
    // Built on the first call, so it can be used whatever order other static objects are set up
    // in.
    static UnattendedBackup backup;
    return backup;
}

TAnaF::UnattendedBackup TAnaF::SetUnattendedBackup(UnattendedBackup backup)
{
    // After the swap the parameter holds the former function; returning it lets the caller put it
    // back later.
    std::swap(installedBackup(), backup);
    return backup;
}

void TAnaF::YedekAyarYukle()
{
    NkYedekAyarlari &ayar = YedekAyarlari;
    ayar.YedekDizin = backupFolder(*FSAyar);
    ayar.OtomatikYedekleme = exactlyTrue(*FSAyar, MerkanIni::OTOMATIKYEDEKLEME);
    // Anything but exactly SAATLIK counts as GUNLUK, so the field holds one of these two values
    // after a load.
    ayar.YedeklemeTipi = MerkanIni::Text(*FSAyar, MerkanIni::YEDEKLEMETIPI) == u"SAATLIK" ? u"SAATLIK"_s : u"GUNLUK"_s;
    ayar.SaatlikYedeklemePeriyot = MerkanIni::Number(*FSAyar, MerkanIni::SAATLIKYEDEKLEMEPRIYOT, 2);
    ayar.GunlukYedeklemePeriyot = MerkanIni::Number(*FSAyar, MerkanIni::GUNLUKYEDEKLEMEPRIYOT, 1);
    ayar.YedekSaat1 = dayFraction(*FSAyar, MerkanIni::SAAT1, 9);
    ayar.YedekSaat2 = dayFraction(*FSAyar, MerkanIni::SAAT2, 13);
    ayar.YedekSaat3 = dayFraction(*FSAyar, MerkanIni::SAAT3, 17);
    ayar.MaksimumYedekDosya = MerkanIni::Number(*FSAyar, MerkanIni::MAKSIMUMYEDEKDOSYA, 1000);
    ayar.SadeceDegisen = exactlyTrue(*FSAyar, MerkanIni::SADECEDEGISEN);
    ayar.ResimDosyaYedekle = exactlyTrue(*FSAyar, MerkanIni::RESIMDOSYAYEDEKLE);
    ayar.YedekProgressVisible = exactlyTrue(*FSAyar, MerkanIni::YEDEKPROGRESSVISIBLE);
    ayar.OtomatikYedekleme ? TimerYedek->start() : TimerYedek->stop();
}

// The argument may be YedekAyarlari itself: every value is written to the store before the closing
// load overwrites that object.
void TAnaF::YedekAyarKaydet(const NkYedekAyarlari &ayar)
{
    MerkanIni::Set(*FSAyar, MerkanIni::YEDEKDIZIN, ayar.YedekDizin);
    MerkanIni::Set(*FSAyar, MerkanIni::OTOMATIKYEDEKLEME, trueFalse(ayar.OtomatikYedekleme));
    MerkanIni::Set(*FSAyar, MerkanIni::SADECEDEGISEN, trueFalse(ayar.SadeceDegisen));
    MerkanIni::Set(*FSAyar, MerkanIni::RESIMDOSYAYEDEKLE, trueFalse(ayar.ResimDosyaYedekle));
    MerkanIni::Set(*FSAyar, MerkanIni::YEDEKPROGRESSVISIBLE, trueFalse(ayar.YedekProgressVisible));
    MerkanIni::Set(*FSAyar, MerkanIni::YEDEKLEMETIPI, ayar.YedeklemeTipi);
    MerkanIni::Set(*FSAyar, MerkanIni::SAATLIKYEDEKLEMEPRIYOT, QString::number(ayar.SaatlikYedeklemePeriyot));
    MerkanIni::Set(*FSAyar, MerkanIni::GUNLUKYEDEKLEMEPRIYOT, QString::number(ayar.GunlukYedeklemePeriyot));
    MerkanIni::Set(*FSAyar, MerkanIni::SAAT1, nkGunKesriYaz(ayar.YedekSaat1));
    MerkanIni::Set(*FSAyar, MerkanIni::SAAT2, nkGunKesriYaz(ayar.YedekSaat2));
    MerkanIni::Set(*FSAyar, MerkanIni::SAAT3, nkGunKesriYaz(ayar.YedekSaat3));
    MerkanIni::Set(*FSAyar, MerkanIni::MAKSIMUMYEDEKDOSYA, QString::number(ayar.MaksimumYedekDosya));
    FSAyar->SaveValues();
    // Loading again applies the fallbacks of YedekAyarYukle and starts or stops the timer to suit
    // the new switch.
    YedekAyarYukle();
}

QDateTime TAnaF::SonYedekZamani() const
{
    return nkSonYedekZamani(MerkanIni::Text(*FSAyar, MerkanIni::SONYEDEKYIL),
                            MerkanIni::Text(*FSAyar, MerkanIni::SONYEDEKAY),
                            MerkanIni::Text(*FSAyar, MerkanIni::SONYEDEKGUN),
                            MerkanIni::Text(*FSAyar, MerkanIni::SONYEDEKSAAT),
                            MerkanIni::Text(*FSAyar, MerkanIni::SONYEDEKDAKIKA));
}

void TAnaF::SonYedekZamaniKaydet(const QDateTime &zaman)
{
    // The time is split into five texts without seconds: 5 March 2024 09:07 is stored as 2024, 03,
    // 05, 09 and 07. In Qt formats MM is the month and mm the minute, so the case matters.
    MerkanIni::Set(*FSAyar, MerkanIni::SONYEDEKYIL, zaman.toString(u"yyyy"_s));
    MerkanIni::Set(*FSAyar, MerkanIni::SONYEDEKAY, zaman.toString(u"MM"_s));
    MerkanIni::Set(*FSAyar, MerkanIni::SONYEDEKGUN, zaman.toString(u"dd"_s));
    MerkanIni::Set(*FSAyar, MerkanIni::SONYEDEKSAAT, zaman.toString(u"hh"_s));
    MerkanIni::Set(*FSAyar, MerkanIni::SONYEDEKDAKIKA, zaman.toString(u"mm"_s));
    FSAyar->SaveValues();
}

void TAnaF::TimerYedekTimer()
{
    // Stopped for the length of the tick, so a long backup that processes events is not entered a
    // second time.
    TimerYedek->stop();
    QAction *menu = ui->Yedekleme1->menuAction();
    try {
        const QString sirketDB = NkDatabaseLayout(layoutSettings()).VeritabaniDizini() + m_veritabaniAdlari.SirketDBDosyaAdi;
        // The order matters: YedekFormunaDevret comes last because calling it already marks the
        // open form to run the backup, which may happen only when one is due.
        if (YedekAyarlari.OtomatikYedekleme && menu->isEnabled() && QFileInfo::exists(sirketDB)
            && nkYedekZamaniGeldi(YedekAyarlari, SonYedekZamani(), Saat())
            && !(YedekFormunaDevret && YedekFormunaDevret())) {
            if (const UnattendedBackup &backup = installedBackup()) {
                // The disabled menu is also the busy sign that the condition above tests, so it
                // must be enabled again on success and on failure alike.
                menu->setEnabled(false);
                try {
                    backup(*this);
                } catch (...) {
                    menu->setEnabled(true);
                    throw;
                }
                menu->setEnabled(true);
            }
        }
    } catch (const std::exception &error) {
        const auto *nkError = dynamic_cast<const NkError *>(&error);
        const QString hata = nkError ? nkError->message() : QString::fromUtf8(error.what());
        // A lost server ends the program, so the timer stays stopped.
        if (SunucuKoptuMu(hata))
            return;
        LogEkle(DilCevir(u"Yedekleme işleminde sorunla karşılaşıldı"_s) + u" : "_s + hata, true);
    }
    TimerYedek->start();
}
