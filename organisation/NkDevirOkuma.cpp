/*
 * Opens forward-only readings with bound values and copies their current row into a map. The
 * transaction nkDevirOku may start is still running when it returns, and the query it hands over
 * belongs to the caller.
 */
#include "organisation/NkDevirOkuma.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"

std::unique_ptr<TNkAdQuery> nkDevirOku(TNkAdConnection &baglanti, const QString &sql, const QVariantMap &degerler)
{
    auto sorgu = std::make_unique<TNkAdQuery>();
    sorgu->SetConnection(&baglanti);
    sorgu->Unidirectional = true;
    sorgu->SetSQL(sql);
    for (auto it = degerler.cbegin(); it != degerler.cend(); ++it) {
        NkParam &param = sorgu->ParamByName(it.key());
        // The variant's own type picks the binding. Whatever is neither text nor double goes
        // through toLongLong, so a bool true is bound as 1.
        if (it.value().typeId() == QMetaType::QString)
            param.SetAsString(it.value().toString());
        else if (it.value().typeId() == QMetaType::Double)
            param.SetAsFloat(it.value().toDouble());
        else
            param.SetAsInteger(it.value().toLongLong());
    }
    if (!baglanti.InTransaction())
        baglanti.StartTransaction();
    sorgu->Open();
    return sorgu;
}

QVariantMap nkDevirSatiri(TNkAdQuery &sorgu)
{
    QVariantMap satir;
    for (int alan = 0; alan < sorgu.FieldCount(); ++alan)
        satir.insert(sorgu.Fields(alan)->FieldName(), sorgu.Fields(alan)->Value());
    return satir;
}
