#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>

class NkDownloads;
class QTimer;
class TTcpSrvClient;

// The finished packages of the centre, on the main thread. A package is
// served only to the address of the connection that asked for it, only while
// that connection lasts, and at most for the expiry time; then, or when that
// connection deletes it with DOSYASIL, it is gone.
class NkOfflinePaketKaydi : public QObject
{
    Q_OBJECT
public:
    // Setting OFFLINE_PAKET_DAKIKA.
    static constexpr int DefaultExpiryMinutes = 60;

    NkOfflinePaketKaydi(NkDownloads &downloads, std::chrono::milliseconds expiry, QObject *parent = nullptr);
    ~NkOfflinePaketKaydi() override;

    // The zip is ready for the connection: registered for download and
    // announced on it. A connection that has gone gets nothing and the zip is
    // deleted at once; false then.
    bool Duyur(TTcpSrvClient *client, const QString &zipPath);
    // Packages still served.
    int Sayisi() const { return int(m_packages.size()); }

private:
    struct Package
    {
        QPointer<TTcpSrvClient> client;
        QTimer *expiry = nullptr;
    };

    void remove(const QString &zipPath);
    void clientClosed(TTcpSrvClient *client);

    NkDownloads &m_downloads;
    std::chrono::milliseconds m_expiry;
    QHash<QString, Package> m_packages;
};
