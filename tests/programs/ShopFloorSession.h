#pragma once
#include <QStringList>
#include <QtGlobal>

#include <condition_variable>
#include <memory>
#include <mutex>

class QThread;

// A shop-floor browser on a thread of its own: it opens a session on the
// program's web server, then asks for the session's page every second, each
// time on a connection of its own, until stopped.
class ShopFloorSession
{
public:
    struct Result
    {
        int asked = 0;
        int answered = 0;
        qint64 slowestMs = 0;
        // what went wrong, a line each
        QStringList failures;
    };

    explicit ShopFloorSession(quint16 port);
    // Stops it.
    ~ShopFloorSession();

    // Waits until the server listens (it starts after the log-in), then
    // begins; false when it never listened within `ms`.
    bool Start(int ms);
    // Ends the asking; what it met.
    Result Stop();

private:
    void run();
    // One request; false when it got no page.
    bool ask(const QByteArray &target);

    quint16 m_port;
    QByteArray m_cookie;
    Result m_result;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::unique_ptr<QThread> m_thread;
};
