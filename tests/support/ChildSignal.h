#pragma once
#include <QProcess>
#include <csignal>

// Signals a child the test started, or the process group it leads. Nothing
// happens once the child has ended: its id is then 0, and kill(0) would signal
// the test's own group, the test runner with it.
inline void signalChild(const QProcess &child, int signal)
{
    if (const pid_t pid = pid_t(child.processId()); pid > 0)
        ::kill(pid, signal);
}

inline void signalChildGroup(const QProcess &child, int signal)
{
    if (const pid_t pid = pid_t(child.processId()); pid > 0)
        ::kill(-pid, signal);
}
