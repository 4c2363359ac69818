/*
 * Rebuilds a database's stored procedures from a script part while keeping who may execute them.
 * RecreateStoredProcedures loads and adapts the script if the caller gave none, notes the execute
 * grants, drops and creates the procedures, and then grants again. The order matters: a dropped
 * procedure takes its grants with it, so they must be read before the drop and given back after
 * the creation. Script failures become messages and the later steps still run.
 */
#include "dblife/StoredProcedures.h"

#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkSqlTranslate.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlIdentifiers.h"
#include "dblife/StructureStatements.h"

using namespace Qt::StringLiterals;

namespace {

// Drops every procedure nothing else uses. Firebird checks a drop only at
// commit, where one refused drop would undo them all; one that another object
// uses (SP_GEN_ID under the GEN_IDT view) stays and the part's CREATE OR ALTER
// replaces it.
const QString firebirdDropAll =
    u"EXECUTE BLOCK AS DECLARE VARIABLE PROCNAME VARCHAR(255); BEGIN FOR SELECT P.RDB$PROCEDURE_NAME FROM "
    "RDB$PROCEDURES P WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0 AND P.RDB$PACKAGE_NAME IS NULL AND NOT EXISTS(SELECT 1 "
    "FROM RDB$DEPENDENCIES D WHERE D.RDB$DEPENDED_ON_NAME = P.RDB$PROCEDURE_NAME AND D.RDB$DEPENDED_ON_TYPE = 5 AND "
    "D.RDB$DEPENDENT_NAME <> P.RDB$PROCEDURE_NAME) ORDER BY P.RDB$DESCRIPTION INTO :PROCNAME DO BEGIN EXECUTE "
    "STATEMENT 'DROP PROCEDURE ' || :PROCNAME; END END;"_s;

// Switches the global SQL translation off for a scope, also when an exception leaves it. The
// destructor sets the flag to true whatever it was before, so an inner scope would end the effect
// of an outer one.
struct TranslationOff
{
    TranslationOff() { TranslateEnabled = false; }
    ~TranslationOff() { TranslateEnabled = true; }
};

// Turns the catalog's execute rights into ready statements, such as "GRANT EXECUTE ON PROCEDURE P
// TO U;" on Firebird. Names are trimmed because Firebird's catalog pads them.
QStringList executeGrants(TNkGenelCmp &genel, TNkAdConnection &connection, TDatabaseType engine)
{
    const bool sqlServer = engine == dbtSQLServer;
    const QString sql = sqlServer
        ? u"SELECT PRINC.NAME, OBJECT_NAME(PERM.MAJOR_ID) FROM sys.database_principals PRINC\n"
          "LEFT JOIN sys.database_permissions PERM ON PERM.GRANTEE_PRINCIPAL_ID = PRINC.PRINCIPAL_ID\n"
          "WHERE PERMISSION_NAME='EXECUTE'"_s
        : u"SELECT RDB$USER, RDB$RELATION_NAME FROM RDB$USER_PRIVILEGES\nWHERE RDB$USER<>'SYSDBA'\n"
          "AND   RDB$PRIVILEGE='X'"_s;
    QStringList grants;
    const auto query = genel.QueryCreate(&connection, sql, true);
    for (; !query->Eof(); query->Next()) {
        const QString user = query->Fields(0)->AsString().trimmed();
        const QString object = query->Fields(1)->AsString().trimmed();
        grants << (sqlServer ? u"GRANT EXECUTE ON dbo.%1 TO %2;"_s : u"GRANT EXECUTE ON PROCEDURE %1 TO %2;"_s)
                      .arg(object, user);
    }
    return grants;
}

// Each statement has its own try, so a refused one does not keep the rest from running.
void runIgnoringErrors(TNkAdConnection &connection, const QStringList &statements)
{
    for (const QString &statement : statements) {
        try {
            connection.ExecuteDirect(statement);
        } catch (const std::exception &) {
            // a grant the database refuses is left out
        }
    }
}

// The machine name is lower-cased but the prefix is not, so a prefix with capitals never matches.
// The size test also keeps an empty prefix from matching.
bool inHouseMachine(const QString &prefix)
{
    return prefix.size() == 8 && TNkGenelCmp::GetMachine().toLower().left(8) == prefix;
}

} // namespace

QString nkProcedureArchive(TDatabaseType engine)
{
    return engine == dbtSQLServer ? u"mtsMSPRC.azt"_s : u"mtsFBPRC.azt"_s;
}

void ProsedurScriptiniUyarla(QStringList &script, const NkProcedureSettings &settings)
{
    // Both names are checked before the loop, so a refused one raises while the script is still
    // unchanged.
    nkRequirePlainIdentifier(settings.collation.toUpper(), u"collation"_s);
    nkRequirePlainIdentifier(settings.charset.toUpper(), u"karakter seti"_s);
    for (QString &line : script) {
        // A line already reading CREATE OR ALTER does not contain the searched text and stays as
        // it is. The Unicode switch has no effect on Firebird, and SQL Server without it gets just
        // the two replacements below.
        if (settings.engine == dbtFirebird) {
            line.replace(u"CREATE PROCEDURE"_s, u"CREATE OR ALTER PROCEDURE"_s);
            line.replace(u"CREATE TRIGGER"_s, u"CREATE OR ALTER TRIGGER"_s);
        } else if (settings.unicode) {
            line = nkUnicodeTypes(line);
            // NVARCHAR takes a length of at most 4000 on SQL Server, so a 5000 in the script is
            // lowered to fit.
            line.replace(u"5000"_s, u"4000"_s);
            line.remove(u"WITH ENCRYPTION"_s);
        }
        line.replace(u"PXW_TURK"_s, settings.collation);
        line.replace(u"WIN1254"_s, settings.charset);
    }
}

void RecreateStoredProcedures(TNkGenelCmp &genel, QStringList &Scripts, TNkAdConnection &Connection,
                              const QString &PartName, const NkProcedureSettings &settings)
{
    Connection.Close();
    Connection.Open();
    if (Scripts.isEmpty()) {
        // The folder and archive name are joined without a separator, so programDizini must end
        // with one. An archive that cannot be read raises here, before anything is dropped. A
        // script passed in by the caller skips this adaptation.
        Scripts = settings.archivePart(settings.programDizini + nkProcedureArchive(settings.engine), PartName);
        ProsedurScriptiniUyarla(Scripts, settings);
    }
    const bool firebird = settings.engine == dbtFirebird;
    const QStringList grants = executeGrants(genel, Connection, settings.engine);
    {
        // Covers the script and the fixed grants below; the catalog update and the saved grants
        // run with translation on again.
        TranslationOff nativeScripts;
        if (!Scripts.isEmpty()) {
            try {
                if (!Connection.InTransaction())
                    Connection.StartTransaction();
                if (firebird)
                    Connection.ExecuteDirect(firebirdDropAll);
                // The drops are committed before the script starts, so a script that fails
                // afterwards does not bring the old procedures back.
                genel.TrsCommit(&Connection);
                genel.SQLCalistirScr(&Connection, {&Scripts}, true, QString(), true);
            } catch (const NkError &error) {
                genel.MesajBilgi(error.message(), 1);
            } catch (const std::exception &error) {
                genel.MesajBilgi(QString::fromUtf8(error.what()), 1);
            }
        }
        if (inHouseMachine(settings.machinePrefix))
            runIgnoringErrors(Connection, {u"GRANT EXECUTE ON PROCEDURE SP_GEN_ID TO \"BRVNGRS\";"_s,
                                           u"GRANT EXECUTE ON PROCEDURE PERSONELCALISMAGUNLERI TO \"BRVNGRS\";"_s});
    }
    // Clears the stored source text of the user procedures. They still run, since Firebird
    // executes the compiled form. This happens even when the part had no lines.
    if (firebird)
        genel.SQLCalistir1(&Connection,
                           u"UPDATE RDB$PROCEDURES SET RDB$PROCEDURE_SOURCE = NULL WHERE RDB$SYSTEM_FLAG = 0 OR "
                           "RDB$SYSTEM_FLAG IS NULL"_s,
                           {}, false);
    // Comes last because the procedures must exist again. A grant on one the script no longer
    // creates is refused and skipped.
    runIgnoringErrors(Connection, grants);
    Scripts.clear();
}
