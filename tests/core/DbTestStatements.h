#pragma once
#include "core/db/NkAdConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

// Small helpers of the database tests: one value of a query, and statements
// each run and committed on their own.
inline QVariant dbScalar(NkAdConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.Database());
    if (!query.exec(sql) || !query.next())
        throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    return query.value(0);
}

inline void dbRun(NkAdConnection &connection, const QStringList &statements)
{
    for (const QString &statement : statements) {
        connection.StartTransaction();
        connection.ExecuteDirect(statement);
        connection.Commit();
    }
}
