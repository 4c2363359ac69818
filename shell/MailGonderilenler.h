#pragma once
#include <QMap>
#include <QMutex>
#include <QString>
#include <functional>

class TNkAdConnection;

// Queue rows that went out but whose log row or deletion failed. They are
// never sent again: later runs only retry what is missing. Kept in a small
// file so a restart does not send them again either. Each key belongs to the
// company database its row stands in, so a key that another database (a
// restored copy, the other engine) gives to a new message is not taken for it.
class NkMailGonderilenler
{
public:
    enum class Eksik { LogVeSilme, Silme };

    // An empty path keeps the keys in memory only.
    explicit NkMailGonderilenler(QString dosyaYolu = {});

    // The identity of the database a connection is open on: engine, server and
    // database, and when the database was made (a restore makes it anew).
    static QString Kimlik(TNkAdConnection &baglanti);

    // Before a run over the database `kimlik`: keys of a file without
    // identities become its; keys of an older database at the same place and
    // keys whose row `satirVar` no longer finds are dropped.
    void Hazirla(const QString &kimlik, const std::function<bool(qint64)> &satirVar);

    bool Var(const QString &kimlik, qint64 blkodu) const;
    Eksik Neyi(const QString &kimlik, qint64 blkodu) const;
    void Ekle(const QString &kimlik, qint64 blkodu, Eksik eksik);
    void Cikar(const QString &kimlik, qint64 blkodu);
    // Keys of every database.
    qsizetype Sayi() const;

private:
    using Anahtarlar = QMap<qint64, Eksik>;
    void yukle();
    void kaydet() const;

    QString m_dosyaYolu;
    mutable QMutex m_lock;
    QMap<QString, Anahtarlar> m_keys; // by database identity
    Anahtarlar m_kimliksiz;           // read from a file of the older form
};
