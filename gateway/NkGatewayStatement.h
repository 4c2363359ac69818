#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

class TNkAdConnection;

// One statement of the log-in, translated for the connection's engine and
// prepared once, then run with bound values: a log-in is a few short reads,
// and preparing them anew each time would cost more than running them.
class NkGatewayStatement
{
public:
    NkGatewayStatement(TNkAdConnection &connection, QString sql);

    // Runs with the values bound in order; the rows are read forward. A
    // statement the server no longer knows (the connection was re-opened) is
    // prepared again once. Raises NkDbError.
    QSqlQuery &Run(const QVariantList &values = {});

private:
    bool tryRun(const QVariantList &values);

    TNkAdConnection &m_connection;
    QString m_sql;
    std::optional<QSqlQuery> m_query;
};
