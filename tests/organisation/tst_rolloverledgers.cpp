// The general ledger, business ledger, human resources and attached
// documents of the rollover on the private Firebird server, without the ERP
// program: ABC at the default options, DEF at the other choices and with an
// ERP database that cannot be reached.
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/RolloverCases.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Seeds the source year of two companies, rolls each into 2025 with its own options, then reads
// the new databases back and compares surviving keys, reset counters and opening lines. One test
// method holds the whole path, because the later steps live on what the earlier ones left. ABC and
// DEF are rolled one after the other and then checked by one loop, where a flag picks the
// expectation wherever the options decide. The last run takes ABC's freshly made 2025 as its
// source, so it needs the first run to have succeeded.
QList<NkDevirModulu> ledgerSteps()
{
    // Drops the first entry of the module table and keeps the others in their order. The run into
    // 2026 picks its module by position from the full table, so a new entry at the front of the
    // table shifts both places.
    return nkDevirModulleri().mid(1);
}

} // namespace

class TestRolloverLedgers : public QObject
{
    Q_OBJECT

    QString keys(RolloverSite &site, const QString &path, const QString &table)
    {
        // The table text is pasted into the statement as it stands, so a caller may add a
        // condition to the name, as the HAREKET check does with its WHERE. Keys come back in
        // ascending order joined by commas, and a table without rows gives an empty string.
        return rolloverColumn(site, path, u"SELECT BLKODU FROM %1 ORDER BY 1"_s.arg(table)).join(u',');
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    // Qt Test calls this after the test function even when a check failed, so the module set,
    // which is shared state, goes back to its default in either case.
    void cleanup() { nkInstalledModules() = {}; }

    void ledgersAndDocuments()
    {
        RolloverSite site(NkInstalledModules{false, true, true, true});
        for (const NkDevirSirketi &company : std::as_const(site.companies)) {
            site.run(site.database(company.KODU, 2024, u"GM"_s), generalLedger());
            site.run(site.database(company.KODU, 2024, u"IK"_s), humanResources());
            // Three documents, each tied to another record by its link text; the first link
            // carries the company code, PO_SIPARIS1ABC_5 for ABC. Only document 1 is expected in
            // the new year, for both companies.
            site.run(site.database(company.KODU, 2024, u"D2"_s),
                     {u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (1,'PO_SIPARIS1%1_5')"_s.arg(company.KODU),
                      u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (2,'GM_BYN_1')"_s,
                      u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (3,'IM_BYN_1')"_s});
        }
        // The two companies differ here so that both shapes of opening entry appear. ABC's 80
        // comes back inside a single line, 150.01 + 80.00 = 230.01, while DEF's 150 comes back as
        // a VAT line of its own after the lines per account.
        site.run(site.database(u"ABC"_s, 2024, u"IM"_s), businessLedger(u"2"_s, 80));
        site.run(site.database(u"DEF"_s, 2024, u"IM"_s), businessLedger(u"1"_s, 150));

        {
            NkSirketDevir devir(site.environment(), site.options(), ledgerSteps());
            const NkDevirRaporu report = devir.Calistir({site.companies.at(0)});
            QVERIFY2(report.Basarili(), qPrintable(report.Hata));
            // without the ERP program the lookups are not asked: nothing to report
            QVERIFY2(report.Uyarilar.isEmpty(), qPrintable(report.Uyarilar.join(u'\n')));
        }
        NkDevirSecenekleri other = site.options();
        // These switches decide whether the definition tables reach the new year. They are set
        // against the defaults ABC ran with, so each table tied to them is seen once filled and
        // once empty.
        other.GMHESPL = other.GMACIK = other.GMKDV = other.GMYANS = other.GMSTOK = false;
        other.IDHESPL = true;
        other.IDACIK = other.IDKDV = false;
        {
            // A local copy, so that marking the ERP program as installed affects this run alone.
            NkDevirOrtami environment = site.environment();
            // the ERP program is installed but its new year cannot be reached
            environment.moduller.OnMuhasebeYuklu = true;
            NkSirketDevir devir(environment, other, ledgerSteps());
            const NkDevirRaporu report = devir.Calistir({site.companies.at(1)});
            // An ERP database that cannot be reached must not fail the rollover. It shows as two
            // warnings instead: the failed connection, and the count of documents kept unchecked,
            // which is 1 because only document 1 needs that lookup.
            QVERIFY2(report.Basarili(), qPrintable(report.Hata));
            const QString warnings = report.Uyarilar.join(u'\n');
            QVERIFY2(warnings.contains(u"DOSYA_2: ERP veritabanına bağlanılamadı"_s), qPrintable(warnings));
            QVERIFY2(warnings.contains(u"DOSYA_2: bağlı kaydı denetlenemeyen 1 belge korundu."_s), qPrintable(warnings));
        }

        for (const QString &company : {u"ABC"_s, u"DEF"_s}) {
            const bool defaults = company == u"ABC"_s;
            const QString gm = site.database(company, 2025, u"GM"_s);
            // The keys moved over are the same for both companies, whatever the options; only the
            // definition tables further down depend on them.
            QCOMPARE(keys(site, gm, u"YEVMIYE"_s), u"2"_s);
            QCOMPARE(keys(site, gm, u"YEVMIYEHR"_s), u"12"_s);
            QCOMPARE(keys(site, gm, u"MMERKEZI_HR"_s), u"22"_s);
            QCOMPARE(keys(site, gm, u"STOKHR"_s), u"2"_s);
            QCOMPARE(keys(site, gm, u"ZRAPORU_ISLM"_s), u"2"_s);
            QCOMPARE(keys(site, gm, u"ZRAPORU_ISLMDT"_s), u"12"_s);
            for (const QString &table : {u"RAPORLAR"_s, u"BEYANNAMELER"_s, u"TEMP_YEVMIYE"_s})
                QCOMPARE(keys(site, gm, table), QString());
            for (const QString &table : {u"HESAP_PLANI"_s, u"ACIKLAMA"_s, u"KDV_TANIM"_s, u"STOK"_s, u"YANSITMA"_s,
                                         u"YANSITMA_DT"_s})
                QCOMPARE(keys(site, gm, table), defaults ? u"1"_s : QString());
            QCOMPARE(rolloverColumn(site, gm, u"SELECT CAST(KUMULATIF_TOPLAM AS INTEGER) || ' ' || CAST(KUMULATIF_KDV AS "
                                      "INTEGER) FROM ZRAPORU"_s),
                     QStringList{u"0 0"_s});
            // All conditions sit in one count, so the 1 says both that the settings row was
            // carried over and that each listed field was reset in it.
            QCOMPARE(rolloverColumn(site, gm, u"SELECT COUNT(*) FROM AYAR WHERE FIS_KESINLIK_TARIHI IS NULL AND YVDF_SON_TARIH "
                                      "IS NULL AND YVDF_SON_MADDE=0 AND YVDF_SON_BORC=0 AND YVDF_SON_ALACAK=0 AND "
                                      "DFKEBIR_SON_TARIH IS NULL AND YRDDF_SON_TARIH IS NULL"_s),
                     QStringList{u"1"_s});
            // DISTINCT folds equal values into one row, so a single 0 means that no generator
            // found under these names kept its old value.
            QCOMPARE(rolloverColumn(site, gm, u"SELECT DISTINCT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME IN ('FIS_TIPINO_0_GEN',"
                                      "'FIS_TIPINO_9_GEN','TEMP_YEVMIYE_GEN','YEVMIYE_DEFTERI_ID_GEN','RAPORLAR_GEN')"_s),
                     QStringList{u"0"_s});

            const QString im = site.database(company, 2025, u"IM"_s);
            // The last fields before the text are quantity, amount, VAT and total. DEF's first
            // line reads 3.00 pieces, 30.00 without VAT, total 30.00.
            const QStringList lines =
                defaults ? QStringList{u";;;0;0.00;150.01;80.00;230.01;2024 yılından mal ve KDV devri;2025"_s}
                         : QStringList{u"153;Ticari Mallar;15;2;3.00;30.00;0.00;30.00;2024 yılından devir;2025"_s,
                                       // an account missing from the chart
                                       u";;;0;0.00;25.00;0.00;25.00;2024 yılından devir;2025"_s,
                                       u";;;0;0.00;0.00;150.00;150.00;2024 yılından KDV devri;2025"_s};
            QCOMPARE(rolloverColumn(site, im, openingLines), lines);
            QCOMPARE(keys(site, im, u"HAREKET WHERE BLKODU>=1000"_s), u"1002"_s);
            for (const QString &table : {u"DS_ENVANTER"_s, u"HESAP_OZETI"_s, u"BEYANNAMELER"_s, u"TEMP_HAREKET"_s})
                QCOMPARE(keys(site, im, table), QString());
            // The expectation is the reverse of the two below it: DEF switched IDHESPL on but
            // IDACIK and IDKDV off.
            QCOMPARE(keys(site, im, u"HESAP_PLANI"_s), defaults ? QString() : u"1"_s);
            QCOMPARE(keys(site, im, u"ACIKLAMA"_s), defaults ? u"1"_s : QString());
            QCOMPARE(keys(site, im, u"KDV_TANIM"_s), defaults ? u"1"_s : QString());
            QCOMPARE(rolloverColumn(site, im, u"SELECT COUNT(*) FROM AYAR WHERE ID_SON_TARIH IS NULL AND ID_SIRANO=0 AND "
                                      "IDGL_SIRANO=0 AND IDGL_GELIR=0 AND IDGL_MAL=0 AND IDGL_KDV=0 AND IDGD_SIRANO=0 "
                                      "AND IDGD_GIDER=0 AND IDGD_MAL=0 AND IDGD_KDV=0 AND DEVREDEN_KDV=0"_s),
                     QStringList{u"1"_s});

            const QString ik = site.database(company, 2025, u"IK"_s);
            // entries of the last two months and visits of the last month stay
            QCOMPARE(keys(site, ik, u"GIRISCIKIS"_s), u"2"_s);
            QCOMPARE(keys(site, ik, u"ZIYARETCI"_s), u"2"_s);
            QCOMPARE(keys(site, ik, u"PERSONEL_AVANS"_s), u"2"_s);
            for (const QString &table : {u"YSAYAR"_s, u"KIDEM"_s, u"IHBAR"_s, u"PERSONEL_IKRAMIYEHARCIRAH"_s,
                                         u"PUANTAJ"_s, u"PUANTAJ_CETVELI"_s, u"PUANTAJ_KESINTI"_s, u"PUANTAJ_YARDIM"_s,
                                         u"ICMAL"_s, u"OGI"_s, u"BORDRO_EVRAK_TAKIP"_s, u"AGI"_s, u"OFFLINE"_s,
                                         u"PERSONEL_DEVREDEN_SPM"_s, u"YEMEKHANEGIRIS"_s, u"PERSONEL_AYLIK_YETKI"_s})
                QCOMPARE(keys(site, ik, table), QString());
            // The employee's row stays and its two carried-over amounts go to zero. The casts drop
            // the decimals, so the text does not depend on the column's scale.
            QCOMPARE(rolloverColumn(site, ik, u"SELECT CAST(DEVR_GV_MATRAHI AS INTEGER) || ' ' || CAST(DEVR_GV_TUTARI AS "
                                      "INTEGER) FROM PERSONEL"_s),
                     QStringList{u"0 0"_s});

            // a lookup without the ERP program or with its database unreachable keeps its document
            QCOMPARE(keys(site, site.database(company, 2025, u"D2"_s), u"DOSYA"_s), u"1"_s);
        }

        // ABC's business ledger once more into 2026: per account only, no VAT line
        site.run(site.database(u"ABC"_s, 2025, u"IM"_s),
                 {u"UPDATE AYAR SET ENVANTER_TIPI='1', DEVREDEN_KDV=0"_s,
                  u"INSERT INTO DS_ENVANTER (BLKODU,SIRA_NO,HESAP_KODU,MIKTARI,FIYATI,TUTARI) VALUES (1,'1','999',2,5,10)"_s});
        NkDevirSirketi abc = site.companies.at(0);
        // The copy names 2025 as the source year, which exists because the first run made it; the
        // site's own list is left as it was.
        abc.KAYNAK_YIL = 2025;
        NkSirketDevir devir(site.environment(), site.options(2026), {nkDevirModulleri().at(2)});
        const NkDevirRaporu report = devir.Calistir({abc});
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        // Quantity 2 at price 5 gives the amount 10.00, and with DEVREDEN_KDV at 0 no VAT line
        // follows. Account 999 shows no code or name, as ABC's chart of accounts was left empty in
        // 2025.
        QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, 2026, u"IM"_s), openingLines),
                 QStringList{u";;;0;2.00;10.00;0.00;10.00;2025 yılından devir;2026"_s});
    }
};

MERKAN_TEST_MAIN(TestRolloverLedgers)
#include "tst_rolloverledgers.moc"
