#include "gateway/TMyHttpConnection.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qint64 FilePiece = 64 * 1024;

QByteArrayView reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    default: return "Error";
    }
}

} // namespace

TMyHttpConnection::TMyHttpConnection(QTcpSocket *socket, quint64 id, qint64 maxBodyBytes, RequestHandler handler,
                                     QObject *parent)
    : QObject(parent), m_socket(socket), m_id(id), m_parser(maxBodyBytes), m_handler(std::move(handler)),
      m_idle(new QTimer(this))
{
    m_socket->setParent(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(IdleMs);
    connect(m_idle, &QTimer::timeout, this, &TMyHttpConnection::closeNow);
    connect(m_socket, &QTcpSocket::readyRead, this, &TMyHttpConnection::readRequests);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TMyHttpConnection::sendFilePiece);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    m_idle->start();
}

TMyHttpConnection::~TMyHttpConnection() = default;

void TMyHttpConnection::readRequests()
{
    if (m_closing)
        return;
    m_parser.append(m_socket->readAll());
    m_idle->start();
    while (!m_waiting && !m_file && !m_closing) {
        std::optional<NkHttpRequest> request = m_parser.next();
        if (const int status = m_parser.failure()) {
            // The stream cannot be read on: the error is the last answer.
            m_closeAfter = true;
            m_waiting = true;
            Answer(status, "text/html", reason(status));
            return;
        }
        if (!request)
            return;
        m_waiting = true;
        m_idle->stop();
        m_closeAfter = request->closeAfter || ++m_requests >= MaxRequests;
        m_handler(*this, *request);
    }
}

void TMyHttpConnection::writeHead(int status, QByteArrayView contentType, qint64 length)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status).toByteArray() + "\r\n";
    head += "Content-Type: " + contentType.toByteArray() + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (m_closeAfter)
        head += "Connection: close\r\n";
    head += "\r\n";
    m_socket->write(head);
}

void TMyHttpConnection::Answer(int status, QByteArrayView contentType, QByteArrayView body)
{
    if (!m_waiting || m_closing)
        return;
    writeHead(status, contentType, body.size());
    m_socket->write(body.data(), body.size());
    finishAnswer();
}

void TMyHttpConnection::SendFile(const QString &path)
{
    if (!m_waiting || m_closing)
        return;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        Answer(404, "text/html", reason(404));
        return;
    }
    writeHead(200, QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1(),
              file->size());
    m_file = std::move(file);
    sendFilePiece();
}

// Large files go out piece by piece as the socket drains.
void TMyHttpConnection::sendFilePiece()
{
    if (!m_file || m_socket->bytesToWrite() > FilePiece)
        return;
    const QByteArray piece = m_file->read(FilePiece);
    if (!piece.isEmpty())
        m_socket->write(piece);
    if (piece.size() < FilePiece || m_file->atEnd()) {
        m_file.reset();
        finishAnswer();
    }
}

void TMyHttpConnection::finishAnswer()
{
    m_waiting = false;
    if (m_closeAfter) {
        m_closing = true;
        m_socket->disconnectFromHost();
        return;
    }
    m_idle->start();
    // Requests that arrived meanwhile wait in the parser.
    QMetaObject::invokeMethod(this, &TMyHttpConnection::readRequests, Qt::QueuedConnection);
}

void TMyHttpConnection::closeNow()
{
    m_closing = true;
    m_socket->abort();
    deleteLater();
}
