#pragma once
#include <QString>
#include <functional>
#include <memory>

// The connections this program keeps open between its own uses (the data
// service's, the gateway log-in worker's) and the runs of its own threads that
// attach while they work (scheduled tasks, the mail/SMS queue, offline
// packages, the franchise export), known in one place. A run that needs a
// database file to itself (rollover, restore, maintenance, removal, transfer,
// upgrade, structure update) holds them: every keeper lets go of what it
// keeps, and every thread's run ends, before the run checks or touches a file;
// no thread's run starts while the hold lasts.
namespace NkKeptConnections {

// How long a hold waits for uses under way before it refuses: a request or a
// job of some seconds passes, one stuck behind another program's lock does not.
inline constexpr int WaitBoundMs = 30'000;

// What a use is called in a refusal ("Veri servisi isteği") and in the line a
// waiting hold shows ("Veri servisi isteğinin bitmesi bekleniyor").
struct UseName
{
    QString ad;
    QString bekleme;
};

// Asks a keeper to close what it keeps, on the keeper's own thread once its
// use under way has ended; returns at once with the check that tells, under the
// registry's lock, whether it has closed it.
using Released = std::function<bool()>;
using Releaser = std::function<Released()>;

// A keeper's entry, for as long as this object lives.
class Keeper
{
public:
    Keeper(UseName name, Releaser release);
    ~Keeper();
    Keeper(const Keeper &) = delete;
    Keeper &operator=(const Keeper &) = delete;

private:
    int m_id;
};

// A run on a thread of the program's own that attaches to databases while
// this object lives: it waits until no hold lasts, and a hold waits for it to
// end. Made on that thread, never on the one that holds.
class Use
{
public:
    explicit Use(UseName name);
    ~Use();
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;

private:
    int m_id;
};

// Shows what a hold waits for (a run's own status line).
using StatusLine = std::function<void(const QString &)>;

// Holds the kept connections released and the threads' runs off while it
// lives; holds nest. Waits at most WaitBoundMs for the uses under way, showing
// what it waits for on `statusLine` (the program's default line without one);
// the main thread keeps serving its events but keys and clicks meanwhile.
// Raises NkError naming the use that did not end, NkAbort when the program was
// asked to end during the wait.
class Hold
{
public:
    explicit Hold(const StatusLine &statusLine = {});
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
};

// Every keeper lets go of what it keeps now; waits for them as a hold does,
// but a use still under way after the bound, or the program's end, only ends
// the wait.
void ReleaseAll(const StatusLine &statusLine = {});
// False while a run holds: a keeper closes what it opened after each use.
bool KeepingAllowed();
// The program is asked to end: every wait of a hold, under way or later,
// ends at once (a hold raises NkAbort).
void EndWaits();
// The line of holds whose run shows none (the main form's).
void SetDefaultStatusLine(StatusLine statusLine);

} // namespace NkKeptConnections
