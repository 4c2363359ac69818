/*
 * Turns the bytes of one socket into decoded lines, signalled one by one, and writes replies back.
 * Bytes pass through the framer into m_waiting, which is emptied in order until a slot holds or
 * closes the connection. Release resumes that flow, and both ways of noticing a departed peer end
 * in a single Closed signal.
 */
#include "gateway/TTcpSrvClient.h"

#include "gateway/NkPeerAddress.h"
#include "platform/CodePage1254.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {
// A read is taken in pieces, so that a peer's flood meets the line limit
// before it meets our memory.
constexpr qint64 ReadPiece = 16 * 1024;
} // namespace

TTcpSrvClient::TTcpSrvClient(QTcpSocket *socket, qsizetype maxLineBytes, QObject *parent)
    : QObject(parent), ConnectTime(QDateTime::currentDateTime()), m_socket(socket), m_framer(maxLineBytes)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &TTcpSrvClient::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        m_peerLeft = true;
        // lines still waiting are served first, unless we closed it ourselves
        if (!m_held || m_closing)
            peerLeft();
    });
}

TTcpSrvClient::~TTcpSrvClient() = default;

void TTcpSrvClient::ClearLogin()
{
    // An empty UserName is what makes LoggedIn false; DBDosya and Paketler keep their values.
    UserName.clear();
    DisplayName.clear();
    ClientId.clear();
    ProgramCode.clear();
    ProgramFile.clear();
    PersonelKodu.clear();
}

QString TTcpSrvClient::PeerAddr() const
{
    return nkAddressText(m_socket->peerAddress());
}

QString TTcpSrvClient::PeerPort() const
{
    return QString::number(m_socket->peerPort());
}

QString TTcpSrvClient::LocalAddr() const
{
    return nkAddressText(m_socket->localAddress());
}

QString TTcpSrvClient::LocalPort() const
{
    return QString::number(m_socket->localPort());
}

void TTcpSrvClient::SendBytes(const QByteArray &bytes)
{
    if (m_closing || m_peerLeft)
        return;
    m_socket->write(bytes);
    // out now rather than when the loop comes round: the program waits for it
    m_socket->flush();
}

void TTcpSrvClient::Close()
{
    if (m_closing)
        return;
    // Set before the call because disconnected may be emitted inside it, and its handler needs the
    // flag to report Closed even while held.
    m_closing = true;
    m_socket->disconnectFromHost();
}

void TTcpSrvClient::Abort()
{
    m_closing = true;
    m_socket->abort();
}

void TTcpSrvClient::peerLeft()
{
    if (m_toldClosed)
        return;
    m_toldClosed = true;
    m_closing = true;
    Q_EMIT Closed(this);
}

void TTcpSrvClient::Hold()
{
    m_held = true;
}

void TTcpSrvClient::Release()
{
    if (!m_held)
        return;
    // Cleared first, since readAvailable does nothing while held. A slot may hold again during
    // that call, hence the second test before peerLeft.
    m_held = false;
    readAvailable();
    if (!m_held && m_peerLeft)
        peerLeft();
}

void TTcpSrvClient::deliverWaiting()
{
    // Tested again after each signal: if the first of three lines causes a Hold, the other two
    // stay queued.
    while (!m_waiting.isEmpty() && !m_held && !m_closing) {
        ReceivedLine = platform::fromCodePage1254(m_waiting.takeFirst());
        Q_EMIT LineReceived(this);
    }
}

void TTcpSrvClient::readAvailable()
{
    // Lines left from an earlier hold go out before newer bytes are read, which keeps their order.
    deliverWaiting();
    while (!m_closing && !m_held && m_socket->bytesAvailable() > 0) {
        m_waiting += m_framer.feed(m_socket->read(ReadPiece));
        deliverWaiting();
        if (m_closing)
            return;
        if (m_framer.overLimit()) {
            Q_EMIT LineLimitExceeded(this);
            return;
        }
    }
}
