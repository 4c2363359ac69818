#pragma once
#include "dblife/NkUpgradeOlderMapping.h"

#include <optional>

class NkUpgradeOlderTransfer;

// The older products' cheques and bills (received, issued and held as
// collateral), each with a movement history rebuilt from the old current
// account, cash and bank movements that refer to it.
namespace NkUpgradeOlderCheques {

// The kind code (1-4) of an old kind name; none for a name the table lacks.
std::optional<int> CekSenetKodlari(const QString &kind, bool collateral);
// The status code of an old kind and status name; `bankPaid`: the
// document's first old bank movement says it was paid.
std::optional<int> CekSenetDurumKodu(const QString &kind, const QString &status, bool collateral, bool bankPaid);

void CekSenetAktar(NkUpgradeOlderTransfer &transfer);

QList<NkOlderTable> Mappings();

} // namespace NkUpgradeOlderCheques
