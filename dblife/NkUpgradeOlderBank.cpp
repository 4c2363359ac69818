/*
 * Finds the target account for a bank name with Named and writes it into the open row with Put.
 */
#include "dblife/NkUpgradeOlderBank.h"

#include "dblife/NkUpgradeOlderTransfer.h"

#include <QSqlRecord>
#include <QStringList>

using namespace Qt::StringLiterals;

NkOlderBank NkOlderBank::Named(NkUpgradeOlderTransfer &transfer, const QString &name)
{
    NkOlderBank bank;
    if (name.isEmpty())
        return bank;
    bank.named = true;
    // The join passes over a bank without accounts, which then counts as not found. Of several
    // accounts the one with the lowest key is taken.
    const QSqlRecord found = transfer.UnchangedTargetRow(
        u"SELECT B.BANKA_ADI, H.TANIMI, H.HESAP_TURU, H.BLKODU FROM BANKA_ADI B INNER JOIN BANKA_HESAP H ON "
        "H.BLBNKODU=B.BLKODU WHERE B.BANKA_ADI=? ORDER BY H.BLKODU"_s,
        {name});
    if (found.isEmpty()) {
        transfer.Writer().List(u"BANKA_ADI"_s, u"hedefte bu adda banka yok"_s);
        return bank;
    }
    bank.text = QStringList{found.value(0).toString(), found.value(1).toString(), found.value(2).toString()}.join(
        u" - "_s);
    bank.account = found.value(3);
    return bank;
}

void NkOlderBank::Put(NkUpgradeRowWriter &writer) const
{
    // Text is unset for an empty and for an unknown name alike; the unset account then reaches
    // NumberOrNull as 0.
    if (text.isNull())
        writer.Constant(u"BANKA_ADI"_s, nkOlderNull());
    else
        writer.Joined(u"BANKA_ADI"_s, text, QString());
    writer.NumberOrNull(u"BLBNHSKODU"_s, account.toLongLong());
}
