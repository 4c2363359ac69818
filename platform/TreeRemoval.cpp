#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool removeEntry(int parent, const char *name);

// Empties the folder open as `folder`, which it closes.
bool emptyFolder(int folder)
{
    DIR *entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return false;
    }
    bool removed = true;
    while (const dirent *entry = ::readdir(entries)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        removed = removeEntry(::dirfd(entries), name) && removed;
    }
    ::closedir(entries);
    return removed;
}

// The name goes as it is unless it is a folder; a folder is opened without
// following a link, so one swapped in meanwhile is refused, never entered.
bool removeEntry(int parent, const char *name)
{
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno == ENOENT;
    const bool emptied = emptyFolder(folder);
    return (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) && emptied;
}

// Links followed on one walk at most, as the kernel's own walk.
constexpr int LinkLimit = 40;

// Whether no one but root and the program's own user can put a link into
// the folder: a link there is theirs, set up on purpose (a data folder moved
// to another disk), and followed.
bool onlyOwnersWrite(int folder)
{
    struct stat status;
    if (::fstat(folder, &status) != 0 || (status.st_uid != 0 && status.st_uid != ::geteuid()))
        return false;
    if (status.st_mode & S_IWOTH)
        return false;
    return !(status.st_mode & S_IWGRP) || status.st_gid == 0 || status.st_gid == ::getegid();
}

// The link's text, split into parts.
std::optional<QList<QByteArray>> linkParts(int folder, const QByteArray &name)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t size = ::readlinkat(folder, name.constData(), target.data(), target.size());
    if (size < 0 || size >= target.size())
        return std::nullopt;
    target.truncate(size);
    return target.split('/');
}

// Opens the folder at the absolute path a part at a time, never through a
// link in a folder others may write in: the server's user, say, could have
// put one in place of a company's year folder. -1 with errno set otherwise.
int openFolder(const QByteArray &path)
{
    int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QList<QByteArray> parts = path.split('/');
    for (int links = 0; folder >= 0 && !parts.isEmpty();) {
        const QByteArray part = parts.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        const int next = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0 || (errno != ELOOP && errno != ENOTDIR)) {
            const int failure = errno;
            ::close(folder);
            folder = next;
            errno = failure;
            continue;
        }
        struct stat status;
        const bool link = ::fstatat(folder, part.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(status.st_mode);
        const std::optional<QList<QByteArray>> target =
            link && ++links <= LinkLimit && onlyOwnersWrite(folder) ? linkParts(folder, part) : std::nullopt;
        if (!target) {
            ::close(folder);
            errno = link ? ELOOP : ENOTDIR;
            return -1;
        }
        if (target->constFirst().isEmpty()) { // an absolute link starts again at the root
            ::close(folder);
            folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        parts = *target + parts;
    }
    return folder;
}

} // namespace

bool removeTree(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(clean);
    const int parent = openFolder(QFile::encodeName(info.absolutePath()));
    if (parent < 0)
        return errno == ENOENT;
    const bool removed = removeEntry(parent, QFile::encodeName(info.fileName()).constData());
    ::close(parent);
    return removed;
}

} // namespace platform
