/*
 * Builds a ready-to-use statement for a given connection and passes its ownership to the caller;
 * the SQL text is set before the values because the parameters bound by name come from it.
 */
#include "shell/IsciSorgusu.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"

std::unique_ptr<TNkAdQuery> nkIsciSorgusu(TNkAdConnection &baglanti, const QString &sql, NkSorguDegerleri degerler)
{
    auto query = std::make_unique<TNkAdQuery>();
    query->SetConnection(&baglanti);
    query->SetSQL(sql);
    for (const auto &[ad, deger] : degerler)
        query->ParamByName(ad).SetValue(deger);
    return query;
}
