#pragma once
#include "core/db/NkSqlNames.h"

#include <QString>

// Names that stand in statement text (quoting: core/db/NkSqlNames.h).

// Raises unless the name is a plain upper-case identifier (letters, digits,
// "_", "$"), so it can stand in DDL text unquoted.
void nkRequirePlainIdentifier(const QString &name, const QString &what);
