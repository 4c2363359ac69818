#include "tests/support/ServerRelay.h"

#include <QTcpServer>
#include <QTcpSocket>

template <class Work>
void ServerRelay::onRelayThread(Work work)
{
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

ServerRelay::ServerRelay(const QString &host, quint16 port) : m_context(new QObject)
{
    m_context->moveToThread(&m_thread);
    m_thread.start();
    onRelayThread([this, host, port] {
        m_server = new QTcpServer;
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, host, port] {
            while (QTcpSocket *client = m_server->nextPendingConnection()) {
                auto *server = new QTcpSocket(client);
                // what the client sends before the server answers waits in the socket's buffer
                server->connectToHost(host, port);
                QObject::connect(client, &QTcpSocket::readyRead, server,
                                 [client, server] { server->write(client->readAll()); });
                QObject::connect(server, &QTcpSocket::readyRead, client,
                                 [client, server] { client->write(server->readAll()); });
                QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            }
        });
    });
}

ServerRelay::~ServerRelay()
{
    onRelayThread([this] { delete m_server; });
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

void ServerRelay::cut()
{
    onRelayThread([this] { m_server->close(); });
    dropConnections();
}

void ServerRelay::dropConnections()
{
    // each client takes its connection to the server with it
    onRelayThread([this] { qDeleteAll(m_server->findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)); });
}
