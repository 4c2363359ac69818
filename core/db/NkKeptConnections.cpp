#include "core/db/NkKeptConnections.h"

#include <QRecursiveMutex>
#include <vector>
#include <atomic>
#include <map>

namespace {

// recursive: a releaser may end a keeper of its own thread
QRecursiveMutex &keepersLock()
{
    static QRecursiveMutex lock;
    return lock;
}

std::map<int, NkKeptConnections::Releaser> &keepers()
{
    static std::map<int, NkKeptConnections::Releaser> all;
    return all;
}

int g_nextId = 0;
std::atomic<int> g_holds{0};

} // namespace

namespace NkKeptConnections {

Keeper::Keeper(Releaser release)
{
    const QMutexLocker lock(&keepersLock());
    m_id = ++g_nextId;
    keepers().emplace(m_id, std::move(release));
}

Keeper::~Keeper()
{
    const QMutexLocker lock(&keepersLock());
    keepers().erase(m_id);
}

Hold::Hold()
{
    ++g_holds;
    ReleaseAll();
}

Hold::~Hold()
{
    --g_holds;
}

void ReleaseAll()
{
    // held while they run: no keeper goes away under its releaser
    const QMutexLocker lock(&keepersLock());
    std::vector<Releaser> releasers;
    for (const auto &[id, release] : keepers())
        releasers.push_back(release);
    for (const Releaser &release : releasers)
        release();
}

bool KeepingAllowed()
{
    return g_holds.load() == 0;
}

} // namespace NkKeptConnections
