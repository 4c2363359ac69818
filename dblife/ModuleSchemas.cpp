/*
 * Ties each module's description file to its holder names and creation part, and turns a
 * description text into the holder asked for by name. The name decides whether the result is
 * engine-neutral, for Firebird or for SQL Server.
 */
#include "dblife/ModuleSchemas.h"

#include "core/NkErrors.h"
#include "dblife/SchemaDescription.h"

using namespace Qt::StringLiterals;

std::span<const NkModuleSchema> nkModuleSchemas()
{
    // Static storage keeps the returned span valid after the call.
    static const NkModuleSchema schemas[] = {
        {u"StrON.txt"_s, u"StrON"_s, u"StrON_FB"_s, u"StrON_MS"_s, u"pelmardb"_s},
        {u"StrGM.txt"_s, u"StrGM"_s, u"StrGM_FB"_s, u"StrGM_MS"_s, u"gmuhasebedb"_s},
        {u"StrIM.txt"_s, u"StrID"_s, u"StrIM_FB"_s, u"StrIM_MS"_s, u"imuhasebedb"_s},
        {u"StrIK.txt"_s, u"StrIK"_s, u"StrIK_FB"_s, u"StrIK_MS"_s, u"ikaynakdb"_s},
        {u"StrDosya2.txt"_s, {}, u"StrDosya2_FB"_s, u"StrDosya2_MS"_s, u"dosya_2db"_s},
    };
    return schemas;
}

NkScriptHolder nkModuleHolderFromDescription(const NkModuleSchema &schema, const QString &holderName,
                                             const QString &description)
{
    const NkDescriptionOptions options{.tableGenerators = true};
    // The emptiness test keeps an empty holder name from matching a kind that has no
    // engine-neutral holder.
    if (!schema.genericHolder.isEmpty() && holderName == schema.genericHolder)
        return nkGenericHolderFromDescription(holderName, description, options);
    if (holderName == schema.firebirdHolder)
        return nkHolderFromDescription(holderName, description, dbtFirebird, options);
    if (holderName == schema.sqlServerHolder)
        return nkHolderFromDescription(holderName, description, dbtSQLServer, options);
    throw NkError(u"Yapı betiği yok: %1"_s.arg(holderName));
}
