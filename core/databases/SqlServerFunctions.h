#pragma once
#include "core/databases/FirebirdFunctions.h"

// The SQL Server twins of the server functions: T-SQL functions named with the
// suffix 1 (dbo.SAYIYUVARLA1 ...), as the dialect translation calls them.
QList<NkServerFunction> nkSqlServerFunctions();
// The function's text that creates it or alters the one already there, so
// installing it again fails nothing.
QString nkCreateOrAlterText(const NkServerFunction &function);
