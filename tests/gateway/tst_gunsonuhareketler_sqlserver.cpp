// The statements of the end-of-day report on SQL Server, as its translation
// writes them.
#include "core/db/NkAdConnection.h"
#include "core/db/NkMemTable.h"
#include "core/genel/NkGenelCmp.h"
#include "gateway/TGunSonuRaporu1.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

// Collects the SQL text the report sends to a recording server and searches it for the SQL Server
// forms. Each test first registers the rows the server answers with, then names the driver and
// database on the connection, prepares the memory tables and calls the report. The first test runs
// the daily movements alone, the second a whole ExecuteReport with its work tables. The recorded
// statements are joined into one text, which a failing check prints, and the filled tables are
// checked last.
class TestGunSonuHareketlerSqlServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statements()
    {
        RecordingSqlServer server;
        server.answer(u"FROM AYAR"_s, {{u"TL"_s}}, {u"PARA_SIMGESI"_s});
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Params().SetValue(u"Database"_s, u"PELMAR_ABC_2024"_s);
        TGunSonuRaporu1 rapor;
        TNkMemTable table;
        TGunSonuRaporu1::HareketTablosuHazirla(table);
        NkGunSonuHareketSecimi secim;
        // The start carries a time and the end is midnight, so the two bounds take different
        // forms: the start is compared as a moment, the end as a whole day.
        secim.GunBslTarihi = QDateTime(QDate(2024, 3, 5), QTime(8, 30));
        secim.GunBtsTarihi = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        secim.GunParaBirimi = u"TL"_s;
        secim.GunKaynakAlan = 1;
        // the user's branches and the request's, codes holding the prefix
        secim.YetkiliSubeSarti = u" AND SUBE.SUBE_KODU IN ('SUBE.A')"_s;
        secim.GunSubeKodu = u" AND SUBE.SUBE_KODU<>'SUBE.B'"_s;
        rapor.FillDailyTransactions(connection, table, secim);
        const QString all = server.statements().join(u"\n"_s);
        // SUBSTRING(x FROM 1 FOR n) is Firebird's form; SQL Server takes the arguments separated
        // by commas.
        QVERIFY2(!all.contains(u" FROM 1 FOR "_s), qPrintable(all));
        QVERIFY2(!all.contains(u"#00"_s) && !all.contains(u"!00"_s), qPrintable(all));
        // DATEDIFF counts whole days from day 0 and DATEADD adds them back, which drops the time.
        // A movement at 23:59 on 5 March becomes 5 March 0:00 and still passes <='5.Mar.2024'.
        QVERIFY2(all.contains(u"DATEADD(DAY,DATEDIFF(DAY,0,COALESCE(KH.KAYIT_TARIHI, KH.TARIHI)),0)<='5.Mar.2024'"_s),
                 qPrintable(all));
        // The lower bound keeps its time, so the column is compared untruncated and a movement at
        // 8:29 that day stays out.
        QVERIFY2(all.contains(u"COALESCE(KH.KAYIT_TARIHI, KH.TARIHI) >='5.Mar.2024 8:30:0'"_s), qPrintable(all));
        QVERIFY2(all.contains(u"D.TARIHI >='5.Mar.2024 8:30:0'"_s), qPrintable(all));
        // The alias changes to FATURA on the columns while the codes 'SUBE.A' and 'SUBE.B' stay
        // whole. The CASE has no ELSE: a row outside the user's branches gives NULL, which is not
        // equal to 1, and drops out.
        QVERIFY2(all.contains(u"\r\n AND FATURA.SUBE_KODU IN ('SUBE.A')\r\n AND CASE WHEN 1=1 AND FATURA.SUBE_KODU IN "
                              u"('SUBE.A') THEN CASE WHEN 1=1 AND FATURA.SUBE_KODU<>'SUBE.B' THEN 1 END END=1\r\n"_s),
                 qPrintable(all));
        QCOMPARE(table.RecordCount(), TGunSonuRaporu1::HareketSatirlari().size() - 2); // no transfer rows
    }

    // A whole run: the markers rendered, the work tables with the run's
    // suffix and their rows deleted, the balance rows present.
    void wholeRun()
    {
        RecordingSqlServer server;
        server.answer(u"FROM AYAR"_s, {{u"TL"_s, 2, 2}}, {u"PARA_SIMGESI"_s, u"PARA_HASSASIYETI"_s,
                                                         u"DOVIZ_HASSASIYET"_s});
        // sums always give one row
        server.answer(u"SELECT SUM("_s, {{QVariant(), QVariant()}});
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Params().SetValue(u"Database"_s, u"PELMAR_ABC_2024"_s);
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        TGunSonuRaporu1 rapor;
        TNkMemTable bakiye;
        TNkMemTable hareket;
        TGunSonuRaporu1::BakiyeTablosuHazirla(bakiye);
        TGunSonuRaporu1::HareketTablosuHazirla(hareket);
        const QDateTime gun(QDate(2024, 3, 5), QTime(0, 0));
        rapor.ExecuteReport(connection, genel, bakiye, hareket, gun, gun, gun, gun, 0, {}, {}, u"TL"_s, {}, {}, true,
                            true, true, true, true, false, false, true, true, 7, 0, 0, 0, false);
        const QStringList statements = server.statements();
        const QString all = statements.join(u"\n"_s);
        QVERIFY2(!all.contains(u"#00"_s) && !all.contains(u"!00"_s), qPrintable(all));
        // Both are Firebird syntax that SQL Server does not parse; the LIKE 'CH%' checked below is
        // a prefix test it accepts.
        QVERIFY2(!all.contains(u"STARTING WITH"_s) && !all.contains(u"SELECT FIRST"_s), qPrintable(all));
        // SQL Server cannot group by a column's alias or position, so the whole expression has to
        // be repeated after GROUP BY.
        QVERIFY2(all.contains(u"GROUP BY D1.CS_DURUMU_YENI,CAST(CASE WHEN"_s), qPrintable(all));
        QVERIFY2(all.contains(u"GROUP BY CAST(BANKA_ADI AS VARCHAR(100))"_s), qPrintable(all));
        QVERIFY2(all.contains(u"BAG_NO LIKE 'CH%'"_s), qPrintable(all));
        QVERIFY2(!all.contains(u"\r\n\r\n"_s), qPrintable(all)); // no empty condition lines
        // the work tables are the engine's temporary tables with the run's suffix
        for (const QString &tablo : {u"##CARI_BAKIYE_9"_s, u"##STOK_ENVANTER_9"_s}) {
            // Counts the statements that begin with the given verb and mention the work table
            // anywhere.
            const auto uses = [&](const QString &start) {
                return std::count_if(statements.begin(), statements.end(), [&](const QString &s) {
                    return s.startsWith(start) && s.contains(tablo);
                });
            };
            QCOMPARE(uses(u"SELECT"_s), 1);
            // A ## table is visible to other sessions too, so its rows are deleted by the run that
            // used them, once for each table.
            QCOMPARE(uses(u"DELETE FROM "_s), 1);
        }
        QStringList kodlar;
        for (bakiye.First(); !bakiye.Eof(); bakiye.Next())
            kodlar << bakiye.FieldByName(u"KODU"_s).AsString();
        // The order is checked as well as the presence: 291 comes just before the closing rows 300
        // to 340.
        QCOMPARE(kodlar, (u"10,11,20,30,40,50,60,70,80,90,100,110,120,130,140,291,300,310,320,330,340"_s.split(u',')));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGunSonuHareketlerSqlServer)
#include "tst_gunsonuhareketler_sqlserver.moc"
