#pragma once
#include "core/db/NkAdConnection.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/InstalledModules.h"
#include "organisation/NkDevirDosyasi.h"
#include "organisation/NkDevirModulleri.h"
#include "organisation/NkDevirSecenekleri.h"
#include "organisation/NkDevirYedegi.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TNkGenelCmp;
class NkDevirGunlugu;

// What the rollover needs of the program around it.
struct NkDevirOrtami
{
    TNkGenelCmp *genel = nullptr;
    TNkAdConnection *sirketDB = nullptr; // the company database
    TNkAdConnection *master = nullptr;   // SQL Server: the master connection
    NkDatabaseLayout layout{NkLayoutSettings{}};
    NkInstalledModules moduller;
    QString programDizini; // with "/"
    QString geciciKlasor;  // SQL Server backups, with "/"
    // TAnaF.SunucuAktifAyarla: servers and timers off for the run, on after it.
    std::function<void(bool)> SunucuAktifAyarla;
    // The gauge: text, position (the run's steps done, with the share of the
    // step in hand) and the steps planned.
    std::function<void(const QString &metin, double konum, int azami)> Gosterge;
    // Lets the window breathe between steps.
    std::function<void()> OlaylariIsle;
};

// What a run did: the companies completed, the failure that stopped it
// (company, step, error and what was removed; empty when none) and warnings.
struct NkDevirRaporu
{
    QStringList Tamamlanan;
    QString Hata;
    QStringList Uyarilar;
    bool Basarili() const { return Hata.isEmpty(); }
};

// The year-end rollover of the chosen companies, without widgets. Per company
// it is all or nothing: the year's folder and databases are made (journaled
// first), each installed module's step reads the copy, writes its statements
// to the statement file and replays them, the databases are rebuilt from a
// backup when asked, and only then are the year row and the users' year
// rights written in one transaction of the company database. Any failure
// removes what the company's run made and stops the run.
class NkSirketDevir
{
public:
    NkSirketDevir(NkDevirOrtami ortam, NkDevirSecenekleri secenekler,
                  const QList<NkDevirModulu> &moduller = nkDevirModulleri());
    ~NkSirketDevir();

    // The lines that keep marked companies from the run: the year already in
    // SIRKET_YIL, or its folder already there. A failing query raises.
    QStringList OnKontrol(const QList<NkDevirSirketi> &sirketler) const;
    // The lines that keep the listed companies from the wizard itself: a
    // source-year database of an installed module the structure update has
    // not brought to the program's structure yet. Missing databases are left
    // to the run.
    QStringList YapiKontrol(const QList<NkDevirSirketi> &sirketler);
    NkDevirRaporu Calistir(const QList<NkDevirSirketi> &sirketler);

    // Undoes what killed runs left: a journal whose year row exists is only
    // cleared, any other is rolled back. One line per journal handled.
    static QStringList YarimKalanlariGeriAl(const NkDevirOrtami &ortam);

    // Reads one module's new year of the company into the statement file
    // without replaying it: what a step decides, for its tests.
    void ModulOku(const NkDevirSirketi &sirket, const NkDevirModulu &modul);

    // ---- What the module steps read and write
    const NkDevirSecenekleri &Secenekler() const { return m_secenekler; }
    const NkDevirOrtami &Ortam() const { return m_ortam; }
    const NkDevirSirketi &Sirket() const { return m_sirket; }
    // Genel_DB: connected to the new year's database of the module in hand.
    TNkAdConnection &GenelDB() { return m_genelDB; }
    QString TarihKosulu(const QString &alan) const;
    QDate AcilisTarihi() const;
    void DevirSatiriEkle(const QString &ifade) { m_dosya.SatirEkle(ifade); }
    void UyariEkle(const QString &uyari) { m_uyarilar << uyari; }
    // Folder of the company in hand, with "/".
    QString SirketKlasoru() const { return m_sirketKlasoru; }
    QString ModulVeritabaniYolu(const QString &kod, int yil) const;
    // What the step in hand is doing; a count (konum of azami) gives its share.
    void Gosterge(const QString &metin, int konum, int azami);

    // Run state of the ERP step, read from the new ERP database's AYAR.
    bool DovizKullan = false;
    double DovizAlis = 0, DovizSatis = 0;
    int MiktarHassasiyeti = 0, ParaHassasiyeti = 0, DovizHassasiyeti = 0;
    QString ParaSimgesi;
    int CariOdemeGunu = 0;
    // Sube_Q's first row: the company's first branch.
    QString IlkSubeKodu;

private:
    void sirketDevret(NkDevirGunlugu &gunluk);
    void yilVeritabaniOlustur(NkDevirGunlugu &gunluk, const QString &kod);
    void firebirdKopyala(NkDevirGunlugu &gunluk, const QString &kaynak, const QString &hedef);
    void msKopyala(NkDevirGunlugu &gunluk, const QString &kaynak, const QString &hedef, const QString &taban);
    bool modulVeritabaniVar(const QString &kod) const;
    bool veritabaniVar(const QString &yol) const;
    void moduluOku(const NkDevirModulu &modul);
    void modulDevret(const NkDevirModulu &modul);
    void ModulVeritabaninaBaglan(const QString &kod);
    void erpDurumunuOku();
    void ModulSonrasiYedekle(const QString &kod);
    NkDevirYedekOrtami yedekOrtami();
    // What a rebuild and the undo of its hold log in to the server with.
    static NkDevirYedekOrtami yedekGirisi(const NkDevirOrtami &ortam);
    // Undoes what the journal holds: the databases made go, those held come back into use.
    static void gunluguGeriAl(const NkDevirOrtami &ortam, const NkDevirGunlugu &gunluk, const QString &kok);
    void yilKaydiVeYetkiler();
    void olaylariIsle() const;
    // Steps of the run: a copy, a reader, a replay, a follow-up or a rebuild
    // of a module database, and each company's year row.
    int modulAdimlari(const NkDevirModulu &modul) const;
    int sirketAdimlari() const;
    void adimBitti(int adim = 1);

    NkDevirOrtami m_ortam;
    NkDevirSecenekleri m_secenekler;
    QList<NkDevirModulu> m_moduller;
    NkDevirDosyasi m_dosya;
    TNkAdConnection m_genelDB;
    NkDevirSirketi m_sirket;
    QString m_sirketKlasoru;
    QString m_adim;
    QStringList m_uyarilar;
    int m_planlananAdim = 0;
    int m_bitenAdim = 0;
    double m_adimPayi = 0;
    QString m_gostergeMetni;
    // the journal of the company in hand
    NkDevirGunlugu *m_gunluk = nullptr;
};

// Removes one SQL Server database the rollover made.
QString nkDevirMsSilmeIfadesi(const QString &ad);
void nkDevirMsSil(TNkAdConnection *master, const QString &ad);
// Whether SQL Server has a database of that name.
QString nkDevirMsVarMiIfadesi(const QString &ad);
// The copy of a source database under its new name, files moved to the year's folder.
QString nkDevirMsTasimaIfadesi(const QString &ad, const QString &dosya, const QString &veri, const QString &gunluk);
