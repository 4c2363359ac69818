#pragma once
#include "core/db/DatabaseType.h"

#include <QString>
#include <QList>

// One command of a script.
struct NkScriptCommand
{
    enum class Kind { Statement, Commit, Rollback };
    Kind kind = Kind::Statement;
    QString text;
    int line = 0; // 1-based line where the command starts
};

// Splits a script into commands at the terminator (";" unless SET TERM changes
// it). Quoted text and comments never end a command. On SQL Server a line that
// is only "GO" ends a command too. The isql-only settings (SET TERM, SET
// AUTODDL, SET SQL DIALECT, SET NAMES) are consumed; COMMIT and ROLLBACK become
// transaction commands.
QList<NkScriptCommand> nkSplitScript(const QString &script, NkDialect dialect, const QString &terminator = ";");
