#include "tests/dblife/ModuleUpdateRun.h"

#include "dblife/StructureHolders.h"

NkScriptHolder holderUpTo(NkScriptHolder holder, int version)
{
    holder.items.removeIf([version](const NkScriptItem &item) { return item.Name.toInt() > version; });
    return holder;
}

NkApplySettings moduleUpdateSettings(const QString &logPath)
{
    return {{dbtFirebird, moduleTestCollation, false, {}}, NkUpdateMode::Normal, logPath};
}

int applyModuleHolders(TNkGenelCmp &genel, TNkAdConnection &connection, const NkModuleSchema &schema,
                       const NkApplySettings &settings, const NkRoutineList &routines, int version)
{
    NkScriptApplier applier(genel, connection, settings);
    if (!schema.genericHolder.isEmpty())
        applier.ScriptUygula(holderUpTo(nkModuleHolder(schema.genericHolder), version), true);
    applier.ScriptUygula(holderUpTo(nkModuleHolder(schema.firebirdHolder), version), false, routines);
    return applier.failures();
}
