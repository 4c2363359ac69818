#pragma once
#include <QString>
#include <functional>
#include <type_traits>

class QObject;
class QThread;

// A thread of its own for a server's sockets: they are made, used and
// deleted there, so no answer waits for the thread that owns the server
// (the main form's, busy with a long run). Objects made under Context()
// live on the thread and go with it.
class NkServerThread
{
public:
    explicit NkServerThread(const QString &name);
    // Deletes the context and what it holds, on the thread, then ends it.
    // Nothing may still hand work to the context then.
    ~NkServerThread();
    NkServerThread(const NkServerThread &) = delete;
    NkServerThread &operator=(const NkServerThread &) = delete;

    // Parent of the server's sockets, receiver of the work handed to the thread.
    QObject *Context() const { return m_context; }
    // Runs `work` on the thread and returns once it has (at once on the
    // thread itself); what it throws is thrown here.
    void Run(const std::function<void()> &work) const;
    // The same for work that gives a value back.
    template <typename Work>
    std::invoke_result_t<Work> Value(Work work) const
    {
        std::invoke_result_t<Work> result{};
        Run([&] { result = work(); });
        return result;
    }
    // Hands `work` to the thread without waiting.
    void Post(std::function<void()> work) const;

private:
    QThread *m_thread;
    QObject *m_context;
};
