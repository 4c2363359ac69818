#pragma once
#include <QObject>
#include <functional>

namespace platform {

// SIGTERM and SIGINT (the session, the service manager or the run script
// asking the program to end) call `handler` on the thread of `context`, from
// its event loop, for as long as `context` lives. One handler per process;
// a later call replaces it.
void onTerminationSignal(QObject *context, std::function<void()> handler);

} // namespace platform
