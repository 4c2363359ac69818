#pragma once
#include "dblife/ModuleSchemas.h"
#include "dblife/ScriptApplier.h"

#include <limits>

// The collation the module update tests make their databases with.
inline const QString moduleTestCollation = QStringLiteral("PXW_TURK_CI_AI");

// The holder's items up to the version.
NkScriptHolder holderUpTo(NkScriptHolder holder, int version);

// A normal Firebird run whose log goes to the path.
NkApplySettings moduleUpdateSettings(const QString &logPath);

// A module database brought up to the version the way the structure update
// does it, the server functions and procedures aside: the generic holder with
// tokens, then the Firebird holder with the routines. Returns the failed lines.
int applyModuleHolders(TNkGenelCmp &genel, TNkAdConnection &connection, const NkModuleSchema &schema,
                       const NkApplySettings &settings, const NkRoutineList &routines,
                       int version = std::numeric_limits<int>::max());
