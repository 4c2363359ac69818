#include "core/db/NkBoundQuery.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBindValue.h"
#include "core/db/NkNextRow.h"

#include <QSqlError>

namespace {

[[noreturn]] void fail(const QSqlQuery &query, const QString &sql)
{
    throw NkDbError(query.lastError().text(), sql, query.lastError().nativeErrorCode());
}

QSqlQuery prepared(TNkAdConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.Database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query, sql);
    return query;
}

void run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, nkBindValue(values[i]));
    if (!query.exec() || (!query.isSelect() && !nkReadLaterResults(query)))
        fail(query, sql);
}

} // namespace

QSqlQuery nkRunBound(TNkAdConnection &connection, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = prepared(connection, sql);
    run(query, sql, values);
    return query;
}

int nkRunBoundKept(TNkAdConnection &connection, const QString &sql, const QVariantList &values, bool countRows)
{
    const auto touched = [countRows](const QSqlQuery &query) { return countRows ? query.numRowsAffected() : -1; };
    if (!connection.InTransaction())
        return touched(nkRunBound(connection, sql, values));
    if (TNkAdConnection::KeptStatement *kept = connection.FindKeptStatement(sql)) {
        try {
            run(kept->query, sql, values);
        } catch (const NkDbError &) {
            // a statement that failed is prepared anew the next time
            connection.ForgetKeptStatement(sql);
            throw;
        }
        return touched(kept->query);
    }
    QSqlQuery query = prepared(connection, sql);
    run(query, sql, values);
    const int rows = touched(query);
    // rows a statement answers are its caller's to read
    if (!query.isSelect())
        connection.KeepStatement(sql, {std::move(query), {}});
    return rows;
}
