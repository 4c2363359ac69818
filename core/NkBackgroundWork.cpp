#include "core/NkBackgroundWork.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

void nkRunInBackground(const std::function<void()> &work)
{
    if (!QAbstractEventDispatcher::instance()) {
        work();
        return;
    }
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // queued to this thread, so an early end still reaches the loop
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}
