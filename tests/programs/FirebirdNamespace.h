#pragma once
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// A network and mount namespace of its own, where 127.0.0.1:3050 is free and
// the machine's Firebird installation (its system folder and its log folder)
// is a copy made for the test, so that a server started there can be watched
// without touching the machine's own.

// True when the program runs and ends with code 0; its output is dropped.
inline bool runsCleanly(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline bool namespacesAllowed()
{
    return runsCleanly(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("-m"), QStringLiteral("true")})
        && runsCleanly(QStringLiteral("ip"), {QStringLiteral("-V")});
}

// The arguments of `unshare` for a bash script run in such a namespace: the
// lock folders are empty, the machine's system folder (its security database)
// is a copy in "<work>/fbsystem" and its log folder one in "<work>/fblog", each
// taken again as "<work>/fbsystem.before" and "<work>/fblog.before" to compare
// with afterwards. The script gets the work folder as $1, then `more`.
inline QStringList inOwnFirebirdNamespace(const QString &script, const QString &work, const QStringList &more = {})
{
    const QString preamble = QStringLiteral(R"(set -e
ip link set lo up
mkdir -p /tmp/firebird /run/firebird3.0
mount -t tmpfs -o mode=0770 tmpfs /tmp/firebird
mount -t tmpfs -o mode=0770 tmpfs /run/firebird3.0
cp -a /var/lib/firebird/3.0/system "$1/fbsystem"
cp -a "$1/fbsystem" "$1/fbsystem.before"
mount --bind "$1/fbsystem" /var/lib/firebird/3.0/system
cp -a /var/log/firebird "$1/fblog"
cp -a "$1/fblog" "$1/fblog.before"
mount --bind "$1/fblog" /var/log/firebird
)");
    return QStringList{QStringLiteral("-n"), QStringLiteral("-m"), QStringLiteral("--propagation"),
                       QStringLiteral("private"), QStringLiteral("bash"), QStringLiteral("-c"), preamble + script,
                       QStringLiteral("firebird-namespace"), work}
        + more;
}

// A file of the copied folder as the namespace left it, or as it was before
// (empty when it could not be read).
inline QByteArray machineFile(const QString &work, const QString &folder, const QString &name, bool before)
{
    QFile file(work + QStringLiteral("/") + folder + (before ? QStringLiteral(".before/") : QStringLiteral("/"))
               + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The machine's security database as the namespace saw it, byte for byte as
// it was before.
inline QByteArray securityDatabase(const QString &work, bool before)
{
    return machineFile(work, QStringLiteral("fbsystem"), QStringLiteral("security3.fdb"), before);
}

// The machine's server log as the namespace saw it.
inline QByteArray machineServerLog(const QString &work, bool before)
{
    return machineFile(work, QStringLiteral("fblog"), QStringLiteral("firebird3.0.log"), before);
}
