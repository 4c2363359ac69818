// Copies 200,000 STOKHR rows of the previous version, whose date and time
// columns the current table joins into one timestamp: ours (TabloAktar with
// the TARIHI+SAATI mapping, LIMIT 100) against the same rows read
// forward-only, joined and inserted by one prepared INSERT into an empty twin
// table on the same target, committed every 100 rows; best of two each.
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST and MERKAN_TEST_FB_DIR
// (scripts/test.sh sets them).
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkUpgradeCopy.h"
#include "bench/support/TableCopyBench.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 200'000;
constexpr int Limit = 100;

const QString Leading = u"(BLKODU BIGINT NOT NULL PRIMARY KEY, BLSTKODU BIGINT, BLFTKODU BIGINT, "
                        "STOKKODU VARCHAR(25), STOK_ADI VARCHAR(100), "_s;
const QString Trailing = u"EVRAK_NO VARCHAR(20), MIKTARI DOUBLE PRECISION, BIRIMI VARCHAR(10), "
                         "FIYATI DOUBLE PRECISION, TUTARI DOUBLE PRECISION, KDV_ORANI DOUBLE PRECISION, "
                         "DEPO_ADI VARCHAR(30), ACIKLAMA VARCHAR(100))"_s;
const QString OldColumns = Leading + u"TARIHI DATE, SAATI TIME, "_s + Trailing;
const QString NewColumns = Leading + u"TARIHI TIMESTAMP, "_s + Trailing;

void fill(TNkAdConnection &source)
{
    dbRun(source, {u"CREATE TABLE STOKHR "_s + OldColumns});
    source.StartTransaction();
    source.ExecuteDirect(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                         "INSERT INTO STOKHR VALUES (:I, MOD(:I, 5000), :I / 4, 'STK-' || MOD(:I, 5000), "
                         "'Stok kartı açıklaması ' || MOD(:I, 5000), DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), "
                         "DATEADD(MOD(:I, 86400) SECOND TO TIME '00:00:00'), 'FT' || (:I / 4), MOD(:I, 17) + 1, "
                         "'ADET', 12.5 + MOD(:I, 100), (MOD(:I, 17) + 1) * (12.5 + MOD(:I, 100)), 20, "
                         "'MERKEZ DEPO', 'Satış faturası satırı ' || :I); I = I + 1; END END"_s.arg(Rows));
    source.Commit();
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double ours(TNkAdConnection &source, TNkAdConnection &target)
{
    dbRun(target, {u"DELETE FROM STOKHR"_s});
    TNkGenelCmp genel;
    QElapsedTimer timer;
    timer.start();
    NkUpgradeCopy copy(genel, source, target);
    copy.limit = Limit;
    copy.TabloAktar(NkUpgradeEntry::Parse(u"STOKHR[TARIHI][TARIHI+SAATI]"_s));
    const double taken = seconds(timer);
    if (!copy.Problems().isEmpty() || dbScalar(target, u"SELECT COUNT(*) FROM STOKHR"_s).toInt() != Rows)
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
    const QSqlRecord record = read.record();
    const int date = record.indexOf(u"TARIHI"_s);
    const int time = record.indexOf(u"SAATI"_s);
    QStringList marks;
    marks.fill(u"?"_s, record.count() - 1);
    const QString insertSql = u"INSERT INTO STOKHR_TWIN VALUES (%1)"_s.arg(marks.join(u", "_s));
    nkInsertCommittedEvery(read, target, insertSql, Limit, [&](const QSqlQuery &row, QSqlQuery &insert) {
        int at = 0;
        for (int i = 0; i < record.count(); ++i) {
            if (i == time)
                continue;
            insert.bindValue(at++, i == date ? QVariant(QDateTime(row.value(date).toDate(), row.value(time).toTime()))
                                             : row.value(i));
        }
    });
    return seconds(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return nkRunTableCopyBench({u"bench_upgrade"_s, u"upgrade_ratio"_s, u"ours (TabloAktar, LIMIT %1)"_s.arg(Limit), Rows,
                                [](TNkAdConnection &source, TNkAdConnection &target) {
                                    fill(source);
                                    dbRun(target, {u"CREATE TABLE STOKHR "_s + NewColumns, u"CREATE TABLE STOKHR_TWIN "_s + NewColumns});
                                },
                                ours, reference});
}
