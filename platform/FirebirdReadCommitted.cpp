#include "platform/FirebirdReadCommitted.h"

#include <ibase.h>

#include <cstdarg>
#include <vector>

namespace {

const char readCommittedBlock[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_wait};

// One database of a start, as isc_start_multiple reads it.
struct TransactionDatabase
{
    isc_db_handle *database;
    int blockLength;
    const char *block;
};

thread_local quint64 readCommittedStarts = 0;
thread_local isc_tr_handle lastStartedTransaction = 0;

} // namespace

namespace platform {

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
    for (TransactionDatabase &entry : databases) {
        entry.database = va_arg(arguments, isc_db_handle *);
        entry.blockLength = va_arg(arguments, int);
        entry.block = va_arg(arguments, const char *);
        if (entry.blockLength <= 0 || !entry.block) {
            entry.blockLength = int(sizeof readCommittedBlock);
            entry.block = readCommittedBlock;
            defaulted = true;
        }
    }
    va_end(arguments);
    if (defaulted)
        ++readCommittedStarts;
    const ISC_STATUS result = isc_start_multiple(status, transaction, count, databases.data());
    if (!result)
        lastStartedTransaction = *transaction;
    return result;
}
