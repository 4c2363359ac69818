#pragma once
#include "core/databases/BackupSchedule.h"
#include "core/datamodule/D_GenelForms.h"
#include "core/files/DatabaseLayout.h"
#include "gateway/NkGatewayHost.h"

#include <QDateTime>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace Ui {
class TAnaF;
}
class QDialog;
class QShortcut;
class QSystemTrayIcon;
class QMenu;
class QTimer;
class TFileSearch;
class TK_MesajF;
class TK_PGFMesajLVF;
class TK_SifreDegF;
class TK_OfflineVeriF;
struct NkOfflineVeriBaglantilari;
struct NkYedekFormBaglantilari;
struct NkTransferFormBaglantilari;
class TD_Genel;
class TNkAdminStore;
class TNkFFormExtPopup;
class TNkPelmarGenelCmp;
class TNkRxDBGridPopup;
class TNkStorage;
class TNkDBResDosya;
class NkSettingsSource;
class NkMailGonderilenler;
struct TMailKuyruk;
class NkGatewayServer;
class NkDataService;
class TKPHttp;
class TKPFranchise;
class NkDataSet;
struct NkErrorReport;

// The main form: owner of the process-wide objects (general component,
// settings store, translator, administrator store, servers and timers), its
// status log, the tray icon and the application's error handler. Closing it
// only hides it; the exit command ends the program. Its concerns are kept in
// files: AnaFormU.cpp (creation, closing), AnaFormU_Startup.cpp (start-up
// after the first show), AnaFormU_Errors.cpp (error handler), AnaFormU_Servers.cpp
// (servers and timers), AnaFormU_Gateway.cpp (what the client gateway asks of
// the main form).
class TAnaF : public QMainWindow, public NkMainFormLink, public NkGatewayHost
{
    Q_OBJECT
public:
    // Posted to itself by the first show: the start-up goes on once the
    // window is on screen.
    static constexpr QEvent::Type WM_APPSTARTUP = QEvent::Type(QEvent::User + 0x1415);

    explicit TAnaF(QWidget *parent = nullptr);
    ~TAnaF() override;


    // The main form of the process; null when none lives.
    static TAnaF *First();

    // The backup run of a form that is never shown (show-time preparation
    // and "Şimdi Yedekle"); its folder installs it. Returns the one it replaced.
    using UnattendedBackup = std::function<void(TAnaF &mainForm)>;
    static UnattendedBackup SetUnattendedBackup(UnattendedBackup backup);

    // ---- Components
    TNkStorage *const FSAyar;
    // The file store over the file database; the login points it there.
    TNkDBResDosya *const NkDBResDosya1;
    TFileSearch *const FileSearch1;
    TNkAdminStore *const NkAdminStore1;
    // The filter-options menu every list form opened through FormAc gets.
    TNkFFormExtPopup *const NkExtPopup1;
    TNkPelmarGenelCmp *const GenelCmp;
    // Holds the grid tools every grid's right click opens.
    TNkRxDBGridPopup *const NkRxDBGridPopup1;
    QSystemTrayIcon *const RxTrayIcon1;
    QMenu *const PopupMenu1;
    QAction *const ProgramiAc1;
    // Client gateway (PORT).
    NkGatewayServer *const WSocketServer1;
    // The HTTP data and download service (PORT_GUNC), listening on a thread of its own.
    NkDataService *VeriServisi = nullptr;
    // Its sessions and commands; made after the first login.
    TKPHttp *KPHttp = nullptr;
    // The franchise sales export; made after the first login.
    TKPFranchise *Franchise = nullptr;
    QTimer *const TimerGENEL;
    QTimer *const TimerMAIL;
    QTimer *const TimerYedek;
    // Ctrl+Alt+K shows the window; an application shortcut, since the
    // desktop offers no hot key to a program that is not in front.
    QShortcut *const HotKey;
    TK_MesajF *MesajF() const { return m_mesajF; }
    TK_PGFMesajLVF *MesajLVF() const { return m_mesajLVF; }
    Ui::TAnaF &Form() const { return *ui; }

    // ---- State
    bool IlkGiris = true;          // until the first successful login
    bool OturumKapatilacak = false; // log out when the calling form returns
    QString YedekHataMesaji;       // last backup error, shown once by the login
    bool MotorTransferiSuruyor() const { return m_motorTransferi; }
    const QStringList &EskiMotorAyarlari() const { return m_eskiMotorAyarlari; }
    bool IlkCalistirma() const { return m_ilkCalistirma; }
    const NkDatabaseNames &VeritabaniAdlari() const { return m_veritabaniAdlari; }
    // Set before a close that ends the program; otherwise closing hides.
    bool GercektenKapat = false;
    // Opens the backup form on its restore page ("-g" on the command line);
    // installed by the backup form's folder, nothing while it is absent.
    std::function<void()> GeriYuklemeSayfasi;

    // ---- Backup settings and schedule (AnaFormU_Backup.cpp)
    NkYedekAyarlari YedekAyarlari;
    // Loads the settings with their fallbacks; the timer runs only with
    // automatic backups on.
    void YedekAyarYukle();
    // Writes the settings page's values, saves the store and reloads them.
    void YedekAyarKaydet(const NkYedekAyarlari &ayar);
    // Invalid when the five stored keys do not form a date and time.
    QDateTime SonYedekZamani() const;
    void SonYedekZamaniKaydet(const QDateTime &zaman);
    void TimerYedekTimer();
    // The clock the schedule reads.
    std::function<QDateTime()> Saat = [] { return QDateTime::currentDateTime(); };
    // A backup form shown by the menu takes a due backup over (its Tag
    // becomes 5); true when one did.
    std::function<bool()> YedekFormunaDevret;

    // ---- Operations
    // One line of the status log; over 200 lines the oldest 50 go first.
    void LogEkle(const QString &text, bool withTime) override;
    // Servers and timers on or off. A gateway port held by another program is
    // shown and logged, and neither server listens; the HTTP port's failure is
    // logged. Nothing is raised: runs switch them on again as they end.
    void SunucuAktifAyarla(bool active);
    // Starts the gateway and the HTTP data service on the ports, the way the
    // login needs it: a port held by another program is answered, not raised.
    enum class SunucuDurumu { Calisiyor, GatewayPortuKullanimda, GuncellemePortuKullanimda };
    SunucuDurumu SunuculariBaslat(quint16 port, quint16 portGunc);
    // The translated text that tells a port could not be taken.
    QString SunucuHatasi(SunucuDurumu durum) const;
    void DBAdlariniAyarla();
    QString BetaEkiGetir() const;
    // Users connected: the gateway's clients or the company database's
    // sessions of other programs, whichever are more.
    int BagliKullaniciSayisi() const;
    // Writes the service's two settings files from the login's connection.
    void ServisAyarlariniYaz();
    bool VeritabaniMotoruSec();
    void BaslangictaKapat();
    void ProgramiAc1Click();
    void ProgramdanCik1Click();
    void ProgramSurumleriniKontrolEt();
    // The desktop session ends: the terminals not yet in CLIENTS are stored.
    void WMEndSession();
    // The application's error handler: error log, translated message.
    void ApplicationEvents1Exception(const NkErrorReport &report);

    // ---- Menu commands (AnaFormU_Menu.cpp)
    // Set by the restore page when a system database was restored.
    bool GeriYuklemeOturumKapat = false;
    // Starts this program again after the engine switch.
    std::function<void()> ProgramiYenidenBaslat;
    // Asks for the administrator's password again unless PWDHAT2 is set.
    bool YetkiliGirisKontrol();
    // Log-out; with this form as sender (the program's own call) no gate.
    void OturumuKapatClick(QObject *sender);
    // The item's data is the backup form's page (1 settings, 2 backup, 3 restore).
    void YedeklemeAyarlari1Click(QAction *item);
    void SifreDegistir1Click();
    // With this form as sender the update starts by itself.
    void DBUpdate1Click(QObject *sender);
    void PelmaraUpgade1Click();
    void DBTransfer1Click();
    void VeriAlGnder1Click();
    void VeritabaniBakimi1Click();
    void SQLServerFB1Click();
    void KullaniciYetkileri1Click();
    // Items for the log-in's mode: a branch in offline mode only exchanges
    // data; the accountants only matter with a ledger program installed.
    void MenuyuModaGoreAyarla(bool offline);
    // What the backup form needs of this form and the data module.
    NkYedekFormBaglantilari YedekFormBaglantilari();
    // What the engine transfer form needs of this form and the settings store.
    NkTransferFormBaglantilari TransferFormBaglantilari();
    // Makes the engine transfer form openable by its class name.
    void TransferFormunuKaydet(TD_Genel &data);
    // Makes the upgrade wizard openable by its class name.
    void UpgradeFormunuKaydet(TD_Genel &data);

    // ---- Shop-floor web application (AnaFormU_Web.cpp)
    // What a start of the web application's server came to: the port it
    // serves, or 0 and why not.
    struct WebBaslatmaSonucu
    {
        quint16 port = 0;
        bool portKullanimda = false; // another program holds the port
        QString hata;
    };
    // Starts the web application's server on OIPORT; installed by the web
    // application's folder, the start does nothing while it is absent.
    std::function<WebBaslatmaSonucu()> WebSunucusuBaslat;
    // Called when the log-out has closed the company connection and after
    // each log-in form that left it up: the web server takes the main form's
    // state again, so that a session begun meanwhile is not connected.
    std::function<void()> SirketBaglantisiDegisti;
    // Opens an address in the desktop's browser.
    std::function<bool(const QString &)> AdresAc;
    bool WebSunucusuCalisiyor() const { return m_webPort != 0; }
    void WebSunucusunualr1Click();
    // False after the message when `port` is a port of the gateway or of
    // the data service.
    bool WebPortKontrol(const QString &port);
    void Ayarlar1Click();
    void NkBitBtn1Click();
    void Sistemnizleme1Click();
    void ResimCacheTemizle1Click();
    // ---- Franchise sales export (AnaFormU_Franchise.cpp)
    // Makes the export and starts its timer when a company has franchise
    // settings; after the first login.
    void FranchiseKur();
    // Run on the export's worker with the franchise company's row.
    void FranchiseKontrol(TKPFranchise &franchise, const NkDataSet &sirket);
    void FranchiseGonder(TKPFranchise &franchise, const NkDataSet &sirket);
    // The programmer's item "Franchise XML Oluştur": one build and upload now.
    void fRANCHSExmloLUTUR1Click();
    // ---- Mail/SMS queue worker (AnaFormU_Mail.cpp)
    bool FMailMesgul = false;      // a run is active
    QDateTime FSonOtomatikSMS;     // last automatic-SMS pass, invalid until the first
    void TimerMAILTimer();
    // Starts a run on a thread of its own; false, and nothing happens, while
    // one is active.
    bool JvThreadMAILBaslat(std::unique_ptr<TMailKuyruk> is);
    // Called on the main thread when a run has ended.
    std::function<void()> MailKuyruguBitti;

    // ---- Scheduled SQL tasks (AnaFormU_Mail.cpp)
    QDateTime FSonZamanliGorev;    // last start of the task worker, invalid until the first
    bool ZamanliGorevSuruyor = false;
    // Starts the task worker when at least an hour has passed since its last start.
    void TimerGENELTimer();
    // Called on the main thread when a task run has ended (after its error box).
    std::function<void()> ZamanliGorevBitti;

    // ---- Client gateway (AnaFormU_Gateway.cpp)
    void OlayGonder(const QString &recipient, const QString &text);
    TTcpSrvClient *SonBaglantiBul(const QString &peerAddress, const QString &peerPort) const;
    QString KullaniciListesiGetir(bool onlyActive);
    QString TerminalListesiGetir();
    // Far ends of the gateway's requests, installed by the parts that serve
    // them; a request finds none until then and is dropped.
    // STARTOFFLINESEND: the automatic offline send reporting to the client.
    std::function<void(TTcpSrvClient &client)> OtomatikOfflineGonderimi;
    // ---- Branch exchange (AnaFormU_Offline.cpp)
    // The automatic exchange every OFFLINE_VERIGOND_SURESI minutes of a branch.
    void OfflineTimerAyarla();
    void TimerOfflineOnTimer();
    // A log line of the current automatic run to the gateway client that asked for it.
    void OfflineLogGonder(const QString &text);
    // STARTOFFLINESEND of a gateway client: the run reports to it; while one
    // runs the client gets the busy text.
    void OtomatikOfflineIstegi(TTcpSrvClient &client);
    // What the exchange form is given of this form.
    NkOfflineVeriBaglantilari OfflineVeriBaglantilari();
    QTimer *TimerOffline() const { return m_timerOffline; }
    // OFFLINEDBGONDER: takes what the build needs from the connection and
    // gives the work that runs on a new worker thread.
    std::function<std::function<void()>(TTcpSrvClient &client)> OfflinePaketIsi;

    // NkGatewayHost
    TNkAdConnection *GatewayDatabase() override;
    NkDataSet *GatewayTerminals() override;
    NkGatewayLoginSettings GatewayLoginSettings() override;
    QString GatewayTempFolder() override;
    void OtomatikOfflineGonder(TTcpSrvClient &client) override;
    void OfflinePaketHazirla(TTcpSrvClient &client) override;
    void GirisSmsGonder(TTcpSrvClient &client) override;
    // TNkGenelCmp::SunucuKoptuMu on the company connection.
    bool SunucuKoptuMu(const QString &hata) override;

    // NkMainFormLink
    void TimerMAILAyarla() override;
    bool LoginFormOpen() const override { return m_loginOpen; }
    bool UpgradeFormOpen() const override { return m_upgradeOpen; }
    bool TransferFormOpen() const override { return m_transferOpen; }
    QStringList YilYapisiniGuncelle(qint64 yilBlKodu, const QStringList &parcalar,
                                    const QHash<QString, QString> &yerleri) override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The structure update, asking or automatic; for one working year only
    // when its BLKODU is given, and of it the databases of the parts given.
    // The databases (as opened) the run brought to the structure.
    QStringList yapiGuncelle(bool otomatik, qint64 tekYil, const QStringList &parcalar = {},
                             const QHash<QString, QString> &yerleri = {});
    static UnattendedBackup &installedBackup();
    NkLayoutSettings layoutSettings() const;
    void FormCreate();
    void WMAppStartup();
    void GirisSonrasi();
    void YetkiFormunuHazirla();
    // The structure update a new installation runs by itself after the login.
    void YeniKurulumGuncellemesi();
    void MotorTransferiniBitir();
    // A transfer killed after it made targets: they go and the old settings
    // come back; false when the program is to end (restarted or failed).
    bool YarimKalanTransferiGeriAl();
    // Journals the databases made while a transfer is pending; ends with it.
    void TransferKaydiniBaslat();
    void TransferKaydiniBitir();
    void VeritabaniAyarlariniAl();
    void sBitBtn2Click();
    void sBitBtn3Click();
    // "Program kapatılacak. Emin misiniz?": how the engine choice is left.
    bool programKapatilsinMi();
    // The data service's sessions and commands, after the first login.
    void VeriServisiniKur();
    void MenuyuBagla();
    // Items of forms another folder registers are enabled once it did; the
    // items of runs only while none works.
    void KayitliFormlariEtkinlestir();
    // Runs a run of the menu (backup and restore, maintenance, update,
    // rollover, upgrade, transfer, exchange) as the one under way: another
    // run's item is off until it is over, so none starts inside its event
    // processing. False, and nothing run, when one works already.
    bool tekCalisma(const std::function<void()> &calisma);
    // The maintenance's files collected and rebuilt, the log-out aside.
    void veritabaniBakimi();
    // The log-in of the program start (or after a log-out), modal.
    void GirisFormunuGoster(bool programBasi);
    void OturumKapatilacaksaKapat();
    void webBaslatilamadi(const QString &port, const WebBaslatmaSonucu &sonuc);

    std::unique_ptr<Ui::TAnaF> ui;
    // Why the gateway's port could not be taken, for the message of the caller.
    QString m_gatewayHata;
    QPointer<QDialog> m_motorSecimi;
    QTimer *m_timerOffline = nullptr;
    bool m_offlineTimerAcik = false;
    // The hidden exchange form of the automatic run under way, and the client that asked for it.
    QPointer<TK_OfflineVeriF> m_offlineVeriF;
    QPointer<TTcpSrvClient> m_offlineIstemci;
    void otomatikOfflineBitti();
    // The rights editor kept hidden from the log-in, so its catalogue is built once.
    QPointer<QWidget> m_yetkiF;
    TK_MesajF *m_mesajF = nullptr;
    TK_PGFMesajLVF *m_mesajLVF = nullptr;
    quint16 m_webPort = 0;
    // Kept until the next use of the password change.
    TK_SifreDegF *m_sifreDegF = nullptr;
    bool m_ilkGosterim = true;
    bool m_ilkCalistirma = false;
    bool m_hataLogAcilamadi = false;
    bool m_loginOpen = false;
    bool m_transferOpen = false;
    bool m_upgradeOpen = false;
    bool m_calismaSuruyor = false;
    bool m_motorTransferi = false;
    QStringList m_eskiMotorAyarlari;
    // While a transfer is pending every database made is entered in its journal.
    std::unique_ptr<NkDatabaseCreationLink> m_transferKaydi;
    NkDatabaseCreationLink *m_oncekiVeritabaniIslemleri = nullptr;
    NkDatabaseNames m_veritabaniAdlari;
    std::function<void(const NkErrorReport &)> m_previousReporter;
    std::shared_ptr<NkSettingsSource> m_previousSettings;
    std::unique_ptr<NkMailGonderilenler> m_mailGonderilenler;
    // Runs work on a thread of its own, owned here; `bitti` follows on this thread.
    void isParcacigiBaslat(std::function<void()> is, std::function<void()> bitti);
};
