#pragma once
#include <QMap>
#include <QMutex>
#include <QString>

// Queue rows that went out but whose log row or deletion failed. They are
// never sent again: later runs only retry what is missing. Kept in a small
// file so a restart does not send them again either.
class NkMailGonderilenler
{
public:
    enum class Eksik { LogVeSilme, Silme };

    // An empty path keeps the keys in memory only.
    explicit NkMailGonderilenler(QString dosyaYolu = {});

    bool Var(qint64 blkodu) const;
    Eksik Neyi(qint64 blkodu) const;
    void Ekle(qint64 blkodu, Eksik eksik);
    void Cikar(qint64 blkodu);
    qsizetype Sayi() const;

private:
    void yukle();
    void kaydet() const;

    QString m_dosyaYolu;
    mutable QMutex m_lock;
    QMap<qint64, Eksik> m_keys;
};
