// The ERP carry-forward of one year: 3,000 current accounts with 60,000
// movements, 1,500 stock cards with 60,000 movements in two branches, 20 cash
// boxes and 40 bank accounts with theirs, and credit-card periods; about a
// twelfth of each lies after the last date. Ours: the rollover of the company
// (current accounts, stock with cumulative amounts, cash, bank and the replay
// of the statement file), timed from the first reading to the end of the
// replay. The reference, on a copy of the same year: the same openings as
// set-based INSERT ... SELECT ... GROUP BY and DELETE statements run on the
// server. Both copies' openings must be equal.
// Ratio: the reference's time divided by ours (higher is better).
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST/MERKAN_TEST_FB_PORT and
// MERKAN_TEST_FB_DIR (scripts/test.sh sets them); without them the run is
// skipped.
#include "bench/support/BenchServer.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkErpDevir.h"
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/RolloverSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Runs a company's carry-forward over a generated year, lets plain SQL do the same on a copy of
// the database file, and prints how the times compare. main fills the year, copies the file before
// the rollover starts, takes the rollover's time from its progress callback and then sends
// referenceStatements to the copy. openingsOf reads both results as lists of text, and only equal
// lists lead to a ratio. The functions for the openings merely build SQL text; main has it
// executed.
constexpr int Accounts = 3000;
// Gives 20 movements per account. As 3,000 is divisible by 3, all movements of one account fall on
// the same side: account 1 gets n = 3000, 6000 and so on, which are credits, and account 2 only
// debits.
constexpr int AccountMovements = 60000;
constexpr int Cards = 1500;
// Gives 40 movements per card, 20 in each branch, because the branch changes with every 1,500
// movements. 1,500 is divisible by 4 and by 10, so a card has either entries or exits, and its
// movements are either all returns or none.
constexpr int StockMovements = 60000;
constexpr int Boxes = 20;
// 200 movements per box. 20 and 3 share no divisor, so every box gets both receipts and payments,
// and its opening is a real difference.
constexpr int CashMovements = 4000;
constexpr int BankAccounts = 40;
// 200 movements per account. 40 is even, so accounts with odd numbers get only debits and those
// with even numbers only credits.
constexpr int BankMovements = 8000;
// Bank and card both follow from MOD(n, 10), which makes ten pairs with 200 movements each.
constexpr int CardMovements = 2000;
// Movement keys lie above what the generators give the openings.
constexpr int MovementKey = 1000000;

QTextStream out(stdout);

// The quotes belong to the text, so it goes into a statement as a literal. Firebird reads a date
// with dots as day, month, year.
const QString lastDate = u"'31.12.2024'"_s;
// The day after lastDate. It is a typed literal because DATEADD and DATEDIFF need a date there and
// not plain text.
const QString opening = u"DATE '2025-01-01'"_s;

// The year, made by the server: dates run from 1.1.2024 over 396 days.
const QString Year = uR"(EXECUTE BLOCK AS
DECLARE n INTEGER = 1;
DECLARE d DATE;
DECLARE q DOUBLE PRECISION;
BEGIN
  WHILE (n <= %1) DO BEGIN
    INSERT INTO CARI (BLKODU, CARIKODU, SUBE_KODU) VALUES (:n, 'C' || :n, IIF(MOD(:n, 2) = 0, 'MERKEZ', 'SUBE2'));
    n = n + 1;
  END
  n = 1;
  WHILE (n <= %2) DO BEGIN
    d = DATEADD(MOD(:n * 7, 396) DAY TO DATE '2024-01-01');
    INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, VADESI, KPB_BTUT, KPB_ATUT, DOVIZ_KULLAN, DOVIZ_HES_ISLE, KPBDVZ,
      SILINDI) VALUES (%9 + :n, MOD(:n, %1) + 1, :d, CAST(:d AS VARCHAR(10)),
      IIF(MOD(:n, 3) = 0, NULL, MOD(:n, 97) + 1.25), IIF(MOD(:n, 3) = 0, MOD(:n, 89) + 0.5, NULL), 0, 0, 1, 0);
    n = n + 1;
  END
  n = 1;
  WHILE (n <= %3) DO BEGIN
    INSERT INTO STOK (BLKODU, STOKKODU) VALUES (:n, 'S' || :n);
    n = n + 1;
  END
  n = 1;
  WHILE (n <= %4) DO BEGIN
    d = DATEADD(MOD(:n * 11, 396) DAY TO DATE '2024-01-01');
    q = MOD(:n, 13) + 1;
    INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, SUBE_KODU, TUTAR_TURU, MIKTARI, KPB_GMIK, KPB_CMIK, KPB_GTUT, KPB_CTUT,
      DOVIZ_KULLAN, DOVIZ_HES_ISLE, KPBDVZ, IADE, MALIYETE_EKLE, SILINDI)
    VALUES (%9 + :n, MOD(:n, %3) + 1, :d, IIF(MOD(:n / %3, 2) = 0, 'MERKEZ', 'SUBE2'), IIF(MOD(:n, 4) = 0, 0, 1), :q,
      IIF(MOD(:n, 4) = 0, NULL, :q), IIF(MOD(:n, 4) = 0, :q, NULL), IIF(MOD(:n, 4) = 0, NULL, :q * 2.5),
      IIF(MOD(:n, 4) = 0, :q * 3.75, NULL), 0, 0, 1, IIF(MOD(:n, 10) = 0, 1, 0), 1, 0);
    n = n + 1;
  END
  n = 1;
  WHILE (n <= %5) DO BEGIN
    INSERT INTO KASA (BLKODU, KASA_ADI) VALUES (:n, 'KASA ' || :n);
    n = n + 1;
  END
  n = 1;
  WHILE (n <= %6) DO BEGIN
    INSERT INTO KASAHR (BLKODU, TARIHI, KASA_ADI, KPB_GLTUT, KPB_GDTUT, KPBDVZ, DOVIZ_KULLAN, SILINDI)
    VALUES (%9 + :n, DATEADD(MOD(:n * 5, 396) DAY TO DATE '2024-01-01'), 'KASA ' || (MOD(:n, %5) + 1),
      IIF(MOD(:n, 3) = 0, NULL, MOD(:n, 50) + 10), IIF(MOD(:n, 3) = 0, MOD(:n, 40) + 5, NULL), 1, 0, 0);
    n = n + 1;
  END
  INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI) VALUES (1, 'BANKA 1');
  INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI) VALUES (2, 'BANKA 2');
  n = 1;
  WHILE (n <= %7) DO BEGIN
    INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_TURU, SUBE_KODU) VALUES (:n, MOD(:n, 2) + 1, 'TL', 'MERKEZ');
    n = n + 1;
  END
  n = 1;
  WHILE (n <= %8) DO BEGIN
    d = DATEADD(MOD(:n * 3, 396) DAY TO DATE '2024-01-01');
    INSERT INTO BANKAHR (BLKODU, BLHSKODU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, SILINDI)
    VALUES (%9 + :n, MOD(:n, %7) + 1, :d, :d, IIF(MOD(:n, 2) = 0, MOD(:n, 70) + 20, NULL),
      IIF(MOD(:n, 2) = 0, NULL, MOD(:n, 60) + 15), 0);
    n = n + 1;
  END
  n = 1;
  WHILE (n <= %10) DO BEGIN
    d = DATEADD(MOD(:n * 13, 396) DAY TO DATE '2024-01-01');
    INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, DONEM_KODU, SILINDI)
    VALUES (%9 + :n, MOD(:n, 2) + 1, MOD(:n, 10) + 1, :d, IIF(MOD(:n, 4) = 0, NULL, MOD(:n, 30) + 5),
      IIF(MOD(:n, 4) = 0, MOD(:n, 25) + 3, NULL),
      EXTRACT(YEAR FROM :d) || LPAD(CAST(EXTRACT(MONTH FROM :d) AS VARCHAR(2)), 2, '0'), 0);
    n = n + 1;
  END
END)"_s;

// Each arg call fills the lowest-numbered marker left, in all its places, so the calls must follow
// the numbering: the ninth gives %9, the key offset, and the tenth %10. Accounts, for instance,
// becomes both a loop bound and the modulus that spreads the movements.
QString sourceYear()
{
    return Year.arg(Accounts)
        .arg(AccountMovements)
        .arg(Cards)
        .arg(StockMovements)
        .arg(Boxes)
        .arg(CashMovements)
        .arg(BankAccounts)
        .arg(BankMovements)
        .arg(MovementKey)
        .arg(CardMovements);
}

// One side of the current accounts' openings: the weighted date to TARIHI.
QString accountOpenings(const QString &amount, bool debit)
{
    // GUN sums amount times days from the opening date, negative for earlier days. 100 ten days
    // before and 300 two days before give -1600 / 400 = -4, so the opening is dated 28 December
    // 2024. TUTAR > 0 drops accounts without an amount on this side and keeps the divisor from
    // being zero. The credit pass also meets the debit openings just written, but their KPB_ATUT
    // is NULL and adds nothing to the sum.
    return u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,DOVIZ_KULLAN,DOVIZ_ALIS,DOVIZ_SATIS,KPBDVZ,DOVIZ_BIRIMI,"
           "DOVIZ_HES_ISLE,KPB_BTUT,KPB_ATUT,SILINDI,KAYDEDEN,ISLEM_TURU,CEK_ODENDI,GM_ENTEGRASYON,MUH_DURUM,KP_DEVIR,"
           "SUBE_KODU) SELECT GEN_ID(CARIHR_GEN,1),G.BLCRKODU,DATEADD(CAST(ROUND(G.GUN/G.TUTAR) AS INTEGER) DAY TO %1),"
           "'2025-01-01',0,0,0,1,'',0,%2,%3,0,'SYSDBA',1,0,0,0,1,NULLIF(C.SUBE_KODU,'') FROM (SELECT BLCRKODU,"
           "SUM(SAYIYUVARLA(%4,2,0)) TUTAR,SUM(%4*DATEDIFF(DAY FROM %1 TO TARIHI)) GUN FROM CARIHR WHERE "
           "COALESCE(SILINDI,0)=0 AND TARIHI<=%5%6%7 GROUP BY BLCRKODU) G JOIN CARI C ON C.BLKODU=G.BLCRKODU WHERE "
           "G.TUTAR>0"_s.arg(opening, debit ? u"G.TUTAR"_s : u"NULL"_s, debit ? u"NULL"_s : u"G.TUTAR"_s, amount,
                             lastDate, NkErpDevir::TaksitKosulu(), NkErpDevir::ServisKosulu());
}

// One side of the stock openings per card, branch and kind (costing or not).
QString stockOpenings(bool entry)
{
    // The letter picks the entry or the exit columns, KPB_GMIK and KPB_GTUT or KPB_CMIK and
    // KPB_CTUT.
    const QString side = entry ? u"G"_s : u"C"_s;
    // The price is the average of the group: 3 pieces for 7.50 and 5 for 12.50 give 20 / 8 = 2.50.
    // The condition on G.Q keeps zero out of that division and also drops groups whose sum is
    // NULL. M is 1 only for movements that are no returns and have MALIYETE_EKLE set, so a card
    // can get two openings per branch.
    return u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TUTAR_TURU,TARIHI,MIKTARI,KPB_FIYATI,KPB_TUTARI,DOVIZ_KULLAN,KPBDVZ,"
           "DOVIZ_BIRIMI,DOVIZ_HES_ISLE,MIKTAR_2,KPB_%1MIK,KPB_%1TUT,DEVIR,IADE,SILINDI,KAYDEDEN,MALIYETE_EKLE,BIRIM_2,"
           "SUBE_KODU) SELECT GEN_ID(STOKHR_GEN,1),G.BLSTKODU,%2,%3,G.Q,G.A/G.Q,G.A,0,1,'',0,G.Q,G.Q,G.A,1,0,0,'SYSDBA',"
           "G.M,'',NULLIF(G.SUBE,'') FROM (SELECT BLSTKODU,COALESCE(SUBE_KODU,'') SUBE,CASE WHEN COALESCE(IADE,0)=0 AND "
           "COALESCE(MALIYETE_EKLE,0)=1 THEN 1 ELSE 0 END M,SUM(SAYIYUVARLA(KPB_%1MIK,2,0)) Q,"
           "SUM(SAYIYUVARLA(KPB_%1TUT,2,0)) A FROM STOKHR WHERE COALESCE(SILINDI,0)=0 AND BLDEPOTRS_KODU IS NULL AND "
           "TARIHI<=%4%5 GROUP BY 1,2,3) G WHERE G.Q<>0"_s.arg(side, entry ? u"1"_s : u"0"_s, opening, lastDate,
                                                                 NkErpDevir::ServisKosulu2());
}

// A movement counts only if both its date and its due date lie within the year. The DELETE that
// follows in referenceStatements has the same two conditions, so a movement due later is neither
// summed nor removed. Debit and credit give separate rows and are not netted.
QString bankOpenings(const QString &amount, bool debit)
{
    return u"INSERT INTO BANKAHR (BLKODU,EVRAK_NO,TARIHI,VADESI,ISLEM_TURU,SILINDI,KAYDEDEN,TUTAR_BORC,TUTAR_ALACAK,"
           "BLHSKODU,SUBE_KODU) SELECT GEN_ID(BANKAHR_GEN,1),'Devir',%1,%1,1,0,'SYSDBA',%2,%3,G.BLHSKODU,H.SUBE_KODU FROM "
           "(SELECT BLHSKODU,SUM(SAYIYUVARLA(%4,2,0)) TUTAR FROM BANKAHR WHERE SILINDI=0 AND VADESI<=%5 AND TARIHI<=%5 "
           "GROUP BY BLHSKODU) G JOIN BANKA_HESAP H ON H.BLKODU=G.BLHSKODU WHERE G.TUTAR>0"_s
        .arg(opening, debit ? u"G.TUTAR"_s : u"NULL"_s, debit ? u"NULL"_s : u"G.TUTAR"_s, amount, lastDate);
}

// Sums per bank and card the periods before 202501 and writes the result under period 202412. The
// matching DELETE spares these new rows because they are dated 1 January 2025, after lastDate.
QString cardOpenings(const QString &amount, bool debit)
{
    return u"INSERT INTO KREDI_KARTI (BLKODU,BLBNKODU,BLKKKODU,TARIHI,ACIKLAMA,TUTAR_TURU,TUTARI,TUTAR_BORC,TUTAR_ALACAK,"
           "SILINDI,DONEM_KODU,DEVIR,BAG_NO) SELECT GEN_ID(KREDI_KARTI_GEN,1),G.BLBNKODU,G.BLKKKODU,%1,'Devir',%2,G.T,%3,%4,"
           "0,'202412',1,'DEVIR' FROM (SELECT BLBNKODU,BLKKKODU,SUM(%5) T FROM KREDI_KARTI WHERE SILINDI=0 AND "
           "DONEM_KODU<202501 AND TARIHI<=%6 GROUP BY BLBNKODU,BLKKKODU) G WHERE G.T>0"_s
        .arg(opening, debit ? u"1"_s : u"0"_s, debit ? u"G.T"_s : u"NULL"_s, debit ? u"NULL"_s : u"G.T"_s, amount, lastDate);
}

// The same carry-forward as statements on the server: openings first (they
// read the old movements), then the old movements go.
QStringList referenceStatements()
{
    // Most openings survive the DELETE of their table because they are dated after lastDate. Those
    // of the current accounts carry a weighted date within the old year, so there KP_DEVIR
    // protects them. IS DISTINCT FROM treats NULL as different from '1', so movements without a
    // mark are deleted, which a plain <> would not do. Cash is netted per box: 500 in and 320 out
    // leave one row with 180 in KPB_GLTUT, and equal sums leave none.
    return {
        accountOpenings(u"KPB_BTUT"_s, true),
        accountOpenings(u"KPB_ATUT"_s, false),
        u"DELETE FROM CARIHR WHERE BLKODU>0 AND SILINDI<>'3' AND TARIHI<=%1 AND KP_DEVIR IS DISTINCT FROM '1'%2%3"_s.arg(
            lastDate, NkErpDevir::TaksitKosulu(), NkErpDevir::ServisKosulu()),
        u"DELETE FROM TAKSITHR WHERE (SELECT COUNT(*) FROM CARIHR WHERE BLKODU=TAKSITHR.BLCRHRKODU)=0"_s,
        stockOpenings(true),
        stockOpenings(false),
        u"DELETE FROM STOKHR WHERE TARIHI<=%1%2"_s.arg(lastDate, NkErpDevir::ServisKosulu2()),
        u"INSERT INTO KASAHR (BLKODU,TARIHI,EVRAK_NO,DOVIZ_KULLAN,DOVIZ_BIRIMI,KPBDVZ,KASA_ADI,KPB_GLTUT,KPB_GDTUT,"
        "KAYDEDEN,SILINDI,GM_ENTEGRASYON) SELECT GEN_ID(KASAHR_GEN,1),%1,'Devir',0,'',1,G.KASA_ADI,IIF(G.I>G.E,G.I-G.E,"
        "NULL),IIF(G.E>G.I,G.E-G.I,NULL),'SYSDBA',0,0 FROM (SELECT KASA_ADI,SUM(SAYIYUVARLA(KPB_GLTUT,2,0)) I,"
        "SUM(SAYIYUVARLA(KPB_GDTUT,2,0)) E FROM KASAHR WHERE BLKODU>0 AND KPBDVZ=1 AND SILINDI=0 AND TARIHI<=%2 GROUP BY "
        "KASA_ADI) G WHERE G.I<>G.E"_s.arg(opening, lastDate),
        u"DELETE FROM KASAHR WHERE TARIHI<=%1"_s.arg(lastDate),
        bankOpenings(u"TUTAR_BORC"_s, true),
        bankOpenings(u"TUTAR_ALACAK"_s, false),
        u"DELETE FROM BANKAHR WHERE VADESI<=%1 AND TARIHI<=%1"_s.arg(lastDate),
        cardOpenings(u"TUTAR_BORC"_s, true),
        cardOpenings(u"TUTAR_ALACAK"_s, false),
        u"DELETE FROM KREDI_KARTI WHERE DONEM_KODU<202501 AND TARIHI<=%1"_s.arg(lastDate),
    };
}

// What both copies must hold: the openings per key and the rows of each table.
const QStringList Openings{
    u"SELECT BLCRKODU || ':' || CAST(SUM(COALESCE(KPB_BTUT,0)) AS NUMERIC(18,2)) || ':' || "
    "CAST(SUM(COALESCE(KPB_ATUT,0)) AS NUMERIC(18,2)) || ':' || COUNT(*) FROM CARIHR WHERE KP_DEVIR='1' "
    "GROUP BY BLCRKODU ORDER BY BLCRKODU"_s,
    u"SELECT BLSTKODU || ':' || COALESCE(SUBE_KODU,'') || ':' || TUTAR_TURU || ':' || MALIYETE_EKLE || ':' || "
    "CAST(MIKTARI AS NUMERIC(18,2)) || ':' || CAST(KPB_TUTARI AS NUMERIC(18,2)) FROM STOKHR WHERE DEVIR=1 ORDER BY 1"_s,
    u"SELECT KASA_ADI || ':' || CAST(COALESCE(KPB_GLTUT,0)-COALESCE(KPB_GDTUT,0) AS NUMERIC(18,2)) FROM KASAHR "
    "WHERE EVRAK_NO='Devir' ORDER BY 1"_s,
    u"SELECT BLHSKODU || ':' || CAST(COALESCE(TUTAR_BORC,0) AS NUMERIC(18,2)) || ':' || "
    "CAST(COALESCE(TUTAR_ALACAK,0) AS NUMERIC(18,2)) FROM BANKAHR WHERE EVRAK_NO='Devir' ORDER BY 1"_s,
    u"SELECT BLBNKODU || ':' || BLKKKODU || ':' || TUTAR_TURU || ':' || CAST(TUTARI AS NUMERIC(18,2)) FROM "
    "KREDI_KARTI WHERE DEVIR=1 ORDER BY 1"_s,
    u"SELECT (SELECT COUNT(*) FROM CARIHR) || ':' || (SELECT COUNT(*) FROM STOKHR) || ':' || (SELECT COUNT(*) FROM "
    "KASAHR) || ':' || (SELECT COUNT(*) FROM BANKAHR) || ':' || (SELECT COUNT(*) FROM KREDI_KARTI) FROM RDB$DATABASE"_s,
};

// Appends the results of all queries in Openings to one flat list. Their ORDER BY makes the lists
// of two databases comparable row by row, and the casts to two decimals keep tiny differences
// between floating-point sums from counting.
QStringList openingsOf(RolloverSite &site, const QString &path)
{
    TNkAdConnection connection;
    TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &connection, true, path);
    // Runs on every way out, also when a query throws. It is declared after the connection and
    // therefore runs before the connection is destroyed. Only reads took place, so the rollback
    // loses nothing.
    const auto close = qScopeGuard([&connection] {
        connection.RollbackAfterFailure();
        connection.Close();
    });
    QStringList rows;
    for (const QString &sql : Openings)
        rows += dbColumn(connection, sql);
    return rows;
}

} // namespace

// Returns 2 when the server is not ready. A failed copy, rollover or comparison ends in qFatal, so
// no ratio appears for sides that differ.
int main(int argc, char **argv)
{
    // QApplication reads the variable while it is constructed, so it has to be set before. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!nkBenchServerReady(u"bench_rollover skipped: "_s))
        return 2;

    RolloverSite site(NkInstalledModules{true, false, false, false});
    const QString source = site.database(u"ABC"_s, 2024, u"OM"_s);
    // The old settings go first, so the row inserted here is the only one. Its precisions of 2 are
    // the counterpart of the 2 that the reference statements pass to SAYIYUVARLA.
    site.run(source, {u"DELETE FROM AYAR"_s,
                      u"INSERT INTO AYAR (BLKODU,DOVIZ_KULLAN,PARA_SIMGESI,MIKTAR_HASSASIYETI,PARA_HASSASIYETI,"
                      "DOVIZ_HASSASIYET,CRBKY_ODEMEGUNU) VALUES (1,0,'TL',2,2,2,0)"_s,
                      sourceYear()});
    // the reference's copy of the year, taken while no connection holds it
    const QString reference = source + u".reference"_s;
    // QFile::copy does not overwrite and would fail on a copy left by an aborted run.
    QFile::remove(reference);
    if (!QFile::copy(source, reference))
        qFatal("cannot copy the year for the reference");
    // The database server opens the copy in its own process and needs the same rights on it as on
    // the source.
    QFile::setPermissions(reference, QFile::permissions(source));

    // The reference statements are fixed text and do not react to options. Another value here can
    // change the rollover's openings and make the comparison at the end fail.
    NkDevirSecenekleri options = site.options();
    options.STHRK = 1;
    options.CARIVALOR = 0;
    options.SIPARIS.clear();
    NkDevirOrtami ortam = site.environment();
    // phases by the gauge: the first reading, the replay and its last line
    QElapsedTimer timer;
    // Each entry holds a gauge text and the time of its first report, in nanoseconds since the
    // timer's start.
    QList<std::pair<QString, qint64>> phases;
    // -1 means not seen yet. Each is set once and keeps its first value.
    qint64 readingStart = -1, replayEnd = -1;
    // Compared with the gauge text letter by letter, like the text for the first reading below. If
    // the rollover words either differently, the check after the run stops the bench.
    const QString replay = u"Devir bilgileri yazılıyor."_s;
    // The callback holds references to the locals above, so they must outlive the rollover. It is
    // set before devir is made from ortam.
    ortam.Gosterge = [&](const QString &text, int position, int maximum) {
        const qint64 now = timer.nsecsElapsed();
        // Repeated reports under one text keep only the first time. A text that returns after
        // another one opens a new phase: A, A, B, A gives three entries.
        if (phases.isEmpty() || phases.last().first != text)
            phases.append({text, now});
        if (readingStart < 0 && text == u"Cari bakiyeleri okunuyor.")
            readingStart = now;
        // The replay ends when the position first reaches the maximum. Without maximum > 0 a
        // report of 0 out of 0 would already pass as the end.
        if (readingStart >= 0 && replayEnd < 0 && text == replay && maximum > 0 && position == maximum)
            replayEnd = now;
    };
    // Has to start before Calistir, because the callback asks this timer for the elapsed time.
    timer.start();
    NkSirketDevir devir(ortam, options);
    const NkDevirRaporu report = devir.Calistir({site.companies.first()});
    // Taken before the timer is restarted for the reference; it closes the last phase in the list
    // printed below.
    const qint64 runEnd = timer.nsecsElapsed();
    if (!report.Basarili())
        qFatal("the rollover failed: %s", qPrintable(report.Hata));
    // Either value still at -1 would make the difference below meaningless.
    if (readingStart < 0 || replayEnd < 0)
        qFatal("the rollover's gauge showed no carry-forward");
    // Work before the first reading and after the replay is left out. A start at 1.5e9 and an end
    // at 4.0e9 nanoseconds give 2.5 seconds.
    const double ourSeconds = double(replayEnd - readingStart) / 1e9;

    timer.restart();
    // The call is timed as a whole, with whatever it needs besides the statements themselves.
    site.run(reference, referenceStatements());
    const double referenceSeconds = nkSeconds(timer);

    // The rollover's result is read from the 2025 database, the reference's from the copy of 2024,
    // where the old movements were replaced in place.
    const QStringList ours = openingsOf(site, site.database(u"ABC"_s, 2025, u"OM"_s));
    // Compares length, order and text. The last element holds the row counts of the five tables,
    // so a surplus or missing movement shows up even when the openings agree.
    if (ours != openingsOf(site, reference))
        qFatal("the reference's openings differ from the rollover's");
    QFile::remove(reference);

    // opening_rows is the length of the compared list, so it includes the one line with the table
    // counts.
    out << "accounts=" << Accounts << " account_movements=" << AccountMovements << " cards=" << Cards
        << " stock_movements=" << StockMovements << " boxes=" << Boxes << " bank_accounts=" << BankAccounts
        << " opening_rows=" << ours.size() << '\n';
    for (qsizetype i = 0; i < phases.size(); ++i) {
        // A phase lasts until the next one begins, and the last until the end of the run. Starts
        // at 1 s and 3 s with a run end at 7 s give 2 s and 4 s.
        const qint64 end = i + 1 < phases.size() ? phases[i + 1].second : runEnd;
        out << "phase \"" << phases[i].first << "\" s=" << double(end - phases[i].second) / 1e9 << '\n';
    }
    out << "ours_s=" << ourSeconds << " reference_s=" << referenceSeconds << '\n';
    // A reference of 6 s against 4 s for the rollover gives 1.5. The final Qt::endl also flushes
    // the stream.
    out << "rollover_ratio=" << referenceSeconds / ourSeconds << Qt::endl;
    return 0;
}
