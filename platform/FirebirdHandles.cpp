#include "platform/FirebirdHandles.h"

#include "platform/FirebirdServices.h"

#include <ibase.h>

namespace platform {

QString firebirdRollback(unsigned int transaction)
{
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle handle = transaction;
    return isc_rollback_transaction(status, &handle) ? firebirdStatusText(status) : QString();
}

QString firebirdDetach(unsigned int database)
{
    ISC_STATUS_ARRAY status = {};
    isc_db_handle handle = database;
    if (!isc_detach_database(status, &handle))
        return {};
    // refused for open transactions, the attachment is shut down but kept, with
    // their locks, until it is detached once more
    if (status[1] == isc_open_trans && !isc_detach_database(status, &handle))
        return {};
    return firebirdStatusText(status);
}

} // namespace platform
