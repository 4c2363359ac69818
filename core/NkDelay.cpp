/*
 * Waits in a nested event loop, or sleeps where the thread has no event dispatcher.
 */
#include "core/NkDelay.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

void NkDelay(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (!QAbstractEventDispatcher::instance()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    // Other handlers run during the wait and may re-enter the caller.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
