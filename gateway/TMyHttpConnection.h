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
// that come later from the worker still leave in request order. Until then
// nothing more is read from the socket, which makes a client that keeps
// sending wait instead of filling memory. Keep-alive ends after 100 requests
// or 1,000 s without traffic.
class TMyHttpConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxRequests = 100;
    static constexpr int IdleMs = 1'000'000;
    // Bytes taken from the network ahead of the parser.
    static constexpr qint64 ReadBufferBytes = 64 * 1024;
    // After its last answer the connection reads and drops what the client
    // still sends, up to this much and this long, so that a client still
    // sending a refused body reads the answer instead of a reset.
    static constexpr qint64 DrainBytes = 4 * 1024 * 1024;
    static constexpr int DrainMs = 30'000;

    using RequestHandler = std::function<void(TMyHttpConnection &, const NkHttpRequest &)>;

    TMyHttpConnection(QTcpSocket *socket, quint64 id, qint64 maxBodyBytes, RequestHandler handler,
                      QObject *parent = nullptr);
    ~TMyHttpConnection() override;

    // Identifies the connection to the worker, which never holds the object.
    quint64 Id() const { return m_id; }
    // The client's address as text (an IPv4 client reads as IPv4).
    QString PeerAddr() const;

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Answers the current request; `headers` go out after the length.
    void Answer(int status, QByteArrayView contentType, QByteArrayView body, const Headers &headers = {});
    // Answers with the file's content; 404 when it cannot be opened.
    void SendFile(const QString &path);

    // Bytes held for the client: input not yet parsed, requests not yet
    // taken, output not yet sent.
    qint64 HeldBytes() const;

private:
    void readRequests();
    void writeHead(int status, QByteArrayView contentType, qint64 length, const Headers &headers = {});
    void finishAnswer();
    void bytesWritten();
    void sendFilePiece();
    void startClosing();
    void endSendingWhenFlushed();
    void dropInput();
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
    bool m_sendingEnded = false;
    qint64 m_dropped = 0;
};
