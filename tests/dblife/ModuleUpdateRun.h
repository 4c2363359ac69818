#pragma once
#include "dblife/ModuleSchemas.h"
#include "dblife/ScriptApplier.h"

#include <QStringList>
#include <limits>
#include <memory>
#include <optional>

class TNkAdConnection;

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

// A module database of the kind (its creation part) made as the program
// makes it, in a folder of its own under `folder`, open, the server
// functions installed.
std::unique_ptr<TNkAdConnection> moduleTestDatabase(const QString &folder, const QString &programFolder,
                                                    const QString &part);

// The lines of an update's log so far; none while a child has not started it.
QStringList updateLogLines(const QString &logPath);

// Rows the ERP's data moves read, each set in place from the version before its move.
QStringList fasonRows();
QStringList bonusRows();
QStringList requiredFieldRows();
