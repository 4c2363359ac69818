/*
 * Starts transactions with a parameter block chosen here whenever the caller gave none: read-only
 * for marked attachments, read-write otherwise. The variable arguments are gathered into an array
 * and passed to isc_start_multiple. The set of marked attachments is shared under a lock, while
 * the start count and the last handle belong to each thread.
 */
#include "platform/FirebirdReadCommitted.h"

#include <ibase.h>

#include <cstdarg>
#include <mutex>
#include <set>
#include <vector>

namespace {

// The lock time-out is followed by its length, one byte, and then the seconds, so the constant has
// to fit in a single byte.
const char readCommittedBlock[] = {isc_tpb_version3,
                                   isc_tpb_write,
                                   isc_tpb_read_committed,
                                   isc_tpb_rec_version,
                                   isc_tpb_wait,
                                   isc_tpb_lock_timeout,
                                   1,
                                   char(platform::FirebirdLockTimeoutSeconds)};
const char readOnlyBlock[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                              isc_tpb_wait};

// Attachments any thread may start transactions on.
std::mutex readOnlyLock;
std::set<isc_db_handle> readOnlyDatabases;

bool isReadOnly(const isc_db_handle *database)
{
    const std::lock_guard lock(readOnlyLock);
    return database && readOnlyDatabases.contains(*database);
}

// One database of a start, as isc_start_multiple reads it.
struct TransactionDatabase
{
    isc_db_handle *database;
    int blockLength;
    const char *block;
};

// Per thread, so a count compared around a start is not disturbed by starts elsewhere.
thread_local quint64 readCommittedStarts = 0;
thread_local isc_tr_handle lastStartedTransaction = 0;

} // namespace

namespace platform {

void firebirdSetReadOnly(unsigned int database, bool readOnly)
{
    const std::lock_guard lock(readOnlyLock);
    if (readOnly)
        readOnlyDatabases.insert(isc_db_handle(database));
    else
        readOnlyDatabases.erase(isc_db_handle(database));
}

quint64 firebirdReadCommittedStarts()
{
    return readCommittedStarts;
}

unsigned int firebirdLastStartedTransaction()
{
    return lastStartedTransaction;
}

} // namespace platform

extern "C" ISC_STATUS isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transaction, short count, ...)
{
    std::vector<TransactionDatabase> databases(count > 0 ? count : 0);
    bool defaulted = false;
    va_list arguments;
    va_start(arguments, count);
    // Each database takes three arguments in this order; reading them in another order or type
    // would misalign those that follow.
    for (TransactionDatabase &entry : databases) {
        entry.database = va_arg(arguments, isc_db_handle *);
        entry.blockLength = va_arg(arguments, int);
        entry.block = va_arg(arguments, const char *);
        if (entry.blockLength <= 0 || !entry.block) {
            const bool readOnly = isReadOnly(entry.database);
            entry.blockLength = int(readOnly ? sizeof readOnlyBlock : sizeof readCommittedBlock);
            entry.block = readOnly ? readOnlyBlock : readCommittedBlock;
            defaulted = true;
        }
    }
    va_end(arguments);
    // Counted once per call, however many databases took a default, and before the start, so a
    // refused start counts too.
    if (defaulted)
        ++readCommittedStarts;
    const ISC_STATUS result = isc_start_multiple(status, transaction, count, databases.data());
    // A failed start leaves the previous handle in place.
    if (!result)
        lastStartedTransaction = *transaction;
    return result;
}
