#pragma once
#include "dblife/NkUpgradeOlderMapping.h"

class NkUpgradeOlderTransfer;

// The older products' current accounts, currencies, cash boxes and banks
// with their movements. Old keys stay the target's keys.
namespace NkUpgradeOlderFinance {

void CariAktar(NkUpgradeOlderTransfer &transfer);
void CariDovizAktar(NkUpgradeOlderTransfer &transfer);
void DovizAktar(NkUpgradeOlderTransfer &transfer);
void DovizHareketAktar(NkUpgradeOlderTransfer &transfer);
void KasaAktar(NkUpgradeOlderTransfer &transfer);
void BankaAktar(NkUpgradeOlderTransfer &transfer);
void CariHareketAktar(NkUpgradeOlderTransfer &transfer);
void BankaHareketAktar(NkUpgradeOlderTransfer &transfer);
void KasaHareketAktar(NkUpgradeOlderTransfer &transfer);

// Every target table and column these routines write.
QList<NkOlderTable> Mappings();

} // namespace NkUpgradeOlderFinance
