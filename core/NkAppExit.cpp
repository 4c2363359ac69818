/*
 * Passes an exit request to the installed handler, else to the Qt application, else to std::exit.
 */
#include "core/NkAppExit.h"

#include <QCoreApplication>
#include <QMutex>
#include <cstdlib>

namespace {
QMutex exitHandlerLock;
std::function<void(int)> installedExit;
} // namespace

void nkRequestExit(int exitCode)
{
    std::function<void(int)> handler;
    {
        QMutexLocker lock(&exitHandlerLock);
        // Copied so that it runs outside the lock and may itself call nkInstallExitHandler without
        // a deadlock.
        handler = installedExit;
    }
    if (handler)
        handler(exitCode);
    else if (QCoreApplication::instance())
        QCoreApplication::exit(exitCode);
    else
        std::exit(exitCode);
}

std::function<void(int)> nkInstallExitHandler(std::function<void(int)> handler)
{
    QMutexLocker lock(&exitHandlerLock);
    std::swap(installedExit, handler);
    return handler;
}
