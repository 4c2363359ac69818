#pragma once
#include <QString>
#include <QThread>

class QTcpServer;

// A port on 127.0.0.1 that passes every connection on to a server, on a
// thread of its own (the database client blocks the test's thread). Cutting
// it drops every passed connection at once, as a restarted server does,
// while the server itself goes on serving everybody else.
class ServerRelay
{
public:
    ServerRelay(const QString &host, quint16 port);
    ~ServerRelay();
    ServerRelay(const ServerRelay &) = delete;
    ServerRelay &operator=(const ServerRelay &) = delete;

    quint16 port() const { return m_port; }
    // Closes every passed connection and takes no new one.
    void cut();
    // Closes every passed connection, as a network losing them for a moment
    // does, and goes on taking new ones.
    void dropConnections();

private:
    template <class Work> void onRelayThread(Work work);

    QThread m_thread;
    QObject *m_context; // lives on the relay's thread
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
};
