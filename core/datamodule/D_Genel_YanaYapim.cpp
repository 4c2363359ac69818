// The databases a log-in or the year form makes for a working year are made
// aside and put in their places only once at the program's structure: the
// log-in takes a year's file that is there as made, so a run killed on the way
// must leave nothing there. What it leaves aside the next log-in removes and
// makes again. The first run's company and file databases are made the same
// way, and put in their places once made: the log-in brings them to the
// structure itself.
#include "core/datamodule/D_Genel.h"
#include "core/genel/GenelRoutines.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseCreation.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/db/FirebirdServiceHost.h"
#include "core/db/NkAdConnection.h"
#include "core/files/DatabaseFolder.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/FirebirdServices.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

const QString TD_Genel::YapimKlasoru = u"olusturuluyor.tmp/"_s;
const QString TD_Genel::YapimOnEki = u"OLUSTURULUYOR"_s;

// The year's folder is the database server's user's to write in: what stands
// under the making folder's name goes as a name, a link never followed.
void TD_Genel::yarimKalanYapimiSil(const QString &yapimKlasoru)
{
    const QFileInfo yer(QDir::cleanPath(yapimKlasoru));
    if (yer.isDir() && !yer.isSymLink())
        MSSQLVeritabanlariniAyir(yapimKlasoru);
    if (!platform::removeTree(yapimKlasoru))
        throw NkError(DilCevir(u"Yarım kalan veritabanı oluşturmasının klasörü silinemedi : "_s) + yapimKlasoru);
}

// A new database has the base structure only: its year is usable once the
// structure update has brought it to the program's.
void TD_Genel::yeniVeritabanlariniGuncelle(const QList<YeniVeritabanlari> &yillar)
{
    // the upgrade and the engine transfer bring their years themselves
    const bool getirilir = AnaForm && !yilYapisiBaskaIste();
    if (getirilir && YilForm && !yillar.isEmpty())
        YilForm->VeritabanlariYapildi();
    for (const YeniVeritabanlari &yil : yillar) {
        QHash<QString, QString> yerleri;
        for (const YanaYapilan &veritabani : yil.yanaYapilanlar)
            yerleri.insert(veritabani.ad, veritabani.yapimAdi);
        const QStringList getirilen =
            getirilir ? AnaForm->YilYapisiniGuncelle(yil.yilBlKodu, yil.parcalar, yerleri) : QStringList();
        for (const YanaYapilan &veritabani : yil.yanaYapilanlar) {
            if (!getirilir || getirilen.contains(veritabani.yapimAdi))
                yerineKoy(veritabani);
            else
                yanaYapilaniSil(veritabani);
        }
        if (!yil.yapimKlasoru.isEmpty())
            QDir().rmdir(yil.yapimKlasoru);
    }
}

bool TD_Genel::KurulumVeritabaniYapilacak(const KurulumVeritabani &veritabani)
{
    return !QFileInfo::exists(veritabani.dosya) || veritabaniIslemleri().YarimKalmis(veritabani.dosya, veritabani.parca);
}

void TD_Genel::KurulumVeritabanlariniOlustur(const QString &klasor, const QList<KurulumVeritabani> &veritabanlari,
                                             const QString &karakterSeti, const QString &collation,
                                             const std::function<void(const QString &, int)> &adim)
{
    const QString yapimKlasoru = klasor + YapimKlasoru;
    yarimKalanYapimiSil(yapimKlasoru);
    if (veritabanlari.isEmpty())
        return;
    nkEnsureDatabaseFolder(yapimKlasoru);
    QList<YanaYapilan> yapilanlar;
    for (const KurulumVeritabani &veritabani : veritabanlari) {
        if (adim)
            adim(veritabani.dosya, int(yapilanlar.size()));
        const QString yapimDosyasi = yapimKlasoru + QFileInfo(veritabani.dosya).fileName();
        VeritabaniOlustur(yapimDosyasi, {}, {}, veritabani.parca, karakterSeti, collation,
                          sqlServer() ? YapimOnEki : QString());
        yapilanlar.append({veritabani.dosya, veritabani.ad, yapimDosyasi,
                           sqlServer() ? YapimOnEki + u'_' + veritabani.ad : yapimDosyasi});
    }
    for (auto veritabani = yapilanlar.crbegin(); veritabani != yapilanlar.crend(); ++veritabani) {
        // a half-made one of an earlier run stays until a whole one is there to take its place
        nkRemoveStaleFile(veritabani->dosya);
        yerineKoy(*veritabani);
    }
    QDir().rmdir(yapimKlasoru);
}

void TD_Genel::yerineKoy(const YanaYapilan &veritabani)
{
    if (sqlServer()) {
        MSSQLVeritabanlariniAyir(veritabani.yapimDosyasi);
        // the data file goes last: the log-in takes a year's data file as made
        const QString log = nkSqlServerLogFile(veritabani.dosya);
        nkRemoveStaleFile(log);
        nkPutFileInPlace(nkSqlServerLogFile(veritabani.yapimDosyasi), log);
        nkPutFileInPlace(veritabani.yapimDosyasi, veritabani.dosya);
        MSSQLVeritabaniBagla(veritabani.ad, veritabani.dosya);
        return;
    }
    try {
        platform::FirebirdServiceConnection servis(nkFirebirdServiceHost(*Sirket_DB),
                                                   nkSetting(NkSettingKeys::ServiceAttachUser),
                                                   NkGenelCmp()->DBPassword);
        nkWaitUntilDetached(servis, veritabani.yapimDosyasi, QDeadlineTimer(std::chrono::seconds(30)));
    } catch (const platform::FirebirdServiceError &) {
        // no server to ask: a file still open moves along with its name
    }
    nkPutFileInPlace(veritabani.yapimDosyasi, veritabani.dosya);
}

void TD_Genel::yanaYapilaniSil(const YanaYapilan &veritabani)
{
    HataLogYaz(DilCevir(u"Oluşturulan veritabanı programın yapısına getirilemedi; bir sonraki girişte yeniden "
                        "oluşturulacak : "_s)
               + veritabani.dosya);
    if (sqlServer()) {
        MSSQLVeritabanlariniAyir(veritabani.yapimDosyasi);
        nkRemoveStaleFile(nkSqlServerLogFile(veritabani.yapimDosyasi));
    }
    nkRemoveStaleFile(veritabani.yapimDosyasi);
}
