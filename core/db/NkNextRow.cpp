/*
 * Steps through the rows and results of a run query, and asks lastError() once Qt answers false to
 * tell a failure from the plain end.
 */
#include "core/db/NkNextRow.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"

#include <QSqlError>
#include <QSqlQuery>

bool nkNextRow(QSqlQuery &query, const QString &statement, TNkAdConnection *connection)
{
    if (query.next())
        return true;
    const QSqlError error = query.lastError();
    if (error.type() == QSqlError::NoError)
        return false;
    // Has to come before the throw, which leaves the function.
    if (connection)
        connection->ReportError(error.text());
    throw NkDbError(error.text(), statement.isEmpty() ? query.lastQuery() : statement, error.nativeErrorCode());
}

bool nkReadLaterResults(QSqlQuery &query)
{
    while (query.nextResult()) {
    }
    return query.lastError().type() == QSqlError::NoError;
}
