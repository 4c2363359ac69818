#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <functional>

// Beats every 100 ms on the thread that made it, as a window's own timer
// would, and keeps the longest time between two beats: how long the
// interface stood still. Each beat also runs `onBeat` (a look at the window).
// Tests report the gap and assert no time on it.
class Heartbeat
{
public:
    explicit Heartbeat(std::function<void()> onBeat = {}) : m_onBeat(std::move(onBeat))
    {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
        m_since.start();
        m_timer.start();
    }

    // Milliseconds, the time since the last beat counted too.
    qint64 longestGap() const { return std::max(m_longest, m_since.elapsed()); }
    int beats() const { return m_beats; }
    // One line for the run's output: "<what>: longest interface gap <n> ms".
    void report(const char *what) const
    {
        qInfo("%s: longest interface gap %lld ms over %d beats", what, longestGap(), m_beats);
    }

private:
    void beat()
    {
        m_longest = std::max(m_longest, m_since.restart());
        ++m_beats;
        if (m_onBeat)
            m_onBeat();
    }

    std::function<void()> m_onBeat;
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    int m_beats = 0;
};
