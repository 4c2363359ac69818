#pragma once
#include "dblife/ScriptApplier.h"
#include "dblife/StoredProcedures.h"

#include <QString>

// The log folder of the engine: "Settings/Ini/DBUpdate/FB/" or ".../MS/" in
// the program folder, created when missing.
QString nkUpdateLogFolder(const QString &programDizini, TDatabaseType engine);

// "<folder><SIRKETKODU>_<CALISMA_YILI>_<file name>.Log", the file name being
// the database parameter without folder and extension.
QString nkUpdateLogPath(const QString &folder, const QString &sirketKodu, const QString &calismaYili,
                        const QString &database);

// The closing message of a run: a run with failures says how many and where
// their log is, never only that it is done.
QString nkUpdateFinalMessage(int failures, const QString &logFolder);

// What the statements and the procedure re-creation read of the general
// component (engine, collation, character set, Unicode switch, folders).
NkStatementSettings nkStatementSettings(const TNkGenelCmp &genel);
NkProcedureSettings nkProcedureSettings(const TNkGenelCmp &genel);

// One database of a run: the server functions installed, the generic holder
// with tokens (when given), the engine's holder, then the procedures of the
// part re-created. Returns the failed lines; a failed installation of the
// server functions is logged and counted as one.
int nkUpdateDatabase(TNkGenelCmp &genel, TNkAdConnection &connection, const NkApplySettings &settings,
                     NkUpdateReport *report, const NkScriptHolder *generic, const NkScriptHolder &engineHolder,
                     const NkRoutineList &routines, const QString &procedurePart,
                     const NkProcedureSettings &procedures);
