/*
 * Times one upgrade copy into an emptied table and checks the result afterwards. Emptying comes
 * first because a previous round's rows would spoil the row count.
 */
#include "bench/support/UpgradeCopyBench.h"

#include "bench/support/BenchServer.h"
#include "bench/support/TableCopyBench.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkUpgradeCopy.h"
#include "tests/support/DbTestStatements.h"

#include <QElapsedTimer>

double nkTimedUpgradeCopy(TNkAdConnection &source, TNkAdConnection &target, const QString &table, int rows,
                          const std::function<void(NkUpgradeCopy &copy)> &run)
{
    dbRun(target, {QStringLiteral("DELETE FROM ") + table});
    TNkGenelCmp genel;
    QElapsedTimer timer;
    timer.start();
    NkUpgradeCopy copy(genel, source, target);
    run(copy);
    // Taken before the check, so its counting query is not timed.
    const double taken = nkSeconds(timer);
    nkExpectCopied(target, copy.Problems().size(), rows, table);
    return taken;
}
