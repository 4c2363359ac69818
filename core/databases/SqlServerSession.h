#pragma once
#include "core/databases/SqlServerRegistry.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

// A connection to the SQL Server instance, on one of its databases at a time,
// as a database creation uses it. Tests put a recording one in its place.
class NkSqlServerSession
{
public:
    virtual ~NkSqlServerSession() = default;

    // Connects to the database, leaving the one connected before.
    virtual void open(const QString &database) = 0;
    virtual void close() = 0;
    virtual void execute(const QString &sql) = 0;
    // First column of the first row; the values are bound in order.
    virtual QVariant scalar(const QString &sql, const QVariantList &values) = 0;
};

// A session on a TNkAdConnection with the login; not connected yet.
std::unique_ptr<NkSqlServerSession> nkSqlServerSession(const NkSqlServerLogin &login);
