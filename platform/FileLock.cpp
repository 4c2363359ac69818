/*
 * Probes for both kinds of advisory lock through a descriptor opened for this one check.
 */
#include "platform/FileLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

bool fileHasAdvisoryLock(const QString &filePath)
{
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool locked = false;
    // Does not wait, and gives an obtained lock back at once. Any failure counts as locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::flock(fd, LOCK_UN);
    else
        locked = true;
    if (!locked) {
        // Zero start and length cover the whole file.
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        // Asks only; F_OFD_GETLK sees locks of other opens, this process's included.
        locked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }
    ::close(fd);
    return locked;
}

} // namespace platform
