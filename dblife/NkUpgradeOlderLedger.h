#pragma once
#include "dblife/NkUpgradeOlderMapping.h"

class NkUpgradeOlderTransfer;

// The older products' general ledger (into the general-ledger database) and
// business book (into the business-book database).
namespace NkUpgradeOlderLedger {

void GMHesapPlaniAktar(NkUpgradeOlderTransfer &transfer);
void GMFisAktar(NkUpgradeOlderTransfer &transfer);
void GMFisHareketAktar(NkUpgradeOlderTransfer &transfer);
void GMAciklamaAktar(NkUpgradeOlderTransfer &transfer);
void GMKDVAktar(NkUpgradeOlderTransfer &transfer);
void GMDemirbasAktar(NkUpgradeOlderTransfer &transfer);

void IMAciklamaAktar(NkUpgradeOlderTransfer &transfer);
void IMEnvanterAktar(NkUpgradeOlderTransfer &transfer);
void IMHareketAktar(NkUpgradeOlderTransfer &transfer);
void IMKDVAktar(NkUpgradeOlderTransfer &transfer);
void IMHesapPlaniAktar(NkUpgradeOlderTransfer &transfer);
void IMDemirbasAktar(NkUpgradeOlderTransfer &transfer);

// Every target table and column the routines of the ledger ("GM") or the book ("IM") write.
QList<NkOlderTable> Mappings(const QString &module);

} // namespace NkUpgradeOlderLedger
