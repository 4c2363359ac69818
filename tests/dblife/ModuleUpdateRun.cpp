#include "tests/dblife/ModuleUpdateRun.h"

#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "dblife/ServerObjects.h"
#include "dblife/StructureHolders.h"
#include "tests/support/PreparedDatabase.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QUuid>

using namespace Qt::StringLiterals;

NkScriptHolder holderUpTo(NkScriptHolder holder, int version)
{
    holder.items.removeIf([version](const NkScriptItem &item) { return item.Name.toInt() > version; });
    return holder;
}

NkApplySettings moduleUpdateSettings(const QString &logPath)
{
    return {{dbtFirebird, moduleTestCollation, false, {}}, NkUpdateMode::Normal, logPath};
}

namespace {

NkScriptHolder holderFor(const QString &name, int version, const std::optional<ModuleStop> &stop)
{
    NkScriptHolder holder = holderUpTo(nkModuleHolder(name), version);
    if (stop) {
        for (NkScriptItem &item : holder.items) {
            if (item.Name.toInt() == stop->item)
                item.Strings.insert(stop->line, QStringLiteral("CALLPROC=%1").arg(stop->routine));
        }
    }
    return holder;
}

} // namespace

int applyModuleHolders(TNkGenelCmp &genel, TNkAdConnection &connection, const NkModuleSchema &schema,
                       const NkApplySettings &settings, const NkRoutineList &routines, int version,
                       const std::optional<ModuleStop> &stop)
{
    NkScriptApplier applier(genel, connection, settings);
    if (!schema.genericHolder.isEmpty())
        applier.ScriptUygula(holderFor(schema.genericHolder, version, stop), true, {}, false);
    applier.ScriptUygula(holderFor(schema.firebirdHolder, version, stop), false, routines);
    return applier.failures();
}

std::unique_ptr<TNkAdConnection> moduleTestDatabase(const QString &folder, const QString &programFolder,
                                                    const QString &part)
{
    // the creation part names the file; the folder keeps databases apart
    const QString own = folder + u'/' + QUuid::createUuid().toString(QUuid::Id128);
    openFolderToServer(own, folder);
    const QString file = own + u'/' + part.left(part.size() - 2).toUpper() + u".FDB"_s;
    // the creation scripts make the same database each time: made once a run
    copyPreparedDatabase(u"created|%1|WIN1254|%2"_s.arg(part, moduleTestCollation), file, [&](const QString &made) {
        NkDatabaseCreator(testCreationSettings(programFolder))
            .VeritabaniOlustur(made, {}, {}, part, u"WIN1254"_s, moduleTestCollation, {});
    });
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    nkInstallServerObjects(*connection, dbtFirebird, u"WIN1254"_s, moduleTestCollation);
    return connection;
}

QStringList updateLogLines(const QString &logPath)
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

QStringList fasonRows()
{
    return {u"INSERT INTO MRP_EMIRLERI_FASON (BLKODU, BLMASKODU, BLSTKODU, MIKTARI, BIRIMI, FIYATI) VALUES (1, 10, 100, 2.5, 'KG', 4)"_s,
            u"INSERT INTO MRP_EMIRLERI_FASON (BLKODU, BLMASKODU, BLSTKODU, MIKTARI, BIRIMI, FIYATI) VALUES (2, 10, 101, 3, 'AD', 7)"_s,
            u"INSERT INTO MRP_EMIRLERI_FASON (BLKODU, BLMASKODU) VALUES (3, 10)"_s};
}

QStringList bonusRows()
{
    return {u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, BONUS_TUTARI) VALUES (1, 5, '2024-03-01', 12.5)"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, BONUS_TUTARI) VALUES (2, 5, '2024-03-02', 0)"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, BONUS_TUTARI) VALUES (3, 6, '2024-03-03', 4)"_s};
}

QStringList requiredFieldRows()
{
    return {u"INSERT INTO ZORUNLU_ALANLAR (BLKODU, MODUL, ALAN_ADI) VALUES (1, 'IRSALIYE', 'BELGE_NO')"_s,
            u"INSERT INTO ZORUNLU_ALANLAR (BLKODU, MODUL, ALAN_ADI) VALUES (2, 'SIPARIS', 'TARIHI')"_s,
            u"INSERT INTO ZORUNLU_ALANLAR (BLKODU, MODUL, ALAN_ADI) VALUES (3, 'CARI', 'CARIKODU')"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=3 WHERE GEN_NAME='ZORUNLU_ALANLAR_GEN'"_s};
}
