#include "tests/support/CommittingClient.h"

#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkWait.h"

#include <algorithm>

using namespace Qt::StringLiterals;

CommittingClient::CommittingClient(QString databaseFile, int firstId)
    : m_database(std::move(databaseFile)), m_nextId(firstId), m_thread([this] { run(); })
{
}

CommittingClient::~CommittingClient()
{
    stop();
}

void CommittingClient::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CommittingClient::run()
{
    for (;;) {
        Try attempt;
        attempt.id = m_nextId++;
        attempt.started = Clock::now();
        attempt.said = otherProgramCommits(m_database, u"INSERT INTO KAYIT VALUES (%1, 'istemci');"_s.arg(attempt.id));
        attempt.ended = Clock::now();
        std::unique_lock lock(m_mutex);
        m_tries << attempt;
        m_changed.notify_all();
        // the pace of the client, not a wait for the test's condition
        if (m_changed.wait_until(lock, attempt.started + std::chrono::seconds(1), [this] { return m_stopping; }))
            return;
    }
}

QList<int> CommittingClient::idsIn(const QString &databaseFile)
{
    auto connection = TestDatabase::connectionTo(databaseFile);
    connection->Open();
    QList<int> ids;
    for (const QString &id : dbColumn(*connection, u"SELECT ID FROM KAYIT ORDER BY ID"_s))
        ids << id.toInt();
    return ids;
}

bool CommittingClient::waitForTries(int count)
{
    std::unique_lock lock(m_mutex);
    const qsizetype wanted = m_tries.size() + count;
    return m_changed.wait_for(lock, std::chrono::milliseconds(WorkWaitMs),
                              [&] { return m_stopping || m_tries.size() >= wanted; })
           && m_tries.size() >= wanted;
}

QList<CommittingClient::Try> CommittingClient::tries() const
{
    const std::lock_guard lock(m_mutex);
    return m_tries;
}

QStringList CommittingClient::problemsAround(Clock::time_point start, Clock::time_point end,
                                             const QList<int> &idsAfter) const
{
    QStringList problems;
    for (const Try &attempt : tries()) {
        if (attempt.started > start && attempt.ended < end && !attempt.said.contains(u"shutdown"_s))
            problems << u"row %1 tried during the run: %2"_s.arg(attempt.id).arg(
                attempt.said.isEmpty() ? u"committed"_s : attempt.said);
        if (attempt.said.isEmpty() && attempt.ended > start && !idsAfter.contains(attempt.id))
            problems << u"row %1 committed and lost"_s.arg(attempt.id);
    }
    return problems;
}

int CommittingClient::triesWithin(Clock::time_point start, Clock::time_point end) const
{
    const QList<Try> all = tries();
    return int(std::count_if(all.cbegin(), all.cend(),
                             [&](const Try &attempt) { return attempt.started > start && attempt.ended < end; }));
}

QList<int> CommittingClient::committedAfter(Clock::time_point start) const
{
    QList<int> ids;
    for (const Try &attempt : tries()) {
        if (attempt.said.isEmpty() && attempt.ended > start)
            ids << attempt.id;
    }
    return ids;
}
