#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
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

} // namespace

bool removeTree(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(clean);
    const int parent = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT;
    const bool removed = removeEntry(parent, QFile::encodeName(info.fileName()).constData());
    ::close(parent);
    return removed;
}

} // namespace platform
