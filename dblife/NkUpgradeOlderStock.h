#pragma once
#include "dblife/NkUpgradeOlderMapping.h"

class NkUpgradeOlderTransfer;

// The older products' stock side, into the ERP database: stock cards with
// their price rows, the groups of every module, warehouses, units,
// packages, stock movements (with warehouse transfers and carry-overs) and
// serial numbers.
namespace NkUpgradeOlderStock {

void StokAktar(NkUpgradeOlderTransfer &transfer);
void GrupAktar(NkUpgradeOlderTransfer &transfer);
void DepoAktar(NkUpgradeOlderTransfer &transfer);
void StokBirimAktar(NkUpgradeOlderTransfer &transfer);
void StokPaketAktar(NkUpgradeOlderTransfer &transfer);
void StokHareketAktar(NkUpgradeOlderTransfer &transfer);
void SeriNoAktar(NkUpgradeOlderTransfer &transfer);

// BLSTKODU of the row in hand: the target card holding the stock code; of
// two, the lower key, listed; of none, NULL.
void StokKarti(NkUpgradeOlderTransfer &transfer, const QVariant &stokKodu);

QList<NkOlderTable> Mappings();
// The movements' target columns (the three phases write the same table).
NkOlderTable StokHareketleri();

} // namespace NkUpgradeOlderStock
