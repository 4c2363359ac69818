#include "core/sql/NkScalarQuery.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkNextRow.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A second session reaches the same database as the connection it serves.
void follow(TNkAdConnection &session, const TNkAdConnection &connection)
{
    if (session.DriverName() != connection.DriverName() || !(session.Params() == connection.Params())) {
        session.Close();
        session.SetDriverName(connection.DriverName());
        session.Params() = connection.Params();
    }
    session.Open();
}

// The read in a short transaction of the session, committed.
QVariant readCommitted(TNkAdConnection &session, const QString &sql)
{
    session.StartTransaction();
    try {
        const QVariant value = nkReadScalar(&session, sql);
        session.Commit();
        return value;
    } catch (const std::exception &error) {
        // the statement's own error is the one worth reporting, with a failed rollback beside it
        const QString rollbackFailure = session.RollbackAfterFailure();
        if (rollbackFailure.isEmpty())
            throw;
        throw NkError(QString::fromUtf8(error.what()) + u'\n' + rollbackFailure);
    }
}

// The session kept while the connection's transaction lasts, closed as it
// ends: an attachment of the program left open would hold the database
// against the program's own runs.
TNkAdConnection *transactionSession(TNkAdConnection *connection)
{
    static const QString sessionName = u"nkOwnTransactionSession"_s;
    auto *session = connection->findChild<TNkAdConnection *>(sessionName, Qt::FindDirectChildrenOnly);
    if (!session) {
        session = new TNkAdConnection(connection);
        session->setObjectName(sessionName);
        QObject::connect(connection, &TNkAdConnection::TransactionEnded, session, [session] {
            try {
                session->Close();
            } catch (const std::exception &) {
                // closed all the same, and it had nothing pending: each read committed
            }
        });
    }
    follow(*session, *connection);
    return session;
}

} // namespace

TDatabaseType nkEngineOf(const TNkAdConnection *connection)
{
    return connection && connection->Dialect() == NkDialect::SqlServer ? dbtSQLServer : dbtFirebird;
}

QVariant nkReadScalar(TNkAdConnection *connection, const QString &sql)
{
    TNkAdQuery query;
    query.SetConnection(connection);
    query.SetSQL(sql);
    query.Open();
    if (query.FieldCount() == 0 || query.IsEmpty())
        return {};
    return query.Fields(0)->Value();
}

QVariant nkReadScalarDirect(TNkAdConnection *connection, const QString &sql)
{
    if (!connection->Connected())
        connection->Open();
    QSqlQuery query(connection->Database());
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        const QString message = query.lastError().text();
        connection->ReportError(message);
        throw NkDbError(message, sql, query.lastError().nativeErrorCode());
    }
    return nkNextRow(query, sql, connection) ? query.value(0) : QVariant();
}

QVariant nkReadScalarInOwnTransaction(TNkAdConnection *connection, const QString &sql, NkSecondSession life)
{
    if (!connection->InTransaction())
        return nkReadScalar(connection, sql);
    if (life == NkSecondSession::ForTheTransaction)
        return readCommitted(*transactionSession(connection), sql);
    TNkAdConnection session;
    follow(session, *connection);
    const QVariant value = readCommitted(session, sql);
    session.Close();
    return value;
}
