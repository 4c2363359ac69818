#include "core/NkAppExit.h"

#include <QCoreApplication>
#include <QMutex>
#include <cstdlib>

namespace {
QMutex handlerLock;
std::function<void(int)> installed;
} // namespace

void nkRequestExit(int exitCode)
{
    std::function<void(int)> handler;
    {
        QMutexLocker lock(&handlerLock);
        handler = installed;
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
    QMutexLocker lock(&handlerLock);
    std::swap(installed, handler);
    return handler;
}
