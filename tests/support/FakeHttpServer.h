#pragma once
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

// An HTTP server on 127.0.0.1 that records every request and answers each
// with the status and body its responder gives (or a fixed pair). While held,
// complete requests wait for their answers until it is released.
class FakeHttpServer : public QTcpServer
{
public:
    struct Request
    {
        QByteArray head; // request line and header lines
        QByteArray body;
        QByteArray raw;
    };
    struct Answer
    {
        QByteArray status;
        QByteArray body;
    };
    using Responder = std::function<Answer(const Request &)>;

    FakeHttpServer(QByteArray status, QByteArray body);
    explicit FakeHttpServer(Responder responder);

    QString url(const QString &path = QStringLiteral("/gonder")) const;
    // The requests, oldest first; `request` is the last one's bytes.
    QList<Request> requests;
    QByteArray request;

    void hold(bool on);
    qsizetype waiting() const { return m_waiting.size(); }

private:
    void onData(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);

    Responder m_responder;
    bool m_hold = false;
    QList<std::pair<QPointer<QTcpSocket>, Request>> m_waiting;
};
