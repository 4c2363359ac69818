#pragma once
#include "dblife/NkUpgradeOlderMapping.h"

class NkUpgradeOlderTransfer;

// The notes the older products keep on invoice and dispatch-note lines.
namespace NkUpgradeOlderNotes {

void HareketAciklamaAktar(NkUpgradeOlderTransfer &transfer);

QList<NkOlderTable> Mappings();

} // namespace NkUpgradeOlderNotes
