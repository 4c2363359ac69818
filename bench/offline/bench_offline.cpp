// Sends 2,000 edited offers and 2,000 new delivery details logged at a branch
// to a centre whose two tables hold 50,000 rows each: ours (the logged-change
// sender, found by GUID, one commit per row) against the same final centre
// rows written on one connection through one prepared UPDATE or INSERT, a
// commit per row; best of two each. Server: ISC_USER/ISC_PASSWORD,
// MERKAN_TEST_FB_HOST and MERKAN_TEST_FB_DIR (scripts/test.sh sets them).
#include "bench/support/BenchServer.h"
#include "bench/support/TableCopyBench.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/NkOfflineGuncellemeLogu.h"
#include "tests/support/DbTestStatements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Measures logged changes travelling from a branch database to a centre against prepared
// statements that leave equivalent rows. main hands prepare, ours and reference to
// nkRunTableCopyBench. Both timed functions begin with reset, which renews the log and the rows to
// be sent, and end with check, which throws unless the centre holds the expected rows. Reset and
// check lie outside the measured time, so only the transfer itself is compared.
constexpr int CentreRows = 50'000;
// Must not exceed CentreRows, because each edited offer needs an offer with its GUID at the
// centre. The number also separates the two ranges of log keys in reset.
constexpr int Changed = 2'000;

// Run at both ends. Several INSERT statements here name no columns, so the order of the columns in
// a table must stay in step with their value lists.
const QStringList Tables{
    u"CREATE TABLE TEKLIF (BLKODU BIGINT NOT NULL PRIMARY KEY, BLCRKODU BIGINT, ACIKLAMA VARCHAR(100), "
    "TOPLAM DOUBLE PRECISION, TARIHI TIMESTAMP, OFFLINE_DURUM SMALLINT, OFFLINE_GUID VARCHAR(40))"_s,
    u"CREATE TABLE SIPARIS_TESLIM_DETAY (BLKODU BIGINT NOT NULL PRIMARY KEY, MODUL VARCHAR(20), BLMASKODU BIGINT, "
    "BLHRKODU BIGINT, BLSPKODU BIGINT, SIPHRBLKODU BIGINT, BLSTKODU BIGINT, MIKTARI DOUBLE PRECISION, AKTIF SMALLINT, "
    "OFFLINE_DURUM SMALLINT, OFFLINE_GUID VARCHAR(40))"_s,
    u"CREATE TABLE OFFLINE_UPDATE_LOG (BLKODU BIGINT NOT NULL PRIMARY KEY, BLMODULKODU BIGINT, MODUL VARCHAR(64), "
    "TARIHI TIMESTAMP, DURUMU VARCHAR(1))"_s,
    u"CREATE TABLE FATURA (BLKODU BIGINT NOT NULL PRIMARY KEY, OFFLINE_BLKODU BIGINT)"_s,
    u"CREATE TABLE FATURAHR (BLKODU BIGINT NOT NULL PRIMARY KEY, OFFLINE_GUID VARCHAR(40))"_s,
    u"CREATE TABLE IRSALIYE (BLKODU BIGINT NOT NULL PRIMARY KEY, OFFLINE_GUID VARCHAR(40))"_s,
    u"CREATE TABLE IRSALIYEHR (BLKODU BIGINT NOT NULL PRIMARY KEY, OFFLINE_GUID VARCHAR(40))"_s,
    u"CREATE TABLE SIPARIS (BLKODU BIGINT NOT NULL PRIMARY KEY, OFFLINE_GUID VARCHAR(40))"_s,
    u"CREATE TABLE SIPARISHR (BLKODU BIGINT NOT NULL PRIMARY KEY, OFFLINE_GUID VARCHAR(40))"_s,
    u"CREATE TABLE STOK (BLKODU BIGINT NOT NULL PRIMARY KEY, OFFLINEBLSTKODU BIGINT)"_s,
    u"CREATE INDEX TEKLIF_GUID ON TEKLIF (OFFLINE_GUID)"_s,
    u"CREATE INDEX STD_GUID ON SIPARIS_TESLIM_DETAY (OFFLINE_GUID)"_s,
    u"CREATE INDEX IRS_GUID ON IRSALIYE (OFFLINE_GUID)"_s,
    u"CREATE INDEX IRSHR_GUID ON IRSALIYEHR (OFFLINE_GUID)"_s,
    u"CREATE INDEX SIP_GUID ON SIPARIS (OFFLINE_GUID)"_s,
    u"CREATE INDEX SIPHR_GUID ON SIPARISHR (OFFLINE_GUID)"_s,
    u"CREATE GENERATOR SIPARIS_TESLIM_DETAY_GEN"_s,
};

// The documents a delivery detail points to, at both ends under their GUIDs.
const QStringList Documents{
    u"INSERT INTO IRSALIYE VALUES (1, 'G-IRS')"_s,  u"INSERT INTO IRSALIYEHR VALUES (1, 'G-IRSHR')"_s,
    u"INSERT INTO SIPARIS VALUES (1, 'G-SIP')"_s,   u"INSERT INTO SIPARISHR VALUES (1, 'G-SIPHR')"_s,
    u"INSERT INTO STOK VALUES (1, 77)"_s,
};

// Pads the number to twelve digits, so 42 gives a last group of 000000000042. This is the same
// form that LPAD builds on the server in prepare.
QString guid(int i)
{
    return u"00000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QChar(u'0'));
}

// Builds both ends in dependency order: base objects, tables, documents, then the bulk rows.
void prepare(TNkAdConnection &branch, TNkAdConnection &centre)
{
    // the generator draws and GEN_IDT of the program's databases
    for (TNkAdConnection *connection : {&branch, &centre})
        nkInstallFirebirdBaseObjects(*connection, u"UTF8"_s, u"UNICODE_CI_AI"_s);
    dbRun(branch, Tables);
    dbRun(centre, Tables);
    // The same documents go to both ends. Stock row 1 carries 77 in OFFLINEBLSTKODU, and check
    // expects that 77 at the centre in details whose branch rows hold 1.
    dbRun(branch, Documents);
    dbRun(centre, Documents);
    // the centre's tables; the first 2,000 offers are the branch's, sent earlier
    nkServerRows(centre,
                 u"INSERT INTO TEKLIF VALUES (:I, MOD(:I, 900), 'Teklif ' || :I, :I * 1.5, CURRENT_TIMESTAMP, 20, "
                 "'00000000-0000-4000-8000-' || LPAD(:I, 12, '0'));"_s,
                 CentreRows);
    // These rows are marked 'FATURA' and have GUIDs starting with C, which keeps them apart from
    // the transferred 'IRSALIYE' details. That is how reset can delete the latter and leave these
    // 50,000 alone.
    nkServerRows(centre,
                 u"INSERT INTO SIPARIS_TESLIM_DETAY VALUES (:I, 'FATURA', :I, :I, :I, :I, MOD(:I, 500), 1, 1, 20, "
                 "'C0000000-0000-4000-8000-' || LPAD(:I, 12, '0'));"_s,
                 CentreRows);
    // The rows above were given their keys 1 to 50,000 directly. With the generator at 50,000 the
    // next draw is 50,001; from 0 it would collide with the primary key.
    dbRun(centre, {u"SET GENERATOR SIPARIS_TESLIM_DETAY_GEN TO %1"_s.arg(CentreRows)});
    // the branch's edited offers and new delivery details
    nkServerRows(branch,
                 u"INSERT INTO TEKLIF VALUES (:I, 5, 'Degisti ' || :I, :I * 2.5, CURRENT_TIMESTAMP, 20, "
                 "'00000000-0000-4000-8000-' || LPAD(:I, 12, '0'));"_s,
                 Changed);
    // The quantity equals the row number, and OFFLINE_GUID is NULL because the centre does not
    // know these rows yet.
    nkServerRows(branch,
                 u"INSERT INTO SIPARIS_TESLIM_DETAY VALUES (:I, 'IRSALIYE', 1, 1, 1, 1, 1, :I, 1, NULL, NULL);"_s,
                 Changed);
}

// Before each round: the log rows, the details new again, the centre as it was.
void reset(TNkAdConnection &branch, TNkAdConnection &centre)
{
    // Offers log under keys 1 to 2,000 and details under their own key plus 2,000, so detail 1
    // becomes log row 2,001 and the primary key holds. Clearing OFFLINE_GUID makes the details
    // unsent again.
    dbRun(branch, {u"DELETE FROM OFFLINE_UPDATE_LOG"_s, u"UPDATE SIPARIS_TESLIM_DETAY SET OFFLINE_GUID=NULL"_s,
                   u"INSERT INTO OFFLINE_UPDATE_LOG SELECT BLKODU, BLKODU, 'TEKLIF', CURRENT_TIMESTAMP, 'U' FROM "
                   "TEKLIF"_s,
                   u"INSERT INTO OFFLINE_UPDATE_LOG SELECT BLKODU + %1, BLKODU, 'SIPARIS_TESLIM_DETAY', "
                   "CURRENT_TIMESTAMP, 'I' FROM SIPARIS_TESLIM_DETAY"_s.arg(Changed)});
    // Restores the texts and totals check depends on: offer 2 becomes 'Teklif 2' with 3.0 again.
    // TARIHI and the generator are left as they are, so keys drawn in later rounds go on rising.
    dbRun(centre, {u"DELETE FROM SIPARIS_TESLIM_DETAY WHERE MODUL='IRSALIYE'"_s,
                   u"UPDATE TEKLIF SET ACIKLAMA='Teklif ' || BLKODU, TOPLAM=BLKODU * 1.5 WHERE BLKODU <= %1"_s.arg(
                       Changed)});
}

// Offers are recognised by the text only the branch's versions have, details by their resolved
// keys. Both counts must be exactly 2,000; fewer or more throws.
void check(TNkAdConnection &centre)
{
    if (dbScalar(centre, u"SELECT COUNT(*) FROM TEKLIF WHERE ACIKLAMA STARTING WITH 'Degisti'"_s).toInt() != Changed ||
        dbScalar(centre, u"SELECT COUNT(*) FROM SIPARIS_TESLIM_DETAY WHERE MODUL='IRSALIYE' AND BLMASKODU=1 AND "
                         "BLSTKODU=77"_s)
                .toInt() != Changed)
        throw std::runtime_error("the centre's rows are not the expected ones");
}

// The general component is made before the timer starts, while constructing the sender counts as
// part of the transfer.
double ours(TNkAdConnection &branch, TNkAdConnection &centre)
{
    reset(branch, centre);
    TNkGenelCmp genel;
    QElapsedTimer timer;
    timer.start();
    NkOfflineGuncellemeLogu sender(genel, &branch, &centre);
    sender.GuncellemeLogGonder(u"TEKLIF"_s, {u"BLKODU"_s, u"OFFLINE_DURUM"_s, u"BLCRKODU"_s});
    sender.GuncellemeLogGonder(u"SIPARIS_TESLIM_DETAY"_s,
                               {u"BLKODU"_s, u"OFFLINE_DURUM"_s, u"BLMASKODU"_s, u"BLHRKODU"_s, u"SIPHRBLKODU"_s,
                                u"BLSPKODU"_s, u"BLSTKODU"_s});
    const double taken = nkSeconds(timer);
    check(centre);
    return taken;
}

// Reads the branch's rows directly and does not use the log. The keys of the documents, 1 and 77,
// stand in the INSERT itself, so this side spends no time on looking them up.
double reference(TNkAdConnection &branch, TNkAdConnection &centre)
{
    reset(branch, centre);
    QElapsedTimer timer;
    timer.start();
    {
        // a commit per row: the statement is prepared again in each transaction
        QSqlQuery offers = nkReadForward(branch, u"SELECT ACIKLAMA, TOPLAM, TARIHI, OFFLINE_GUID FROM TEKLIF"_s);
        // The 1 after the statement is the number of rows per commit, which matches the sender's
        // commit after each row.
        nkInsertCommittedEvery(offers, centre, u"UPDATE TEKLIF SET ACIKLAMA=?, TOPLAM=?, TARIHI=? WHERE OFFLINE_GUID=?"_s,
                               1, [](const QSqlQuery &row, QSqlQuery &update) {
                                   // The SELECT lists its columns in the order of the markers,
                                   // with the GUID last for the WHERE clause, so one index serves
                                   // both.
                                   for (int i = 0; i < 4; ++i)
                                       update.bindValue(i, row.value(i));
                               });
        QSqlQuery details = nkReadForward(branch, u"SELECT BLKODU, MIKTARI FROM SIPARIS_TESLIM_DETAY"_s);
        nkInsertCommittedEvery(details, centre,
                               u"INSERT INTO SIPARIS_TESLIM_DETAY VALUES (GEN_ID(SIPARIS_TESLIM_DETAY_GEN, 1), "
                               "'IRSALIYE', 1, 1, 1, 1, 77, ?, 1, NULL, ?)"_s,
                               1, [](const QSqlQuery &row, QSqlQuery &insert) {
                                   // Here the positions cross: column 1, the quantity, fills the
                                   // first marker, and column 0, the key, becomes the GUID in the
                                   // second. Branch row 7 gives quantity 7 and a GUID ending in 7.
                                   insert.bindValue(0, row.value(1));
                                   insert.bindValue(1, guid(row.value(0).toInt()));
                               });
    }
    const double taken = nkSeconds(timer);
    check(centre);
    return taken;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The row count covers both kinds of change, 2 * 2,000 = 4,000. The helper's result becomes
    // the exit code.
    return nkRunTableCopyBench({u"bench_offline"_s, u"offline_ratio"_s, u"ours (logged changes by GUID)"_s,
                                2 * Changed, prepare, ours, reference});
}
