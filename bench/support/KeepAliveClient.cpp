/*
 * Sends one GET at a time over a socket kept between calls and blocks until the whole reply is in.
 * A wait of 30 seconds without progress is fatal.
 */
#include "bench/support/KeepAliveClient.h"

using namespace Qt::StringLiterals;

QByteArray KeepAliveClient::get(const QByteArray &target, const QByteArray &headers)
{
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        m_socket.abort();
        m_socket.connectToHost(u"127.0.0.1"_s, m_port);
        if (!m_socket.waitForConnected(30000))
            qFatal("cannot connect: %s", qPrintable(m_socket.errorString()));
    }
    m_socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
    QByteArray buffer;
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end >= 0) {
            const QByteArray head = buffer.left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // No such header means an empty body. When it is the last header, no CR follows it in
            // head, so the count is negative and mid takes the rest.
            const qsizetype length =
                at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (buffer.size() >= end + 4 + length) {
                // Leaves the connected state, so the next call opens a new connection.
                if (head.contains("connection: close"))
                    m_socket.disconnectFromHost();
                return buffer.mid(end + 4, length);
            }
        }
        if (!m_socket.waitForReadyRead(30000))
            qFatal("no reply: %s", qPrintable(m_socket.errorString()));
        buffer += m_socket.readAll();
    }
}
