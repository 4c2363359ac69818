#include "core/databases/HeldDatabase.h"

#include "core/NkErrors.h"
#include "core/databases/DatabaseFileSwap.h"
#include "platform/FirebirdServices.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>
#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView LockSuffix = u".kapali.tmp";

// The server lets go of a file a moment after its last detach.
QDeadlineTimer letGo()
{
    return QDeadlineTimer(std::chrono::seconds(30));
}

std::unique_ptr<QLockFile> lockFile(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // only a run that has gone leaves it stale, however long a rebuild takes
    lock->setStaleLockTime(0);
    return lock;
}

// The server's failure, with the file it was about.
template <typename Step>
auto onServer(const QString &database, const Step &step) -> decltype(step())
{
    try {
        return step();
    } catch (const platform::FirebirdServiceError &error) {
        throw NkError(u"%1: %2"_s.arg(database, error.message()));
    }
}

QStringList holderOf(QLockFile &lock)
{
    qint64 process = 0;
    QString host;
    QString program;
    if (!lock.getLockInfo(&process, &host, &program))
        return {};
    return {u"%1 - %2 [%3]"_s.arg(host, program).arg(process)};
}

} // namespace

NkHeldDatabase::NkHeldDatabase(platform::FirebirdServiceConnection &service, QString database, const Enter &enter,
                               Copying copying)
    : m_service(service), m_database(std::move(database))
{
    const QString lockPath = m_database + LockSuffix.toString();
    enter(lockPath);
    m_lock = lockFile(lockPath);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            throw NkError(u"%1 yazılamadı"_s.arg(lockPath));
        nkRefuseInUse(m_service, m_database, holderOf(*m_lock));
    }
    if (!onServer(m_database, [this] { return m_service.shutDown(m_database); }))
        nkRefuseInUse(m_service, m_database);
    m_shut = true;
    try {
        // full shutdown: nobody can attach any more, so nobody holds it once the server lets go
        onServer(m_database, [this] { nkWaitUntilDetached(m_service, m_database, letGo()); });
        if (copying == Copying::None)
            return;
        m_copy = m_database + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(12) + u".kenar.tmp"_s;
        enter(m_copy);
        nkCopyDatabaseFile(m_database, m_copy);
        // the copy carries the shutdown in its header
        onServer(m_copy, [this] { return m_service.bringOnline(m_copy); });
    } catch (...) {
        putBack();
        throw;
    }
}

NkHeldDatabase::~NkHeldDatabase()
{
    putBack();
}

void NkHeldDatabase::Replace(const QString &rebuilt)
{
    onServer(rebuilt, [&] { nkWaitUntilDetached(m_service, rebuilt, letGo()); });
    nkReplaceFile(rebuilt, m_database);
    m_shut = false;
    removeCopy();
    m_lock->unlock();
}

void NkHeldDatabase::putBack() noexcept
{
    if (m_shut) {
        try {
            m_service.bringOnline(m_database);
            m_shut = false;
        } catch (const std::exception &) {
            // the journal's undo brings it back: its entry stays
        }
    }
    removeCopy();
}

void NkHeldDatabase::removeCopy() noexcept
{
    // the server may still have it open a moment: it reads a name that is gone
    if (!m_copy.isEmpty())
        QFile::remove(m_copy);
    m_copy.clear();
}

bool nkIsHeldEntry(const QString &entry)
{
    return entry.endsWith(LockSuffix);
}

bool nkAnyHeldLive(const QStringList &entries)
{
    return std::any_of(entries.cbegin(), entries.cend(), [](const QString &entry) {
        if (!nkIsHeldEntry(entry))
            return false;
        const auto lock = lockFile(entry);
        return !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError;
    });
}

bool nkReleaseHeld(platform::FirebirdServiceConnection &service, const QString &entry)
{
    const QString database = entry.chopped(LockSuffix.size());
    const auto lock = lockFile(entry);
    if (!lock->tryLock(0)) {
        // a run going on holds it now, or its folder went with the run's undo
        if (lock->error() == QLockFile::LockFailedError || !QFileInfo::exists(database))
            return false;
        throw NkError(u"%1 yazılamadı"_s.arg(entry));
    }
    return QFileInfo::exists(database) && onServer(database, [&] { return service.bringOnline(database); });
}
