#pragma once
#include "gateway/NkHttpRequestParser.h"

#include <QObject>
#include <functional>
#include <memory>

class QFile;
class QTcpSocket;
class QTimer;

// One client connection of the data service. Requests are taken one at a
// time: the next is read only after the current one is answered, so replies
// that come later from the worker still leave in request order. Keep-alive
// ends after 100 requests or 1,000 s without traffic.
class TMyHttpConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRequests = 100;
    static constexpr int IdleMs = 1'000'000;

    using RequestHandler = std::function<void(TMyHttpConnection &, const NkHttpRequest &)>;

    TMyHttpConnection(QTcpSocket *socket, quint64 id, qint64 maxBodyBytes, RequestHandler handler,
                      QObject *parent = nullptr);
    ~TMyHttpConnection() override;

    // Identifies the connection to the worker, which never holds the object.
    quint64 Id() const { return m_id; }

    // Answers the current request.
    void Answer(int status, QByteArrayView contentType, QByteArrayView body);
    // Answers with the file's content; 404 when it cannot be opened.
    void SendFile(const QString &path);

private:
    void readRequests();
    void writeHead(int status, QByteArrayView contentType, qint64 length);
    void finishAnswer();
    void sendFilePiece();
    void closeNow();

    QTcpSocket *m_socket;
    quint64 m_id;
    NkHttpRequestParser m_parser;
    RequestHandler m_handler;
    QTimer *m_idle;
    std::unique_ptr<QFile> m_file;
    int m_requests = 0;
    bool m_waiting = false;
    bool m_closeAfter = false;
    bool m_closing = false;
};
