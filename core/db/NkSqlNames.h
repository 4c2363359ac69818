#pragma once
#include "core/db/DatabaseType.h"

#include <QString>

// Names of tables and columns as they stand in statement text.

// Firebird names go in double quotes with inner quotes doubled; SQL Server
// names in brackets with "]" doubled.
QString nkQuoteFirebirdIdentifier(const QString &name);
QString nkQuoteSqlServerName(const QString &name);

// The name written for the dialect: as it is where the engine reads it
// unquoted as this very name, quoted where it would not (a reserved word, a
// sign or blank, and on Firebird any letter other than A-Z).
QString nkSqlName(const QString &name, NkDialect dialect);

// The name a table written in a statement stands for: a quoted name without
// its quotes, an unquoted one as the engine reads it (upper case on Firebird).
QString nkNameAsStored(const QString &written, NkDialect dialect);
