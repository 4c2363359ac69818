#pragma once
#include "web/NkWebApplication.h"
#include "web/NkWebContentStore.h"
#include "web/OIIWUserSession.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>

// A value as ayar.ini keeps it: on one line.
QString nkAyarDegeri(const QString &value);

// The web application's controller: port, ayar.ini, the program's own plain
// requests, caching headers, the first page of a session and its time-out.
class TOIIWServerController : public NkWebApplication
{
public:
    // `portText`: setting OIPORT; `adminWord`: setting OIADMINKELIME, the
    // start parameter that opens the settings administrator's log-in.
    TOIIWServerController(const QString &programFolder, const QString &portText, QString adminWord);
    ~TOIIWServerController() override;

    // The one controller; null before it is made.
    static TOIIWServerController *Instance();

    quint16 Port() const { return m_port; }
    static quint16 PortFrom(const QString &text);
    const NkWebContentStore &Store() const { return m_store; }

    QString AyarOku(const QString &name, const QString &defaultValue);
    // After the settings page has saved ayar.ini.
    void AyarYenile();
    // Writes a session's copy of the settings as ayar.ini (beside, then renamed
    // over it, so a stop leaves the old or the new file), under the lock that
    // the reload takes; `reload` then reads it back as the controller's copy.
    void AyarDosyasiYaz(const QMap<QString, QString> &values, bool reload);
    // The installation's default settings administrator: user name and the
    // MD5 text of the password (settings OIADMINKULLANICIADI, OIADMINSIFRE).
    void SetVarsayilanYonetici(const QString &userName, const QString &passwordMd5);
    QString VarsayilanYoneticiAdi();
    QString VarsayilanYoneticiSifresi();
    // Handed over by the main thread after each desktop log-in.
    void SetAnaDurum(const NkWebMainState &state);
    NkWebMainState AnaDurum();

    // The main form's status log, with the time in front; set and called on
    // the thread that made the controller.
    std::function<void(const QString &)> LogEkle;
    // From any thread: the line goes to `LogEkle` on the controller's thread,
    // so no request thread touches the main window.
    void DurumLogunaEkle(const QString &text);

    // NkWebApplication
    bool ExecuteRequest(const NkWebRequest &request, NkWebResponse &response) override;
    bool KeepsSessionAlive(const NkWebRequest &request) const override;
    void AfterDispatch(const NkWebRequest &request, NkWebResponse &response) override;
    void NewSession(NkWebSession &session) override;
    std::unique_ptr<NkWebPage> MainForm(NkWebSession &session) override;
    void SessionEnded(NkWebSession &session) override;
    void HandlerFailed(NkWebSession &session, const std::exception &error) override;

    static inline const QString LoginPage = QStringLiteral("TOIIW_LoginF");
    static inline const QString AdminLoginPage = QStringLiteral("TOIIW_LoginAdminF");

private:
    bool isAdminStart(const NkWebSession &session) const;

    QString m_programFolder;
    QString m_adminWord;
    quint16 m_port = 8888;
    NkWebContentStore m_store;
    QMutex m_lock; // ayar.ini's copy and the main state
    QMap<QString, QString> m_ayar;
    QString m_defaultAdmin;
    QString m_defaultAdminPassword;
    NkWebMainState m_state;
    QObject m_ownThread; // where the status-log lines are handed
};
