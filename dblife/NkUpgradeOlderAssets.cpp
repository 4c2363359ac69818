/*
 * Copies the fixed assets of an old ledger into DEMIRBAS, DEMIRBAS_YIL and DEMIRBAS_DONEM.
 * GeneralLedger and BusinessBook only describe the work: the old tables with their keys, and the
 * column mapping of each target table. Aktar takes either description and walks it in three nested
 * levels, where the key read from an asset selects its years and the key of a year selects its
 * periods. The old keys are written unchanged, so the links need no translation table.
 */
#include "dblife/NkUpgradeOlderAssets.h"

#include "dblife/NkUpgradeOlderTransfer.h"

#include <QSet>
#include <QSqlRecord>

using namespace Qt::StringLiterals;
using F = NkOlderForm;

namespace {

using NkOlderColumns::cut;
using NkOlderColumns::number;

// Each entry names the target column first and the old one second. The key has to stay the first
// entry, because BusinessBook redirects columns[0] to its own key name.
NkOlderTable generalAssets()
{
    return {u"DEMIRBAS"_s,
            {number(u"BLKODU"_s, u"BLDEM_DMKODU"_s),
             {u"SIRA_NO"_s, u"SIRA_NO"_s, F::IntegerOrNull},
             cut(u"CINSI"_s, u"CINSI"_s, 50),
             cut(u"ACIKLAMA"_s, u"ACIKLAMA"_s, 60),
             cut(u"HESAP_KODU"_s, u"MUHKODU"_s, 20),
             {u"ALIS_TARIHI"_s, u"ALIS_TARIHI"_s, F::Date},
             cut(u"ALIS_EVRAK_NO"_s, u"ALIS_EVRNO"_s, 20),
             number(u"ALIS_FIYATI"_s, u"ALIS_TUTAR"_s),
             number(u"ALIS_KDV_ORANI"_s, u"ALIS_KDV_ORAN"_s),
             number(u"ALIS_KDV_TUTARI"_s, u"ALIS_KDV_TUTAR"_s),
             cut(u"ALIS_HESAP_KODU"_s, u"ALIS_MUHKODU"_s, 20),
             {u"AMORTISMAN_TIPI"_s, u"AMORT_TIPI"_s, F::Integer},
             {u"AMORTISMAN_DONEMI"_s, u"AMORT_ZAMANI"_s, F::Integer},
             number(u"AMORTISMAN_SURESI"_s, u"AMORT_SURESI"_s),
             number(u"AMORTISMAN_ORANI"_s, u"AMORT_ORANI"_s),
             {u"AMORTISMAN_BTS_TARIHI"_s, u"AMORT_BTTR"_s, F::Date},
             cut(u"AMORTISMAN_HESAP_KODU"_s, u"AMORT_MUHKODU"_s, 20),
             cut(u"AMORTISMAN_HESAP_KODU_2"_s, u"AMORT_MUHKODU_B"_s, 20),
             cut(u"SATILDI"_s, u"SATILDI"_s, 1),
             {u"SATIS_TARIHI"_s, u"SAT_TARIHI"_s, F::Date},
             cut(u"SATIS_EVRAK_NO"_s, u"SAT_EVR_NO"_s, 20),
             number(u"SATIS_FIYATI"_s, u"SAT_TUTARI"_s),
             number(u"SATIS_KDV_ORANI"_s, u"SAT_KDV_ORAN"_s),
             number(u"SATIS_KDV_TUTARI"_s, u"SAT_KDV_TUTAR"_s),
             cut(u"SATIS_BRC_HESAP_KODU"_s, u"SAT_MUHKODU"_s, 20),
             cut(u"SATIS_KAR_HESAP_KODU"_s, u"SAT_KARMUHKODU"_s, 20),
             cut(u"SATIS_ZARAR_HESAP_KODU"_s, u"SAT_ZARMUHKODU"_s, 20),
             cut(u"SATIS_FON_HESAP_KODU"_s, u"SAT_FONMUHKODU"_s, 20),
             number(u"HURDA_DEGERI"_s, u"HURDA_DEGERI"_s),
             number(u"BIRIKMIS_AMORTISMAN"_s, u"ODENEN_AMORT"_s),
             cut(u"YENILEME"_s, u"YENILEME"_s, 1),
             number(u"ENFLASYON_DEGERI"_s, u"ALIS_FIYATI_ENF"_s),
             number(u"COPEGIDEN_AMORTISMAN"_s, u"COPEGIDEN_AMORT"_s)}};
}

// The old asset key goes into BLMASKODU, where the asset itself has it as BLKODU. A year of asset
// 7 therefore gets BLMASKODU 7 and still finds its asset.
NkOlderTable years(const QString &yearKey, const QString &assetKey)
{
    return {u"DEMIRBAS_YIL"_s,
            {number(u"BLKODU"_s, yearKey), number(u"BLMASKODU"_s, assetKey),
             {u"YILI"_s, u"YILI"_s, F::IntegerOrNull}, number(u"DEMIRBAS_DEGERI"_s, u"DEGERI"_s),
             number(u"AMORTISMAN_ORANI"_s, u"AMORT_ORANI"_s), number(u"AMORTISMAN_TUTARI"_s, u"AMORT_TUTARI"_s),
             number(u"KALAN_TUTAR"_s, u"KALAN"_s)}};
}

// The same link one level down: BLMASKODU holds the key of the year, not of the asset.
NkOlderTable periods(const QString &periodKey, const QString &yearKey)
{
    return {u"DEMIRBAS_DONEM"_s,
            {number(u"BLKODU"_s, periodKey), number(u"BLMASKODU"_s, yearKey), cut(u"AKTIF"_s, u"AKTIF"_s, 1),
             {u"DONEMI"_s, u"DONEMI"_s, F::Date}, number(u"TUTARI"_s, u"TUTARI"_s),
             number(u"DONEM_TUTARI"_s, u"AMORT_TUTARI"_s), number(u"KALAN_TUTAR"_s, u"KALAN"_s),
             cut(u"ISLEM_GORDU"_s, u"ISLEM_GORDU"_s, 1), cut(u"MUHASEBELENDI"_s, u"MUHASEBELENDI"_s, 1)}};
}

} // namespace

NkOlderAssetTables NkUpgradeOlderAssets::GeneralLedger()
{
    // The values follow the field order of NkOlderAssetTables. The first eight are all strings, so
    // the compiler would not notice two of them exchanged.
    return {u"GMDemirbasAktar"_s,
            u"Demirbaş kayıtları aktarılıyor."_s,
            u"DEM_DEMIRBAS"_s,
            u"BLDEM_DMKODU"_s,
            u"DEM_YIL"_s,
            u"BLDEM_YILKODU"_s,
            u"DEM_DONEM"_s,
            u"BLDEM_DNKODU"_s,
            generalAssets(),
            years(u"BLDEM_YILKODU"_s, u"BLDEM_DMKODU"_s),
            periods(u"BLDEM_DNKODU"_s, u"BLDEM_YILKODU"_s)};
}

NkOlderAssetTables NkUpgradeOlderAssets::BusinessBook()
{
    // the business book keeps no account codes, renewal flag or inflation value
    static const QSet<QString> notKept{u"HESAP_KODU"_s,           u"ALIS_HESAP_KODU"_s,       u"AMORTISMAN_HESAP_KODU"_s,
                                       u"AMORTISMAN_HESAP_KODU_2"_s, u"SATIS_BRC_HESAP_KODU"_s, u"SATIS_KAR_HESAP_KODU"_s,
                                       u"SATIS_ZARAR_HESAP_KODU"_s,  u"SATIS_FON_HESAP_KODU"_s, u"YENILEME"_s,
                                       u"ENFLASYON_DEGERI"_s};
    // Works on its own copy of the general ledger's mapping: of the 33 columns the ten named above
    // are removed, which leaves 23. BLKODU is not among them, so it is still at index 0 when its
    // old name is changed.
    NkOlderTable assets = generalAssets();
    assets.columns.removeIf([](const NkOlderColumn &column) { return notKept.contains(column.target); });
    assets.columns[0].old = u"BLIM_DMKODU"_s;
    return {u"IMDemirbasAktar"_s,
            u"İ.D. Demirbaş kayıtları aktarılıyor."_s,
            u"IM_DEMIRBAS"_s,
            u"BLIM_DMKODU"_s,
            u"IM_DM_YIL"_s,
            u"BLIM_DMYILKODU"_s,
            u"IM_DM_DONEM"_s,
            u"BLIM_DMDNKODU"_s,
            assets,
            years(u"BLIM_DMYILKODU"_s, u"BLIM_DMKODU"_s),
            periods(u"BLIM_DMDNKODU"_s, u"BLIM_DMYILKODU"_s)};
}

void NkUpgradeOlderAssets::Aktar(NkUpgradeOlderTransfer &transfer, const NkOlderAssetTables &tables)
{
    // For the general ledger this becomes SELECT * FROM DEM_YIL WHERE BLDEM_DMKODU=? ORDER BY
    // BLDEM_YILKODU. Names come from the fixed descriptions, and only the key is bound.
    const QString yearsOf = u"SELECT * FROM %1 WHERE %2=? ORDER BY %3"_s.arg(tables.years, tables.assetKey, tables.yearKey);
    const QString periodsOf =
        u"SELECT * FROM %1 WHERE %2=? ORDER BY %3"_s.arg(tables.periods, tables.yearKey, tables.periodKey);
    // A parent row is written before its children are read. The inner callbacks capture by
    // reference, which holds only while TableRows and SubRows call them before returning.
    transfer.TableRows(tables.routine, tables.caption, tables.assets, tables.assetKey, [&](const QSqlRecord &asset) {
        const QVariant assetKey = asset.value(tables.assetKey);
        transfer.WriteRow(tables.demirbas, asset, assetKey.toString());
        transfer.SubRows(tables.years, yearsOf, {assetKey}, [&](const QSqlRecord &year) {
            const QVariant yearKey = year.value(tables.yearKey);
            transfer.WriteRow(tables.yil, year, yearKey.toString());
            transfer.SubRows(tables.periods, periodsOf, {yearKey}, [&](const QSqlRecord &period) {
                transfer.WriteRow(tables.donem, period, period.value(tables.periodKey).toString());
            });
        });
    });
    // Comes after the last row. The keys written above were copied from the old rows, not drawn
    // from these generators.
    transfer.Finish({{u"DEMIRBAS"_s, u"DEMIRBAS_GEN"_s},
                     {u"DEMIRBAS_YIL"_s, u"DEMIRBAS_YIL_GEN"_s},
                     {u"DEMIRBAS_DONEM"_s, u"DEMIRBAS_DONEM_GEN"_s}});
}
