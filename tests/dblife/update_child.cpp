// The structure update of one ERP database in a process of its own, for the
// test that kills it; the parent watches the update's log, written line by
// line, to pick the point to kill it at, or names the point: before the line
// of the item the child says "stopped" and waits to be killed.
//   merkan_update_child <ERP database> <company database> <log> [<item> <line>]
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenelBase.h"
#include "core/sql/TSQLHelper.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/ErpRoutines.h"
#include "dblife/StructureHolders.h"
#include "tests/dblife/ModuleUpdateRun.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 6)
        return 2;
    TNkGenelCmp genel;
    // the reminder rows are built by the ERP statement classes
    TSQLHelper sqlHelper;
    sqlHelper.GenelCmp = &genel;
    TPelmarBase::SetComponents(&genel, &sqlHelper);
    try {
        auto erp = TestDatabase::connectionTo(args[1]);
        erp->Open();
        auto company = TestDatabase::connectionTo(args[2]);
        company->Open();
        for (const NkModuleSchema &schema : nkModuleSchemas()) {
            if (schema.creationPart != QLatin1String("pelmardb"))
                continue;
            NkRoutineList routines = nkErpRoutines(genel, *erp, *company, [] { return qint64(1); });
            if (args.size() == 6 && args[4] == QLatin1String("whole")) {
                NkProcedureSettings procedures;
                procedures.collation = moduleTestCollation;
                procedures.charset = QStringLiteral("WIN1254");
                procedures.programDizini = args[5]; // with its closing separator
                const NkScriptHolder generic = nkModuleHolder(schema.genericHolder);
                return nkUpdateDatabase(genel, *erp, moduleUpdateSettings(args[3]), nullptr, &generic,
                                        nkModuleHolder(schema.firebirdHolder), routines, schema.creationPart,
                                        procedures)
                               .failures
                           == 0
                    ? 0
                    : 1;
            }
            std::optional<ModuleStop> stop;
            if (args.size() == 6) {
                stop = ModuleStop{args[4].toInt(), args[5].toInt(), int(routines.size())};
                routines.push_back([] { stopToBeKilled(); });
            }
            return applyModuleHolders(genel, *erp, schema, moduleUpdateSettings(args[3]), routines,
                                      std::numeric_limits<int>::max(), stop) == 0 ? 0 : 1;
        }
    } catch (const std::exception &error) {
        std::fputs(error.what(), stderr);
    }
    return 1;
}
