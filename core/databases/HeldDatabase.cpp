#include "core/databases/HeldDatabase.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/files/RunLocks.h"
#include "platform/FirebirdServices.h"
#include "platform/HoldFile.h"

#include <QFile>
#include <QFileInfo>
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

[[noreturn]] void unwritable(const QString &lockPath, const platform::HoldFile &hold)
{
    throw NkError(u"%1 yazılamadı: %2"_s.arg(lockPath, hold.text()));
}

} // namespace

NkHeldDatabase::NkHeldDatabase(platform::FirebirdServiceConnection &service, QString database, const Enter &enter,
                               const QString &run, Copying copying)
    : m_service(service), m_database(std::move(database))
{
    const QString lockPath = m_database + LockSuffix.toString();
    enter(lockPath);
    m_lock = std::make_unique<platform::HoldFile>(lockPath, platform::holderLine(run));
    if (m_lock->state() == platform::HoldFile::State::Failed)
        unwritable(lockPath, *m_lock);
    if (m_lock->state() == platform::HoldFile::State::Held)
        nkRefuseInUse(m_service, m_database, {nkHolderLine(lockPath, m_lock->text())});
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
    m_lock->release();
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
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const QString &entry) { return nkIsHeldEntry(entry) && platform::HoldFile::probe(entry).live; });
}

QStringList nkHeldBy(const QString &database)
{
    const QString lockPath = database + LockSuffix.toString();
    const platform::HoldFile::Holder holder = platform::HoldFile::probe(lockPath);
    return holder.live ? QStringList{nkHolderLine(lockPath, holder.line)} : QStringList{};
}

bool nkReleaseHeld(platform::FirebirdServiceConnection &service, const QString &entry)
{
    const QString database = entry.chopped(LockSuffix.size());
    const bool holdLeft = QFileInfo::exists(entry) || QFileInfo(entry).isSymLink();
    if (!holdLeft && !QFileInfo::exists(database))
        return false; // its folder went with the run's undo
    const platform::HoldFile lock(entry, platform::holderLine({}));
    if (lock.state() == platform::HoldFile::State::Held)
        return false; // a run going on holds it now
    if (lock.state() == platform::HoldFile::State::Failed)
        unwritable(entry, lock);
    // a database moved away while shut stays shut wherever it went: the entry stays until it is back
    if (!QFileInfo::exists(database))
        throw NkError(u"%1: %2"_s.arg(database, nkTranslate(u"Kapalı tutulan veritabanı yerinde değil."_s)));
    return onServer(database, [&] { return service.bringOnline(database); });
}
