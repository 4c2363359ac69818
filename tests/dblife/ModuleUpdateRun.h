#pragma once
#include "dblife/ModuleSchemas.h"
#include "dblife/ScriptApplier.h"

#include <limits>
#include <optional>

// The collation the module update tests make their databases with.
inline const QString moduleTestCollation = QStringLiteral("PXW_TURK_CI_AI");

// The holder's items up to the version.
NkScriptHolder holderUpTo(NkScriptHolder holder, int version);

// A normal Firebird run whose log goes to the path.
NkApplySettings moduleUpdateSettings(const QString &logPath);

// Where the child the killed-update test starts stops to be killed: the line
// "CALLPROC=<routine>" put before the line of the item.
struct ModuleStop
{
    int item = 0;
    int line = 0;
    int routine = 0;
};

// A module database brought up to the version the way the structure update
// does it, the server functions and procedures aside: the generic holder with
// tokens, then the Firebird holder with the routines. Returns the failed lines.
int applyModuleHolders(TNkGenelCmp &genel, TNkAdConnection &connection, const NkModuleSchema &schema,
                       const NkApplySettings &settings, const NkRoutineList &routines,
                       int version = std::numeric_limits<int>::max(), const std::optional<ModuleStop> &stop = {});
