/*
 * Prepares statements, binds their values by position and runs them, either afresh on each call or
 * from the statements a connection keeps during a transaction. The kept ones are found by their
 * exact SQL text, so values belong in the list and not in the text. Database failures become
 * NkDbError, and a kept statement that raises it is forgotten.
 */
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
    // Set before the statement runs; the driver then need not hold rows already read, but callers
    // can only step forward.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query, sql);
    return query;
}

void run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, nkBindValue(values[i]));
    // A select's rows are left for the caller. For other statements the later results are read
    // here, and an error among them fails the run as well.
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

namespace {

// Runs a kept statement again; one that fails is prepared anew the next time.
void runKept(TNkAdConnection &connection, TNkAdConnection::KeptStatement &kept, const QString &sql,
             const QVariantList &values)
{
    try {
        run(kept.query, sql, values);
    } catch (const NkDbError &) {
        connection.ForgetKeptStatement(sql);
        throw;
    }
}

} // namespace

int nkRunBoundKept(TNkAdConnection &connection, const QString &sql, const QVariantList &values, bool countRows)
{
    const auto touched = [countRows](const QSqlQuery &query) { return countRows ? query.numRowsAffected() : -1; };
    if (!connection.InTransaction())
        return touched(nkRunBound(connection, sql, values));
    if (TNkAdConnection::KeptStatement *kept = connection.FindKeptStatement(sql)) {
        runKept(connection, *kept, sql, values);
        return touched(kept->query);
    }
    QSqlQuery query = prepared(connection, sql);
    run(query, sql, values);
    // Counted before the query is moved into the connection's store.
    const int rows = touched(query);
    // rows a statement answers are its caller's to read
    if (!query.isSelect())
        connection.KeepStatement(sql, {std::move(query), {}});
    return rows;
}

QList<QSqlRecord> nkRowsKept(TNkAdConnection &connection, const QString &sql, const QVariantList &values, int most)
{
    const auto read = [&sql, most](QSqlQuery &query) {
        QList<QSqlRecord> rows;
        // The limit is tested before the fetch: with `most` 2 the third row is never asked for,
        // and with 0 none is.
        while ((most < 0 || rows.size() < most) && nkNextRow(query, sql))
            rows << query.record();
        // rows past `most` are not wanted: the cursor is let go for the next run
        query.finish();
        return rows;
    };
    if (!connection.InTransaction()) {
        QSqlQuery query = nkRunBound(connection, sql, values);
        return read(query);
    }
    TNkAdConnection::KeptStatement *kept = connection.FindKeptStatement(sql);
    if (!kept) {
        // Kept before its first run, then looked up again because the query was moved into the
        // store. If that run fails, runKept removes it.
        connection.KeepStatement(sql, {prepared(connection, sql), {}});
        kept = connection.FindKeptStatement(sql);
    }
    runKept(connection, *kept, sql, values);
    return read(kept->query);
}
