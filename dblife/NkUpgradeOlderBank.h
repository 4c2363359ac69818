#pragma once
#include <QVariant>

class NkUpgradeOlderTransfer;
class NkUpgradeRowWriter;

// The target bank account an old row names by its bank's name: none when
// the name is empty; listed, with NULL text and account, when no target
// bank has it.
struct NkOlderBank
{
    bool named = false;
    QVariant text;    // BANKA_ADI - TANIMI - HESAP_TURU
    QVariant account; // the BANKA_HESAP key

    static NkOlderBank Named(NkUpgradeOlderTransfer &transfer, const QString &name);
    // BANKA_ADI (cut to its width) and BLBNHSKODU of the row in hand.
    void Put(NkUpgradeRowWriter &writer) const;
};
