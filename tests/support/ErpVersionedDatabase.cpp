#include "tests/support/ErpVersionedDatabase.h"

#include "dblife/ErpRoutines.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/ScriptApplier.h"
#include "dblife/ServerObjects.h"
#include "dblife/StoredProcedures.h"
#include "dblife/StructureHolders.h"
#include "tests/support/PreparedDatabase.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString collation = u"PXW_TURK_CI_AI"_s;

// The ERP's routines read the company; the other modules have none.
using RoutinesOf = std::function<NkRoutineList(TNkAdConnection &)>;

void bringToVersion(const QString &file, const QString &part, TNkGenelCmp &genel, const QString &programFolder,
                    const RoutinesOf &routines)
{
    const QString logPath = programFolder + part + u".Log"_s;
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    nkInstallServerObjects(*connection, dbtFirebird, u"WIN1254"_s, collation);
    const auto schemas = nkModuleSchemas();
    const auto schema = std::find_if(schemas.begin(), schemas.end(),
                                     [&part](const NkModuleSchema &each) { return each.creationPart == part; });
    NkScriptApplier applier(genel, *connection, {{dbtFirebird, collation, false, {}}, NkUpdateMode::Normal, logPath});
    if (!schema->genericHolder.isEmpty())
        applier.ScriptUygula(nkModuleHolder(schema->genericHolder), true);
    applier.ScriptUygula(nkModuleHolder(schema->firebirdHolder), false, routines ? routines(*connection) : NkRoutineList{});
    if (applier.failures() > 0)
        throw std::runtime_error("Structure update failed, see " + logPath.toStdString());
    NkProcedureSettings procedures;
    procedures.collation = collation;
    procedures.charset = u"WIN1254"_s;
    procedures.programDizini = programFolder;
    QStringList scripts;
    RecreateStoredProcedures(genel, scripts, *connection, part, procedures);
}

// A year's database of the part, made once under the key and copied to the target.
void versionedDatabase(const QString &key, const QString &part, const QString &target, const QString &programFolder,
                       TNkGenelCmp &genel, const RoutinesOf &routines)
{
    // the archives the making reads, beside the program as at a first making
    writeFirebirdCreationArchive(programFolder);
    writeProgramArchive(programFolder, u"mtsFBPRC.azt"_s);
    copyPreparedDatabase(key, target, [&](const QString &file) {
        NkDatabaseCreator(testCreationSettings(programFolder))
            .VeritabaniOlustur(file, {}, {}, part, u"WIN1254"_s, collation, {});
        bringToVersion(file, part, genel, programFolder, routines);
    });
}

// What the versioning reads of the company: its key and the rights of its
// users (the reminders name the users holding a right).
QString companyInputs(TNkAdConnection &company, qint64 sirketBlKodu)
{
    QSqlQuery query(company.Database());
    query.prepare(u"SELECT P.USERNAME, Y.YETKILER FROM PERSONEL P JOIN PERSONEL_YETKI Y ON Y.BLPERSONELKODU = "
                  "P.BLKODU WHERE Y.BLSIRKETKODU = ? ORDER BY P.USERNAME, Y.YETKILER"_s);
    query.addBindValue(sirketBlKodu);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    QString inputs = QString::number(sirketBlKodu);
    while (query.next())
        inputs += u'|' + query.value(0).toString() + u'=' + query.value(1).toString();
    return inputs;
}

} // namespace

void erpVersionedDatabase(const QString &target, const QString &programFolder, TNkGenelCmp &genel,
                          TNkAdConnection &company, qint64 sirketBlKodu)
{
    // a process's later calls get the database of its first, as they always did
    static const QString key = u"erp versioned|"_s + companyInputs(company, sirketBlKodu);
    versionedDatabase(key, u"pelmardb"_s, target, programFolder, genel, [&](TNkAdConnection &connection) {
        return nkErpRoutines(genel, connection, company, [sirketBlKodu] { return sirketBlKodu; });
    });
}

void generalLedgerVersionedDatabase(const QString &target, const QString &programFolder, TNkGenelCmp &genel)
{
    versionedDatabase(u"general ledger versioned"_s, u"gmuhasebedb"_s, target, programFolder, genel, {});
}
