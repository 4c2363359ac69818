#pragma once
#include <QMutex>
#include <QHash>
#include <QString>

// What the data service lets clients download: files of the Setup folder
// beside the program folder, named by a plain file name, and the packages the
// package builder registered for a logged-in gateway connection, named by
// their full path. Nothing else, the program folder least of all.
class NkDownloads
{
public:
    // setupFolder: the folder whose plain files are served.
    explicit NkDownloads(QString setupFolder);

    // The path to open for the request path as received (not URL-decoded, with
    // its leading "/"), or an empty text when nothing may be served. The path
    // returned is the one that was checked.
    // A package registered for a peer address goes to that address only.
    QString IndirmeYolu(QByteArrayView requestPath, const QString &peerAddress = {}) const;

    // Packages, by any path naming them; safe on any thread. peerAddress:
    // the address of the connection the package was built for (any, when
    // empty).
    void PaketEkle(const QString &path, const QString &peerAddress = {});
    void PaketSil(const QString &path);

private:
    struct Package
    {
        QString canonical;
        QString peerAddress;
    };

    QString setupFile(QByteArrayView name) const;
    QString packageFile(QByteArrayView name, const QString &peerAddress) const;

    QString m_setupFolder;
    mutable QMutex m_lock;
    QHash<QString, Package> m_packages; // as registered -> file and peer
};
