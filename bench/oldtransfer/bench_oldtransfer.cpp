// Moves 20,000 current-account movements of an older product into a working
// year's ERP database made by the program: ours (the older products' routine
// for CARIHR, its rows written through the row writer, committed every 10,000
// statements; a third of the rows name a bank it looks up) against the same
// rows read forward-only and their 24 mapped columns inserted by one prepared
// INSERT into the same table, committed as often; best of two each.
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST (and MERKAN_TEST_FB_PORT)
// and MERKAN_TEST_FB_DIR (scripts/test.sh sets them).
#include "bench/support/BenchServer.h"
#include "bench/support/TableCopyBench.h"
#include "bench/support/UpgradeCopyBench.h"
#include "core/db/NkAdConnection.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderFinance.h"
#include "dblife/NkUpgradeOlderTransfer.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpYearSite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 20'000;
// the row writer's commit
constexpr int CommitEvery = 10'000;
constexpr int Banks = 7;

// The older product's movements, as its databases keep them.
const QString OldTable =
    u"CREATE TABLE CARIHR (BLCHKODU BIGINT NOT NULL PRIMARY KEY, BLCRKODU BIGINT, OZEL_KOD VARCHAR(30), "
    "EVRAKNO VARCHAR(30), TARIHI DATE, VADE DATE, MUH_DURUM VARCHAR(5), MUH_HESKODU VARCHAR(30), DVZKUL VARCHAR(5), "
    "DVZ_ALIS DOUBLE PRECISION, DVZ_SATIS DOUBLE PRECISION, KPBDVZ VARCHAR(5), DVZBRM VARCHAR(5), "
    "DVZ_HSISLE VARCHAR(5), ACIKLAMA VARCHAR(100), KASA_ADI VARCHAR(50), BANKA_ADI VARCHAR(50), "
    "SLIP_DETAY VARCHAR(50), KKARTI_DETAY VARCHAR(50), KPB_BTUT DOUBLE PRECISION, KPB_ATUT DOUBLE PRECISION, "
    "DVZ_BTUT DOUBLE PRECISION, DVZ_ATUT DOUBLE PRECISION, BLTRKODU BIGINT, TEMINAT_BLKODU BIGINT, "
    "KAYDEDEN VARCHAR(20), DUZENLEYEN VARCHAR(20), IS_TURU VARCHAR(20))"_s;

const QString OldRow =
    u"INSERT INTO CARIHR VALUES (:I, MOD(:I, 500) + 1, 'ÖZ-' || MOD(:I, 50), 'EVR-' || :I, "
    "DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01'), DATEADD(MOD(:I, 365) + 30 DAY TO DATE '2024-01-01'), "
    "MOD(:I, 2), '120.01.' || MOD(:I, 500), MOD(:I, 2), 31.4159 + MOD(:I, 7), 31.5 + MOD(:I, 7), '0', "
    "IIF(MOD(:I, 2) = 0, 'TL', 'USD'), '1', 'Cari hareket açıklaması ' || :I, 'MERKEZ KASA', "
    "IIF(MOD(:I, 3) = 0, 'BANKA ' || MOD(:I, %1), NULL), NULL, NULL, "
    "IIF(MOD(:I, 2) = 0, 125.75 + MOD(:I, 1000), 0), IIF(MOD(:I, 2) = 1, 99.5 + MOD(:I, 1000), 0), "
    "IIF(MOD(:I, 2) = 1, 3.25 + MOD(:I, 100), 0), 0, 0, 0, 'SYSDBA', 'SYSDBA', "
    "DECODE(MOD(:I, 3), 0, 'Nakit', 1, 'Çek', 'EFT'));"_s.arg(Banks);

// The target's banks, each with an account; a third of the movements name one.
QStringList banks()
{
    QStringList statements;
    for (int bank = 1; bank <= Banks; ++bank)
        statements << u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI) VALUES (%1, 'BANKA %2')"_s.arg(bank).arg(bank - 1)
                   << u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, TANIMI, HESAP_TURU) VALUES (%1, %1, 'Hesap %1', "
                      "'Vadesiz')"_s.arg(bank);
    return statements;
}

// The old and the target column of every value the routine takes from the
// old row as it stands (not its constants nor what it looks up).
QList<std::pair<QString, QString>> mappedColumns()
{
    QList<std::pair<QString, QString>> columns;
    for (const NkOlderTable &table : NkUpgradeOlderFinance::Mappings()) {
        if (table.target != u"CARIHR"_s)
            continue;
        for (const NkOlderColumn &column : table.columns)
            if (!column.old.isEmpty() && column.form != NkOlderForm::LookedUp
                && column.form != NkOlderForm::Constant)
                columns.append({column.old, column.target});
    }
    return columns;
}

double ours(TNkAdConnection &source, TNkAdConnection &target)
{
    return nkTimedUpgradeCopy(source, target, u"CARIHR"_s, Rows, [](NkUpgradeCopy &copy) {
        copy.kpbSimgesi = u"TL"_s;
        NkUpgradeOlderTransfer transfer(copy);
        NkUpgradeOlderFinance::CariHareketAktar(transfer);
    });
}

double reference(TNkAdConnection &source, TNkAdConnection &target)
{
    dbRun(target, {u"DELETE FROM CARIHR"_s});
    QStringList old, targetColumns, marks;
    for (const auto &[from, to] : mappedColumns()) {
        old << from;
        targetColumns << to;
        marks << u"?"_s;
    }
    QElapsedTimer timer;
    timer.start();
    QSqlQuery read = nkReadForward(source, u"SELECT %1 FROM CARIHR"_s.arg(old.join(u", "_s)));
    nkInsertCommittedEvery(read, target,
                           u"INSERT INTO CARIHR (%1) VALUES (%2)"_s.arg(targetColumns.join(u", "_s), marks.join(u", "_s)),
                           CommitEvery, [&](const QSqlQuery &row, QSqlQuery &insert) {
                               for (qsizetype i = 0; i < old.size(); ++i)
                                   insert.bindValue(int(i), row.value(int(i)));
                           });
    const double taken = nkSeconds(timer);
    nkExpectCopied(target, 0, Rows, u"CARIHR"_s);
    return taken;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ErpYearSite site;
    const int code = nkRunTableCopyBench(
        {u"bench_oldtransfer"_s, u"oldtransfer_ratio"_s, u"ours (the older products' CARIHR routine)"_s, Rows,
         [](TNkAdConnection &source, TNkAdConnection &) {
             dbRun(source, {OldTable});
             nkServerRows(source, OldRow, Rows);
         },
         ours, reference,
         [&site] {
             site.OpenYear({banks()});
             return TestDatabase::connectionTo(site.yearFile);
         }});
    site.CloseYear();
    return code;
}
