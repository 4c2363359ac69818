#pragma once
#include "core/NkErrors.h"
#include "core/db/NkKeptConnections.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkWait.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Another program holding a row changed in a transaction it keeps open until
// released, so that a write of the same row waits for it.
class OtherProgramRowLock
{
public:
    OtherProgramRowLock(const QString &database, const QString &update)
    {
        m_other.emplace(database);
        m_other->send(QStringLiteral("SET TRANSACTION WAIT; %1;").arg(update));
        [&] { QVERIFY(m_other->waitAttached()); }();
    }
    // Rolls the change back and leaves the database.
    void release()
    {
        if (!m_other)
            return;
        m_other->send(QStringLiteral("ROLLBACK;"));
        m_other.reset();
    }

private:
    std::optional<OtherProgramAttachment> m_other;
};

// A run on a thread of the program's own, known to the registry as a
// scheduled job, that writes with `statement` on its own connection to the
// database; its error, if any, in failure().
class ProgramThreadRun
{
public:
    ProgramThreadRun(const QString &database, const QString &statement)
    {
        m_thread.reset(QThread::create([this, database, statement] {
            try {
                const NkKeptConnections::Use use(Name());
                const auto own = TestDatabase::connectionTo(database);
                own->Open();
                m_underWay = true;
                dbRun(*own, {statement});
                own->Close();
            } catch (const NkError &error) {
                m_failure = error.message();
            }
        }));
        m_thread->start();
    }
    ~ProgramThreadRun() { m_thread->wait(); }

    static NkKeptConnections::UseName Name()
    {
        return {QStringLiteral("Zamanlı görev"), QStringLiteral("Zamanlı görevin bitmesi bekleniyor")};
    }
    // Attached, its statement sent.
    bool waitUnderWay() const
    {
        return QTest::qWaitFor([this] { return m_underWay.load(); }, WorkWaitMs);
    }
    bool underWay() const { return m_underWay; }
    bool waitEnded() const { return m_thread->wait(WorkWaitMs); }
    QString failure() const { return m_failure; }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_underWay = false;
    QString m_failure;
};

// Runs the work on a thread of its own and waits at most `ms` for its end, so
// that a wait for ever fails the test instead of hanging it; then `unblock`
// lets the work end either way. True when it had ended in time.
inline bool endsWithin(int ms, const std::function<void()> &work, const std::function<void()> &unblock)
{
    std::atomic<bool> ended = false;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        work();
        ended = true;
    }));
    thread->start();
    const bool inTime = QTest::qWaitFor([&] { return ended.load(); }, ms);
    unblock();
    thread->wait();
    return inTime;
}
