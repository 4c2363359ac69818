#pragma once
#include "core/datamodule/D_GenelForms.h"
#include "core/db/NkDataSet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
class FolderLock;
}

class TNkAdConnection;
class NkDataSource;
class TNkAdQuery;

// Deletions ask first; a working year's own deletion then also moves its
// folder and commits. Code that deletes many records in a row sets it to false
// around each deletion and back to true.
extern bool SilmeOnayIste;

// The shared data module: the company database's connection and one dataset
// per table, with the rules that keep the tables consistent living in the
// datasets' events. Created first, its connection configured but closed; the
// login connects it. Its handlers run on the main thread. Files by concern:
//   D_Genel.cpp            components, fields, lifecycle
//   D_Genel_Connection.cpp connection events, terminal flush, re-opening
//   D_Genel_Sirket.cpp     companies (checks, defaults, encodings, switches)
//   D_Genel_SirketSil.cpp  company and working-year deletion
//   D_Genel_Yil.cpp        working years
//   D_Genel_Personel.cpp   users and the rights editor
//   D_Genel_Sube.cpp       branches and accountants
//   D_Genel_Ayar.cpp       settings, sub-users and CRM rights
//   D_Genel_Veritabani.cpp database creation and the SQL Server registry
//   D_Genel_YanaYapim.cpp  the log-in's databases made aside and put in place
//   D_GenelOfflineTriggerSource offline change-log triggers' settings and databases
class TD_Genel : public QObject
{
    Q_OBJECT
public:
    explicit TD_Genel(QObject *owner = nullptr);
    ~TD_Genel() override;

    // The module every unit uses (the first one created); null when none lives.
    static TD_Genel *First();

    // ---- Components
    TNkAdConnection *const Sirket_DB;
    TNkAdConnection *const MSSQL_MAS;
    TNkAdConnection *const GConnection;
    TNkAdQuery *const Genel_Q;
    TNkAdQuery *const Genel_Sql;

    TNkAdQuery *const Sirket_Ds;
    TNkAdQuery *const Yil_Ds;
    TNkAdQuery *const Personel_Ds;
    TNkAdQuery *const ClientAccess_Ds;
    TNkAdQuery *const SirketYetki_Q;
    TNkAdQuery *const PersonelYetki_Ds;
    TNkAdQuery *const Muhasebeci_Ds;
    TNkAdQuery *const Sube_Ds;
    TNkAdQuery *const AltPersonel_Ds;
    TNkAdQuery *const AltPersonel_Q;
    TNkAdQuery *const CrmYetki_DS;
    TNkAdQuery *const CRMYetki_Q;
    TNkAdQuery *const Ayar_Ds;

    NkDataSource *const Sirket_S;
    NkDataSource *const Yil_S;
    NkDataSource *const Personel_S;
    NkDataSource *const SirketYetki_S;
    NkDataSource *const PersonelYetki_S;
    NkDataSource *const Muhasebeci_S;
    NkDataSource *const AltPersonel_S;
    NkDataSource *const Sube_S;
    NkDataSource *const Ayar_S;
    NkDataSource *const CRMYetki_S;

    // ---- State of the company edit in progress
    QString EskiMailParolasi;
    NkDataSetState SirketDurumu = NkDataSetState::Inactive;
    bool OfflineDegisti = false;
    QString ScriptHataMesaji;

    // ---- Forms and services reached by the handlers; null while absent
    NkMainFormLink *AnaForm = nullptr;
    NkCompanyFormLink *SirketForm = nullptr;
    NkYearFormLink *YilForm = nullptr;
    NkBranchFormLink *SubeForm = nullptr;
    NkUserFormLink *PersonelForm = nullptr;
    NkRightsFormLink *PersonelYetkiForm = nullptr;
    NkPictureStoreLink *ResimDeposu = nullptr;
    // Database creation and the SQL Server registry; the module's own unless
    // replaced.
    NkDatabaseCreationLink *VeritabaniIslemleri = nullptr;
    // Rebuilds the offline change-log triggers of one company (BLKODU >= 1) or
    // of all (0) from AYAR's settings; replaceable for tests.
    std::function<void(qint64 sirketBlKodu)> OfflineTriggerAyarla;

    // ---- Operations
    // Connects and opens the shared datasets, unless already connected or the
    // program was started with command-line parameters.
    void SirketDBBaglan();
    // Stops with a message when another branch of the company has the code.
    void SubeKoduKontrol(const QString &kod, QObject *edit);
    // Runs `yillarda` (a rewrite of the current branch's code in the years' ERP
    // databases, true when it changed any) with the branch row locked in the
    // company transaction: a row the database would not let the following save
    // or deletion change stops it before any year changes, and the row's own
    // commit ends the lock. A failure or false lets the lock go.
    bool SubeKilitliyken(const std::function<bool()> &yillarda);
    // Turns the company's customers without e-invoice to e-archive in the ERP
    // database of its last working year; false when the user declined.
    bool CariEArsivAyarla();
    // Creates one database from its creation script (SQL Server: under a name
    // made of the company, year and file); raises what failed, also kept in
    // ScriptHataMesaji. This and the SQL Server registry below go to
    // VeritabaniIslemleri; under Firebird the registry does nothing.
    virtual void VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                                   const QString &arsivParca, const QString &karakterSeti,
                                   const QString &collation, const QString &onEk);
    // Walks every company's working years and creates the module databases
    // that are missing; under SQL Server attaches those whose files are present.
    // Nothing in offline mode.
    void VeritabanlariniKontrolEt();
    // One of the installation's own databases the first run makes: the
    // company's or the file database.
    struct KurulumVeritabani
    {
        QString dosya; // its file in the data folder
        QString ad;    // that file, or its SQL Server name
        QString parca; // part of the creation script archive
    };
    // Whether it is to be made: missing, or left half-made in its place by a
    // first run of an earlier version killed on the way.
    bool KurulumVeritabaniYapilacak(const KurulumVeritabani &veritabani);
    // Makes them aside in the data folder's making folder (what an earlier run
    // left there removed first) and only once all are whole puts them in their
    // places, the first last (its presence marks the first run done), a
    // half-made one there giving way; `adim` hears of each before it is made,
    // with its position. Given none, only removes what a run left aside.
    void KurulumVeritabanlariniOlustur(const QString &klasor, const QList<KurulumVeritabani> &veritabanlari,
                                       const QString &karakterSeti, const QString &collation,
                                       const std::function<void(const QString &, int)> &adim);
    void MSSQLMasterBaglan();
    bool MSSQLVeritabaniVarMi(const QString &ad);
    // Attaches a database from its data file unless one of that name exists.
    virtual void MSSQLVeritabaniBagla(const QString &ad, const QString &veriDosyasi);
    bool MSSQLDosyaKullaniliyorMu(const QString &klasor);
    // Detaches every SQL Server database whose files lie under the folder;
    // returns the names and data files of those detached.
    virtual QList<QPair<QString, QString>> MSSQLVeritabanlariniAyir(const QString &klasor);

    // Whether the user has a right in a company: its code is one whole line
    // of the rights text (PERSONEL_YETKI.YETKILER).
    static bool YetkiVar(const QString &yetkiler, const QString &yetkiKodu);

private:
    void createFields();
    void wireConnection();
    void wireSirket();
    void wireSirketSil();
    void wireYil();
    void wirePersonel();
    void wireYetki();
    void wireSube();
    void wireMuhasebeci();
    void wireAyar();

    // Connection
    void clientsAktar();

    // Companies
    void sirketBeforePost();
    void sirketZorunluAlanlar();
    void sirketKoduKontrol();
    void sirketKoduBicimi(const QString &kod);
    void sirketAfterPost();
    void sirketAfterScroll();
    void eDefterAyarla();
    void eArsivGecisi();
    void erpEArsivGuncelle();

    // Company and year deletion
    struct YilTasima
    {
        QString kaynak;
        QString hedef;
        bool tasindi = false;
    };
    struct SilmeIslemi
    {
        QList<YilTasima> tasimalar;
        QList<QPair<QString, QString>> ayrilanlar; // SQL Server databases detached: name, data file
        QStringList baglilar;                      // dependent rows deleted with the company
        QStringList sirketKlasorleri;              // removed when empty once the deletion is saved
        QString kalanlar;                          // folders a failed move could not put back
        QString kullananlar;                       // who has a year's database open, a line each
        std::shared_ptr<platform::FolderLock> kilit; // the company's folder, from the check to the commit
    };
    // Takes the company's folder for the removal; false, with the holders in
    // `kullananlar`, when it cannot be had.
    bool sirketKlasorunuKilitle(SilmeIslemi &islem, const QString &islemAdi) const;
    // Who else has a database under the moves' folders open (Firebird).
    QString yillariKullananlar(const SilmeIslemi &islem) const;
    void sirketBeforeDelete();
    void sirketAfterDelete();
    void yilBeforeDelete();
    void yilAfterDelete();
    QString sirketKlasoru() const;
    QString yilKlasoru() const;
    QString silinenlerKlasoru() const;
    QString silinenlerHedefi(const QString &klasor, const QString &calismaYili) const;
    bool tasi(SilmeIslemi &islem);
    // Puts back what was done. A folder that cannot go back stays where it was
    // moved, with a mark in its own place that keeps the log-in from making
    // databases there; returns a line for each such folder naming where it
    // lies, to end the failure's message with.
    QString geriAl(SilmeIslemi &islem);
    // Whether a year folder (with "/") is only the mark of a folder that lies
    // elsewhere: the log-in makes no databases there, and logs where it lies.
    static bool yilTasinmis(const QString &yilKlasoru);
    SilmeIslemi m_silme;
    QString m_erpGuncellemeYolu;

    // Working years
    struct YilModulu
    {
        bool kurulu;
        QString dosya;  // bare file name
        QString desen;  // name pattern
        QString parca;  // part of the creation script archive
    };
    // A database the log-in or the year form makes aside, in the year's making
    // folder (under SQL Server also under a name of its own), to be put in its
    // place once it is at the structure: a kill on the way leaves it there only.
    struct YanaYapilan
    {
        QString dosya;        // its file in the year's folder
        QString ad;           // the year's database: that file, or its SQL Server name
        QString yapimDosyasi; // its file while made aside
        QString yapimAdi;     // what the structure update opens meanwhile
    };
    // The databases made for a working year, by the creation script's part.
    struct YeniVeritabanlari
    {
        qint64 yilBlKodu;
        QStringList parcalar;
        QList<YanaYapilan> yanaYapilanlar;
        QString yapimKlasoru;
    };
    static QList<YilModulu> yilModulleri();
    void yilAfterPost();
    // The current year's missing databases made aside (a making left by an
    // earlier run removed first), or `yerinde` at their places; the present
    // ones attached under SQL Server.
    YeniVeritabanlari yilVeritabanlariniTamamla(bool yerinde = false);
    bool yilYapisiBaskaIste() const;
    // "Veritabanları kontrol ediliyor ve oluşturuluyor.", translated.
    static QString yapimMetni();
    // Brings the databases to the structure; those made aside go to their
    // places when brought (or when nobody here brings them), else are removed.
    void yeniVeritabanlariniGuncelle(const QList<YeniVeritabanlari> &yillar);
    // The year's folder where its databases are made aside, and the
    // prefix of their SQL Server names meanwhile.
    static const QString YapimKlasoru;
    static const QString YapimOnEki;
    void yarimKalanYapimiSil(const QString &yapimKlasoru);
    void yerineKoy(const YanaYapilan &veritabani);
    void yanaYapilaniSil(const YanaYapilan &veritabani);

    // Users and rights
    void personelBeforePost();
    void personelAfterDelete();
    void personelAfterScroll();
    QString m_silinenPersonel; // BLKODU of the user being deleted
    void yetkiBeforeScroll();
    void yetkiAfterScroll();

    // Branches
    void subeBeforePost();

    // Database creation
    NkDatabaseCreationLink &veritabaniIslemleri() const;
    bool sqlServer() const;
    std::unique_ptr<NkDatabaseCreationLink> m_veritabaniServisi;

    // Shared steps
    void zorunlu(bool bos, const QString &baslik, QObject *kontrol, bool baslikCevir = true);
    void silmeOnayi();
    void commit(std::initializer_list<NkDataSet *> dataSets, QStringList *statements = nullptr);
    void silmeyiKaydet(NkDataSet *dataSet);
    void anahtarVer(NkDataSet *dataSet, const QString &alan, const QString &generator);
    bool sirketVar() const;
    qint64 sirketBlKodu() const;
};

// The module every unit uses.
TD_Genel *D_Genel();
