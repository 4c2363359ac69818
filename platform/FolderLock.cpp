#include "platform/FolderLock.h"

#include "platform/HoldFile.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Hidden, so that nothing looking for a year's folders or databases sees them.
const QString RecordPattern = u".kilit.*.tmp"_s;

QStringList records(const QString &folder)
{
    const QDir dir(folder);
    QStringList paths;
    for (const QString &name : dir.entryList({RecordPattern}, QDir::Files | QDir::Hidden | QDir::System))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

FolderLock::FolderLock(const QString &folder, Kind kind, const QString &run) : m_folder(folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            m_refused = true;
            m_failure = QString::fromLocal8Bit(std::strerror(errno));
        }
        return;
    }
    if (lockDescriptor(fd, (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        // only another holder is "in use"; any other failure refuses too, never lets a run in unlocked
        const int error = errno;
        m_refused = true;
        if (error != EWOULDBLOCK)
            m_failure = QString::fromLocal8Bit(std::strerror(error));
        ::close(fd);
        return;
    }
    m_fd = fd;
    // records of runs gone stay until a taker sweeps them: the company's folder empties for its removal
    SweepStale(folder);
    auto record = std::make_unique<HoldFile>(
        QDir(folder).filePath(QString(RecordPattern).replace(u'*', QUuid::createUuid().toString(QUuid::Id128).left(12))),
        holderLine(run));
    // a folder that takes no file is still locked: only its naming is lost
    if (record->state() == HoldFile::State::Taken)
        m_record = std::move(record);
}

FolderLock::~FolderLock()
{
    m_record.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

QList<FolderLock::Holder> FolderLock::holders() const
{
    if (!m_refused || !m_failure.isEmpty())
        return {};
    return Holders(m_folder);
}

void FolderLock::SweepStale(const QString &folder)
{
    for (const QString &record : records(folder)) {
        if (!HoldFile::probe(record).live)
            QFile::remove(record);
    }
}

QList<FolderLock::Holder> FolderLock::Holders(const QString &folder)
{
    QList<Holder> found;
    for (const QString &record : records(folder)) {
        const HoldFile::Holder holder = HoldFile::probe(record);
        if (holder.live)
            found.append({record, holder.line});
    }
    return found;
}

} // namespace platform
