/*
 * Tells which structure version a database has to reach and brings a target there. SRK and D1 have
 * one script holder each and go through the login update; the module kinds take the higher version
 * of a generic and an engine holder and go through the general updater. nkTransferBringToVersion
 * compares the target's version with the program's for module kinds and does nothing when the
 * target is already there.
 */
#include "dblife/NkTransferStructure.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/files/InstalledModules.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/ErpRoutines.h"
#include "dblife/LoginUpdate.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/StructureHolders.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The module kinds in the order of the module schemas.
const NkModuleSchema &schemaOf(NkTransferKind kind)
{
    // The position here is the index into nkModuleSchemas(), so both orders must stay alike: ID
    // stands third and reads schema 2. Moving an entry would give a kind another kind's scripts.
    static const NkTransferKind order[] = {NkTransferKind::PO, NkTransferKind::GM, NkTransferKind::ID,
                                           NkTransferKind::IK, NkTransferKind::D2};
    for (size_t index = 0; index < std::size(order); ++index)
        if (order[index] == kind)
            return nkModuleSchemas()[index];
    throw NkError(u"Modül veritabanı türü değil"_s);
}

QString engineHolderName(const NkModuleSchema &schema, TDatabaseType engine)
{
    return engine == dbtSQLServer ? schema.sqlServerHolder : schema.firebirdHolder;
}

bool isModule(NkTransferKind kind)
{
    return kind != NkTransferKind::SRK && kind != NkTransferKind::D1;
}

NkScriptHolder ownHolder(NkTransferKind kind, TDatabaseType engine)
{
    // Whatever is not SRK is taken as D1, so isModule must have answered false first.
    return kind == NkTransferKind::SRK ? SirketStr(engine) : StrDosya(engine);
}

} // namespace

QList<NkTransferKind> nkTransferYearKinds()
{
    const NkInstalledModules &modules = nkInstalledModules();
    QList<NkTransferKind> kinds;
    if (modules.OnMuhasebeYuklu)
        kinds << NkTransferKind::PO;
    if (modules.IKYuklu)
        kinds << NkTransferKind::IK;
    if (modules.GenelMuhasebeYuklu)
        kinds << NkTransferKind::GM;
    if (modules.IsletmeYuklu)
        kinds << NkTransferKind::ID;
    // D2 is added whatever is installed; with the general ledger alone the list is GM, D2.
    return kinds << NkTransferKind::D2;
}

qint64 nkTransferProgramVersion(NkTransferKind kind, TDatabaseType engine)
{
    if (!isModule(kind))
        return ownHolder(kind, engine).lastVersion();
    const NkModuleSchema &schema = schemaOf(kind);
    // A kind without a generic holder counts as 0 here. With generic 120 and engine 135 the result
    // is 135.
    const int generic = schema.genericHolder.isEmpty() ? 0 : nkModuleHolder(schema.genericHolder).lastVersion();
    return std::max(generic, nkModuleHolder(engineHolderName(schema, engine)).lastVersion());
}

qint64 nkTransferDatabaseVersion(TNkGenelCmp &genel, TNkAdConnection &connection)
{
    // A step of 0 reads the generator without moving it, and a negative value is raised to 0.
    return std::max<qint64>(0, genel.DrawKey(&connection, u"VERSION_ID_GEN"_s, 0));
}

int nkTransferBringToVersion(TNkGenelCmp &genel, TNkAdConnection &target, TNkAdConnection &company,
                             NkTransferKind kind, qint64 sirketBlKodu, QString *logPath, const QString &logFolder)
{
    const TDatabaseType engine = genel.DatabaseType;
    // These kinds are handed on without a version test here.
    if (!isModule(kind)) {
        const NkLoginUpdateResult result =
            nkLoginDatabaseUpdate(genel, target, ownHolder(kind, engine),
                                  kind == NkTransferKind::SRK ? u"sirketdb"_s : u"dosyadb"_s, {}, logFolder);
        *logPath = result.logPath;
        return result.failures;
    }
    // Returning here leaves *logPath as the caller set it.
    if (nkTransferDatabaseVersion(genel, target) >= nkTransferProgramVersion(kind, engine))
        return 0;
    // Only the last suffix is dropped from the database name, so /data/X2024.FDB logs to
    // Transfer_X2024.Log.
    const NkModuleSchema &schema = schemaOf(kind);
    *logPath = (logFolder.isEmpty() ? nkUpdateLogFolder(genel.ProgramDizini(), engine) : logFolder) + u"Transfer_"_s
               + QFileInfo(target.Params().Value(u"Database"_s)).completeBaseName() + u".Log"_s;
    const NkApplySettings settings{nkStatementSettings(genel), NkUpdateMode::Normal, *logPath, {}};
    // Held in a local because the updater takes a pointer, which must stay valid through the call;
    // a null pointer means no generic scripts.
    const std::optional<NkScriptHolder> generic =
        schema.genericHolder.isEmpty() ? std::nullopt : std::optional(nkModuleHolder(schema.genericHolder));
    // Only PO gets routines; the company key is captured by value, so the callback does not depend
    // on this parameter.
    const NkRoutineList routines = kind == NkTransferKind::PO
                                       ? nkErpRoutines(genel, target, company, [sirketBlKodu] { return sirketBlKodu; })
                                       : NkRoutineList{};
    return nkUpdateDatabase(genel, target, settings, nullptr, generic ? &*generic : nullptr,
                            nkModuleHolder(engineHolderName(schema, engine)), routines, schema.creationPart,
                            nkProcedureSettings(genel))
        .failures;
}
