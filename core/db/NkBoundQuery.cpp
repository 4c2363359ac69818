#include "core/db/NkBoundQuery.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBindValue.h"
#include "core/db/NkNextRow.h"

#include <QSqlError>

QSqlQuery nkRunBound(TNkAdConnection &connection, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(connection.Database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw NkDbError(query.lastError().text(), sql, query.lastError().nativeErrorCode());
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, nkBindValue(values[i]));
    if (!query.exec() || (!query.isSelect() && !nkReadLaterResults(query)))
        throw NkDbError(query.lastError().text(), sql, query.lastError().nativeErrorCode());
    return query;
}
