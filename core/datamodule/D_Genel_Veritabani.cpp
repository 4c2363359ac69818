// Database creation, the check of every working year's databases at login and
// the SQL Server registry. Firebird keeps no registry: its files are all there is.
#include "core/datamodule/D_Genel.h"
#include "core/genel/GenelRoutines.h"

#include "core/ErrorLog.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/CommonRoutines.h"
#include "core/files/DatabaseFolder.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/InstalledModules.h"
#include "core/genel/NkGenelCmp.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

// Completes each working year's folder with the databases of the installed modules, and hands
// creation and SQL Server work to the linked VeritabaniIslemleri, throwing when there is none.
// VeritabanlariniKontrolEt walks companies and years, yilVeritabanlariniTamamla handles the year
// both datasets stand on, and what was created goes to yeniVeritabanlariniGuncelle after the walk.
// Since the current rows choose the year, both datasets must be positioned before the per-year
// call.
NkDatabaseCreationLink &TD_Genel::veritabaniIslemleri() const
{
    if (!VeritabaniIslemleri)
        throw NkError(u"Veritabanı oluşturma ve SQL Server kayıt işlemleri bu programda yüklü değil."_s);
    return *VeritabaniIslemleri;
}

bool TD_Genel::sqlServer() const
{
    return NkGenelCmp()->DatabaseType == dbtSQLServer;
}

// The flag decides only whether a missing database is created; a file already present is handled
// whatever the flag says. The last entry has no module to depend on, so it is wanted in every
// year.
QList<TD_Genel::YilModulu> TD_Genel::yilModulleri()
{
    const NkInstalledModules &moduller = nkInstalledModules();
    const NkDatabaseNames adlar = nkCurrentLayout().DBAdlari();
    return {
        {moduller.OnMuhasebeYuklu, adlar.PelmarDBDosyaAdi, adlar.PelmarDBAdi, u"pelmardb"_s},
        {moduller.GenelMuhasebeYuklu, adlar.GMuhasebeDBDosyaAdi, adlar.GMuhasebeDBAdi, u"gmuhasebedb"_s},
        {moduller.IsletmeYuklu, adlar.IMuhasebeDBDosyaAdi, adlar.IMuhasebeDBAdi, u"imuhasebedb"_s},
        {moduller.IKYuklu, adlar.IKaynakDBDosyaAdi, adlar.IKaynakDBAdi, u"ikaynakdb"_s},
        {true, adlar.Dosya2DBDosyaAdi, adlar.Dosya2DBAdi, u"dosya_2db"_s},
    };
}

void TD_Genel::VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                                 const QString &arsivParca, const QString &karakterSeti, const QString &collation,
                                 const QString &onEk)
{
    // Cleared first so that a success leaves no message from an earlier run. A missing link raises
    // inside the try as well, so its text is kept like any other NkError.
    ScriptHataMesaji.clear();
    try {
        veritabaniIslemleri().VeritabaniOlustur(dosyaAdi, sirketKodu, calismaYili, arsivParca, karakterSeti,
                                                collation, onEk);
    } catch (const NkError &error) {
        ScriptHataMesaji = error.message();
        throw;
    }
}

void TD_Genel::VeritabanlariniKontrolEt()
{
    if (OfflineMod())
        return;
    QList<YeniVeritabanlari> yeniler;
    {
        const bool mesgul = !(AnaForm && AnaForm->UpgradeFormOpen());
        NkBusyScope busy(mesgul, yapimMetni());
        // the company scroll re-opens the working years of each company
        for (Sirket_Ds->First(); !Sirket_Ds->Eof(); Sirket_Ds->Next()) {
            if (!Yil_Ds->Active())
                continue;
            for (Yil_Ds->First(); !Yil_Ds->Eof(); Yil_Ds->Next()) {
                YeniVeritabanlari yapilan = yilVeritabanlariniTamamla();
                // A year with nothing created returns no parts and is left out of the later
                // update.
                if (!yapilan.parcalar.isEmpty())
                    yeniler.append(std::move(yapilan));
            }
        }
        Sirket_Ds->First();
    }
    // as a year made in the year form
    yeniVeritabanlariniGuncelle(yeniler);
}

QString TD_Genel::yapimMetni()
{
    return DilCevir(u"Veritabanları kontrol ediliyor ve oluşturuluyor."_s);
}

TD_Genel::YeniVeritabanlari TD_Genel::yilVeritabanlariniTamamla(bool yerinde)
{
    const QString kod = Sirket_Ds->FieldByName(u"SIRKETKODU"_s).AsString();
    const QString yil = Yil_Ds->FieldByName(u"CALISMA_YILI"_s).AsString();
    const QString yol = Yil_Ds->FieldByName(u"YOL"_s).AsString();
    YeniVeritabanlari yeni{Yil_Ds->FieldByName(u"BLKODU"_s).AsLargeInt(), {}, {}, {}};
    if (yol.isEmpty()) {
        // a code that names no folder: nothing can be created for it
        HataLogYaz(DilCevir(u"Şirketin veri klasörü belirlenemedi; şirket kodu bir klasör adı olamaz : "_s) + kod);
        return yeni;
    }
    const NkDatabaseLayout layout = nkCurrentLayout();
    const QString klasor = yol + u'/' + yil + u'/';
    // With the mark in place the year's real files lie elsewhere; going on would create new, empty
    // databases where they belong.
    if (yilTasinmis(klasor))
        return yeni;
    yeni.yapimKlasoru = klasor + YapimKlasoru;
    yarimKalanYapimiSil(yeni.yapimKlasoru);
    const NkCompanyYear sirketYili = NkCompanyYear::fromDataSets(*Sirket_Ds, *Yil_Ds);
    TNkGenelCmp *genel = NkGenelCmp();
    const QList<YilModulu> moduller = yilModulleri();
    // Uses the same test as the loop below, so the progress total matches what gets created. With
    // four modules installed and two of their files present, adet is 2 and the form is told 0 of
    // 2, 1 of 2 and, after the loop, 2 of 2.
    const int adet = int(std::count_if(moduller.cbegin(), moduller.cend(), [&klasor](const YilModulu &modul) {
        return modul.kurulu && !QFileInfo::exists(klasor + modul.dosya);
    }));
    int yapilan = 0;
    QString sonYapilan;
    for (const YilModulu &modul : moduller) {
        const QString dosya = klasor + modul.dosya;
        const QString ad = layout.VeritabaniYolu(modul.desen, u"S"_s, sirketYili);
        // An existing file is never created again. On SQL Server it is registered under this
        // year's name, even when its module is not installed.
        if (QFileInfo::exists(dosya)) {
            if (sqlServer())
                MSSQLVeritabaniBagla(ad, dosya);
            continue;
        }
        if (!modul.kurulu)
            continue;
        if (YilForm)
            YilForm->VeritabaniYapiliyor(yapimMetni(), dosya, yapilan, adet);
        ++yapilan;
        sonYapilan = dosya;
        yeni.parcalar << modul.parca;
        // Built straight under its final path, so yanaYapilanlar stays empty and the caller has
        // nothing to put in place.
        if (yerinde) {
            VeritabaniOlustur(dosya, kod, yil, modul.parca, genel->DBCharSet, genel->DBCollate, {});
            continue;
        }
        nkEnsureDatabaseFolder(yeni.yapimKlasoru);
        // Built aside because the check above takes any file at the final path for a finished
        // database; one broken off half-way there would be accepted at the next login.
        const QString yapimDosyasi = yeni.yapimKlasoru + modul.dosya;
        VeritabaniOlustur(yapimDosyasi, kod, yil, modul.parca, genel->DBCharSet, genel->DBCollate,
                          sqlServer() ? YapimOnEki : QString());
        // Pairs the final file and name with the ones used during the build. SQL Server knows the
        // build by the prefix, an underscore and the final name, which keeps it apart from the
        // final database; elsewhere the build file's path serves as its name.
        yeni.yanaYapilanlar.append({dosya, ad, yapimDosyasi, sqlServer() ? YapimOnEki + u'_' + ad : yapimDosyasi});
    }
    if (YilForm && yapilan > 0)
        YilForm->VeritabaniYapiliyor(yapimMetni(), sonYapilan, yapilan, adet);
    return yeni;
}

void TD_Genel::MSSQLMasterBaglan()
{
    veritabaniIslemleri().MSSQLMasterBaglan();
}

// The engine is tested first, here and in the methods below, so on Firebird the link is not needed
// and its absence raises nothing.
bool TD_Genel::MSSQLVeritabaniVarMi(const QString &ad)
{
    return sqlServer() && veritabaniIslemleri().MSSQLVeritabaniVarMi(ad);
}

void TD_Genel::MSSQLVeritabaniBagla(const QString &ad, const QString &veriDosyasi)
{
    if (sqlServer())
        veritabaniIslemleri().MSSQLVeritabaniBagla(ad, veriDosyasi);
}

// False on Firebird does not mean the files are free: yillariKullananlar looks for their users
// there.
bool TD_Genel::MSSQLDosyaKullaniliyorMu(const QString &klasor)
{
    return sqlServer() && veritabaniIslemleri().MSSQLDosyaKullaniliyorMu(klasor);
}

// The name and file pairs returned are what geriAl needs to attach the databases again, so a
// caller must keep them until its work has succeeded.
QList<QPair<QString, QString>> TD_Genel::MSSQLVeritabanlariniAyir(const QString &klasor)
{
    if (!sqlServer())
        return {};
    return veritabaniIslemleri().MSSQLVeritabanlariniAyir(klasor);
}
