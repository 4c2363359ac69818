#pragma once
#include "core/db/NkAdConnection.h"
#include "platform/FirebirdHandles.h"
#include "platform/FirebirdServices.h"

#include <ibase.h>

#include <QSqlDriver>
#include <QString>

// Runs one statement on an open Firebird connection in a transaction of its
// own that does not wait for a row another transaction holds, and commits it:
// the failure's text, or an empty text when it went through.
inline QString runWithoutWaiting(TNkAdConnection &connection, const QString &sql)
{
    const char block[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                          isc_tpb_nowait};
    isc_db_handle database = connection.Database().driver()->handle().value<isc_db_handle>();
    ISC_STATUS_ARRAY status = {};
    isc_tr_handle transaction = 0;
    if (isc_start_transaction(status, &transaction, 1, &database, int(sizeof block), block))
        return platform::firebirdStatusText(status);
    if (isc_dsql_execute_immediate(status, &database, &transaction, 0, sql.toUtf8().constData(), SQL_DIALECT_V6,
                                   nullptr)) {
        const QString failure = platform::firebirdStatusText(status);
        isc_rollback_transaction(status, &transaction);
        return failure;
    }
    return isc_commit_transaction(status, &transaction) ? platform::firebirdStatusText(status) : QString();
}
