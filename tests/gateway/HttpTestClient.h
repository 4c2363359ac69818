#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// A plain HTTP client for the data-service tests: it writes the bytes as
// given over one loopback connection and reads the replies. Blocking, so it
// runs on a worker thread while the test's event loop serves.
struct HttpReply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
    // The data-service reply text: the body's Base64 read as UTF-8.
    QString text() const;
};

struct HttpExchange
{
    QList<HttpReply> replies;
    bool closedByServer = false;
};

// Sends `raw`, reads up to `count` replies; with `waitForClose` also waits for
// the server to close the connection afterwards.
HttpExchange httpExchange(quint16 port, const QByteArray &raw, int count, bool waitForClose = false);
// The same blocking on the calling thread, for a client thread of its own.
HttpExchange httpExchangeOnThisThread(quint16 port, const QByteArray &raw, int count, bool waitForClose = false);
// The same while the calling thread waits without processing its events, as
// a main thread does in a long step: a server that answers through it gives
// up no reply.
HttpExchange httpExchangeWhileBlocked(quint16 port, const QByteArray &raw, int count);

// A data request as the suite's clients send it, by GET or by POST.
QByteArray getDataRequest(const QString &text);
QByteArray postDataRequest(const QString &text);
