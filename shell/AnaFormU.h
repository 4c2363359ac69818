#pragma once
#include "core/datamodule/D_GenelForms.h"
#include "core/files/DatabaseLayout.h"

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
class QTcpServer;
class QTimer;
class TFileSearch;
class TK_MesajF;
class TK_PGFMesajLVF;
class TNkAdminStore;
class TNkFFormExtPopup;
class TNkPelmarGenelCmp;
class TNkStorage;
class NkSettingsSource;
class NkDataService;
class TKPHttp;
struct NkErrorReport;

// The main form: owner of the process-wide objects (general component,
// settings store, translator, administrator store, servers and timers), its
// status log, the tray icon and the application's error handler. Closing it
// only hides it; the exit command ends the program. Its concerns are kept in
// files: AnaFormU.cpp (creation, closing), AnaFormU_Startup.cpp (start-up
// after the first show), AnaFormU_Errors.cpp (error handler), AnaFormU_Servers.cpp
// (servers and timers).
class TAnaF : public QMainWindow, public NkMainFormLink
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

    // The login form of the program start (TK_PasswordF), shown modally by
    // the start-up; its folder installs it. Returns the one it replaced.
    using LoginForm = std::function<void(TAnaF &mainForm)>;
    static LoginForm SetLoginForm(LoginForm loginForm);

    // ---- Components
    TNkStorage *const FSAyar;
    TFileSearch *const FileSearch1;
    TNkAdminStore *const NkAdminStore1;
    // The filter-options menu every list form opened through FormAc gets.
    TNkFFormExtPopup *const NkExtPopup1;
    TNkPelmarGenelCmp *const GenelCmp;
    QSystemTrayIcon *const RxTrayIcon1;
    QMenu *const PopupMenu1;
    QAction *const ProgramiAc1;
    // Gateway (PORT) and HTTP data service (PORT_GUNC): the servers their
    // protocols are served on.
    QTcpServer *const WSocketServer1;
    QTcpServer *const HttpServer1;
    // The HTTP data and download service, served on HttpServer1.
    NkDataService *VeriServisi = nullptr;
    // Its sessions and commands; made after the first login.
    TKPHttp *KPHttp = nullptr;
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

    // ---- Operations
    // One line of the status log; over 200 lines the oldest 50 go first.
    void LogEkle(const QString &text, bool withTime);
    // Servers and timers on or off. A gateway port held by another program
    // raises NkPortInUse; any other listen failure is logged.
    void SunucuAktifAyarla(bool active);
    void DBAdlariniAyarla();
    QString BetaEkiGetir() const;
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

    // NkMainFormLink
    void TimerMAILAyarla() override;
    bool LoginFormOpen() const override { return m_loginOpen; }
    bool UpgradeFormOpen() const override { return false; }
    bool TransferFormOpen() const override { return false; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    static LoginForm &installedLogin();
    void FormCreate();
    void WMAppStartup();
    void GirisSonrasi();
    void MotorTransferiniBitir();
    void VeritabaniAyarlariniAl();
    void sBitBtn2Click();
    void sBitBtn3Click();
    void listen(QTcpServer &server, quint16 port);
    // The data service's sessions and commands, after the first login.
    void VeriServisiniKur();

    std::unique_ptr<Ui::TAnaF> ui;
    QPointer<QDialog> m_motorSecimi;
    TK_MesajF *m_mesajF = nullptr;
    TK_PGFMesajLVF *m_mesajLVF = nullptr;
    bool m_ilkGosterim = true;
    bool m_ilkCalistirma = false;
    bool m_hataLogAcilamadi = false;
    bool m_loginOpen = false;
    bool m_motorTransferi = false;
    QStringList m_eskiMotorAyarlari;
    NkDatabaseNames m_veritabaniAdlari;
    std::function<void(const NkErrorReport &)> m_previousReporter;
    std::shared_ptr<NkSettingsSource> m_previousSettings;
};
