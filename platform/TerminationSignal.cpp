#include "platform/TerminationSignal.h"

#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <ibase.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The signal handler may only write to a descriptor; the event loop reads
// the other end.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

// The Firebird client takes SIGINT and SIGTERM for itself once it is in use
// and would shut every connection down under the program; it asks first, and
// the program ends in its own way instead.
int onFirebirdShutdown(const int reason, const int, void *)
{
    if (reason != fb_shutrsn_signal)
        return 0;
    onSignal(SIGTERM);
    return 1;
}

} // namespace

void onTerminationSignal(QObject *context, std::function<void()> handler)
{
    static QPointer<QSocketNotifier> notifier;
    delete notifier;
    if (signalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
            return;
        ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
    }
    notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler = std::move(handler)] {
        char bytes[16];
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], bytes, sizeof bytes);
        handler();
    });
    [[maybe_unused]] static const bool firebirdAsks = [] {
        ISC_STATUS_ARRAY status;
        return fb_shutdown_callback(status, onFirebirdShutdown, fb_shut_confirmation, nullptr) == 0;
    }();
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace platform
