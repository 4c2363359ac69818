/*
 * Takes, judges and lets go of files whose flock, not their text, tells whether a run is alive.
 * The constructor opens or creates the file, locks it without waiting, checks that the name still
 * leads to what it locked, and then writes its line. probe() asks the same question with a shared
 * lock and leaves the file as it was. The open descriptor carries the lock, so it stays in m_fd
 * until release(). Locks are taken through lockDescriptor(), which failLocks() can make fail for
 * the whole process.
 */
#include "platform/HoldFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

std::atomic<int> failingLocks{0};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Reads from offset 0 whatever the descriptor's position. A line past 1024 bytes is cut; an empty
// file or a failed read gives an empty text.
QString readLine(int fd)
{
    char buffer[1024];
    const ssize_t read = ::pread(fd, buffer, sizeof buffer, 0);
    return read > 0 ? QString::fromUtf8(buffer, read).trimmed() : QString();
}

// A flock belongs to the opened file, not to its name. Were the file removed and made anew, two
// runs could each hold a lock under one path; comparing device and inode shows it. lstat keeps a
// link at the name from passing for its target.
bool sameFile(int fd, const QByteArray &name)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// A file this user may not open: the kernel's list of locks tells whether a
// process of this machine holds it.
bool lockedOnThisMachine(const QByteArray &name)
{
    struct stat file = {};
    if (::stat(name.constData(), &file) != 0)
        return false;
    QFile locks(u"/proc/locks"_s);
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return true; // cannot tell: held
    // The kernel writes the device in hex with at least two digits and the inode in decimal:
    // device 8:1 with inode 1234 becomes "08:01:1234".
    const QByteArray wanted = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(file.st_ino);
    // a file of /proc tells no size: read to its end
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // "1: FLOCK ADVISORY WRITE <pid> <maj:min:inode> ..."; waiters carry "->" after the number
        if (fields.size() > 5 && fields[1] != "->" && fields[5] == wanted)
            return true;
    }
    return false;
}

} // namespace

int lockDescriptor(int fd, int operation)
{
    // Unlocking still works while failures are set. errno is set as flock() would, so callers need
    // no other path.
    if (const int error = failingLocks.load(); error != 0 && (operation & LOCK_UN) == 0) {
        errno = error;
        return -1;
    }
    return ::flock(fd, operation);
}

void testing::failLocks(int error)
{
    failingLocks.store(error);
}

QString holderLine(const QString &run)
{
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (program.isEmpty())
        program = QCoreApplication::applicationName();
    const QString line = u"%1 - %2 [%3]"_s.arg(QSysInfo::machineHostName(), program).arg(QCoreApplication::applicationPid());
    return run.isEmpty() ? line : run + u" - "_s + line;
}

HoldFile::HoldFile(QString path, const QString &line) : m_path(std::move(path))
{
    const QByteArray name = QFile::encodeName(m_path);
    const QByteArray content = line.toUtf8() + '\n';
    // a holder that lets go between our open and our lock leaves us a file no longer there: again
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The link itself is removed, not its target; ENOENT means that another run removed it
        // first.
        struct stat entry = {};
        // nothing of ours makes a link: no run holds anything through one, dangling or not
        if (::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode) && ::unlink(name.constData()) != 0
            && errno != ENOENT) {
            m_text = systemReason(errno);
            return;
        }
        // No O_TRUNC: the file may belong to a live run, whose line must stay readable until the
        // lock is ours. O_NOFOLLOW catches a link made since the check above; that ends in ELOOP
        // and another round.
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0664);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            // another user's file: taken over (a new one in its place) when no live run holds it
            const Holder holder = probe(m_path);
            if (holder.live) {
                m_state = State::Held;
                m_text = holder.line;
                return;
            }
            // Removing needs rights on the folder, not on the file, so this can work where opening
            // did not.
            if (::unlink(name.constData()) != 0 && errno != ENOENT) {
                m_text = systemReason(errno);
                return;
            }
            continue;
        }
        if (fd < 0) {
            if (errno == ELOOP)
                continue;
            m_text = systemReason(errno);
            return;
        }
        if (lockDescriptor(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                m_state = State::Held;
                m_text = readLine(fd);
            } else {
                m_text = systemReason(error);
            }
            ::close(fd);
            return;
        }
        if (!sameFile(fd, name)) {
            ::close(fd);
            continue;
        }
        // Emptied first, so that a short line leaves no tail of a longer old one. If the line
        // cannot be written whole, the file is removed while still locked.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, content.constData(), content.size(), 0) != content.size()) {
            m_text = systemReason(errno);
            ::unlink(name.constData());
            ::close(fd);
            return;
        }
        m_fd = fd;
        m_state = State::Taken;
        return;
    }
    // Eight rounds lost to other runs: the state is still Failed, with the text of EAGAIN.
    m_text = systemReason(EAGAIN);
}

HoldFile::~HoldFile()
{
    release();
}

void HoldFile::release() noexcept
{
    // Without a descriptor nothing was taken or it was let go already, so a Held or Failed object
    // never removes another run's file, and a second call does nothing.
    if (m_fd < 0)
        return;
    const QByteArray name = QFile::encodeName(m_path);
    if (sameFile(m_fd, name))
        ::unlink(name.constData());
    ::close(m_fd);
    m_fd = -1;
}

HoldFile::Holder HoldFile::probe(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry = {};
    if (::lstat(name.constData(), &entry) != 0 || S_ISLNK(entry.st_mode))
        return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        // Only EACCES is looked up in the kernel's list; other failures to open count as held,
        // with no line.
        return {errno != EACCES || lockedOnThisMachine(name), {}};
    }
    Holder holder;
    // Shared, so that two probes do not refuse each other. A lock this very process holds through
    // another descriptor refuses it too, so a run's own files count as live.
    if (lockDescriptor(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
    } else {
        holder.live = true;
        if (errno == EWOULDBLOCK)
            holder.line = readLine(fd);
    }
    ::close(fd);
    return holder;
}

} // namespace platform
