/*
 * Carries the marked companies into a new working year one after another and stops at the first
 * failure. For each company Calistir opens a journal and a folder lock, and sirketDevret makes the
 * year's databases, lets the module readers fill the statement file, replays that file over
 * m_genelDB and writes the year row last. The company in hand, its journal, the open database and
 * the step counters are members shared by these methods, so one object can serve only one run at a
 * time. What is about to be made is journaled beforehand, which lets the handler in Calistir take
 * it back.
 */
#include "organisation/NkSirketDevir.h"

#include "core/NkServersOffForRun.h"
#include "core/db/NkKeptConnections.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkTransactionGuard.h"
#include "core/files/DatabaseFolder.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkDevirGunlugu.h"
#include "organisation/NkDevirKurallari.h"
#include "organisation/NkDevirYedegi.h"
#include "organisation/NkGenelDBCalistirici.h"
#include "core/files/RunLocks.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

const QString crlf = u"\r\n"_s;

// Describes the source year, not the new one. Callers use it to get the company's folder and
// append the new year to that themselves.
NkCompanyYear kaynakYili(const NkDevirSirketi &sirket)
{
    NkCompanyYear yil;
    yil.sirketKodu = sirket.KODU;
    yil.calismaYili = QString::number(sirket.KAYNAK_YIL);
    yil.veriYoluKul = sirket.VERIYOLU_KUL;
    yil.veriYolu = sirket.VERIYOLU;
    return yil;
}

QString adimAdi(const QString &kod)
{
    static const QHash<QString, QString> adlar{{u"OM"_s, u"Ön Muhasebe"_s},
                                               {u"GM"_s, u"Genel Muhasebe"_s},
                                               {u"IM"_s, u"İşletme Defteri"_s},
                                               {u"IK"_s, u"İnsan Kaynakları"_s},
                                               {u"D2"_s, u"Dosya"_s}};
    // A code that is not in the table is shown as it stands.
    return nkTranslate(adlar.value(kod, kod));
}

} // namespace

// m_dosya reads m_ortam and not the parameter, which has been moved from by then; this works
// because the class declares m_ortam before m_dosya.
NkSirketDevir::NkSirketDevir(NkDevirOrtami ortam, NkDevirSecenekleri secenekler,
                             const QList<NkDevirModulu> &moduller)
    : m_ortam(std::move(ortam)), m_secenekler(std::move(secenekler)), m_moduller(moduller),
      m_dosya(m_ortam.programDizini, m_ortam.layout.databaseType())
{
}

NkSirketDevir::~NkSirketDevir() = default;

QString NkSirketDevir::TarihKosulu(const QString &alan) const
{
    return nkDevirTarihKosulu(m_ortam.layout.databaseType(), alan, m_secenekler.SonIslemTarihi);
}

QDate NkSirketDevir::AcilisTarihi() const
{
    return nkDevirAcilisTarihi(m_secenekler.SonIslemTarihi, QDate::currentDate());
}

QString NkSirketDevir::ModulVeritabaniYolu(const QString &kod, int yil) const
{
    // An empty path stands for a company without a data folder of its own, whatever VERIYOLU
    // holds.
    return nkModulVeritabaniYolu(m_ortam.layout, kod, m_sirket.KODU,
                                 m_sirket.VERIYOLU_KUL ? m_sirket.VERIYOLU : QString(), yil);
}

// konum of azami becomes the share of the step in hand, capped at 1; with azami 0 only the text
// changes. With 3 steps done, 50 of 200 reports 3.25, and a later 10 of 200 still reports 3.25.
void NkSirketDevir::Gosterge(const QString &metin, int konum, int azami)
{
    // a step that counts in several rounds never moves the gauge back
    if (azami > 0)
        m_adimPayi = std::max(m_adimPayi, std::min(1.0, double(konum) / azami));
    m_gostergeMetni = metin;
    if (m_ortam.Gosterge)
        m_ortam.Gosterge(metin, m_bitenAdim + m_adimPayi, m_planlananAdim);
}

void NkSirketDevir::adimBitti(int adim)
{
    m_bitenAdim += adim;
    // The share has to be cleared before the gauge is called, or the finished step would count
    // twice: 3 steps and a full share must become 4, not 5.
    m_adimPayi = 0;
    Gosterge(m_gostergeMetni, 0, 0);
}

// Steps of one module after its copy: the readers, the replay, the follow-ups and, when asked, the
// rebuild of the new database. 5 readers, 2 follow-ups and a rebuild make 5+1+2+1=9. The path
// through modulDevret must report the same number, or the gauge ends short or runs over.
int NkSirketDevir::modulAdimlari(const NkDevirModulu &modul) const
{
    const int yeniden = m_secenekler.Yedekle ? 1 : 0;
    return int(modul.Okuyucular.size()) + 1 + int(modul.Sonrasi.size()) + yeniden;
}

int NkSirketDevir::sirketAdimlari() const
{
    // Starts at 1 for the year row. Each installed module adds its copy, its own steps and, when
    // asked, the rebuild of the source year: one module of 9 steps with rebuilds gives 1+1+9+1=12.
    int adim = 1;
    for (const NkDevirModulu &modul : m_moduller)
        if (modul.Kurulu(m_ortam.moduller))
            adim += 1 + modulAdimlari(modul) + (m_secenekler.Yedekle ? 1 : 0);
    return adim;
}

void NkSirketDevir::olaylariIsle() const
{
    if (m_ortam.OlaylariIsle)
        m_ortam.OlaylariIsle();
}

QStringList NkSirketDevir::OnKontrol(const QList<NkDevirSirketi> &sirketler) const
{
    QStringList satirlar;
    const QString yil = QString::number(m_secenekler.Yil);
    for (const NkDevirSirketi &sirket : sirketler) {
        if (!sirket.DURUM)
            continue;
        const qint64 sayi = m_ortam.genel
                                ->SQLCalistir1(m_ortam.sirketDB,
                                               u"SELECT COUNT(*) FROM SIRKET_YIL WHERE BLMASKODU="_s
                                                   + QString::number(sirket.BLKODU) + u" AND CALISMA_YILI="_s + yil,
                                               0, true)
                                .toLongLong();
        // The year row is looked at before the folder, so a company gives one line at most. When
        // neither is found the template stays empty and the company gives none.
        QString sablon;
        if (sayi > 0)
            sablon = u"%s - %s şirkete ait %s çalışma yılı veritabanında mevcut."_s;
        else if (QFileInfo::exists(m_ortam.layout.SirketDizini(kaynakYili(sirket)) + yil))
            sablon = u"%s - %s şirkete ait %s çalışma yılı klasörü mevcut."_s;
        if (sablon.isEmpty())
            continue;
        QString satir = m_ortam.genel->_(sablon);
        // Each pass fills the first %s still left, so a translated template must keep three of
        // them in the order code, short name, year.
        for (const QString &deger : {sirket.KODU, sirket.KISA_ADI, yil})
            satir.replace(satir.indexOf(u"%s"_s), 2, deger);
        satirlar << satir;
    }
    return satirlar;
}

NkDevirRaporu NkSirketDevir::Calistir(const QList<NkDevirSirketi> &sirketler)
{
    NkDevirRaporu rapor;
    // One count fits all marked companies because it depends on the installed modules and the
    // options, not on the company.
    m_planlananAdim = int(std::count_if(sirketler.cbegin(), sirketler.cend(), [](const auto &s) { return s.DURUM; }))
                      * sirketAdimlari();
    m_bitenAdim = 0;
    m_adimPayi = 0;
    m_dosya.Kilitle();
    // These two work by their lifetime, up to the return from Calistir. They must stay named
    // locals, since an unnamed temporary would end at its own semicolon.
    const NkKeptConnections::Hold kendiBaglantilari;
    const NkServersOffForRun sunucular(m_ortam.SunucuAktifAyarla);
    for (const NkDevirSirketi &sirket : sirketler) {
        if (!sirket.DURUM)
            continue;
        m_sirket = sirket;
        // Names the step for a failure that comes before sirketDevret sets its own, such as a lock
        // that cannot be had.
        m_adim = nkTranslate(u"Devir hazırlığı"_s);
        NkDevirGunlugu gunluk(m_ortam.programDizini, sirket.BLKODU, m_secenekler.Yil);
        // a removal of the company from another program waits for the run, its undoing included
        const QString sirketKlasoru = m_ortam.layout.SirketDizini(kaynakYili(sirket));
        // Declared ahead of the try block, because a lock declared inside it would be released
        // before the handler starts its undo.
        std::unique_ptr<platform::FolderLock> sirketKilidi;
        try {
            sirketKilidi = nkCompanyLock(sirketKlasoru, platform::FolderLock::Kind::Shared,
                                         nkTranslate(u"Devir İşlemleri"_s));
            sirketDevret(gunluk);
            rapor.Tamamlanan << sirket.KODU;
        } catch (const std::exception &error) {
            // The open work is rolled back and the connection closed first, so that the undo does
            // not meet a database this run is still using.
            m_genelDB.RollbackAfterFailure();
            m_genelDB.Close();
            QString silme;
            // The undo has a handler of its own: when it fails too, its message joins the report
            // and the first error is not lost.
            try {
                gunluguGeriAl(m_ortam, gunluk, m_ortam.layout.SirketDizini(kaynakYili(sirket)));
                silme = nkTranslate(u"Oluşturulan %s çalışma yılı klasörü ve veritabanları silindi."_s);
            } catch (const std::exception &silmeHatasi) {
                silme = nkTranslate(u"Oluşturulan %s çalışma yılı klasörü ve veritabanları silinemedi : "_s)
                        + nkMessageOf(silmeHatasi);
            }
            silme.replace(u"%s"_s, QString::number(m_secenekler.Yil));
            // the statements of a reading that stopped belong to the year just undone
            try {
                m_dosya.Vazgec();
            } catch (const std::exception &dosyaHatasi) {
                m_uyarilar << nkMessageOf(dosyaHatasi);
            }
            rapor.Hata = QStringList{sirket.KODU + u" - "_s + sirket.KISA_ADI,
                                     nkTranslate(u"Adım : "_s) + m_adim, nkMessageOf(error), silme}
                             .join(crlf);
            // Companies completed before this one keep their new year and stay in the report;
            // those after it are not started.
            break;
        }
        olaylariIsle();
    }
    m_dosya.Kapat();
    rapor.Uyarilar = m_uyarilar;
    return rapor;
}

// Does the whole work of one company and throws on failure, leaving the undo to Calistir. The
// order of the blocks is what makes that undo possible.
void NkSirketDevir::sirketDevret(NkDevirGunlugu &gunluk)
{
    m_gunluk = &gunluk;
    // The journal belongs to the caller's loop and ends with this company, so the pointer is
    // cleared on each way out, exceptions included.
    const auto gunlukBitti = qScopeGuard([this] { m_gunluk = nullptr; });
    m_adim = nkTranslate(u"Veritabanları kontrol ediliyor ve oluşturuluyor."_s);
    Gosterge(m_adim, 0, 100);
    m_sirketKlasoru = m_ortam.layout.SirketDizini(kaynakYili(m_sirket));
    const QString yilKlasoru = m_sirketKlasoru + QString::number(m_secenekler.Yil);
    // Entered before the folder is made, together with whether it was already there, so that a
    // stop between the two lines still leaves something to undo by.
    gunluk.Ekle(QDir::cleanPath(yilKlasoru), QFileInfo::exists(yilKlasoru));
    nkEnsureDatabaseFolder(yilKlasoru + u'/');
    QList<NkDevirModulu> kurulu;
    std::copy_if(m_moduller.cbegin(), m_moduller.cend(), std::back_inserter(kurulu),
                 [this](const NkDevirModulu &modul) { return modul.Kurulu(m_ortam.moduller); });
    // All databases are made before the first module is read, so a failing copy stops the company
    // before any reader has run.
    for (const NkDevirModulu &modul : std::as_const(kurulu)) {
        yilVeritabaniOlustur(gunluk, modul.Kod);
        adimBitti();
    }
    for (const NkDevirModulu &modul : std::as_const(kurulu)) {
        // A module without a database still uses up its planned steps, or the gauge would never
        // reach the end.
        if (modulVeritabaniVar(modul.Kod))
            modulDevret(modul);
        else
            adimBitti(modulAdimlari(modul));
    }
    if (m_secenekler.Yedekle) {
        // the source years last: until here a failure leaves them byte for byte as they were
        for (const NkDevirModulu &modul : std::as_const(kurulu)) {
            if (modulVeritabaniVar(modul.Kod)) {
                m_adim = adimAdi(modul.Kod) + u" - "_s + QString::number(m_sirket.KAYNAK_YIL);
                nkDevirYedekleGeriYukle(yedekOrtami(), ModulVeritabaniYolu(modul.Kod, m_sirket.KAYNAK_YIL));
            }
            // Counted even when there was nothing to rebuild, since sirketAdimlari plans this step
            // for each installed module.
            adimBitti();
        }
    }
    m_adim = u"SIRKET_YIL"_s;
    yilKaydiVeYetkiler();
    adimBitti();
    // the year row is in: the year stays, and a journal left behind is only
    // cleared by the next start's undo
    try {
        gunluk.Bitir();
    } catch (const std::exception &error) {
        m_uyarilar << nkTranslate(u"Devir günlüğü silinemedi : "_s) + nkMessageOf(error);
    }
}

// Sets the company, the folder and the file lock that Calistir and sirketDevret would otherwise
// have set. The new year's database must already be there, because no copy is made on this path.
void NkSirketDevir::ModulOku(const NkDevirSirketi &sirket, const NkDevirModulu &modul)
{
    m_sirket = sirket;
    m_sirketKlasoru = m_ortam.layout.SirketDizini(kaynakYili(m_sirket));
    m_dosya.Kilitle();
    moduluOku(modul);
}

void NkSirketDevir::moduluOku(const NkDevirModulu &modul)
{
    m_adim = adimAdi(modul.Kod);
    ModulVeritabaninaBaglan(modul.Kod);
    // The settings are read before the readers run, as they fill the public fields the module
    // steps work with.
    if (modul.Kod == u"OM"_s)
        erpDurumunuOku();
    // Statements a reader passes to DevirSatiriEkle only go to the file. Until modulDevret replays
    // it, later readers still see the rows those statements will delete or change.
    m_dosya.Baslat();
    for (const NkDevirOkuyucu &okuyucu : modul.Okuyucular) {
        okuyucu(*this);
        adimBitti();
    }
}

void NkSirketDevir::modulDevret(const NkDevirModulu &modul)
{
    moduluOku(modul);
    if (modul.Kod == u"IK"_s) {
        // Lands at the end of the statement file, behind what the readers wrote, and takes effect
        // in the replay, not with the commit on the next line.
        DevirSatiriEkle(u"DELETE FROM PERSONEL_AYLIK_YETKI"_s);
        m_genelDB.Commit();
    }
    NkGenelDBCalistirici calistirici(*m_ortam.genel, m_genelDB);
    // The replay is one planned step; the callback turns the position in the file into a share of
    // it.
    m_dosya.Calistir(calistirici, [this](int konum, int azami) {
        Gosterge(nkTranslate(u"Devir bilgileri yazılıyor."_s), konum, azami);
        olaylariIsle();
    });
    // The replay may end with or without an open transaction, hence the test before the commit.
    if (m_genelDB.InTransaction())
        m_genelDB.Commit();
    adimBitti();
    // Follow-ups run after the replay, each committed before the next begins, so they see the
    // replayed data and the work of those before them.
    for (const NkDevirOkuyucu &sonrasi : modul.Sonrasi) {
        if (!m_genelDB.InTransaction())
            m_genelDB.StartTransaction();
        sonrasi(*this);
        m_genelDB.Commit();
        adimBitti();
    }
    ModulSonrasiYedekle(modul.Kod);
}

void NkSirketDevir::ModulVeritabaninaBaglan(const QString &kod)
{
    TNkGenelCmp::ConnectDatabase(m_ortam.sirketDB, &m_genelDB, true, ModulVeritabaniYolu(kod, m_secenekler.Yil));
}

void NkSirketDevir::erpDurumunuOku()
{
    // Cleared for each reading, so that the rates of the company before do not carry over.
    DovizAlis = 0;
    DovizSatis = 0;
    TNkAdQuery ayar;
    ayar.SetConnection(&m_genelDB);
    ayar.SetSQL(u"SELECT DOVIZ_KULLAN,PARA_SIMGESI,MIKTAR_HASSASIYETI,PARA_HASSASIYETI,DOVIZ_HASSASIYET,"
                "CRBKY_ODEMEGUNU,STOKHR_ALISFYT_DEG FROM AYAR"_s);
    ayar.Open();
    DovizKullan = ayar.FieldByName(u"DOVIZ_KULLAN"_s).AsString() == u"1"_s;
    ParaSimgesi = ayar.FieldByName(u"PARA_SIMGESI"_s).AsString().trimmed();
    if (ParaSimgesi.isEmpty())
        ParaSimgesi = u"TL"_s;
    MiktarHassasiyeti = int(ayar.FieldByName(u"MIKTAR_HASSASIYETI"_s).AsInteger());
    ParaHassasiyeti = int(ayar.FieldByName(u"PARA_HASSASIYETI"_s).AsInteger());
    DovizHassasiyeti = int(ayar.FieldByName(u"DOVIZ_HASSASIYET"_s).AsInteger());
    CariOdemeGunu = int(ayar.FieldByName(u"CRBKY_ODEMEGUNU"_s).AsInteger());
    ayar.Close();
    TNkAdQuery Sube_Q;
    Sube_Q.SetConnection(m_ortam.sirketDB);
    // The sort makes the lowest BLKODU the first branch; a company without branches leaves
    // IlkSubeKodu empty.
    Sube_Q.SetSQL(u"SELECT * FROM SUBE WHERE BLSRKODU=:BLSRKODU ORDER BY BLKODU"_s);
    Sube_Q.ParamByName(u"BLSRKODU"_s).SetAsInteger(m_sirket.BLKODU);
    Sube_Q.Open();
    IlkSubeKodu = Sube_Q.Eof() ? QString() : Sube_Q.FieldByName(u"SUBE_KODU"_s).AsString();
    Sube_Q.Close();
}

NkDevirYedekOrtami NkSirketDevir::yedekGirisi(const NkDevirOrtami &ortam)
{
    NkDevirYedekOrtami giris;
    giris.engine = ortam.layout.databaseType();
    // Without a configured user name, Firebird's standard administrator account name is used.
    giris.kullanici = ortam.genel->DBUserName.isEmpty() ? u"SYSDBA"_s : ortam.genel->DBUserName;
    giris.parola = ortam.genel->DBPassword;
    giris.model = ortam.sirketDB;
    giris.master = ortam.master;
    giris.geciciKlasor = ortam.geciciKlasor;
    return giris;
}

// Adds the run's callbacks to the login data. They capture this object, so the result must not
// outlive it.
NkDevirYedekOrtami NkSirketDevir::yedekOrtami()
{
    NkDevirYedekOrtami ortam = yedekGirisi(m_ortam);
    ortam.gosterge = [this](const QString &metin) { Gosterge(metin, 0, 0); };
    ortam.yapilacakDosya = [this](const QString &dosya) {
        // A file the rebuild announces is journaled as not there before, so the undo can remove
        // it. Outside sirketDevret there is no journal and nothing is recorded.
        if (m_gunluk)
            m_gunluk->Ekle(dosya, false);
    };
    return ortam;
}

void NkSirketDevir::ModulSonrasiYedekle(const QString &kod)
{
    // Closed with or without a rebuild: the restore must not meet this run's own connection, and
    // the next module connects the same object anew.
    m_genelDB.Close();
    if (m_secenekler.Yedekle) {
        nkDevirYedekleGeriYukle(yedekOrtami(), ModulVeritabaniYolu(kod, m_secenekler.Yil));
        adimBitti();
    }
}

void NkSirketDevir::yilKaydiVeYetkiler()
{
    TNkAdConnection &sirketDB = *m_ortam.sirketDB;
    // The year row and the rights share one transaction. An exception before the Commit at the end
    // leaves neither in force.
    NkTransactionGuard islem(sirketDB);
    TNkAdQuery ekle;
    ekle.SetConnection(&sirketDB);
    ekle.SetSQL(u"INSERT INTO SIRKET_YIL(BLKODU,BLMASKODU,CALISMA_YILI) "
                "VALUES(GEN_ID(SIRKET_YIL_GEN,1),:BLMASKODU,:CALISMA_YILI)"_s);
    ekle.ParamByName(u"BLMASKODU"_s).SetAsInteger(m_sirket.BLKODU);
    ekle.ParamByName(u"CALISMA_YILI"_s).SetAsInteger(m_secenekler.Yil);
    ekle.ExecSQL();

    TNkAdQuery yetkiler;
    yetkiler.SetConnection(&sirketDB);
    yetkiler.SetSQL(u"SELECT BLKODU,CALISMA_YILI_YETKISI FROM PERSONEL_YETKI WHERE BLSIRKETKODU=:SIRKET"_s);
    yetkiler.ParamByName(u"SIRKET"_s).SetAsInteger(m_sirket.BLKODU);
    yetkiler.Open();
    // Changes are collected and written only after the query is closed, so the loop does not
    // update the table it is reading. Rows whose text comes back the same get no UPDATE.
    QList<QPair<qint64, QString>> degisenler;
    for (; !yetkiler.Eof(); yetkiler.Next()) {
        const QString eski = yetkiler.FieldByName(u"CALISMA_YILI_YETKISI"_s).AsString();
        const QString yeni = nkYilYetkisiEkle(eski, m_secenekler.Yil);
        if (yeni != eski)
            degisenler.append({yetkiler.FieldByName(u"BLKODU"_s).AsLargeInt(), yeni});
    }
    yetkiler.Close();
    TNkAdQuery guncelle;
    guncelle.SetConnection(&sirketDB);
    guncelle.SetSQL(u"UPDATE PERSONEL_YETKI SET CALISMA_YILI_YETKISI=:YILLAR WHERE BLKODU=:BLKODU"_s);
    for (const auto &[blKodu, yillar] : degisenler) {
        guncelle.ParamByName(u"YILLAR"_s).SetAsString(yillar);
        guncelle.ParamByName(u"BLKODU"_s).SetAsInteger(blKodu);
        guncelle.ExecSQL();
    }
    islem.Commit();
}
