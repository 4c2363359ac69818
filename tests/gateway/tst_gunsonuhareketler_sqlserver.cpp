// The statements of the end-of-day movements on SQL Server, as its
// translation writes them.
#include "core/db/NkAdConnection.h"
#include "core/db/NkMemTable.h"
#include "gateway/TGunSonuRaporu1.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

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
        secim.GunBslTarihi = QDateTime(QDate(2024, 3, 5), QTime(8, 30));
        secim.GunBtsTarihi = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        secim.GunParaBirimi = u"TL"_s;
        secim.GunKaynakAlan = 1;
        rapor.FillDailyTransactions(connection, table, secim);
        const QString all = server.statements().join(u"\n"_s);
        QVERIFY2(!all.contains(u" FROM 1 FOR "_s), qPrintable(all));
        QVERIFY2(!all.contains(u"#00"_s) && !all.contains(u"!00"_s), qPrintable(all));
        QVERIFY2(all.contains(u"DATEADD(DAY,DATEDIFF(DAY,0,COALESCE(KH.KAYIT_TARIHI, KH.TARIHI)),0)<='5.Mar.2024'"_s),
                 qPrintable(all));
        QVERIFY2(all.contains(u"COALESCE(KH.KAYIT_TARIHI, KH.TARIHI) >='5.Mar.2024 8:30:0'"_s), qPrintable(all));
        QVERIFY2(all.contains(u"D.TARIHI >='5.Mar.2024 8:30:0'"_s), qPrintable(all));
        QCOMPARE(table.RecordCount(), TGunSonuRaporu1::HareketSatirlari().size() - 2); // no transfer rows
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGunSonuHareketlerSqlServer)
#include "tst_gunsonuhareketler_sqlserver.moc"
