#pragma once
#include "core/Version.h"
#include "core/cipher/NkLineCipher.h"
#include "offline/NkOfflineProtocol.h"

#include <QTcpServer>
#include <QTcpSocket>

// A centre on loopback for the branch's connection step: it answers the
// log-in with the reply it is given, or stays silent, and keeps the lines it got.
class OfflineStubCentre : public QObject
{
public:
    explicit OfflineStubCentre(QString reply) : m_reply(std::move(reply))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine()) {
                    const QString line = NkLineCipher::decipher(QString::fromLatin1(socket->readLine().trimmed()),
                                                                NkLineCipher::protocolKey());
                    lines << line;
                    if (line.contains(QStringLiteral("USERNAME=")) && !m_reply.isEmpty())
                        socket->write(NkOfflineProtocol::Sifrele(m_reply, NkLineCipher::protocolKey()));
                }
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList lines;

    static QString ownVersion() { return NkSurum::SurumMetni(NkSurum::NkProgram::Merkan).mid(1); }

    // A log-in reply of a centre on the engine for a user who is not its
    // database administrator (that is `dbUser`).
    static QString reply(const QString &error = {}, const QString &version = ownVersion(), int dbType = 0,
                         const QString &dbUser = QStringLiteral("SYSDBA"))
    {
        return QStringLiteral("SERVER_DBTYPE=%1^MSERVER_USERNAME=%2^MSERVER_PASSWORD=x^MSERVER_DBPATH=/data/"
                              "^MSERVER_PERSONELBLKODU=7^MSERVER_ERROR=%3^MKP_VERSION=%4")
            .arg(dbType)
            .arg(dbUser, error, version);
    }

private:
    QTcpServer m_server;
    QString m_reply;
};
