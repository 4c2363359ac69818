#include "gateway/TMyHttpConnection.h"

#include "gateway/NkPeerAddress.h"
#include "platform/SocketShutdown.h"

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
    case 302: return "Found";
    case 403: return "Forbidden";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 505: return "HTTP Version Not Supported";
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
    m_socket->setReadBufferSize(ReadBufferBytes);
    m_idle->setSingleShot(true);
    m_idle->setInterval(IdleMs);
    connect(m_idle, &QTimer::timeout, this, &TMyHttpConnection::closeNow);
    connect(m_socket, &QTcpSocket::readyRead, this, &TMyHttpConnection::readRequests);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TMyHttpConnection::bytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    m_idle->start();
}

TMyHttpConnection::~TMyHttpConnection() = default;

qint64 TMyHttpConnection::HeldBytes() const
{
    return m_parser.held() + m_socket->bytesAvailable() + m_socket->bytesToWrite();
}

void TMyHttpConnection::readRequests()
{
    if (m_closing) {
        dropInput();
        return;
    }
    while (!m_waiting && !m_file && !m_closing) {
        // A request taken comes before the failure of the stream after it.
        if (std::optional<NkHttpRequest> request = m_parser.next()) {
            m_waiting = true;
            m_idle->stop();
            m_closeAfter = request->closeAfter || ++m_requests >= MaxRequests;
            m_handler(*this, *request);
            continue;
        }
        if (const int status = m_parser.failure()) {
            // The stream cannot be read on: the error is the last answer.
            m_closeAfter = true;
            m_waiting = true;
            Answer(status, "text/html", reason(status));
            return;
        }
        // Only what the parser may hold is taken; the rest waits in the
        // network, where it holds the client back.
        const qint64 count = std::min(m_parser.room(), m_socket->bytesAvailable());
        if (count <= 0)
            return;
        m_idle->start();
        m_parser.append(m_socket->read(count));
    }
}

void TMyHttpConnection::writeHead(int status, QByteArrayView contentType, qint64 length, const Headers &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status).toByteArray() + "\r\n";
    head += "Content-Type: " + contentType.toByteArray() + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto &[name, value] : headers) {
        // A line break in a value would start a header of its own.
        if (name.contains('\n') || name.contains('\r') || value.contains('\n') || value.contains('\r'))
            continue;
        head += name + ": " + value + "\r\n";
    }
    if (m_closeAfter)
        head += "Connection: close\r\n";
    head += "\r\n";
    m_socket->write(head);
}

void TMyHttpConnection::Answer(int status, QByteArrayView contentType, QByteArrayView body, const Headers &headers)
{
    if (!m_waiting || m_closing)
        return;
    writeHead(status, contentType, body.size(), headers);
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
    m_idle->start();
    sendFilePiece();
}

void TMyHttpConnection::bytesWritten()
{
    if (m_file) {
        // A download that moves is not idle.
        m_idle->start();
        sendFilePiece();
    } else if (m_closing) {
        endSendingWhenFlushed();
    }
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
        startClosing();
        return;
    }
    m_idle->start();
    // Requests that arrived meanwhile wait in the parser and the socket.
    QMetaObject::invokeMethod(this, &TMyHttpConnection::readRequests, Qt::QueuedConnection);
}

// Closing the socket while the client still sends would reset the connection
// and lose the last answer on the client's side: the sending side ends once
// the answer is out, and the client's end closes the rest.
void TMyHttpConnection::startClosing()
{
    m_closing = true;
    m_idle->start(DrainMs);
    endSendingWhenFlushed();
    dropInput();
}

void TMyHttpConnection::endSendingWhenFlushed()
{
    if (m_sendingEnded || m_socket->bytesToWrite() > 0)
        return;
    m_sendingEnded = true;
    if (!platform::shutdownSending(m_socket->socketDescriptor()))
        closeNow();
}

void TMyHttpConnection::dropInput()
{
    m_dropped += m_socket->read(m_socket->bytesAvailable()).size();
    if (m_dropped > DrainBytes)
        closeNow();
}

void TMyHttpConnection::closeNow()
{
    m_closing = true;
    m_socket->abort();
    deleteLater();
}

QString TMyHttpConnection::PeerAddr() const
{
    return nkAddressText(m_socket->peerAddress());
}
