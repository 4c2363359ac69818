#pragma once
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <memory>

class NkOfflinePaketKaydi;
class TTcpSrvClient;

// The way one build's reply lines take to the connection that asked for it.
// The worker enciphers and queues a line under a lock; the main thread, woken
// for it, writes the queued lines in order while that connection lives and
// drops them once it has gone. The worker never touches the socket.
class NkOfflinePaketHatti : public std::enable_shared_from_this<NkOfflinePaketHatti>
{
public:
    // On the main thread: the register lives there and takes the package.
    static std::shared_ptr<NkOfflinePaketHatti> Ac(TTcpSrvClient &client, NkOfflinePaketKaydi &kayit);

    // Any thread. The line name + "=" + value.
    void PaketSatirGonder(const QString &value, QStringView name);
    // Any thread: the |FILEDOWNLOAD line of a finished zip; the main thread
    // registers the zip for the connection before the line goes out.
    void DosyaDuyur(const QString &zipPath, qint64 size);

private:
    struct Line
    {
        QByteArray wire;
        QString zipPath; // the package a |FILEDOWNLOAD line announces
    };

    NkOfflinePaketHatti(TTcpSrvClient &client, NkOfflinePaketKaydi &kayit);
    void queue(Line line);
    void drain();

    QPointer<TTcpSrvClient> m_client;
    QPointer<NkOfflinePaketKaydi> m_kayit;
    QString m_key;
    QMutex m_lock;
    QList<Line> m_lines;
};
