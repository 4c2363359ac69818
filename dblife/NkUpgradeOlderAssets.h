#pragma once
#include "dblife/NkUpgradeOlderMapping.h"

class NkUpgradeOlderTransfer;

// The fixed assets of both ledgers: each asset, its years and each year's
// periods, with the old keys kept so the three stay linked.
struct NkOlderAssetTables
{
    QString routine;
    QString caption;
    QString assets;  // the old tables and their keys
    QString assetKey;
    QString years;
    QString yearKey;
    QString periods;
    QString periodKey;
    NkOlderTable demirbas; // the target tables with their columns
    NkOlderTable yil;
    NkOlderTable donem;
};

namespace NkUpgradeOlderAssets {

NkOlderAssetTables GeneralLedger();
NkOlderAssetTables BusinessBook();
void Aktar(NkUpgradeOlderTransfer &transfer, const NkOlderAssetTables &tables);

} // namespace NkUpgradeOlderAssets
