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
    // the archives the making reads, beside the program as at a first making
    writeFirebirdCreationArchive(programFolder);
    writeProgramArchive(programFolder, u"mtsFBPRC.azt"_s);
    copyPreparedDatabase(key, target, [&](const QString &file) {
        NkDatabaseCreator(testCreationSettings(programFolder))
            .VeritabaniOlustur(file, {}, {}, u"pelmardb"_s, u"WIN1254"_s, collation, {});
        bringToVersion(file, genel, company, sirketBlKodu, programFolder);
    });
}
