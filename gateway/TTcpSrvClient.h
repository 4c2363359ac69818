#pragma once
#include "gateway/NkGatewayLineFramer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpSocket;

// One gateway connection with the state of its last successful log-in. It
// cuts what arrives into lines and tells the server; it lives on the main
// thread like the server, which owns it until it has closed.
class TTcpSrvClient : public QObject
{
    Q_OBJECT
public:
    TTcpSrvClient(QTcpSocket *socket, qsizetype maxLineBytes, QObject *parent);
    ~TTcpSrvClient() override;

    // ---- Fields
    QString ReceivedLine;  // the last complete line, without its CR and LF
    QDateTime ConnectTime;
    QString UserName;      // USERNAME of the last successful log-in
    QString DisplayName;   // first and last name, or "Yetkili " for the administrator
    QString ClientId;      // CLIENTID of that log-in
    QString ProgramCode;   // PROGRAM
    QString ProgramFile;   // EXENAME
    QString PersonelKodu;  // PERSONEL.BLKODU, empty for the administrator
    bool DBDosya = false;  // whole-database flag of an offline package request
    // Packages announced on this connection (full paths); DOSYASIL deletes
    // only these.
    QStringList Paketler;

    bool LoggedIn() const { return !UserName.isEmpty(); }
    void ClearLogin();

    // Peer and local ends as text; an IPv4 peer reads as IPv4 also on a
    // dual-stack socket.
    QString PeerAddr() const;
    QString PeerPort() const;
    QString LocalAddr() const;
    QString LocalPort() const;

    // Sends the bytes as they are.
    void SendBytes(const QByteArray &bytes);
    // Closes once what was sent has gone out.
    void Close();
    // Drops what is pending and closes at once.
    void Abort();
    bool Closing() const { return m_closing; }

    // While held, complete lines wait in order and nothing more is read: the
    // client's next line is served only once the answer to this one is out.
    // Released, the waiting lines are delivered, and a peer that left
    // meanwhile is told of (Closed) once they are.
    void Hold();
    void Release();

Q_SIGNALS:
    void LineReceived(TTcpSrvClient *client);
    void LineLimitExceeded(TTcpSrvClient *client);
    void Closed(TTcpSrvClient *client);

private:
    void readAvailable();
    void deliverWaiting();
    void peerLeft();

    QTcpSocket *m_socket;
    NkGatewayLineFramer m_framer;
    QList<QByteArray> m_waiting;
    bool m_closing = false;
    bool m_held = false;
    bool m_peerLeft = false;
    bool m_toldClosed = false;
};
