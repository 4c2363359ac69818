#pragma once
#include "gateway/NkGatewayLogin.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class NkGatewayHost;
class NkGatewayLoginPool;
class QTcpServer;
class TTcpSrvClient;

// The client gateway: a TCP server on the main thread whose connections send
// enciphered CR LF lines; each complete line is one request (log-in, event,
// offline commands, address query, keep-alive, log-in SMS). Nothing is sent
// to a client before it speaks. The log-ins' database reads run on workers
// with connections of their own; a client's requests are answered in order.
class NkGatewayServer : public QObject
{
    Q_OBJECT
public:
    // Longest unfinished line by default (setting GATEWAY_MAX_LINE_BYTES).
    static constexpr qsizetype DefaultMaxLineBytes = 65536;

    explicit NkGatewayServer(NkGatewayHost &host,
                             NkGatewayLoginOptions options = NkGatewayLoginOptions::Gateway(),
                             QObject *parent = nullptr);
    ~NkGatewayServer() override;

    // Listens (backlog 5). A port another program holds raises NkPortInUse;
    // any other failure NkError. Listening already: nothing.
    void Start(const QHostAddress &address, quint16 port, qsizetype maxLineBytes = DefaultMaxLineBytes);
    // Stops listening and closes every connection.
    void Stop();
    // Closes every connection and listens again on the address and port of
    // the last Start; a failed listen is written to the status log and raised.
    void Restart();
    bool isListening() const;
    quint16 serverPort() const;

    // Connections in accept order (the active-users list reads them).
    int ClientCount() const { return int(m_clients.size()); }
    TTcpSrvClient *Client(int index) const { return m_clients.at(index); }

    // The newest connection from this peer address and port; null when none.
    TTcpSrvClient *SonBaglantiBul(const QString &peerAddress, const QString &peerPort) const;
    // Sends an event to the logged-in connections of a program file (any,
    // when empty) and to every mobile application.
    void OlayGonder(const QString &recipient, const QString &text);
    QString KullaniciListesiGetir(bool onlyActive);
    QString TerminalListesiGetir();
    QString GerekliSurum(const QString &exeDirName, const QString &exeName);
    bool TerminalYetkiKontrol(const QString &clientId, const QString &personelKodu);
    // A reply as it goes on the wire: code page 1254, the line cipher, CR LF.
    QByteArray TCPCevapSifrele(const QString &text) const;
    // Sends a reply text to a connection.
    void Gonder(TTcpSrvClient &client, const QString &text) const;

    // Processes the connection's received line.
    void TCPIstekIsle(TTcpSrvClient &client);

    // ---- Events
    void WSocketServer1ClientConnect(TTcpSrvClient &client);
    void TCPSatirGeldi(TTcpSrvClient &client);
    void TCPSatirSiniriAsildi(TTcpSrvClient &client);
    // failure: the error's class name, ": " and its message. Logged, the
    // connection closed; the host's check may find the company connection gone.
    void TCPIstemciHatasi(TTcpSrvClient &client, const QString &failure);
    void WSocketServer1BgException(const QString &className, const QString &message);

private:
    NkGatewayLogin *login();
    void acceptPending();
    void forget(TTcpSrvClient *client);
    void logIn(TTcpSrvClient &client, const QString &requestText);
    void answerLogIn(TTcpSrvClient &client, const NkGatewayLoginResult &result);
    void deleteFetchedPackage(TTcpSrvClient &client, const QString &requestText);

    NkGatewayHost &m_host;
    NkGatewayLoginOptions m_options;
    QTcpServer *m_server;
    QList<TTcpSrvClient *> m_clients;
    std::unique_ptr<NkGatewayLogin> m_login;
    NkGatewayLoginPool *m_loginPool;
    TNkAdConnection *m_loginDatabase = nullptr;
    QString m_key;
    qsizetype m_maxLineBytes = DefaultMaxLineBytes;
    QHostAddress m_address;
    quint16 m_port = 0;
};
