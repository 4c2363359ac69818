// Copies 200,000 STOKHR rows of the previous version, whose date and time
// columns the current table joins into one timestamp: ours (TabloAktar with
// the TARIHI+SAATI mapping, LIMIT 100) against the same rows read
// forward-only, joined and inserted by one prepared INSERT into an empty twin
// table on the same target, committed every 100 rows; best of two each.
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST and MERKAN_TEST_FB_DIR
// (scripts/test.sh sets them).
#include "bench/support/BenchServer.h"
#include "bench/support/TableCopyBench.h"
#include "bench/support/UpgradeCopyBench.h"
#include "core/db/NkAdConnection.h"
#include "dblife/NkUpgradeCopy.h"
#include "tests/support/DbTestStatements.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 200'000;
constexpr int Limit = 100;

const QString OldColumns = nkStokHrColumns(u"TARIHI DATE, SAATI TIME"_s);
const QString NewColumns = nkStokHrColumns(u"TARIHI TIMESTAMP"_s);

double ours(TNkAdConnection &source, TNkAdConnection &target)
{
    return nkTimedUpgradeCopy(source, target, u"STOKHR"_s, Rows, [](NkUpgradeCopy &copy) {
        copy.limit = Limit;
        copy.TabloAktar(NkUpgradeEntry::Parse(u"STOKHR[TARIHI][TARIHI+SAATI]"_s));
    });
}

double reference(TNkAdConnection &source, TNkAdConnection &target)
{
    QElapsedTimer timer;
    QSqlQuery read = nkTwinReference(source, target, timer);
    const QSqlRecord record = read.record();
    const int date = record.indexOf(u"TARIHI"_s);
    const int time = record.indexOf(u"SAATI"_s);
    nkInsertCommittedEvery(read, target, nkInsertMarks(u"STOKHR_TWIN"_s, record.count() - 1), Limit,
                           [&](const QSqlQuery &row, QSqlQuery &insert) {
                               int at = 0;
                               for (int i = 0; i < record.count(); ++i) {
                                   if (i == time)
                                       continue;
                                   insert.bindValue(at++, i == date ? QVariant(QDateTime(row.value(date).toDate(),
                                                                                         row.value(time).toTime()))
                                                                    : row.value(i));
                               }
                           });
    return nkSeconds(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return nkRunTableCopyBench({u"bench_upgrade"_s, u"upgrade_ratio"_s, u"ours (TabloAktar, LIMIT %1)"_s.arg(Limit),
                                Rows,
                                [](TNkAdConnection &source, TNkAdConnection &target) {
                                    nkFillStokHr(source, OldColumns, Rows,
                                                 u"DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), "
                                                 "DATEADD(MOD(:I, 86400) SECOND TO TIME '00:00:00')"_s);
                                    nkCreateCopyTargets(target, NewColumns);
                                },
                                ours, reference});
}
