/*
 * Keeps each announced zip tied to its connection and a timer. Timeout, the connection closing and
 * destruction of the registry all end in remove, which takes the package out of the hash, the
 * client's list, the downloads and the disk.
 */
#include "offline/NkOfflinePaketKaydi.h"

#include "gateway/NkDownloads.h"
#include "gateway/TTcpSrvClient.h"

#include <QFile>
#include <QTimer>

NkOfflinePaketKaydi::NkOfflinePaketKaydi(NkDownloads &downloads, std::chrono::milliseconds expiry, QObject *parent)
    : QObject(parent), m_downloads(downloads), m_expiry(expiry)
{
}

NkOfflinePaketKaydi::~NkOfflinePaketKaydi()
{
    // keys() returns a separate list, so remove can erase from the hash while the loop runs.
    for (const QString &zipPath : m_packages.keys())
        remove(zipPath);
}

bool NkOfflinePaketKaydi::Duyur(TTcpSrvClient *client, const QString &zipPath)
{
    if (!client || client->Closing()) {
        QFile::remove(zipPath);
        return false;
    }
    Package package{client, new QTimer(this)};
    package.expiry->setSingleShot(true);
    connect(package.expiry, &QTimer::timeout, this, [this, zipPath] { remove(zipPath); });
    package.expiry->start(m_expiry);
    if (!m_packages.contains(zipPath))
        connect(client, &TTcpSrvClient::Closed, this, &NkOfflinePaketKaydi::clientClosed, Qt::UniqueConnection);
    m_packages.insert(zipPath, package);
    m_downloads.PaketEkle(zipPath, client->PeerAddr());
    client->Paketler << zipPath;
    return true;
}

void NkOfflinePaketKaydi::remove(const QString &zipPath)
{
    const auto found = m_packages.constFind(zipPath);
    if (found == m_packages.cend())
        return;
    // Copied first, because erase ends the entry that found points to.
    const Package package = *found;
    m_packages.erase(found);
    package.expiry->deleteLater();
    // The QPointer turns null once the client object is destroyed, and then there is no list to
    // update.
    if (package.client)
        package.client->Paketler.removeAll(zipPath);
    m_downloads.PaketSil(zipPath);
    QFile::remove(zipPath);
}

void NkOfflinePaketKaydi::clientClosed(TTcpSrvClient *client)
{
    for (const QString &zipPath : m_packages.keys())
        if (m_packages.value(zipPath).client == client)
            remove(zipPath);
}
