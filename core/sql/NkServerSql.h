#pragma once
#include "core/db/DatabaseType.h"

#include <QString>

// Statement texts and version rules of the server and database utilities.

// Switches every plain index of the user tables off or on (switching on
// rebuilds it). Unique indices and those that back a constraint stay as they
// are: the server refuses to switch off an index a foreign key uses.
QString nkIndexSwitchSql(TDatabaseType engine, bool enabled);
// Firebird: recomputes the statistics of every index.
QString nkIndexStatisticsSql();
QString nkServerDateSql(TDatabaseType engine);
// Empties a per-user work table: SQL Server drops the user's own table,
// Firebird deletes the user's rows of the shared one.
QString nkEmptyTempTableSql(TDatabaseType engine, const QString &tableName, qint64 userNumber);

// The first two characters of a version text as a number, 0 when they are not one.
int nkEngineVersionInt(const QString &versionText);
// SQL Server's engine code: 1 for 2005, 2 for 2008, 3 for 2012, 4 for 2014,
// 5 for 2016, 6 for anything from 2017 to 2022 (majors 14 to 20), otherwise 0.
int nkMSSQLEngineCode(const QString &versionText);

// Whether the program works with a Firebird client library of this version.
bool nkFirebirdClientSupported(const QString &version);
