/*
 * Moves connections from the calling thread to a worker and back by closing and reopening them on
 * each side. The list of those found open drives both reopenings, so a connection that was closed
 * is not opened by the move.
 */
#include "core/db/NkBackgroundConnections.h"

#include "core/ErrorLog.h"
#include "core/NkBackgroundWork.h"
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"

#include <QScopeGuard>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// After another failure, which stays the one raised.
void quietly(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &error) {
        HataLogYaz(QString::fromUtf8(error.what()));
    }
}

} // namespace

void nkRunWithConnectionsInBackground(std::initializer_list<TNkAdConnection *> connections,
                                      const std::function<void()> &work)
{
    // All are checked before the first is released, so a refusal leaves every connection as it
    // was.
    std::vector<TNkAdConnection *> wasOpen;
    for (TNkAdConnection *connection : connections) {
        if (connection->InTransaction())
            throw NkError(u"%1: a transaction is open; the connection cannot change threads"_s.arg(
                connection->Params().Value(u"Database"_s)));
        if (connection->Connected())
            wasOpen.push_back(connection);
    }
    for (TNkAdConnection *connection : connections)
        connection->Release();
    try {
        nkRunInBackground([&] {
            // Set up before the opening, so a failed Open or work that raises still closes the
            // connections on the worker's thread.
            const auto letGo = qScopeGuard([&connections] {
                for (TNkAdConnection *connection : connections)
                    quietly([connection] { connection->Release(); });
            });
            for (TNkAdConnection *connection : wasOpen)
                connection->Open();
            work();
        });
    } catch (...) {
        // Reopening failures are only logged here, so the caller gets the error of the work
        // itself.
        for (TNkAdConnection *connection : wasOpen)
            quietly([connection] { connection->Open(); });
        throw;
    }
    // After successful work a failure to reopen is raised.
    for (TNkAdConnection *connection : wasOpen)
        connection->Open();
}
