// The whole rollover of a company with every module installed, at the
// default options: 2024 -> 2025 and on into 2026. Balances and stock
// quantities stay what they were, open documents stay as they were.
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/RolloverCases.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One current account and one stock card with movements before and after
// the last date.
QStringList accountsAndStock()
{
    return {u"DELETE FROM AYAR"_s,
            u"INSERT INTO AYAR (BLKODU,DOVIZ_KULLAN,PARA_SIMGESI,MIKTAR_HASSASIYETI,PARA_HASSASIYETI,DOVIZ_HASSASIYET,"
            "CRBKY_ODEMEGUNU) VALUES (1,0,'TL',2,2,2,0)"_s,
            u"INSERT INTO CARI (BLKODU,CARIKODU,SUBE_KODU) VALUES (1,'C1','MERKEZ')"_s,
            u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,KPB_BTUT,KPB_ATUT,DOVIZ_KULLAN,KPBDVZ,SILINDI) VALUES "
            "(100001,1,'1.3.2024','1.3.2024',1000,NULL,0,1,0)"_s,
            u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,KPB_BTUT,KPB_ATUT,DOVIZ_KULLAN,KPBDVZ,SILINDI) VALUES "
            "(100002,1,'1.6.2024','1.6.2024',NULL,400,0,1,0)"_s,
            u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,KPB_BTUT,KPB_ATUT,DOVIZ_KULLAN,KPBDVZ,SILINDI) VALUES "
            "(100003,1,'5.1.2025','5.1.2025',50,NULL,0,1,0)"_s,
            u"INSERT INTO STOK (BLKODU,STOKKODU) VALUES (1,'S1')"_s,
            u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,TUTAR_TURU,MIKTARI,KPB_GMIK,KPB_GTUT,DOVIZ_KULLAN,"
            "DOVIZ_HES_ISLE,KPBDVZ,IADE,MALIYETE_EKLE,SILINDI) VALUES (100001,1,'1.2.2024','MERKEZ',1,10,10,100,0,0,1,0,"
            "1,0)"_s,
            u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,TUTAR_TURU,MIKTARI,KPB_CMIK,KPB_CTUT,DOVIZ_KULLAN,"
            "DOVIZ_HES_ISLE,KPBDVZ,IADE,MALIYETE_EKLE,SILINDI) VALUES (100002,1,'1.4.2024','MERKEZ',0,4,4,40,0,0,1,0,1,"
            "0)"_s,
            u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,TUTAR_TURU,MIKTARI,KPB_GMIK,KPB_GTUT,DOVIZ_KULLAN,"
            "DOVIZ_HES_ISLE,KPBDVZ,IADE,MALIYETE_EKLE,SILINDI) VALUES (100003,1,'3.1.2025','MERKEZ',1,2,2,20,0,0,1,0,1,"
            "0)"_s};
}

const QString accountBalances = u"SELECT BLCRKODU || '=' || CAST(SUM(COALESCE(KPB_BTUT,0)-COALESCE(KPB_ATUT,0)) AS "
                                "NUMERIC(18,2)) FROM CARIHR WHERE COALESCE(SILINDI,0)=0 GROUP BY BLCRKODU ORDER BY 1"_s;
const QString stockQuantities = u"SELECT BLSTKODU || '=' || CAST(SUM(COALESCE(KPB_GMIK,0)-COALESCE(KPB_CMIK,0)) AS "
                                "NUMERIC(18,2)) FROM STOKHR WHERE COALESCE(SILINDI,0)=0 GROUP BY BLSTKODU ORDER BY 1"_s;

} // namespace

class TestRolloverWhole : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }

    void everyModuleTwoYears()
    {
        RolloverSite site(NkInstalledModules{true, true, true, true});
        NkDevirSirketi abc = site.companies.at(0);
        site.run(site.database(u"ABC"_s, 2024, u"OM"_s), accountsAndStock() + sourceDocuments() + lookedUpRows());
        site.run(site.database(u"ABC"_s, 2024, u"GM"_s), generalLedger());
        site.run(site.database(u"ABC"_s, 2024, u"IM"_s), businessLedger(u"2"_s, 80));
        site.run(site.database(u"ABC"_s, 2024, u"IK"_s), humanResources());
        QStringList attached;
        for (const auto &[key, link, kept] : documents())
            attached << u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (%1,'%2')"_s.arg(key).arg(link);
        site.run(site.database(u"ABC"_s, 2024, u"D2"_s), attached);

        for (const int year : {2025, 2026}) {
            const QString source = site.database(u"ABC"_s, year - 1, u"OM"_s);
            const QStringList balances = rolloverColumn(site, source, accountBalances);
            const QStringList quantities = rolloverColumn(site, source, stockQuantities);
            QVERIFY(!balances.isEmpty() && !quantities.isEmpty());
            abc.KAYNAK_YIL = year - 1;
            NkSirketDevir devir(site.environment(), site.options(year));
            const NkDevirRaporu report = devir.Calistir({abc});
            QVERIFY2(report.Basarili(), qPrintable(report.Hata));
            const QString target = site.database(u"ABC"_s, year, u"OM"_s);
            QCOMPARE(rolloverColumn(site, target, accountBalances), balances);
            QCOMPARE(rolloverColumn(site, target, stockQuantities), quantities);
            if (year == 2025) {
                compareDocuments(site, u"ABC"_s, true);
                QStringList keptDocuments;
                for (const auto &[key, link, kept] : documents())
                    if (kept)
                        keptDocuments << QString::number(key);
                QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, 2025, u"D2"_s),
                                        u"SELECT BLKODU FROM DOSYA ORDER BY 1"_s),
                         keptDocuments);
            }
            // each ledger is left with the year's later entries and its opening lines
            QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, year, u"GM"_s), u"SELECT BLKODU FROM YEVMIYE"_s),
                     year == 2025 ? QStringList{u"2"_s} : QStringList());
            QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, year, u"IM"_s),
                                    u"SELECT COUNT(*) FROM HAREKET WHERE BLKODU<1000"_s),
                     QStringList{u"1"_s});
            QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, year, u"IK"_s),
                                    u"SELECT COUNT(*) FROM PERSONEL_AYLIK_YETKI"_s),
                     QStringList{u"0"_s});
        }
        QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, 2024, u"OM"_s), accountBalances),
                 rolloverColumn(site, site.database(u"ABC"_s, 2026, u"OM"_s), accountBalances));
    }
};

MERKAN_TEST_MAIN(TestRolloverWhole)
#include "tst_rolloverwhole.moc"
