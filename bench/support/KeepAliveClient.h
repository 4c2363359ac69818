#pragma once
#include <QByteArray>
#include <QTcpSocket>

// A keep-alive client of the data service for benchmarks: sends a request,
// reads its whole reply, reconnects when the server ends the connection.
// Blocking, so it runs on a thread of its own while the server's loop serves.
class KeepAliveClient
{
public:
    explicit KeepAliveClient(quint16 port) : m_port(port) {}

    // The reply body to a GET of getdata.html with the query; a fatal error
    // when the server does not answer.
    QByteArray ask(const QByteArray &query) { return get("/getdata.html?" + query); }
    // The reply body to a GET of the target, with extra header lines (each ending in CR LF).
    QByteArray get(const QByteArray &target, const QByteArray &headers = {});

private:
    quint16 m_port;
    QTcpSocket m_socket;
};
