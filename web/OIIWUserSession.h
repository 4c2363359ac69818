#pragma once
#include "core/db/DatabaseType.h"
#include "core/db/NkAdConnection.h"
#include "web/NkWebSession.h"
#include "web/OIIWServisler.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <memory>

class NkIniFile;
class TNkAdQuery;
class TNkGenelCmp;
class TNkPelmarGenelCmp;

// What the main program hands to the web sessions after each desktop log-in:
// database settings and folders. Sessions copy it; they never read the main
// program's objects from their threads.
struct NkWebMainState
{
    TDatabaseType DatabaseType = dbtFirebird;
    QString DBUserName;
    QString DBPassword;
    QString DBCharSet;
    QString DBCollate;
    bool DBIsUnicode = false;
    QString DBServer;
    bool SirketBagli = false; // the main company connection is up
    QString BetaEki;
    // What a session's company connection is made like: the main one's driver and parameters.
    QString SirketSurucu;
    NkConnectionParams SirketParametreleri;

    // The state of the main program's general component and company connection now.
    static NkWebMainState Of(const TNkGenelCmp &genel, const TNkAdConnection &sirket, const QString &betaEki);
};

// The session object of a browser: its own general component, its own
// connections and queries, its copy of ayar.ini, the company context chosen
// at log-in and the precision formats. Made and freed on the session's
// thread, which alone uses its connections.
class TOIIWUserSession : public NkWebSessionData
{
public:
    TOIIWUserSession(const NkWebMainState &state, const QString &programFolder);
    ~TOIIWUserSession() override;

    // The session object of the request the calling thread serves.
    static TOIIWUserSession *Current();

    // Owns the connections and queries below.
    QObject Bilesenler;
    // Company-year ERP, human resources, file and year documents databases:
    // connected when the user enters a company.
    TNkAdConnection *Pelmar_DB;
    TNkAdConnection *IKaynak_DB;
    TNkAdConnection *Dosya_DB;
    TNkAdConnection *Dosya2_DB;
    TNkAdQuery *Genel_Q;
    // The company-year AYAR row: precision and currency settings, its 39 columns declared.
    TNkAdQuery *Ayar_Q;
    TNkAdQuery *ResimFiltreQuery;
    TNkAdQuery *ResimFiltreQuery2;
    // The company database, made like the main program's when that is connected;
    // the log-in queries are bound to it then, and to nothing otherwise.
    TNkAdConnection *OturumSirket_DB;
    TNkAdQuery *SrGenel_Q;
    TNkAdQuery *AktifPersonel_Q;
    TNkAdQuery *AktifSirket_Q;
    TNkAdQuery *AktifYil_Q;

    std::unique_ptr<TNkPelmarGenelCmp> NkGenelCmp;
    QMap<QString, QString> AyarListesi;
    // The logged-in user's isemriayar.ini; opened by the log-in page, none before.
    std::unique_ptr<NkIniFile> KullaniciAyarlari;
    QString OturumAciklamasi;
    bool KullaniciOnayli() const { return m_kullaniciOnayli; }
    // Turning true renews the session's id: an id known before the log-in is dead after it.
    void SetKullaniciOnayli(bool confirmed);
    int EkranGenisligi = 0;
    int EkranYuksekligi = 0;
    int MesajNo = 0;
    QString MesajKapanisScripti;
    bool BeniHatirla = false;
    QString GirisKullaniciAdi;
    QString GirisSifresi;
    QString SirketKodu;
    qint64 SirketBlKodu = 0;
    QString CalismaYili;
    QString SubeKodu;
    // The user the log-in page confirmed: PERSONEL's key and names, and the
    // MD5 text of the password as PERSONEL keeps it.
    QString PersonelKodu;
    QString PersonelAdi;
    QString PersonelSoyadi;
    QString GirisSifreMetni;
    THassasiyet ParaHassasiyeti, DovizHassasiyeti, KurHassasiyeti, StokFiyatHassasiyeti, MiktarHassasiyeti,
        Birim2Hassasiyeti;

    // Database settings and folders only: identity and rights come with a log-in.
    void GenelCmpAyarla(const NkWebMainState &state);
    QString AyarOku(const QString &name, const QString &defaultValue, bool reload = false);
    void AyarYaz(const QString &name, const QString &value) { AyarListesi.insert(name, value); }
    // The six formats from the precision columns of the open `Ayar_Q`.
    void HassasiyetleriAl();
    const NkWebMainState &AnaDurum() const { return m_state; }

private:
    TNkAdConnection *connection(const QString &name);
    TNkAdQuery *query(const QString &name, TNkAdConnection *on, const QString &sql);
    void connectCompany(const NkWebMainState &state);

    NkWebMainState m_state;
    QString m_programFolder;
    bool m_kullaniciOnayli = false;
};

// Reads name=value lines; missing file: nothing.
QMap<QString, QString> nkAyarDosyasiOku(const QString &path);
