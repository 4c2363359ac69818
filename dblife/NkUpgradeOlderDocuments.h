#pragma once
#include "dblife/NkUpgradeOlderMapping.h"

class NkUpgradeOlderTransfer;
struct NkOlderDocumentType;

// The older products' commercial documents, into the ERP database: each
// kind's headers with their links, rates, lines, the lines' VAT state, VAT
// rows, serial numbers or payments, then its generators.
namespace NkUpgradeOlderDocuments {

void FaturaAktar(NkUpgradeOlderTransfer &transfer);
void IrsaliyeAktar(NkUpgradeOlderTransfer &transfer);
void SiparisAktar(NkUpgradeOlderTransfer &transfer);
void TeklifAktar(NkUpgradeOlderTransfer &transfer);
// The one routine the four are.
void Aktar(NkUpgradeOlderTransfer &transfer, const NkOlderDocumentType &type);

QList<NkOlderTable> Mappings();

} // namespace NkUpgradeOlderDocuments
