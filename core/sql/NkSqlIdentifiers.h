#pragma once
#include <QString>

// Names that stand in statement text.

// Raises unless the name is a plain upper-case identifier (letters, digits,
// "_", "$"), so it can stand in DDL text unquoted.
void nkRequirePlainIdentifier(const QString &name, const QString &what);

// Firebird DDL identifiers go in double quotes with inner quotes doubled;
// SQL Server names in brackets with "]" doubled.
QString nkQuoteFirebirdIdentifier(const QString &name);
QString nkQuoteSqlServerName(const QString &name);
