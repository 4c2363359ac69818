#pragma once
#include "core/databases/FirebirdFunctions.h"

// The SQL Server twins of the server functions: T-SQL functions named with the
// suffix 1 (dbo.SAYIYUVARLA1 ...), as the dialect translation calls them.
QList<NkServerFunction> nkSqlServerFunctions();
