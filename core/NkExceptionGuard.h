#pragma once
#include <QEvent>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>

// No exception crosses a Qt event boundary: event dispatch, slots run from
// sockets and timers, and thread bodies are wrapped in nkGuard. A silent abort
// ends the handler quietly; anything else goes to the reporter, which by
// default writes the error log (with the stack where it was raised) and shows
// the message.

struct NkErrorReport
{
    QString message;
    QString where;      // file:line of the raise, when known
    QString stackTrace; // frames at the raise, when known
    bool portInUse = false; // an NkPortInUse
};

NkErrorReport nkDescribe(std::exception_ptr error);
void nkReportException(std::exception_ptr error);
std::function<void(const NkErrorReport &)> nkInstallErrorReporter(std::function<void(const NkErrorReport &)> reporter);

// Runs `work`; returns false when it ended by an exception (which was reported,
// or ignored when it was a silent abort).
template <class Work>
bool nkGuard(Work &&work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        nkReportException(std::current_exception());
        return false;
    }
}

// The application class with guarded event dispatch: NkGuardedApplication<QApplication>.
template <class Application>
class NkGuardedApplication : public Application
{
public:
    using Application::Application;

    bool notify(QObject *receiver, QEvent *event) override
    {
        bool handled = false;
        nkGuard([&] { handled = Application::notify(receiver, event); });
        return handled;
    }
};
