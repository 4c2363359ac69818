// get_gunsonuraporu1 on a working year with 20,000 movements of one day over
// every source the report reads (cash, accounts with instalments, banks and
// POS, cards, cheques, invoices, dispatch notes, orders, stock): one request
// at a time over loopback while the service runs on this thread's loop and
// its worker. Reference in the same run: the statements of the same report,
// taken from the SQL trace of one direct run, back to back on one open
// connection, each result read to the end as text.
// Ratio: the reference's time divided by ours (higher is better).
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST and MERKAN_TEST_FB_DIR;
// without them the run is skipped. The databases are made and dropped here.
#include "bench/support/BenchMedian.h"
#include "bench/support/BenchServer.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkMemTable.h"
#include "core/db/NkNextRow.h"
#include "gateway/TGunSonuRaporu1.h"
#include "tests/gateway/DataServiceErpYear.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QUuid>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rounds = 3;
constexpr int PerSource = 2000; // ten sources

QTextStream out(stdout);

QStringList companyRows(const QString &folder)
{
    return {
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) "
        "VALUES (1, 'ABC', 'Abc', 1, 1, '%1')"_s.arg(folder),
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s,
    };
}

// One loop per source; T is the moment of row I within 5 March 2024.
QStringList yearRows()
{
    const QString loop = u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE T TIMESTAMP; BEGIN WHILE (I <= %1) DO "
                         "BEGIN T = CAST('2024-03-05 00:00' AS TIMESTAMP) + I / 100000.0; %2 I = I + 1; END END"_s;
    const auto each = [&](const QString &body) { return loop.arg(PerSource).arg(body); };
    return {
        u"DELETE FROM AYAR"_s,
        u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI, PARA_HASSASIYETI, DOVIZ_HASSASIYET) VALUES (1, 'TL', 2, 2)"_s,
        u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF) VALUES (1, 'K1', 'MERKEZ', 1)"_s,
        u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF) VALUES (2, 'K2', 'MERKEZ', 1)"_s,
        u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI, SUBE_KODU) VALUES (1, 'Banka A', 'MERKEZ')"_s,
        u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_TURU, TANIMI, CEK_KREDI_HESABI) VALUES (1, 1, 'TL', 'Vadesiz', '0')"_s,
        u"INSERT INTO BANKA_KK_DETAY (BLKODU, BLMASKODU, HESAP_TURU) VALUES (1, 1, 'TL')"_s,
        each(u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (:I, 'C' || :I, 'Cari ' || :I, "
             "'MERKEZ'); INSERT INTO STOK (BLKODU, STOKKODU) VALUES (:I, 'S' || :I);"_s),
        each(u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, BLCRKODU, ACIKLAMA, DOVIZ_KULLAN, "
             "SILINDI) VALUES (:I, 'K' || (MOD(:I, 2) + 1), :T, MOD(:I, 2) * 10, (1 - MOD(:I, 2)) * 7, :I, 'kasa', 0, "
             "0);"_s),
        each(u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, ACIKLAMA, DOVIZ_KULLAN, "
             "DOVIZ_HES_ISLE, SILINDI, SUBE_KODU) VALUES (:I, :I, CASE MOD(:I, 4) WHEN 0 THEN 2 WHEN 1 THEN 12 WHEN 2 "
             "THEN 13 ELSE 101 END, :T, MOD(:I, 2) * 5, (1 - MOD(:I, 2)) * 6, 'cari', 0, 0, 0, 'MERKEZ'); INSERT INTO "
             "TAKSITHR (BLKODU, BLCRHRKODU, TUTARI, ODEDI, IPTAL) VALUES (:I, :I, 3, 0, 0);"_s),
        each(u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, "
             "ISLEM_TUTARI, PROVIZYON_TUTARI, ACIKLAMA, SILINDI) VALUES (:I, 1, CASE MOD(:I, 4) WHEN 0 THEN 2 WHEN 1 "
             "THEN 3 WHEN 2 THEN 4 ELSE 7 END, :T, :T, MOD(:I, 2) * 20, (1 - MOD(:I, 2)) * 9, 20, 0.5, 'banka', 0);"_s),
        each(u"INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, ACIKLAMA, TUTAR_BORC, TUTAR_ALACAK, "
             "SILINDI) VALUES (:I, 1, 1, :T, 'kart', MOD(:I, 2) * 4, (1 - MOD(:I, 2)) * 8, 0);"_s),
        each(u"INSERT INTO CEK_SENET (BLKODU, KPBDVZ, KPB_TUTARI, KALAN_TUTAR, TEMINAT_MI, EVRAK_BANKA) VALUES (:I, "
             "'1', 30, 30, '0', 'Banka A'); INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, "
             "TICARI_UNVANI, ISLEM_TIPI, SUBE_KODU) VALUES (:I, :I, :T, CASE MOD(:I, 6) WHEN 0 THEN 11 WHEN 1 THEN 12 "
             "WHEN 2 THEN 21 WHEN 3 THEN 22 WHEN 4 THEN 31 ELSE 41 END, 'Cari', 'giriş', 'MERKEZ');"_s),
        each(u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, "
             "DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE) VALUES (:I, MOD(:I, 7) + 1, :T, 'Cari', 'fatura', 50, 0, 0, "
             "0, 1);"_s),
        each(u"INSERT INTO IRSALIYE (BLKODU, IRSALIYE_DURUMU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, "
             "DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE) VALUES (:I, MOD(:I, 2) + 1, :T, 'Cari', 'irsaliye', 40, 0, 0, "
             "0, 1);"_s),
        each(u"INSERT INTO SIPARIS (BLKODU, SIPARIS_TURU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, "
             "DOVIZ_KULLAN, SILINDI) VALUES (:I, MOD(:I, 4) + 1, :T, 'Cari', 'sipariş', 60, 0, 0);"_s),
        each(u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_GTUT, KPB_CMIK, DOVIZ_KULLAN, SILINDI, "
             "SUBE_KODU) VALUES (:I, MOD(:I, 100) + 1, :T, MOD(:I, 2) * 3, MOD(:I, 2) * 30, 1 - MOD(:I, 2), 0, 0, "
             "'MERKEZ');"_s),
    };
}

const QString Keys = u"&GunBslTarihi=05.03.2024&GunBtsTarihi=05.03.2024&GnlBtsTarihi=05.03.2024"
                     "&GnlPosBtsTarihi=05.03.2024"_s;

// The statements of one direct run of the same report, from the SQL trace.
QStringList tracedStatements(DataServiceFixture &f, TNkAdConnection &year)
{
    f.program.writeFile(u"sqldebug.txt"_s, "ALLSQL=1\n");
    TNkMemTable bakiye;
    TNkMemTable hareket;
    TGunSonuRaporu1::BakiyeTablosuHazirla(bakiye);
    TGunSonuRaporu1::HareketTablosuHazirla(hareket);
    TGunSonuRaporu1 rapor;
    const QDateTime gun(QDate(2024, 3, 5), QTime(0, 0));
    rapor.ExecuteReport(year, f.genel, bakiye, hareket, gun, gun, gun, gun, 0, {}, {}, u"TL"_s, {}, {}, true, true,
                        true, true, true, false, false, true, true, 0, -1, 0, 0, true);
    QFile::remove(f.program.filePath(u"sqldebug.txt"_s));
    const QString trace = QString::fromUtf8(f.program.readFile(u"sqlquery.txt"_s));
    QStringList statements;
    for (const QString &entry :
         trace.split(QRegularExpression(u"^[^\\n]* : -{107}\\n"_s, QRegularExpression::MultilineOption)))
        if (!entry.trimmed().isEmpty())
            statements << entry.trimmed();
    return statements;
}

// The statements back to back on one connection, every value read as text;
// seconds.
double reference(TNkAdConnection &year, const QStringList &statements)
{
    QSqlQuery query(year.Database());
    query.setForwardOnly(true);
    QElapsedTimer timer;
    timer.start();
    QString text;
    for (const QString &sql : statements) {
        if (!query.exec(sql))
            qFatal("%s\n%s", qPrintable(query.lastError().text()), qPrintable(sql));
        const int columns = query.record().count();
        while (columns > 0 && nkNextRow(query)) // a procedure call returns nothing to read
            for (int i = 0; i < columns; ++i)
                text = query.value(i).toString();
        query.finish();
    }
    return nkSeconds(timer);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!nkBenchServerReady(u"skipped: "_s))
        return 0;

    DataServiceFixture f;
    const QString folder = TestDatabase::folder() + u"/beod_"_s + QUuid::createUuid().toString(QUuid::Id128);
    auto year = dataServiceErpYear(f, folder, companyRows(folder), yearRows());
    const QStringList statements = tracedStatements(f, *year);
    if (statements.size() < 20)
        qFatal("the trace held %d statements", int(statements.size()));

    std::vector<double> ours, theirs;
    for (int round = 0; round < Rounds; ++round) {
        const QString request =
            u"command=get_gunsonuraporu1&tPwd=%1&sirketKodu=ABC&calismaYili=2024"_s.arg(f.adminLogin()) + Keys;
        QElapsedTimer timer;
        timer.start();
        const QString reply = f.ask(request);
        ours.push_back(nkSeconds(timer));
        if (reply.count(u"<row>"_s) < PerSource * 5)
            qFatal("the report did not hold its rows: %s", qPrintable(reply.left(500)));
        theirs.push_back(reference(*year, statements));
        out << u"round %1: ours %2 s, reference %3 s"_s.arg(round + 1)
                   .arg(ours.back(), 0, 'f', 3)
                   .arg(theirs.back(), 0, 'f', 3)
            << Qt::endl;
    }
    year.reset();
    f.service.reset(); // lets the year database go before its folder
    QDir(folder).removeRecursively();
    out << u"endofday_ratio=%1"_s.arg(nkBenchMedian(theirs) / nkBenchMedian(ours), 0, 'f', 3) << Qt::endl;
    return 0;
}
