/*
 * Blocks SIGTERM and SIGINT so that they stay pending, and lets a socket notifier on a signalfd
 * hand them to readSignal(), which emits received().
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <stdexcept>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

namespace {

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void TerminationSignals::blockTerminationSignals()
{
    const sigset_t set = terminationSet();
    // A new thread inherits the mask of its creator; one started earlier would still take the
    // signals in the default way.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    blockTerminationSignals();
    const sigset_t set = terminationSet();
    m_fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_fd < 0)
        throw std::runtime_error("signalfd failed");
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
}

TerminationSignals::~TerminationSignals()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    delete m_notifier;
    ::close(m_fd);
}

void TerminationSignals::readSignal()
{
    signalfd_siginfo info{};
    // Both signals may be waiting, so this reads until the non-blocking descriptor has no more.
    while (::read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        Q_EMIT received(static_cast<int>(info.ssi_signo));
}

} // namespace platform
