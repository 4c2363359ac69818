/*
 * Answers whether a table or column exists by counting the matching rows in the engine's catalog.
 * Each check picks the statement for its engine, catalogCount binds the names and runs it, and a
 * count above zero means yes. An engine other than SQL Server is asked as Firebird.
 */
#include "core/sql/NkCatalog.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Rows a catalog query counts for the bound names.
qint64 catalogCount(TNkAdConnection *connection, const QString &sql, const QStringList &names)
{
    TNkAdQuery query;
    query.SetConnection(connection);
    query.SetSQL(sql);
    // Parameters are numbered from 1 in list order, so the names must be passed in the order of
    // :P1 and :P2.
    for (int i = 0; i < names.size(); ++i)
        query.ParamByName(u"P%1"_s.arg(i + 1)).SetAsString(names[i]);
    query.Open();
    return query.IsEmpty() ? 0 : query.Fields(0)->AsLargeInt();
}

} // namespace

bool nkTableExists(TDatabaseType engine, TNkAdConnection *connection, const QString &table)
{
    if (engine == dbtSQLServer)
        return catalogCount(connection, u"SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME=:P1"_s,
                            {table}) > 0;
    // Firebird stores unquoted names in upper case, so the name is raised to match; SQL Server
    // gets it as given.
    return catalogCount(connection, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:P1"_s,
                        {table.toUpper()}) > 0;
}

bool nkColumnExists(TDatabaseType engine, TNkAdConnection *connection, const QString &table, const QString &column)
{
    if (engine == dbtSQLServer)
        return catalogCount(connection,
                            u"SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME=:P1 AND COLUMN_NAME=:P2"_s,
                            {table, column}) > 0;
    return catalogCount(connection,
                        u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:P1 AND RDB$FIELD_NAME=:P2"_s,
                        {table.toUpper(), column.toUpper()}) > 0;
}
