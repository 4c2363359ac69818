#include "tests/gateway/HttpTestClient.h"

#include "tests/support/WorkerRun.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

constexpr int ExchangeWaitMs = 60'000;

// One reply from the front of the buffer, if it is complete.
bool takeReply(QByteArray &buffer, HttpReply &reply)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    reply.head = buffer.left(end);
    qsizetype length = 0;
    for (const QByteArray &line : reply.head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    if (buffer.size() < end + 4 + length)
        return false;
    reply.status = reply.head.mid(9, 3).toInt();
    reply.body = buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    return true;
}

} // namespace

HttpExchange httpExchangeOnThisThread(quint16 port, const QByteArray &raw, int count, bool waitForClose)
{
    HttpExchange result;
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, port);
    if (!socket.waitForConnected(ExchangeWaitMs))
        return result;
    socket.write(raw);
    socket.waitForBytesWritten(ExchangeWaitMs);
    QByteArray buffer;
    while (result.replies.size() < count) {
        HttpReply reply;
        if (takeReply(buffer, reply)) {
            result.replies << reply;
            continue;
        }
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        if (!socket.waitForReadyRead(ExchangeWaitMs) && socket.bytesAvailable() == 0)
            break;
        buffer += socket.readAll();
    }
    if (waitForClose)
        result.closedByServer = socket.state() == QAbstractSocket::UnconnectedState
            || socket.waitForDisconnected(ExchangeWaitMs);
    return result;
}

QString HttpReply::text() const
{
    return QString::fromUtf8(QByteArray::fromBase64(body));
}

HttpExchange httpExchange(quint16 port, const QByteArray &raw, int count, bool waitForClose)
{
    HttpExchange result;
    runOnWorker([&] { result = httpExchangeOnThisThread(port, raw, count, waitForClose); });
    return result;
}

HttpExchange httpExchangeWhileBlocked(quint16 port, const QByteArray &raw, int count)
{
    HttpExchange result;
    std::unique_ptr<QThread> client(QThread::create([&] { result = httpExchangeOnThisThread(port, raw, count, false); }));
    client->start();
    // no event of this thread is processed until the client is done
    client->wait();
    return result;
}

QByteArray getDataRequest(const QString &text)
{
    return "GET /getdata.html?" + text.toUtf8().toBase64() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

QByteArray postDataRequest(const QString &text)
{
    const QByteArray body = "DATA=" + text.toUtf8().toBase64().toPercentEncoding();
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
