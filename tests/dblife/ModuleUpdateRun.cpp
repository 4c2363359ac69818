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

namespace {

NkScriptHolder holderFor(const QString &name, int version, const std::optional<ModuleStop> &stop)
{
    NkScriptHolder holder = holderUpTo(nkModuleHolder(name), version);
    if (stop) {
        for (NkScriptItem &item : holder.items) {
            if (item.Name.toInt() == stop->item)
                item.Strings.insert(stop->line, QStringLiteral("CALLPROC=%1").arg(stop->routine));
        }
    }
    return holder;
}

} // namespace

int applyModuleHolders(TNkGenelCmp &genel, TNkAdConnection &connection, const NkModuleSchema &schema,
                       const NkApplySettings &settings, const NkRoutineList &routines, int version,
                       const std::optional<ModuleStop> &stop)
{
    NkScriptApplier applier(genel, connection, settings);
    if (!schema.genericHolder.isEmpty())
        applier.ScriptUygula(holderFor(schema.genericHolder, version, stop), true);
    applier.ScriptUygula(holderFor(schema.firebirdHolder, version, stop), false, routines);
    return applier.failures();
}
