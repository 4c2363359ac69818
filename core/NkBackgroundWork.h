#pragma once
#include <functional>

// Runs blocking work (an external tool, a long statement) on a thread of its
// own while this thread keeps serving its events, so the interface repaints and
// timers and sockets keep answering. Keys and clicks wait until the work has
// ended, so nothing the caller walks over changes under it. Returns when the
// work has ended and raises what it raised. On a thread without an event loop
// the work runs in place.
void nkRunInBackground(const std::function<void()> &work);
