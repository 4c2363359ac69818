#pragma once
#include "offline/NkOfflineGonderimAyarlari.h"

#include <QObject>
#include <QString>
#include <functional>

class NkOfflineGonderim;
class QThread;

// A send run on a worker thread of its own; its log lines, gauge and end
// reach the owner's thread as queued signals.
class NkOfflineGonderimIsi : public QObject
{
    Q_OBJECT
public:
    explicit NkOfflineGonderimIsi(NkOfflineGonderimAyarlari ayarlar, QObject *parent = nullptr);
    // Waits for a started run to end.
    ~NkOfflineGonderimIsi() override;

    // Automatic receive of a company after its send; runs on the worker.
    std::function<void(NkOfflineGonderim &run)> otomatikVeriAl;

    void Baslat();
    bool Calisiyor() const;

Q_SIGNALS:
    void LogSatiri(const QString &line);
    void Ilerleme(qint64 position, qint64 maximum);
    // A line for the main form's status log.
    void DurumSatiri(const QString &line, bool withTime);
    // The run's end: empty when it went through; a hidden run's failure text.
    void Bitti(const QString &hata);

private:
    NkOfflineGonderimAyarlari m_ayarlar;
    QThread *m_thread = nullptr;
};
