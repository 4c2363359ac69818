// Copies a year database's 200,000 STOKHR rows, Firebird to Firebird: ours
// (the transfer's copier, ranges of 250 keys each committed) against the same
// rows read forward-only and inserted by one prepared INSERT into an empty twin
// table on the same target, committed every 250 rows; best of two each.
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST and MERKAN_TEST_FB_DIR
// (scripts/test.sh sets them).
#include "bench/support/BenchServer.h"
#include "bench/support/TableCopyBench.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkTransferCopier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 200'000;
constexpr int Batch = 250;

const QString Columns = nkStokHrColumns(u"TARIHI TIMESTAMP"_s, u"SILINDI SMALLINT"_s);

double ours(TNkAdConnection &source, TNkAdConnection &target)
{
    TNkGenelCmp genel;
    QElapsedTimer timer;
    timer.start();
    NkTransferCopier copier(genel, source, target, Batch);
    copier.Copy({});
    const double taken = nkSeconds(timer);
    nkExpectCopied(target, copier.Problems().size(), Rows);
    return taken;
}

double reference(TNkAdConnection &source, TNkAdConnection &target)
{
    QElapsedTimer timer;
    QSqlQuery read = nkTwinReference(source, target, timer);
    const int columns = read.record().count();
    nkInsertCommittedEvery(read, target, nkInsertMarks(u"STOKHR_TWIN"_s, columns), Batch,
                           [&](const QSqlQuery &row, QSqlQuery &insert) {
                               for (int i = 0; i < columns; ++i)
                                   insert.bindValue(i, row.value(i));
                           });
    return nkSeconds(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return nkRunTableCopyBench({u"bench_transfer"_s, u"transfer_ratio"_s, u"ours"_s, Rows,
                                [](TNkAdConnection &source, TNkAdConnection &target) {
                                    nkFillStokHr(source, Columns, Rows,
                                                 u"DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01')"_s, u"0"_s);
                                    nkCreateCopyTargets(target, Columns);
                                },
                                ours, reference});
}
