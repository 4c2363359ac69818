#include "tests/support/ErpVersionedDatabase.h"

#include "dblife/ErpRoutines.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/ScriptApplier.h"
#include "dblife/ServerObjects.h"
#include "dblife/StoredProcedures.h"
#include "dblife/StructureHolders.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const QString collation = u"PXW_TURK_CI_AI"_s;

void bringToVersion(const QString &file, TNkGenelCmp &genel, TNkAdConnection &company, qint64 sirketBlKodu,
                    const QString &programFolder)
{
    const QString logPath = programFolder + u"ERP.Log"_s;
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    nkInstallServerObjects(*connection, dbtFirebird, u"WIN1254"_s, collation);
    const auto schemas = nkModuleSchemas();
    const auto erp = std::find_if(schemas.begin(), schemas.end(),
                                  [](const NkModuleSchema &schema) { return schema.creationPart == u"pelmardb"_s; });
    NkScriptApplier applier(genel, *connection, {{dbtFirebird, collation, false, {}}, NkUpdateMode::Normal, logPath});
    applier.ScriptUygula(nkModuleHolder(erp->genericHolder), true);
    applier.ScriptUygula(nkModuleHolder(erp->firebirdHolder), false,
                         nkErpRoutines(genel, *connection, company, [sirketBlKodu] { return sirketBlKodu; }));
    if (applier.failures() > 0)
        throw std::runtime_error("ERP structure update failed, see " + logPath.toStdString());
    NkProcedureSettings procedures;
    procedures.collation = collation;
    procedures.charset = u"WIN1254"_s;
    procedures.programDizini = programFolder;
    QStringList scripts;
    RecreateStoredProcedures(genel, scripts, *connection, u"pelmardb"_s, procedures);
}

// The versioned database of this test run, removed when the run ends.
struct VersionedErp
{
    QString folder;
    QString file;
    ~VersionedErp()
    {
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
    }
};

} // namespace

void erpVersionedDatabase(const QString &target, const QString &programFolder, TNkGenelCmp &genel,
                          TNkAdConnection &company, qint64 sirketBlKodu)
{
    static VersionedErp erp;
    if (erp.file.isEmpty()) {
        const QString folder = TestDatabase::folder() + u"/erp_"_s + QUuid::createUuid().toString(QUuid::Id128);
        openFolderToServer(folder, folder);
        writeFirebirdCreationArchive(programFolder);
        writeProgramArchive(programFolder, u"mtsFBPRC.azt"_s);
        const QString file = folder + u"/PELMAR.FDB"_s;
        NkDatabaseCreator(testCreationSettings(programFolder))
            .VeritabaniOlustur(file, {}, {}, u"pelmardb"_s, u"WIN1254"_s, collation, {});
        erp.folder = folder;
        bringToVersion(file, genel, company, sirketBlKodu, programFolder);
        erp.file = file;
    }
    QDir().mkpath(QFileInfo(target).path());
    if (!QFile::copy(erp.file, target))
        throw std::runtime_error("cannot copy the ERP database to " + target.toStdString());
    // the server's own user opens it
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

