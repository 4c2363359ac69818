/*
 * Turns reply lines into enciphered bytes on the calling thread and passes them through a locked
 * list to the register's thread, which sends them in the order queued. Both senders end in
 * queue(), which posts drain(); drain() alone uses the connection and the register.
 */
#include "offline/NkOfflinePaketHatti.h"

#include "core/cipher/NkLineCipher.h"
#include "gateway/TTcpSrvClient.h"
#include "offline/NkOfflinePaketKaydi.h"
#include "offline/NkOfflineProtocol.h"

#include <QFile>
#include <QMetaObject>

std::shared_ptr<NkOfflinePaketHatti> NkOfflinePaketHatti::Ac(TTcpSrvClient &client, NkOfflinePaketKaydi &kayit)
{
    return std::shared_ptr<NkOfflinePaketHatti>(new NkOfflinePaketHatti(client, kayit));
}

NkOfflinePaketHatti::NkOfflinePaketHatti(TTcpSrvClient &client, NkOfflinePaketKaydi &kayit)
    : m_client(&client), m_kayit(&kayit), m_key(NkLineCipher::protocolKey())
{
}

void NkOfflinePaketHatti::PaketSatirGonder(const QString &value, QStringView name)
{
    queue({NkOfflineProtocol::Sifrele(NkOfflineProtocol::PaketSatiri(name, value), m_key), {}});
}

void NkOfflinePaketHatti::DosyaDuyur(const QString &zipPath, qint64 size)
{
    const QString line =
        NkOfflineProtocol::PaketSatiri(NkOfflineProtocol::DosyaIndir, NkOfflineProtocol::DosyaDuyurusu(zipPath, size));
    queue({NkOfflineProtocol::Sifrele(line, m_key), zipPath});
}

void NkOfflinePaketHatti::queue(Line line)
{
    bool wake = false;
    {
        const QMutexLocker lock(&m_lock);
        // Only an append that finds the list empty posts a wake-up: of three lines queued before
        // drain() runs, the first posts it and the other two go out with it.
        wake = m_lines.isEmpty();
        m_lines.append(std::move(line));
    }
    // One wake-up drains whatever has queued meanwhile. The register lives
    // on the main thread; the register gone, the program is closing and the
    // lines have nowhere to go.
    if (wake && m_kayit)
        QMetaObject::invokeMethod(m_kayit.data(), [self = shared_from_this()] { self->drain(); },
                                  Qt::QueuedConnection);
}

void NkOfflinePaketHatti::drain()
{
    QList<Line> lines;
    {
        const QMutexLocker lock(&m_lock);
        // The swap keeps the lock short; a line queued during sending finds the list empty again
        // and posts its own drain().
        lines.swap(m_lines);
    }
    for (const Line &line : lines) {
        if (!line.zipPath.isEmpty()) {
            // A zip the register does not take is deleted and its line skipped, so no client hears
            // of it.
            if (!m_kayit || !m_kayit->Duyur(m_client.data(), line.zipPath)) {
                QFile::remove(line.zipPath);
                continue;
            }
        }
        if (m_client && !m_client->Closing())
            m_client->SendBytes(line.wire);
    }
}
