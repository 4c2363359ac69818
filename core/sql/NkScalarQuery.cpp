#include "core/sql/NkScalarQuery.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkNextRow.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The second session lives with the connection it serves and follows its settings.
TNkAdConnection *ownTransactionSession(TNkAdConnection *connection)
{
    static const QString sessionName = u"nkOwnTransactionSession"_s;
    auto *session = connection->findChild<TNkAdConnection *>(sessionName, Qt::FindDirectChildrenOnly);
    if (!session) {
        session = new TNkAdConnection(connection);
        session->setObjectName(sessionName);
    }
    if (session->DriverName() != connection->DriverName() || !(session->Params() == connection->Params())) {
        session->Close();
        session->SetDriverName(connection->DriverName());
        session->Params() = connection->Params();
    }
    session->Open();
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

QVariant nkReadScalarInOwnTransaction(TNkAdConnection *connection, const QString &sql)
{
    if (!connection->InTransaction())
        return nkReadScalar(connection, sql);
    TNkAdConnection *session = ownTransactionSession(connection);
    session->StartTransaction();
    try {
        const QVariant value = nkReadScalar(session, sql);
        session->Commit();
        return value;
    } catch (const std::exception &error) {
        // the statement's own error is the one worth reporting, with a failed rollback beside it
        const QString rollbackFailure = session->RollbackAfterFailure();
        if (rollbackFailure.isEmpty())
            throw;
        throw NkError(QString::fromUtf8(error.what()) + u'\n' + rollbackFailure);
    }
}
