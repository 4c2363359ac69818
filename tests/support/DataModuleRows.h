#pragma once
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"

#include <QHash>
#include <QVariant>

// A company posted through the data module with the fields its checks ask
// for; values add fields or replace these. Returns its key.
inline qint64 dmNewCompany(TD_Genel &module, const QString &code, const QHash<QString, QVariant> &values = {})
{
    TNkAdQuery *ds = module.Sirket_Ds;
    ds->Append();
    ds->FieldByName(QStringLiteral("SIRKETKODU")).SetAsString(code);
    ds->FieldByName(QStringLiteral("KISA_ADI")).SetAsString(code + QStringLiteral(" Kısa"));
    ds->FieldByName(QStringLiteral("TICARI_UNVANI")).SetAsString(code + QStringLiteral(" Ticaret A.Ş."));
    ds->FieldByName(QStringLiteral("TEL1")).SetAsString(QStringLiteral("0212 555 00 00"));
    ds->FieldByName(QStringLiteral("ILCESI")).SetAsString(QStringLiteral("Kadıköy"));
    ds->FieldByName(QStringLiteral("ILI")).SetAsString(QStringLiteral("İstanbul"));
    for (auto it = values.begin(); it != values.end(); ++it)
        ds->FieldByName(it.key()).SetValue(it.value());
    ds->Post();
    return ds->FieldByName(QStringLiteral("BLKODU")).AsLargeInt();
}

// A working year of the current company; Tag 1 has the module make its
// folder and databases.
inline void dmNewYear(TD_Genel &module, int year)
{
    TNkAdQuery *ds = module.Yil_Ds;
    if (!ds->Active())
        ds->Open();
    ds->Append();
    ds->FieldByName(QStringLiteral("CALISMA_YILI")).SetAsInteger(year);
    ds->Tag = 1;
    ds->Post();
}
