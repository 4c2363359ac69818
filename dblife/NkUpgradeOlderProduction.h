#pragma once
#include "dblife/NkUpgradeOlderMapping.h"

class NkUpgradeOlderTransfer;

// The older products' simple production: recipes and their lines, into the ERP database.
namespace NkUpgradeOlderProduction {

void BasitUretimAktar(NkUpgradeOlderTransfer &transfer);
void BasitUretimHareketAktar(NkUpgradeOlderTransfer &transfer);

QList<NkOlderTable> Mappings();

} // namespace NkUpgradeOlderProduction
