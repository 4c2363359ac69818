/*
 * Puts the program's server functions into a database, together with what they rest on.
 * nkInstallServerObjects picks the engine's path: SQL Server runs the statements of
 * nkSqlServerObjectStatements in list order, while Firebird first runs one block that clears old
 * external functions and then installs the base objects. The statement builders return text alone,
 * so the connection is touched in nkInstallServerObjects and nowhere else here.
 */
#include "dblife/ServerObjects.h"

#include "core/databases/DatabaseBaseObjects.h"
#include "core/databases/FirebirdFunctions.h"
#include "core/databases/SqlServerFunctions.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkTransactionGuard.h"

using namespace Qt::StringLiterals;

QString nkFirebirdExternalFunctionDrop()
{
    // Each name is quoted for the IN list, as 'A', 'B'; the catalog side is trimmed because
    // Firebird pads its names with blanks.
    QStringList names;
    for (const NkServerFunction &function : nkFirebirdFunctions())
        names << u'\'' + function.name + u'\'';
    // Firebird checks a drop at commit: one still used would undo every drop.
    return uR"(EXECUTE BLOCK AS
DECLARE VARIABLE ADI VARCHAR(63);
BEGIN
  FOR SELECT TRIM(F.RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS F
      WHERE F.RDB$LEGACY_FLAG = 1 AND F.RDB$PACKAGE_NAME IS NULL AND TRIM(F.RDB$FUNCTION_NAME) IN (%1)
        AND NOT EXISTS(SELECT 1 FROM RDB$DEPENDENCIES D WHERE D.RDB$DEPENDED_ON_NAME = F.RDB$FUNCTION_NAME
                       AND D.RDB$DEPENDED_ON_TYPE = 15)
      INTO :ADI DO
    EXECUTE STATEMENT 'DROP EXTERNAL FUNCTION ' || ADI;
END)"_s.arg(names.join(u", "_s));
}

QStringList nkSqlServerObjectStatements()
{
    // The table comes before the row that goes into it. Both are guarded by an existence test, so
    // a repeated run keeps the counter's present value instead of setting it to 0.
    QStringList statements{
        u"IF OBJECT_ID('GEN_IDT') IS NULL CREATE TABLE GEN_IDT (GEN_NAME VARCHAR(64) NOT NULL PRIMARY KEY, GEN_VALUE BIGINT)"_s,
        u"IF NOT EXISTS(SELECT 1 FROM GEN_IDT WHERE GEN_NAME = 'VERSION_ID_GEN') INSERT INTO GEN_IDT (GEN_NAME, "
        "GEN_VALUE) VALUES ('VERSION_ID_GEN', 0)"_s};
    for (const NkServerFunction &function : nkSqlServerFunctions())
        statements << nkCreateOrAlterText(function);
    return statements;
}

void nkInstallServerObjects(TNkAdConnection &connection, TDatabaseType engine, const QString &charset,
                            const QString &collation)
{
    if (engine == dbtSQLServer) {
        for (const QString &statement : nkSqlServerObjectStatements())
            connection.ExecuteDirect(statement);
        return;
    }
    {
        // The drop is committed by itself, so the old names are free before the base objects are
        // made.
        NkTransactionGuard transaction(connection);
        connection.ExecuteDirect(nkFirebirdExternalFunctionDrop());
        transaction.Commit();
    }
    nkInstallFirebirdBaseObjects(connection, charset, collation);
}
