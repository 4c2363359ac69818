#pragma once
#include <QObject>

class QSocketNotifier;

namespace platform {

// SIGTERM and SIGINT delivered as a Qt signal on the thread's event loop
// (read from a signalfd), so that a stop runs like any other event. Block the
// signals with blockTerminationSignals() before any thread starts.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    static void blockTerminationSignals();

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readSignal();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace platform
