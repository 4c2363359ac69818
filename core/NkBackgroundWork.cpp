#include "core/NkBackgroundWork.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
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
    // queued to this thread after the steps the work queued, so an early end
    // still reaches the loop and no step is left behind
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}

void nkRunOnThread(QThread *thread, std::function<void()> step)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread);
    if (thread == QThread::currentThread() || !dispatcher) {
        step();
        return;
    }
    // the dispatcher lives on that thread as long as the thread does
    QMetaObject::invokeMethod(dispatcher, std::move(step), Qt::QueuedConnection);
}
