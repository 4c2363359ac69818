#pragma once
#include "core/db/DatabaseType.h"

#include <QString>

class TNkAdConnection;

// What a database's catalog holds, asked in the engine's own catalog;
// the names are bound, never written into the statement.
bool nkTableExists(TDatabaseType engine, TNkAdConnection *connection, const QString &table);
bool nkColumnExists(TDatabaseType engine, TNkAdConnection *connection, const QString &table, const QString &column);
