#include "gateway/NkServerThread.h"

#include <QObject>
#include <QThread>
#include <exception>

NkServerThread::NkServerThread(const QString &name) : m_thread(new QThread), m_context(new QObject)
{
    m_thread->setObjectName(name);
    m_context->moveToThread(m_thread);
    m_thread->start();
}

NkServerThread::~NkServerThread()
{
    // The context's own event may not delete it: its children go on the
    // thread, the context once the thread has ended.
    Run([this] {
        while (!m_context->children().isEmpty())
            delete m_context->children().constFirst();
    });
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

void NkServerThread::Run(const std::function<void()> &work) const
{
    if (QThread::currentThread() == m_thread) {
        work();
        return;
    }
    // No exception may cross the thread's event loop: it is carried over.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(m_context, [&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }, Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void NkServerThread::Post(std::function<void()> work) const
{
    QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}
