#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// An outside client (isql-fb, a session of its own per try) that commits a
// numbered row into the table KAYIT (ID, AD) of a database once a second, on
// a thread of its own, until it is stopped; each try is kept with its answer.
class CommittingClient
{
public:
    using Clock = std::chrono::steady_clock;
    struct Try
    {
        int id = 0;
        Clock::time_point started;
        Clock::time_point ended;
        QString said; // empty: committed
    };

    // Numbers start at `firstId`.
    CommittingClient(QString databaseFile, int firstId);
    ~CommittingClient();
    CommittingClient(const CommittingClient &) = delete;
    CommittingClient &operator=(const CommittingClient &) = delete;

    // The IDs the table holds, in order.
    static QList<int> idsIn(const QString &databaseFile);

    // Waits until `count` more tries have ended; false when the client ended.
    bool waitForTries(int count);
    void stop();
    QList<Try> tries() const;

    // What went wrong around a run that replaced the database between `start`
    // and `end`, given the IDs the database holds afterwards: a try inside
    // the run that was not refused as shut down, a commit acknowledged after
    // the start that is not there. Empty when nothing did.
    QStringList problemsAround(Clock::time_point start, Clock::time_point end, const QList<int> &idsAfter) const;
    // How many tries were made wholly between `start` and `end`.
    int triesWithin(Clock::time_point start, Clock::time_point end) const;
    // The rows committed by tries that ended after `start`, in order.
    QList<int> committedAfter(Clock::time_point start) const;

private:
    void run();

    QString m_database;
    int m_nextId;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    QList<Try> m_tries;
    std::thread m_thread;
};
