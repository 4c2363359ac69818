/*
 * Makes a run's folder, locks it, clears folders left by dead runs, then opens it to the database
 * folder's group; the destructor removes it. The system drops an flock when its process ends, so a
 * free lock marks a leftover.
 */
#include "dblife/RunFolder.h"

#include "core/NkErrors.h"
#include "platform/SharedFolder.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QString lockName = u".lock"_s;
}

NkCalismaKlasoru::NkCalismaKlasoru(const QString &programDizini, const QString &zamanDamgasi,
                                   const QString &veritabaniDizini)
    : m_name(u"BackupTemp_"_s + zamanDamgasi), m_path(QDir(programDizini).filePath(u"TEMP/"_s + m_name))
{
    // mkpath also succeeds on an existing folder, so existence is asked first.
    if (QFileInfo::exists(m_path) || !QDir().mkpath(m_path))
        throw NkError(u"\"%1\" klasörü oluşturulamadı."_s.arg(m_path));
    const QByteArray path = QFile::encodeName(m_path);
    ::chmod(path.constData(), 0700);
    m_lock = ::open(QFile::encodeName(m_path + u'/' + lockName).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (m_lock >= 0)
        ::flock(m_lock, LOCK_EX);
    removeLeftovers();
    struct stat shared {};
    // When this fails, the folder keeps its owner-only mode.
    if (::stat(QFile::encodeName(veritabaniDizini).constData(), &shared) == 0)
        platform::shareFolderWithGroup(m_path, shared.st_gid);
}

NkCalismaKlasoru::~NkCalismaKlasoru()
{
    // The lock is held until the tree is gone, so a starting run does not remove it at the same
    // time.
    platform::removeTree(m_path);
    if (m_lock >= 0)
        ::close(m_lock);
}

void NkCalismaKlasoru::removeLeftovers() const
{
    const QDir temp = QFileInfo(m_path).dir();
    for (const QFileInfo &folder : temp.entryInfoList({u"BackupTemp_*"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.fileName() == m_name)
            continue;
        const QString lock = folder.filePath() + u'/' + lockName;
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue; // still being made, or not one of ours
        // LOCK_NB fails at once on a live run's lock instead of waiting for that run to end.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            platform::removeTree(folder.filePath());
        ::close(fd);
    }
}
