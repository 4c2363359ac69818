#include "tests/support/FakeHttpServer.h"

#include <QTcpSocket>
#include <utility>

using namespace Qt::StringLiterals;

FakeHttpServer::FakeHttpServer(QByteArray status, QByteArray body)
    : FakeHttpServer([status = std::move(status), body = std::move(body)](const Request &) {
          return Answer{status, body};
      })
{
}

FakeHttpServer::FakeHttpServer(Responder responder) : m_responder(std::move(responder))
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString FakeHttpServer::url(const QString &path) const
{
    return u"http://127.0.0.1:%1%2"_s.arg(serverPort()).arg(path);
}

void FakeHttpServer::onData(QTcpSocket *socket)
{
    QByteArray buffered = socket->property("buffered").toByteArray() + socket->readAll();
    socket->setProperty("buffered", buffered);
    const qsizetype headerEnd = buffered.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QByteArray lower = buffered.left(headerEnd).toLower();
    const qsizetype at = lower.indexOf("content-length:");
    const qsizetype length =
        at < 0 ? 0 : lower.mid(at + 15, lower.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
    if (buffered.size() < headerEnd + 4 + length)
        return;
    const Request received{buffered.left(headerEnd), buffered.mid(headerEnd + 4, length), buffered};
    socket->setProperty("buffered", QByteArray());
    requests.append(received);
    request = received.raw;
    if (m_hold)
        m_waiting.append({socket, received});
    else
        answer(socket, received);
}

void FakeHttpServer::answer(QTcpSocket *socket, const Request &received)
{
    const Answer reply = m_responder(received);
    socket->write("HTTP/1.1 " + reply.status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
    socket->disconnectFromHost();
}

void FakeHttpServer::hold(bool on)
{
    m_hold = on;
    if (on)
        return;
    for (const auto &[socket, received] : std::exchange(m_waiting, {}))
        if (socket)
            answer(socket, received);
}
