/*
 * Walks the numbered folders of /proc and compares the names of each process with the wanted file
 * name, ignoring case and folder. One match among a process's names is enough.
 */
#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// The names a process goes by: its executable, its first argument, its command name.
QStringList processNames(const QString &procFolder)
{
    QStringList names;
    // The link of another user's process may not be readable; the names below still serve then.
    const QString exe = QFileInfo(procFolder + QStringLiteral("/exe")).symLinkTarget();
    if (!exe.isEmpty())
        names << QFileInfo(exe).fileName();
    QFile cmdline(procFolder + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        // Arguments are separated by zero bytes; a kernel thread has none.
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        if (!first.isEmpty())
            names << QFileInfo(QFile::decodeName(first)).fileName();
    }
    // The kernel cuts this name to 15 characters, so a longer program name can match only through
    // the two above.
    QFile comm(procFolder + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        names << QString::fromLocal8Bit(comm.readAll()).trimmed();
    return names;
}

} // namespace

bool processRunning(const QString &programFileName)
{
    const QString wanted = QFileInfo(programFileName).fileName().toUpper();
    if (wanted.isEmpty())
        return false;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric)
            continue;
        for (const QString &name : processNames(proc.filePath(entry)))
            if (name.toUpper() == wanted)
                return true;
    }
    return false;
}

} // namespace platform
