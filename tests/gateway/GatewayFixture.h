#pragma once
#include "gateway/NkGatewayHost.h"
#include "gateway/NkGatewayServer.h"
#include "tests/support/CompanyDatabase.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <memory>

class TNkAdQuery;

// The main form's side of the gateway as a test sees it: status-log lines and
// the hand-offs are recorded, the rest is set by the test.
class RecordingGatewayHost : public NkGatewayHost
{
public:
    void LogEkle(const QString &text, bool withTime) override;
    TNkAdConnection *GatewayDatabase() override { return database; }
    NkDataSet *GatewayTerminals() override { return terminals; }
    NkGatewayLoginSettings GatewayLoginSettings() override { return settings; }
    QString GatewayTempFolder() override { return tempFolder; }
    void OtomatikOfflineGonder(TTcpSrvClient &client) override;
    void OfflinePaketHazirla(TTcpSrvClient &client) override;
    void GirisSmsGonder(TTcpSrvClient &client) override;
    bool SunucuKoptuMu(const QString &hata) override;

    TNkAdConnection *database = nullptr;
    NkDataSet *terminals = nullptr;
    NkGatewayLoginSettings settings;
    QString tempFolder;
    QStringList log;       // "(time) " marks lines written with the time
    QStringList handOffs;  // "<hand-off> <user> <DBDOSYA flag>"
    QStringList lostChecks; // the failures asked about; none counts as a lost connection
};

// A peer of the gateway on loopback speaking its line protocol.
class GatewayPeer
{
public:
    explicit GatewayPeer(quint16 port);

    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Enciphered with the gateway key and ended by CR LF.
    void send(const QString &text);
    void sendRaw(const QByteArray &bytes);
    // The next line received, deciphered; empty when none came.
    QString reply();
    // Whether the gateway closed the connection.
    bool waitClosed();
    QString localPort() const { return QString::number(m_socket.localPort()); }

private:
    QTcpSocket m_socket;
};

// A company database with users, a gateway server on 127.0.0.1 and the
// recording host, for one test class.
class GatewayFixture
{
public:
    GatewayFixture();
    ~GatewayFixture();

    TNkAdConnection &connection() { return *m_connection; }
    NkGatewayServer &server() { return *m_server; }
    RecordingGatewayHost &host() { return m_host; }
    quint16 port() const { return m_server->serverPort(); }
    // The CLIENTS dataset the log-ins add terminals to.
    TNkAdQuery &terminals() { return *m_terminals; }

    // A new server with other options, on a new port.
    void restart(const NkGatewayLoginOptions &options, qsizetype maxLineBytes = NkGatewayServer::DefaultMaxLineBytes);

    // The MD5 text a peer sends for a password.
    static QString md5(const QString &password);
    static QString loginLine(const QString &user, const QString &password, const QString &clientId = {},
                             const QString &exeName = QStringLiteral("ptradedesk7.exe"), const QString &exeDirName = QStringLiteral("erp"),
                             const QString &setupFileName = {});
    // A log-in of a PERSONEL user "ali"/"parola" (or the administrator) on a new peer.
    std::unique_ptr<GatewayPeer> loggedInPeer(const QString &exeName = QStringLiteral("ptradedesk7.exe"));
    void runSql(const QStringList &statements);

private:
    CompanyDatabase m_database;
    std::unique_ptr<TNkAdConnection> m_connection;
    std::unique_ptr<TNkAdQuery> m_terminals;
    RecordingGatewayHost m_host;
    std::unique_ptr<NkGatewayServer> m_server;
};

// Reply items as name/value pairs, in order.
QList<std::pair<QString, QString>> replyItems(const QString &reply);
QString replyItem(const QString &reply, const QString &name);
