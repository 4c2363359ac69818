/*
 * Finds the user behind a local TCP port from the kernel's socket tables, looks up users and
 * groups in the account database, and reads or sets the group of a folder. The results chain: the
 * user from localListenerUser() gives primaryGroup() its argument, and that group can go to
 * shareFolderWithGroup().
 */
#include "platform/SharedFolder.h"

#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The state column is hexadecimal; 0A is TCP_LISTEN.
constexpr int ListenState = 0x0A;

// "ADDRESS:PORT" of /proc/net/tcp or tcp6: the port when the address is a
// loopback or the any-address.
std::optional<quint16> localPort(const QByteArray &field)
{
    const QList<QByteArray> parts = field.split(':');
    if (parts.size() != 2)
        return std::nullopt;
    const QByteArray &address = parts[0];
    static const QList<QByteArray> local{"00000000", "0100007F", "00000000000000000000000000000000",
                                         "00000000000000000000000001000000", "0000000000000000FFFF00000100007F"};
    if (!local.contains(address))
        return std::nullopt;
    bool ok = false;
    // The port is hexadecimal too: "0CEA" gives 3306.
    const uint port = parts[1].toUInt(&ok, 16);
    return ok ? std::optional<quint16>(quint16(port)) : std::nullopt;
}

} // namespace

std::optional<uint> localListenerUser(quint16 port)
{
    // A socket that listens on the IPv6 any-address can take IPv4 connections as well but is
    // listed in tcp6 only, so both tables are read. One that cannot be opened is skipped.
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the column titles
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // sl local remote state queues timer retransmits uid ...
            if (fields.size() < 8 || fields[3].toInt(nullptr, 16) != ListenState || localPort(fields[1]) != port)
                continue;
            bool ok = false;
            const uint user = fields[7].toUInt(&ok);
            if (ok)
                return user;
        }
    }
    return std::nullopt;
}

uint currentUser()
{
    return ::geteuid();
}

std::optional<uint> primaryGroup(uint user)
{
    if (const passwd *account = ::getpwuid(user))
        return account->pw_gid;
    return std::nullopt;
}

QString userName(uint user)
{
    // getpwuid() returns storage that a later call may overwrite, so the name is copied out at
    // once.
    const passwd *account = ::getpwuid(user);
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(user);
}

QString groupName(uint group)
{
    const struct group *entry = ::getgrgid(group);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(group);
}

std::optional<uint> folderGroup(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return uint(info.st_gid);
}

bool shareFolderWithGroup(const QString &folder, uint group)
{
    const QByteArray path = QFile::encodeName(folder);
    // The owner stays as it is (-1). The group changes before the mode, or else the former group
    // would briefly get full rights; when chown fails, the mode is not touched.
    return ::chown(path.constData(), uid_t(-1), gid_t(group)) == 0 && ::chmod(path.constData(), 02770) == 0;
}

} // namespace platform
