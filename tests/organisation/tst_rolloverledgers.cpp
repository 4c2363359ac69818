// The general ledger, business ledger, human resources and attached
// documents of the rollover on the private Firebird server, without the ERP
// program: ABC at the default options, DEF at the other choices and with an
// ERP database that cannot be reached.
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/ScriptApplier.h"
#include "dblife/ServerObjects.h"
#include "dblife/StructureHolders.h"
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/RolloverSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString before = u"'1.6.2024'"_s;
const QString after = u"'5.1.2025'"_s;

// The ledger databases at the version of the module scripts, as a working year's are.
void bringToVersion(const QString &file, const QString &part, TNkGenelCmp &genel, const QString &programFolder)
{
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    nkInstallServerObjects(*connection, dbtFirebird, u"WIN1254"_s, u"PXW_TURK_CI_AI"_s);
    const auto schemas = nkModuleSchemas();
    const auto schema = std::find_if(schemas.begin(), schemas.end(),
                                     [&part](const NkModuleSchema &s) { return s.creationPart == part; });
    const QString log = programFolder + part + u".Log"_s;
    NkScriptApplier applier(genel, *connection, {{dbtFirebird, u"PXW_TURK_CI_AI"_s, false, {}}, NkUpdateMode::Normal, log});
    if (!schema->genericHolder.isEmpty())
        applier.ScriptUygula(nkModuleHolder(schema->genericHolder), true);
    applier.ScriptUygula(nkModuleHolder(schema->firebirdHolder), false);
    if (applier.failures() > 0)
        throw std::runtime_error("structure update failed, see " + log.toStdString());
    connection->Close();
}

QStringList generalLedger()
{
    return {u"DELETE FROM AYAR"_s,
            u"INSERT INTO AYAR (BLKODU,FIS_KESINLIK_TARIHI,YVDF_SON_TARIH,YVDF_SON_MADDE,YVDF_SON_BORC,YVDF_SON_ALACAK,"
            "DFKEBIR_SON_TARIH,YRDDF_SON_TARIH) VALUES (1,'31.12.2024','31.12.2024',40,1000,1000,'31.12.2024',"
            "'31.12.2024')"_s,
            u"INSERT INTO YEVMIYE (BLKODU,TARIHI) VALUES (1,%1)"_s.arg(before),
            u"INSERT INTO YEVMIYE (BLKODU,TARIHI) VALUES (2,%1)"_s.arg(after),
            u"INSERT INTO YEVMIYEHR (BLKODU,BLMASKODU) VALUES (11,1)"_s,
            u"INSERT INTO YEVMIYEHR (BLKODU,BLMASKODU) VALUES (12,2)"_s,
            u"INSERT INTO MMERKEZI_HR (BLKODU,BLYHKODU) VALUES (21,11)"_s,
            u"INSERT INTO MMERKEZI_HR (BLKODU,BLYHKODU) VALUES (22,12)"_s,
            u"INSERT INTO STOKHR (BLKODU,TARIHI) VALUES (1,%1)"_s.arg(before),
            u"INSERT INTO STOKHR (BLKODU,TARIHI) VALUES (2,%1)"_s.arg(after),
            u"INSERT INTO ZRAPORU_ISLM (BLKODU,BELGE_TARIHI) VALUES (1,%1)"_s.arg(before),
            u"INSERT INTO ZRAPORU_ISLM (BLKODU,BELGE_TARIHI) VALUES (2,%1)"_s.arg(after),
            u"INSERT INTO ZRAPORU_ISLMDT (BLKODU,BLMASKODU) VALUES (11,1)"_s,
            u"INSERT INTO ZRAPORU_ISLMDT (BLKODU,BLMASKODU) VALUES (12,2)"_s,
            u"INSERT INTO ZRAPORU (BLKODU,KUMULATIF_TOPLAM,KUMULATIF_KDV) VALUES (1,500,90)"_s,
            u"INSERT INTO RAPORLAR (BLKODU) VALUES (1)"_s,
            u"INSERT INTO BEYANNAMELER (BLKODU) VALUES (1)"_s,
            u"INSERT INTO TEMP_YEVMIYE (BLKODU) VALUES (1)"_s,
            u"INSERT INTO HESAP_PLANI (BLKODU) VALUES (1)"_s,
            u"INSERT INTO ACIKLAMA (BLKODU) VALUES (1)"_s,
            u"INSERT INTO KDV_TANIM (BLKODU) VALUES (1)"_s,
            u"INSERT INTO STOK (BLKODU) VALUES (1)"_s,
            u"INSERT INTO YANSITMA (BLKODU) VALUES (1)"_s,
            u"INSERT INTO YANSITMA_DT (BLKODU) VALUES (1)"_s,
            u"UPDATE GEN_IDT SET GEN_VALUE=7 WHERE GEN_NAME IN ('FIS_TIPINO_0_GEN','FIS_TIPINO_9_GEN',"
            "'TEMP_YEVMIYE_GEN','YEVMIYE_DEFTERI_ID_GEN','RAPORLAR_GEN')"_s};
}

// Inventory type, carried VAT; the inventory rows; the chart's one account.
QStringList businessLedger(const QString &type, int vat)
{
    return {u"DELETE FROM AYAR"_s,
            u"INSERT INTO AYAR (BLKODU,ENVANTER_TIPI,DEVREDEN_KDV,PARA_HASSASIYETI,ID_SON_TARIH,ID_SIRANO,IDGL_SIRANO,"
            "IDGL_GELIR,IDGL_MAL,IDGL_KDV,IDGD_SIRANO,IDGD_GIDER,IDGD_MAL,IDGD_KDV) VALUES (1,'%1',%2,2,'31.12.2024',9,"
            "9,9,9,9,9,9,9,9)"_s.arg(type)
                .arg(vat),
            u"INSERT INTO DS_ENVANTER (BLKODU,SIRA_NO,HESAP_KODU,MIKTARI,FIYATI,TUTARI) VALUES (1,'1','153',3,10,100.004)"_s,
            u"INSERT INTO DS_ENVANTER (BLKODU,SIRA_NO,HESAP_KODU,MIKTARI,FIYATI,TUTARI) VALUES (2,'2','999',0,25,50.006)"_s,
            u"INSERT INTO HESAP_PLANI (BLKODU,HESAP_KODU,HESAP_ADI,UST_HESAP_KODU,HESAP_TIPI) VALUES "
            "(1,'153','Ticari Mallar','15',2)"_s,
            u"INSERT INTO HAREKET (BLKODU,TARIHI) VALUES (1001,%1)"_s.arg(before),
            u"INSERT INTO HAREKET (BLKODU,TARIHI) VALUES (1002,%1)"_s.arg(after),
            u"INSERT INTO ACIKLAMA (BLKODU) VALUES (1)"_s,
            u"INSERT INTO KDV_TANIM (BLKODU) VALUES (1)"_s,
            u"INSERT INTO HESAP_OZETI (BLKODU) VALUES (1)"_s,
            u"INSERT INTO BEYANNAMELER (BLKODU) VALUES (1)"_s,
            u"INSERT INTO TEMP_HAREKET (BLKODU) VALUES (1)"_s};
}

QStringList humanResources()
{
    QStringList s{u"INSERT INTO GIRISCIKIS (BLKODU,GIRISTARIHI) VALUES (1,'31.10.2024')"_s,
                  u"INSERT INTO GIRISCIKIS (BLKODU,GIRISTARIHI) VALUES (2,'1.11.2024')"_s,
                  u"INSERT INTO ZIYARETCI (BLKODU,GELISTARIHI) VALUES (1,'30.11.2024')"_s,
                  u"INSERT INTO ZIYARETCI (BLKODU,GELISTARIHI) VALUES (2,'1.12.2024')"_s,
                  u"INSERT INTO PERSONEL_AVANS (BLKODU,TARIHI) VALUES (1,%1)"_s.arg(before),
                  u"INSERT INTO PERSONEL_AVANS (BLKODU,TARIHI) VALUES (2,%1)"_s.arg(after),
                  u"INSERT INTO PERSONEL (BLKODU,DEVR_GV_MATRAHI,DEVR_GV_TUTARI) VALUES (1,500,50)"_s};
    for (const QString &table : {u"YSAYAR"_s, u"KIDEM"_s, u"IHBAR"_s, u"PERSONEL_IKRAMIYEHARCIRAH"_s, u"PUANTAJ"_s,
                                 u"PUANTAJ_CETVELI"_s, u"PUANTAJ_KESINTI"_s, u"PUANTAJ_YARDIM"_s, u"ICMAL"_s, u"OGI"_s,
                                 u"BORDRO_EVRAK_TAKIP"_s, u"AGI"_s, u"OFFLINE"_s, u"PERSONEL_DEVREDEN_SPM"_s,
                                 u"YEMEKHANEGIRIS"_s, u"PERSONEL_AYLIK_YETKI"_s})
        s << u"INSERT INTO %1 (BLKODU) VALUES (1)"_s.arg(table);
    return s;
}

const QString openingLines =
    u"SELECT COALESCE(HESAP_KODU,'') || ';' || COALESCE(HESAP_ADI,'') || ';' || COALESCE(UST_HESAP_KODU,'') || ';' || "
    "COALESCE(HESAP_KODU_TIPI,0) || ';' || CAST(COALESCE(MIKTARI,0) AS NUMERIC(18,2)) || ';' || "
    "CAST(COALESCE(MAL_FIYATI,0) AS NUMERIC(18,2)) || ';' || CAST(COALESCE(KDV_TUTARI,0) AS NUMERIC(18,2)) || ';' || "
    "CAST(COALESCE(TOPLAM_TUTAR,0) AS NUMERIC(18,2)) || ';' || ACIKLAMA || ';' || EXTRACT(YEAR FROM TARIHI) FROM HAREKET "
    "WHERE BLKODU<1000 ORDER BY BLKODU"_s;

QList<NkDevirModulu> ledgerSteps()
{
    return nkDevirModulleri().mid(1);
}

} // namespace

class TestRolloverLedgers : public QObject
{
    Q_OBJECT

    QStringList column(RolloverSite &site, const QString &path, const QString &sql)
    {
        TNkAdConnection connection;
        TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &connection, true, path);
        const auto close = qScopeGuard([&connection] {
            connection.RollbackAfterFailure();
            connection.Close();
        });
        return dbColumn(connection, sql);
    }

    QString keys(RolloverSite &site, const QString &path, const QString &table)
    {
        return column(site, path, u"SELECT BLKODU FROM %1 ORDER BY 1"_s.arg(table)).join(u',');
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }

    void ledgersAndDocuments()
    {
        RolloverSite site(NkInstalledModules{false, true, true, true});
        const QList<std::pair<QString, QString>> parts{
            {u"GM"_s, u"gmuhasebedb"_s}, {u"IM"_s, u"imuhasebedb"_s}, {u"IK"_s, u"ikaynakdb"_s}};
        for (const NkDevirSirketi &company : std::as_const(site.companies)) {
            for (const auto &[code, part] : parts)
                bringToVersion(site.database(company.KODU, 2024, code), part, site.f.genel,
                               site.f.programFolder.path());
            site.run(site.database(company.KODU, 2024, u"GM"_s), generalLedger());
            site.run(site.database(company.KODU, 2024, u"IK"_s), humanResources());
            site.run(site.database(company.KODU, 2024, u"D2"_s),
                     {u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (1,'PO_SIPARIS1%1_5')"_s.arg(company.KODU),
                      u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (2,'GM_BYN_1')"_s,
                      u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (3,'IM_BYN_1')"_s});
        }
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
        other.GMHESPL = other.GMACIK = other.GMKDV = other.GMYANS = other.GMSTOK = false;
        other.IDHESPL = true;
        other.IDACIK = other.IDKDV = false;
        {
            NkDevirOrtami environment = site.environment();
            // the ERP program is installed but its new year cannot be reached
            environment.moduller.OnMuhasebeYuklu = true;
            NkSirketDevir devir(environment, other, ledgerSteps());
            const NkDevirRaporu report = devir.Calistir({site.companies.at(1)});
            QVERIFY2(report.Basarili(), qPrintable(report.Hata));
            const QString warnings = report.Uyarilar.join(u'\n');
            QVERIFY2(warnings.contains(u"DOSYA_2: ERP veritabanına bağlanılamadı"_s), qPrintable(warnings));
            QVERIFY2(warnings.contains(u"DOSYA_2: bağlı kaydı denetlenemeyen 1 belge korundu."_s), qPrintable(warnings));
        }

        for (const QString &company : {u"ABC"_s, u"DEF"_s}) {
            const bool defaults = company == u"ABC"_s;
            const QString gm = site.database(company, 2025, u"GM"_s);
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
            QCOMPARE(column(site, gm, u"SELECT CAST(KUMULATIF_TOPLAM AS INTEGER) || ' ' || CAST(KUMULATIF_KDV AS "
                                      "INTEGER) FROM ZRAPORU"_s),
                     QStringList{u"0 0"_s});
            QCOMPARE(column(site, gm, u"SELECT COUNT(*) FROM AYAR WHERE FIS_KESINLIK_TARIHI IS NULL AND YVDF_SON_TARIH "
                                      "IS NULL AND YVDF_SON_MADDE=0 AND YVDF_SON_BORC=0 AND YVDF_SON_ALACAK=0 AND "
                                      "DFKEBIR_SON_TARIH IS NULL AND YRDDF_SON_TARIH IS NULL"_s),
                     QStringList{u"1"_s});
            QCOMPARE(column(site, gm, u"SELECT DISTINCT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME IN ('FIS_TIPINO_0_GEN',"
                                      "'FIS_TIPINO_9_GEN','TEMP_YEVMIYE_GEN','YEVMIYE_DEFTERI_ID_GEN','RAPORLAR_GEN')"_s),
                     QStringList{u"0"_s});

            const QString im = site.database(company, 2025, u"IM"_s);
            QCOMPARE(column(site, im, openingLines),
                     defaults ? QStringList{u";;;0;0.00;150.01;80.00;230.01;2024 yılından mal ve KDV devri;2025"_s}
                              : QStringList{u"153;Ticari Mallar;15;2;3.00;30.00;0.00;30.00;2024 yılından devir;2025"_s,
                                            // an account missing from the chart
                                            u";;;0;0.00;25.00;0.00;25.00;2024 yılından devir;2025"_s,
                                            u";;;0;0.00;0.00;150.00;150.00;2024 yılından KDV devri;2025"_s});
            QCOMPARE(keys(site, im, u"HAREKET WHERE BLKODU>=1000"_s), u"1002"_s);
            for (const QString &table : {u"DS_ENVANTER"_s, u"HESAP_OZETI"_s, u"BEYANNAMELER"_s, u"TEMP_HAREKET"_s})
                QCOMPARE(keys(site, im, table), QString());
            QCOMPARE(keys(site, im, u"HESAP_PLANI"_s), defaults ? QString() : u"1"_s);
            QCOMPARE(keys(site, im, u"ACIKLAMA"_s), defaults ? u"1"_s : QString());
            QCOMPARE(keys(site, im, u"KDV_TANIM"_s), defaults ? u"1"_s : QString());
            QCOMPARE(column(site, im, u"SELECT COUNT(*) FROM AYAR WHERE ID_SON_TARIH IS NULL AND ID_SIRANO=0 AND "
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
            QCOMPARE(column(site, ik, u"SELECT CAST(DEVR_GV_MATRAHI AS INTEGER) || ' ' || CAST(DEVR_GV_TUTARI AS "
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
        abc.KAYNAK_YIL = 2025;
        NkSirketDevir devir(site.environment(), site.options(2026), {nkDevirModulleri().at(2)});
        const NkDevirRaporu report = devir.Calistir({abc});
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        QCOMPARE(column(site, site.database(u"ABC"_s, 2026, u"IM"_s), openingLines),
                 QStringList{u";;;0;2.00;10.00;0.00;10.00;2025 yılından devir;2026"_s});
    }
};

MERKAN_TEST_MAIN(TestRolloverLedgers)
#include "tst_rolloverledgers.moc"
