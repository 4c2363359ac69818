#pragma once
#include <functional>

// The connections this program keeps open between its own uses (the data
// service's, the gateway log-in worker's), known in one place. A run that needs
// a database file to itself (rollover, restore, maintenance, removal, transfer,
// upgrade, structure update) holds them: every keeper lets go of what it keeps
// before the run checks or touches a file, and keeps nothing while the hold
// lasts (what a request or log-in opens meanwhile closes when it is done).
namespace NkKeptConnections {

// Closes what its keeper keeps, on the keeper's own thread; returns once it is
// closed (a use under way ends first).
using Releaser = std::function<void()>;

// A keeper's entry, for as long as this object lives.
class Keeper
{
public:
    explicit Keeper(Releaser release);
    ~Keeper();
    Keeper(const Keeper &) = delete;
    Keeper &operator=(const Keeper &) = delete;

private:
    int m_id;
};

// Holds the kept connections released while it lives; holds nest.
class Hold
{
public:
    Hold();
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
};

// Every keeper lets go of what it keeps now.
void ReleaseAll();
// False while a run holds: a keeper closes what it opened after each use.
bool KeepingAllowed();

} // namespace NkKeptConnections
