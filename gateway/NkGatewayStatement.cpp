/*
 * Runs one SQL text repeatedly on one connection: Run opens the connection if needed, tryRun
 * prepares on first use and executes, and a failed attempt is repeated once with a new query
 * before the error is reported and thrown.
 */
#include "gateway/NkGatewayStatement.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkBindValue.h"

#include <QSqlError>

NkGatewayStatement::NkGatewayStatement(TNkAdConnection &connection, QString sql)
    : m_connection(connection), m_sql(std::move(sql))
{
}

bool NkGatewayStatement::tryRun(const QVariantList &values)
{
    if (!m_query) {
        m_query.emplace(m_connection.Database());
        m_query->setForwardOnly(true);
        if (!m_query->prepare(TNkAdQuery::TranslateText(&m_connection, m_sql)))
            return false;
    }
    // Ends the rows of the previous run, so a caller must finish reading them before the next Run.
    m_query->finish();
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query->bindValue(int(i), nkBindValue(values[i]));
    return m_query->exec();
}

QSqlQuery &NkGatewayStatement::Run(const QVariantList &values)
{
    if (!m_connection.Connected())
        m_connection.Open();
    if (tryRun(values))
        return *m_query;
    m_query.reset();
    if (tryRun(values))
        return *m_query;
    const QSqlError error = m_query->lastError();
    m_connection.ReportError(error.text());
    throw NkDbError(error.text(), m_sql, error.nativeErrorCode());
}
