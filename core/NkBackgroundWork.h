#pragma once
#include <QThread>
#include <functional>
#include <type_traits>

// Runs blocking work (an external tool, a long statement) on a thread of its
// own while this thread keeps serving its events, so the interface repaints and
// timers and sockets keep answering. Keys and clicks wait until the work has
// ended, so nothing the caller walks over changes under it. Returns when the
// work has ended and raises what it raised. On a thread without an event loop
// the work runs in place.
void nkRunInBackground(const std::function<void()> &work);

// Runs `step` on `thread`: at once when called there, else queued to it.
void nkRunOnThread(QThread *thread, std::function<void()> step);

// A step of this thread's (a gauge moved, a line shown) for work that
// nkRunInBackground runs: called from the work it is queued here and runs, in
// order, before nkRunInBackground returns, so the work never waits for the
// window; called on this thread it runs at once. Its arguments are copied.
template <typename... Args>
std::function<void(Args...)> nkOnThisThread(std::type_identity_t<std::function<void(Args...)>> step)
{
    if (!step)
        return {};
    return [thread = QThread::currentThread(), step = std::move(step)](Args... args) {
        nkRunOnThread(thread, [step, args...] { step(args...); });
    };
}
