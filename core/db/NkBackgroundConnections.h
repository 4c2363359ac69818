#pragma once
#include <functional>
#include <initializer_list>

class TNkAdConnection;

// Runs `work` off this thread (nkRunInBackground) on connections of this
// thread's, which a connection never shares: each is let go here first and
// is the work's, open on its thread when it was open here; when the work ends
// each is let go there (a failure to close is logged, as when a connection
// goes) and those that were open are opened here again. A connection with a
// transaction open is refused: letting it go would undo what it holds.
void nkRunWithConnectionsInBackground(std::initializer_list<TNkAdConnection *> connections,
                                      const std::function<void()> &work);
