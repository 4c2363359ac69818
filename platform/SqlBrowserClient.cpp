/*
 * Sends one request datagram and collects the non-empty replies, blocking the calling thread
 * meanwhile; a failed send gives an empty list.
 */
#include "platform/SqlBrowserClient.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace platform {

QList<QByteArray> querySqlBrowser(const QString &address, quint16 port, bool readUntilSilent, int timeoutMs)
{
    QUdpSocket socket;
    QList<QByteArray> replies;
    if (socket.writeDatagram(QByteArray(1, '\x02'), QHostAddress(address), port) != 1)
        return replies;
    // The time-out starts anew with each wait, so reading until silence can take longer than
    // timeoutMs in all.
    while (socket.waitForReadyRead(timeoutMs)) {
        while (socket.hasPendingDatagrams()) {
            const QByteArray data = socket.receiveDatagram().data();
            if (!data.isEmpty())
                replies << data;
        }
        if (!readUntilSilent && !replies.isEmpty())
            break;
    }
    return replies;
}

} // namespace platform
