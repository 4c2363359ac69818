/*
 * Compares the structure version stored in a working year's database with the one this program
 * expects, and turns a shortfall into a message or an exception. nkYearStructureBehind reads both
 * numbers, and nkRequireYearStructure throws the text it returns. The caller supplies an open
 * connection.
 */
#include "core/databases/YearStructure.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/files/CommonRoutines.h"
#include "core/sql/NkScalarQuery.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

qint64 nkProgramStructureVersion(NkYearModule module)
{
    switch (module) {
    case NkYearModule::Erp:
        return OnMuhasebeDBSurum.toLongLong();
    case NkYearModule::GeneralLedger:
        return GMuhasebeDBSurum.toLongLong();
    case NkYearModule::BusinessLedger:
        return IMuhasebeDBSurum.toLongLong();
    case NkYearModule::HumanResources:
        return IKaynakDBSurum.toLongLong();
    case NkYearModule::Documents:
        return Dosya2DBSurum.toLongLong();
    }
    // Reached only by a value outside the enumeration; nkStructureVersion is never below 0, so no
    // database then counts as behind.
    return 0;
}

qint64 nkStructureVersion(TNkAdConnection &connection)
{
    try {
        // A negative counter is raised to 0, and text that is not a number also becomes 0 through
        // toLongLong.
        return std::max<qint64>(
            0, nkReadScalarDirect(&connection, u"SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME='VERSION_ID_GEN'"_s)
                   .toLongLong());
    } catch (const NkError &) {
        // a database older than GEN_IDT has had no item either
        return 0;
    }
}

QString nkYearStructureBehind(TNkAdConnection &connection, NkYearModule module, const QString &sirketKodu,
                              const QString &calismaYili)
{
    const qint64 version = nkStructureVersion(connection);
    const qint64 program = nkProgramStructureVersion(module);
    // A newer database passes too: 120 against a program at 118 gives the empty string, 117
    // against 118 the message.
    if (version >= program)
        return {};
    QString database = connection.Params().Value(u"Database"_s);
    // QFileInfo splits at backslashes only on Windows; with slashes, C:\Data\ERP.FDB is shown as
    // ERP.FDB everywhere.
    database.replace(u'\\', u'/');
    return nkTranslate(u"\"%1\" şirketinin %2 çalışma yılına ait \"%3\" veritabanı programın yapısına getirilmemiş "
                       "(yapı sürümü %4, programın %5). Önce \"Veritabanı Güncelle\" ile yapı güncellemesini "
                       "yapınız."_s)
        .arg(sirketKodu, calismaYili, QFileInfo(database).fileName())
        .arg(version)
        .arg(program);
}

void nkRequireYearStructure(TNkAdConnection &connection, NkYearModule module, const QString &sirketKodu,
                            const QString &calismaYili)
{
    if (const QString behind = nkYearStructureBehind(connection, module, sirketKodu, calismaYili); !behind.isEmpty())
        throw NkError(behind);
}
