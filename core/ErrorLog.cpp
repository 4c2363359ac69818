/*
 * Keeps one log file for the process, guarded by a mutex. A null logFile means closed, and text
 * written then is dropped.
 */
#include "core/ErrorLog.h"

#include "core/ProgramFolders.h"
#include "platform/CodePage1254.h"

#include <QFile>
#include <QMutex>

namespace {

constexpr qint64 MaxLogSize = 20'000'000;

QMutex logLock;
QFile *logFile = nullptr;

} // namespace

void HataLogAc(const QString &filePath)
{
    QMutexLocker lock(&logLock);
    // Deleting the QFile closes it, so a second call switches to the new path.
    delete logFile;
    logFile = new QFile(filePath);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
    // Checked only on opening, so the file can grow past the limit while in use. A missing file
    // has size 0 and is created.
    if (logFile->size() > MaxLogSize)
        mode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (!logFile->open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        delete logFile;
        logFile = nullptr;
    }
}

void HataLogAc()
{
    try {
        // Called without holding logLock, which is not recursive; the other overload takes it.
        HataLogAc(AyarDizini() + QStringLiteral("Error_Stack.Ini"));
    } catch (const std::exception &) {
        // no settings folder: the program runs without an error log
    }
}

void HataLogKapat()
{
    QMutexLocker lock(&logLock);
    delete logFile;
    logFile = nullptr;
}

bool HataLogAcik()
{
    QMutexLocker lock(&logLock);
    return logFile != nullptr;
}

void HataLogYaz(const QString &metin)
{
    QMutexLocker lock(&logLock);
    if (!logFile)
        return;
    logFile->write(platform::toCodePage1254(nkLogTimestamp() + QStringLiteral(" : ") + metin + QStringLiteral("\r\n")));
    logFile->flush();
}

QString nkLogTimestamp(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}
