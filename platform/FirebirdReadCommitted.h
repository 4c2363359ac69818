#pragma once
#include <QtGlobal>

namespace platform {

// Firebird transactions started without a parameter block of their own run
// read committed (record versions, wait with a time-out, read-write), as the suite's programs
// expect: a transaction kept open across commit-retaining then sees what other
// programs committed meanwhile. The client library would start them as
// snapshots, and Qt's Firebird driver offers no option to pass a block.
//
// A write waits this long for a record another transaction changed, then
// fails with the server's lock error. Longer than a run's wait for the
// program's own uses under way (30 s), so a run refuses a request stuck behind
// another program's lock instead of waiting it out.
inline constexpr int FirebirdLockTimeoutSeconds = 45;

// The program defines the client library's isc_start_transaction itself. An
// executable exports it (it exports its symbols, and the linker exports any
// definition a linked shared library also has), so the dynamically loaded
// driver binds to it ahead of the client library's. It starts the transaction
// through isc_start_multiple with the read-committed block for every database
// the caller gave no block for; blocks a caller passes are kept. The whole
// process is concerned: any other caller without a block gets it too.

// A database marked here gets read-only transactions instead (read committed,
// record versions, wait), so nothing can write through that attachment: for
// databases the program must only read. Marked by its attachment handle,
// unmarked before the handle is let go (the client library reuses handles).
void firebirdSetReadOnly(unsigned int database, bool readOnly);

// How many parameterless starts the calling thread sent through here; compared
// around a start, it tells whether the driver really binds to this definition.
quint64 firebirdReadCommittedStarts();

// Handle of the last transaction the calling thread started through here (0
// before the first): read right after a start, it names the transaction the
// driver holds, so the program can still end it where the driver loses it.
unsigned int firebirdLastStartedTransaction();

} // namespace platform
