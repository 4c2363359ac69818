#pragma once
#include "core/db/DatabaseType.h"

#include <QString>

// How a run treats statements: normal (and automatic) runs everything,
// developer everything but data statements, upgrade only data statements.
enum class NkUpdateMode { Normal, Developer, Upgrade };

// What a structure line needs of its database.
struct NkStatementSettings
{
    TDatabaseType engine = dbtFirebird;
    QString collation; // DB_COLLATE, spliced for "***"
    bool unicode = false; // DB_UNICODE (SQL Server)
    QString utilsDizini; // fills the first "[UTILSPATH]" (SQL Server)
};

// The engine-neutral tokens of the generic holders, in their fixed order.
QString SQLTokenCevir(const QString &line, TDatabaseType engine);

// The statement a holder line stands for: collation spliced, tokens (when
// asked), the utils folder and the Unicode types of SQL Server. The collation
// must be a plain identifier (NkError otherwise), since it goes into DDL.
QString nkStructureStatement(const QString &line, const NkStatementSettings &settings, bool withTokens);

// "update", "delete" or "insert" as the first six characters of the trimmed,
// lower-cased statement.
bool nkIsDataStatement(const QString &statement);

bool nkStatementRunsIn(NkUpdateMode mode, const QString &statement);
