#pragma once

// Engine of a connection; nearly every SQL-producing routine branches on it.
enum TDatabaseType { dbtFirebird = 0, dbtSQLServer = 1 };

// The dialect a connection's driver speaks. Any driver other than SQL Server's
// (SQLite's local work tables among them) gets the Firebird rules.
enum class NkDialect { Firebird, SqlServer };
