#pragma once
#include "dblife/ScriptApplier.h"
#include "dblife/StoredProcedures.h"

#include <QString>
#include <functional>

// The log folder of the engine: "Settings/Ini/DBUpdate/FB/" or ".../MS/" in
// the program folder, created when missing.
QString nkUpdateLogFolder(const QString &programDizini, TDatabaseType engine);

// "<folder><SIRKETKODU>_<CALISMA_YILI>_<file name>.Log", the file name being
// the database parameter without folder and extension.
QString nkUpdateLogPath(const QString &folder, const QString &sirketKodu, const QString &calismaYili,
                        const QString &database);

// The closing message of a run, translated, one line a fact: a run with
// failures, or with databases newer than the program, says how many and where
// the logs are, never only that it is done.
// Kept values are named as "<database>: T.C_METIN (n)".
QString nkUpdateFinalMessage(int failures, const QString &logFolder, int newerDatabases = 0,
                             const QStringList &keptValues = {});

// What the statements and the procedure re-creation read of the general
// component (engine, collation, character set, Unicode switch, folders).
NkStatementSettings nkStatementSettings(const TNkGenelCmp &genel);
NkProcedureSettings nkProcedureSettings(const TNkGenelCmp &genel);

struct NkDatabaseUpdateResult
{
    int failures = 0;
    // The database's version is above the program's: nothing of it was touched.
    bool newerThanProgram = false;
    // Its creation was cut short (tables of its base structure are missing):
    // nothing of it was touched, and it counts as one failure.
    bool baseStructureMissing = false;
    // Columns brought to their type whose values that did not convert stay
    // in a kept column beside them: "T.C_METIN (n)".
    QStringList keptValues;
    // With NkApplySettings::keepRecord: its record of the commands not run
    // stands, for nkReleaseUpdateRecord.
    bool recordKept = false;
};

// Drops the record a run kept past the database's update, once the run's
// final text has been shown; raises what the server refused.
void nkReleaseUpdateRecord(TNkGenelCmp &genel, TNkAdConnection &connection);

// One database of a run: the server functions installed, the generic holder
// with tokens (when given), the engine's holder, in the normal mode the
// columns an earlier description made as text brought to their type
// (dblife/ColumnRetype.h), then the procedures of the part re-created. A failed installation of the server functions is logged and
// counted as one failure. A database whose version is above the program's is
// left as it is (this program's functions and procedures are older than its
// own) and its log says so. `progress` hears the steps done of those planned
// (the items to run, then the procedures) as each ends.
NkDatabaseUpdateResult nkUpdateDatabase(TNkGenelCmp &genel, TNkAdConnection &connection, const NkApplySettings &settings,
                     NkUpdateReport *report, const NkScriptHolder *generic, const NkScriptHolder &engineHolder,
                     const NkRoutineList &routines, const QString &procedurePart,
                     const NkProcedureSettings &procedures,
                     const std::function<void(int done, int planned)> &progress = {});
