#include "core/ErrorLog.h"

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
    delete logFile;
    logFile = new QFile(filePath);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
    if (logFile->size() > MaxLogSize)
        mode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (!logFile->open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        delete logFile;
        logFile = nullptr;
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
    logFile->write((nkLogTimestamp() + QStringLiteral(" : ") + metin + u'\n').toUtf8());
    logFile->flush();
}

QString nkLogTimestamp(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}
