#pragma once
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/SuitePrograms.h"
#include "gateway/NkGatewayLogin.h"
#include "service/ServiceLog.h"
#include "service/ServiceSettings.h"

#include <QObject>
#include <QTimer>

class NkGatewayLoginPool;
class QTcpServer;
class TTcpSrvClient;

// The service program's module: reads the main program's service settings,
// connects to the company database on its timer and answers the gateway's
// log-in on a port of its own. Connection attempts, the sockets and the
// terminal list run on the one event loop; the log-ins' reads run on workers
// with connections of their own.
class TPelmarControlPanel7 : public QObject
{
    Q_OBJECT
public:
    explicit TPelmarControlPanel7(QObject *parent = nullptr);
    ~TPelmarControlPanel7() override;

    // Environment variable naming the address to listen on ("0.0.0.0" without it).
    static constexpr const char *ListenAddressVariable = "MERKAN_SVC_LISTEN_ADDRESS";
    // Failed connection attempts since the last success after which the service ends.
    static constexpr int AttemptLimit = 100;

    // The start, then the first connection attempt; the supervisor hears
    // that the service is ready.
    void ServiceStart();
    void ServiceExecute();
    // Logs "Service stopped", closes the log and the listening socket.
    void ServiceStop();
    void Timer1Timer();

    void LogYaz(const QString &text) { m_log.LogYaz(text); }

    // The service ended itself: the exit code the program ends with.
    int exitCode() const { return m_exitCode; }

    QTcpServer *const WSocketServer1;
    TNkAdConnection Sirket_DB;
    // CLIENTS, which new terminals join; the log-in's user and terminal
    // lookups are statements of its own.
    TNkAdQuery ClientAccess_Ds;
    QTimer Timer1;

    const NkProgramKurulu &Kurulu() const { return m_kurulu; }
    // Database folder and names from the engine and the additions of the settings.
    NkDatabaseLayout Layout() const;
    // Company database: its file under Firebird, its name under SQL Server.
    QString SirketVeritabani() const;

    // The company connection's parameters from the settings.
    void BaglantiAyarla();
    // The next value of a generator; -1 when the statement fails.
    qint64 NewKodu(const QString &generator, qint64 step);

    // The gateway's log-in, with the service's differences; other requests
    // are ignored. Before the company connection is open a log-in gets the
    // failed reply.
    void TCPIstekIsle(TTcpSrvClient &client);
    // The values of the log-in reply, from the settings files and the start.
    NkGatewayLoginSettings GatewayLoginSettings() const;
    static NkGatewayLoginOptions LoginOptions();

Q_SIGNALS:
    // The service ended itself; the program ends with exitCode().
    void finished();

private:
    void LogAc();
    bool AyarlariOku();
    void UnicodeAlanlar();
    void listen();
    void kendiniSonlandir(const QString &reason);
    void WSocketServer1ClientConnect();
    void TCPSatirGeldi(TTcpSrvClient &client);
    void TCPIstemciHatasi(TTcpSrvClient &client, const QString &failure);
    // A log-in's failure that says the server let go of the company
    // connection, when the connection does not answer either: it is closed,
    // and the log-ins' workers open new connections too.
    void baglantiKoptuysaKapat(const QString &failure);
    void answerLogIn(TTcpSrvClient &client, const NkGatewayLoginResult &result);
    void ClientAccess_DsBeforePost(NkDataSet &dataSet);

    NkServiceLog m_log;
    NkServiceConfig m_ayarlar;
    NkProgramKurulu m_kurulu;
    std::unique_ptr<NkGatewayLogin> m_login;
    NkGatewayLoginPool *m_loginPool = nullptr;
    int m_attempts = 0;
    int m_exitCode = 0;
    bool m_stopped = false;
};
