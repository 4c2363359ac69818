#pragma once
#include "core/db/DatabaseType.h"
#include "dblife/SchemaDescription.h"

#include <QString>

// The value a kept text of a retyped column converts to, as an expression over
// the kept column in the engine's words; NULL for a text of no form the column
// reads. Both engines read the same forms, from the same patterns, and raise on
// none of the others (SQL Server 2005 has no conversion that answers NULL):
// - moments: yyyy-mm-dd or dd.mm.yyyy, alone or followed (after a space, or
//   ISO 8601's "T") by hh:mi, hh:mi:ss or hh:mi:ss with up to four digits of
//   the second's fraction; a real day and time from 1753 on;
// - small integers: whole numbers, an optional "-" before;
// - other numbers: digits with an optional decimal point, an optional "-"
//   before and an optional exponent of two digits, as a double is written.
QString nkRetypedValueSql(const NkRetypedColumn &column, const QString &keptColumn, TDatabaseType engine);

// The kept text without its outer spaces.
QString nkTrimmedSql(const QString &keptColumn, TDatabaseType engine);
