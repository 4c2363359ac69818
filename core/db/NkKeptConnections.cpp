#include "core/db/NkKeptConnections.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>
#include <atomic>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    NkKeptConnections::UseName name;
    NkKeptConnections::Releaser release;
    bool gone = false;
};

QMutex g_lock;
QWaitCondition g_holdEnded;
std::map<int, std::shared_ptr<Entry>> g_entries;
int g_nextId = 0;
std::atomic<int> g_holds{0};
std::atomic<bool> g_ending{false};
NkKeptConnections::StatusLine g_defaultLine;

int enter(NkKeptConnections::UseName name, NkKeptConnections::Releaser release)
{
    const int id = ++g_nextId;
    g_entries.emplace(id, std::make_shared<Entry>(Entry{std::move(name), std::move(release)}));
    return id;
}

void leave(int id)
{
    const QMutexLocker lock(&g_lock);
    const auto entry = g_entries.find(id);
    entry->second->gone = true;
    g_entries.erase(entry);
}

struct Pending
{
    std::shared_ptr<Entry> entry;
    NkKeptConnections::Released released;
};

std::vector<Pending> askAll()
{
    const QMutexLocker lock(&g_lock);
    std::vector<Pending> pending;
    for (const auto &[id, entry] : g_entries)
        pending.push_back({entry, entry->release()});
    return pending;
}

// The first use still under way, or none.
std::shared_ptr<Entry> firstUnder(std::vector<Pending> &pending)
{
    const QMutexLocker lock(&g_lock);
    std::erase_if(pending, [](const Pending &p) { return p.entry->gone || p.released(); });
    return pending.empty() ? nullptr : pending.front().entry;
}

// A short while of waiting; the thread's events go on, keys and clicks wait.
void waitAWhile()
{
    constexpr int slice = 50;
    if (!QAbstractEventDispatcher::instance()) {
        QThread::msleep(slice);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(slice, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Waits for every entry to let go, at most the bound: the entry that did not,
// or none. Raises NkAbort when the program is asked to end meanwhile.
std::shared_ptr<Entry> waitForAll(const NkKeptConnections::StatusLine &statusLine)
{
    std::vector<Pending> pending = askAll();
    const QDeadlineTimer deadline(NkKeptConnections::WaitBoundMs);
    // a keeper closing idle connections is done sooner: no line for that
    const QDeadlineTimer quiet(200);
    std::shared_ptr<Entry> shown;
    NkKeptConnections::StatusLine line = statusLine;
    if (!line) {
        const QMutexLocker lock(&g_lock);
        line = g_defaultLine;
    }
    while (const std::shared_ptr<Entry> under = firstUnder(pending)) {
        if (g_ending.load())
            throw NkAbort();
        if (deadline.hasExpired())
            return under;
        if (under != shown && quiet.hasExpired()) {
            shown = under;
            if (line)
                line(nkTranslate(under->name.bekleme));
        }
        waitAWhile();
    }
    return nullptr;
}

void endHold()
{
    const QMutexLocker lock(&g_lock);
    --g_holds;
    g_holdEnded.wakeAll();
}

} // namespace

namespace NkKeptConnections {

Keeper::Keeper(UseName name, Releaser release)
{
    const QMutexLocker lock(&g_lock);
    m_id = enter(std::move(name), std::move(release));
}

Keeper::~Keeper()
{
    leave(m_id);
}

Use::Use(UseName name)
{
    QMutexLocker lock(&g_lock);
    while (g_holds.load() > 0)
        g_holdEnded.wait(&g_lock);
    // a run has nothing to let go of but its end
    m_id = enter(std::move(name), [] { return [] { return false; }; });
}

Use::~Use()
{
    leave(m_id);
}

Hold::Hold(const StatusLine &statusLine)
{
    {
        const QMutexLocker lock(&g_lock);
        ++g_holds;
    }
    std::shared_ptr<Entry> held;
    try {
        held = waitForAll(statusLine);
    } catch (...) {
        endHold();
        throw;
    }
    if (held) {
        endHold();
        throw NkError(nkTranslate(u"Veritabanı kullanımda: %1"_s).arg(nkTranslate(held->name.ad)));
    }
}

Hold::~Hold()
{
    endHold();
}

void ReleaseAll(const StatusLine &statusLine)
{
    try {
        waitForAll(statusLine);
    } catch (const NkAbort &) {
        // the program ends: what is still kept goes with it
    }
}

bool KeepingAllowed()
{
    return g_holds.load() == 0;
}

void EndWaits()
{
    g_ending = true;
}

void SetDefaultStatusLine(StatusLine statusLine)
{
    const QMutexLocker lock(&g_lock);
    g_defaultLine = std::move(statusLine);
}

} // namespace NkKeptConnections
