// Copies a year database's 200,000 STOKHR rows, Firebird to Firebird: ours
// (the transfer's copier, ranges of 250 keys each committed) against the same
// rows read forward-only and inserted by one prepared INSERT into an empty twin
// table on the same target, committed every 250 rows; best of two each.
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST and MERKAN_TEST_FB_DIR
// (scripts/test.sh sets them).
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkTransferCopier.h"
#include "bench/support/TableCopyBench.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 200'000;
constexpr int Batch = 250;

const QString Columns = u"(BLKODU BIGINT NOT NULL PRIMARY KEY, BLSTKODU BIGINT, BLFTKODU BIGINT, "
                        "STOKKODU VARCHAR(25), STOK_ADI VARCHAR(100), TARIHI TIMESTAMP, EVRAK_NO VARCHAR(20), "
                        "MIKTARI DOUBLE PRECISION, BIRIMI VARCHAR(10), FIYATI DOUBLE PRECISION, "
                        "TUTARI DOUBLE PRECISION, KDV_ORANI DOUBLE PRECISION, DEPO_ADI VARCHAR(30), "
                        "ACIKLAMA VARCHAR(100), SILINDI SMALLINT)"_s;

void fill(TNkAdConnection &source)
{
    dbRun(source, {u"CREATE TABLE STOKHR "_s + Columns});
    source.StartTransaction();
    source.ExecuteDirect(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                         "INSERT INTO STOKHR VALUES (:I, MOD(:I, 5000), :I / 4, 'STK-' || MOD(:I, 5000), "
                         "'Stok kartı açıklaması ' || MOD(:I, 5000), DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), "
                         "'FT' || (:I / 4), MOD(:I, 17) + 1, 'ADET', 12.5 + MOD(:I, 100), "
                         "(MOD(:I, 17) + 1) * (12.5 + MOD(:I, 100)), 20, 'MERKEZ DEPO', "
                         "'Satış faturası satırı ' || :I, 0); I = I + 1; END END"_s.arg(Rows));
    source.Commit();
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double ours(TNkAdConnection &source, TNkAdConnection &target)
{
    TNkGenelCmp genel;
    QElapsedTimer timer;
    timer.start();
    NkTransferCopier copier(genel, source, target, Batch);
    copier.Copy({});
    const double taken = seconds(timer);
    if (!copier.Problems().isEmpty() || dbScalar(target, u"SELECT COUNT(*) FROM STOKHR"_s).toInt() != Rows)
        throw std::runtime_error("the copy is incomplete");
    return taken;
}

double reference(TNkAdConnection &source, TNkAdConnection &target)
{
    dbRun(target, {u"DELETE FROM STOKHR_TWIN"_s});
    QElapsedTimer timer;
    timer.start();
    QSqlQuery read(source.Database());
    read.setForwardOnly(true);
    if (!read.exec(u"SELECT * FROM STOKHR"_s))
        throw std::runtime_error(read.lastError().text().toStdString());
    const int columns = read.record().count();
    QStringList marks;
    marks.fill(u"?"_s, columns);
    const QString insertSql = u"INSERT INTO STOKHR_TWIN VALUES (%1)"_s.arg(marks.join(u", "_s));
    nkInsertCommittedEvery(read, target, insertSql, Batch, [&](const QSqlQuery &row, QSqlQuery &insert) {
        for (int i = 0; i < columns; ++i)
            insert.bindValue(i, row.value(i));
    });
    return seconds(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return nkRunTableCopyBench({u"bench_transfer"_s, u"transfer_ratio"_s, u"ours"_s, Rows,
                                [](TNkAdConnection &source, TNkAdConnection &target) {
                                    fill(source);
                                    dbRun(target, {u"CREATE TABLE STOKHR "_s + Columns, u"CREATE TABLE STOKHR_TWIN "_s + Columns});
                                },
                                ours, reference});
}
