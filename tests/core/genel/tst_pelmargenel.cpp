/*
 * Checks the SQL builders for account, cheque and cash analysis, the insert statements for bonus
 * and reminder rows, and several lookup tables for names and versions. No database is involved:
 * the builders return text, which is compared whole or by its significant pieces. The component
 * and the SQL helper are shared by all tests and registered once at the start. Since a builder
 * fills the shared helper with fields, tests also check that nothing is carried from one statement
 * to the next.
 */
#include "core/Version.h"
#include "core/db/NkMemTable.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenel.h"
#include "core/sql/TSQLHelper.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The parameters take the branch condition before the extra one, while the structure wants them
// the other way round, so keep the swap when editing. The 3 appears as the first argument of
// ANALIZGUNBUL, and USD matters only when yerelPara is false.
AnalizSecimi secim(bool yerelPara, const QString &subeSart = {}, const QString &ekSart = {})
{
    return AnalizSecimi{yerelPara, 3, ekSart, subeSart, u"USD"_s};
}

// The statement's WHERE clause, from WHERE to the line before `end`.
QString whereOf(const QString &sql, const QString &end)
{
    // The end marker is searched for from WHERE onwards, so the same text earlier in the statement
    // doesn't cut the clause short.
    const qsizetype from = sql.indexOf(u"WHERE"_s);
    return sql.mid(from, sql.indexOf(end, from) - from);
}

} // namespace

class TestPelmarGenel : public QObject
{
    Q_OBJECT

    TNkGenelCmp m_genel;
    TSQLHelper m_helper;

private Q_SLOTS:
    // Static builders such as UyariHatirlatmaInsertSQL receive no helper, so they depend on this
    // registration having run first.
    void initTestCase()
    {
        m_helper.GenelCmp = &m_genel;
        TPelmarBase::SetComponents(&m_genel, &m_helper);
    }

    void currentAccountAnalysis()
    {
        const QString local = TPelmarGenel::CariHrAnalizSQL(m_genel, secim(true, u" AND SUBE='A'"_s, u" AND X=1"_s));
        QVERIFY(!local.contains(u"DOVIZ"_s));
        QVERIFY(local.contains(u"ANALIZGUNBUL(3, TARIHI) ANALIZ,\r\nKPB_BTUT BORC, KPB_ATUT ALACAK \r\n"_s));
        // The branch condition comes before the extra condition, each on its own line.
        QCOMPARE(whereOf(local, u") A"_s), u"WHERE CH.SILINDI=0 \r\n AND SUBE='A'\r\n AND X=1\r\n"_s);
        QVERIFY(local.startsWith(u"SELECT C.*, CASE WHEN SAYIYUVARLA(C.BAKIYE, :PRM0, 0) > 0.00 THEN 1"_s));
        QVERIFY(local.endsWith(u"GROUP BY ANALIZ ORDER BY 1\r\n) C"_s));

        const QString foreign = TPelmarGenel::CariHrAnalizSQL(m_genel, secim(false));
        QVERIFY(foreign.contains(u"DVZ_BTUT2 BORC, DVZ_ATUT2 ALACAK\r\n"_s));
        // Foreign mode adds the currency filter. The two empty conditions still leave their line
        // breaks, hence the three at the end.
        QCOMPARE(whereOf(foreign, u") A"_s),
                 u"WHERE CH.SILINDI=0 \r\n AND CH.DOVIZ_KULLAN=1 AND DOVIZ_HES_ISLE=1 AND DOVIZ_BIRIMI2='USD'\r\n\r\n\r\n"_s);
    }

    void chequeAnalysis()
    {
        // A branch condition made of a single blank counts as none, so the subquery on
        // CEK_SENET_DT is left out.
        const QString plain = TPelmarGenel::CekSenetAnalizSQL(m_genel, secim(true, u" "_s, u" AND C.X=1"_s));
        QVERIFY(!plain.contains(u"CEK_SENET_DT"_s));
        // The !002 and #002 markers are expected in the output just as they stand, so the builder
        // does not resolve them.
        QVERIFY(plain.startsWith(u"SELECT !002!01ANALIZGUNBUL(3,VADESI)!002 ANALIZ,"
                                 u"SUM(CASE WHEN EVRAK_DURUMU=11 THEN SAYIYUVARLA(KALAN_TUTAR, :PRM0, 0) ELSE 0 END) MCP,"_s));
        QVERIFY(plain.endsWith(u"\r\n AND C.X=1\r\n AND KPBDVZ=1\r\nGROUP BY #002#01#002 ORDER BY 1"_s));

        // A branch condition is tested against the latest detail row of each cheque, found by
        // taking the first in descending BLKODU order. That subquery is named DT1, so the
        // condition has to use this prefix.
        const QString branch = TPelmarGenel::CekSenetAnalizSQL(m_genel, secim(false, u" AND DT1.SUBE_KODU='A'"_s));
        QVERIFY(branch.contains(u" AND (SELECT COUNT(*) FROM (SELECT FIRST 1 SUBE_KODU FROM CEK_SENET_DT DT WHERE "
                                u"DT.BLCSKODU=C.BLKODU ORDER BY BLKODU DESC) DT1 WHERE 1=1  AND DT1.SUBE_KODU='A')>0"_s));
        QVERIFY(branch.contains(u" AND KPBDVZ=0 AND DOVIZ_BIRIMI='USD'\r\n"_s));
    }

    // A row with DOVIZ_KULLAN=1 and KPBDVZ=0 fails the local filter and is the kind the foreign
    // filter asks for, so such a row is not counted in both analyses.
    void cashAnalysis()
    {
        const QString local = TPelmarGenel::KasaHrAnalizSQL(m_genel, secim(true, u" AND S=1"_s, u" AND E=2"_s));
        QCOMPARE(whereOf(local, u") B"_s),
                 u"WHERE H.BLKODU > 0 AND H.SILINDI=0 \r\n AND (DOVIZ_KULLAN <>1 OR KPBDVZ<>0)\r\n AND S=1\r\n AND E=2\r\n"_s);
        const QString foreign = TPelmarGenel::KasaHrAnalizSQL(m_genel, secim(false));
        QVERIFY(foreign.contains(u"DVZ_GLTUT GELIR, DVZ_GDTUT GIDER\r\n"_s));
        QVERIFY(foreign.contains(u" AND DOVIZ_KULLAN=1 AND KPBDVZ=0 AND DOVIZ_BIRIMI='USD'"_s));
        QVERIFY(foreign.endsWith(u") B \r\nGROUP BY ANALIZ ORDER BY 1"_s));
    }

    // Quotes inside the code are doubled, which keeps the whole value one SQL literal: X' becomes
    // 'X'' and the text after it stays inside.
    void currencyCodesAreQuoted()
    {
        AnalizSecimi kotu = secim(false);
        kotu.dovizKodu = u"X' OR '1'='1"_s;
        QVERIFY(TPelmarGenel::KasaHrAnalizSQL(m_genel, kotu).contains(u"DOVIZ_BIRIMI='X'' OR ''1''=''1'"_s));
    }

    // Key 0 means that no key was drawn beforehand, so the statement draws one with GEN_ID. Any
    // other key, here 17, is written as it is.
    void bonusRows_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("keyText");
        QTest::newRow("drawn in the statement") << qint64(0) << u"GEN_ID(BONUSHR_GEN, 1)"_s;
        QTest::newRow("given") << qint64(17) << u"17"_s;
    }

    void bonusRows()
    {
        QFETCH(qint64, key);
        QFETCH(QString, keyText);
        const QDateTime date(QDate(2024, 12, 31), QTime(0, 0));
        // The description has 120 characters and is expected cut to 100. Empty texts and the unset
        // date become NULL, but blchkodu 0 is written as 0.
        BonusHrSatiri satir{.blkodu = key,
                            .blcrkodu = 5,
                            .blchkodu = 0,
                            .tarihi = date,
                            .borc = 12.5,
                            .alacak = 30,
                            .aciklama = QString(120, u'x'),
                            .kaydeden = u"SYSDBA"_s,
                            .degistiren = QString(),
                            .degistirmeTarihi = QDateTime(),
                            .subeKodu = u"M"_s,
                            .entegrasyon = QString(),
                            .silindi = 0,
                            .kayitTarihi = date};
        // Starts with one entry to show that the builder appends to the list and doesn't replace
        // it.
        QStringList hedef{u"earlier"_s};
        TCariGenel::BonusHrInsertSQL(m_helper, satir, hedef);
        QCOMPARE(hedef.size(), 2);
        // The definition's name is looked up through the account, here 5. The statement uses this
        // subquery twice, once for the definition's key and once for its rate.
        const QString tanim = u"(SELECT BONUS_TANIMI FROM CARI WHERE BLKODU=5)"_s;
        // BONUS_MIKTARI is the credit of 30 divided by KPB_KARSILIGI. The CAST keeps the division
        // in floating point, so a fraction isn't lost to integer arithmetic.
        QCOMPARE(hedef[1],
                 u"INSERT INTO BONUSHR (BLKODU,BLCRKODU,BLCHKODU,BLBNSTNKODU,TARIHI,BORC_TUTARI,ALACAK_TUTARI,ACIKLAMA,"
                 u"KAYDEDEN,DEGISTIREN,DEGISTIRME_TARIHI,SUBE_KODU,BONUS_MIKTARI,ENTEGRASYON,SILINDI,KAYIT_TARIHI) VALUES("_s
                     + keyText + u",5,0,(SELECT BLKODU FROM BONUS_TANIM WHERE TANIMI="_s + tanim
                     + u"),'31.Dec.2024 0.0.0','12.5','30','"_s + QString(100, u'x')
                     + u"','SYSDBA',NULL,NULL,'M',CAST(30 AS DOUBLE PRECISION) / (SELECT KPB_KARSILIGI FROM BONUS_TANIM "
                       u"WHERE TANIMI="_s
                     + tanim + u"),NULL,0,'31.Dec.2024 0.0.0')"_s);
        // The builder must leave the shared helper without fields, or the next statement would
        // inherit them.
        QCOMPARE(m_helper.Count(), 0);
    }

    // Modules run from 0 to 21, so 22 writes NULL as its name. An empty staff list is treated
    // differently: the PERSONELLER column is left out altogether.
    void reminderRows_data()
    {
        QTest::addColumn<int>("modul");
        QTest::addColumn<QString>("personeller");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first module")
            << 0 << u"1|2|"_s
            << u"INSERT INTO UYARI_HATIRLATMA (BLKODU,MODUL,KONTROL_ET,UYARI_ONCESI_SURE,UYARI_EK_ALAN1,"
               u"UYARI_RENGI_NORMAL,UYARI_RENGI_GECIKEN,PERSONELLER) VALUES(GEN_ID(UYARI_HATIRLATMA_GEN, 1),"
               u"'CARI_BAKIYE',1,7,'2.5',12093776,255,'1|2|');"_s;
        QTest::newRow("last module, nobody")
            << 21 << QString()
            << u"INSERT INTO UYARI_HATIRLATMA (BLKODU,MODUL,KONTROL_ET,UYARI_ONCESI_SURE,UYARI_EK_ALAN1,"
               u"UYARI_RENGI_NORMAL,UYARI_RENGI_GECIKEN) VALUES(GEN_ID(UYARI_HATIRLATMA_GEN, 1),"
               u"'DOKUMAN_KAYIT',1,7,'2.5',12093776,255);"_s;
        QTest::newRow("no such module")
            << 22 << QString()
            << u"INSERT INTO UYARI_HATIRLATMA (BLKODU,MODUL,KONTROL_ET,UYARI_ONCESI_SURE,UYARI_EK_ALAN1,"
               u"UYARI_RENGI_NORMAL,UYARI_RENGI_GECIKEN) VALUES(GEN_ID(UYARI_HATIRLATMA_GEN, 1),"
               u"NULL,1,7,'2.5',12093776,255);"_s;
    }

    void reminderRows()
    {
        QFETCH(int, modul);
        QFETCH(QString, personeller);
        QFETCH(QString, expected);
        // A field left over from an earlier use must not show up in the statement, so the builder
        // has to clear the helper before adding its own.
        m_helper.AddField(NkDataType::Integer, u"LEFTOVER"_s, false, 1);
        // The last two arguments are in the opposite order to their columns: 7 goes to
        // UYARI_ONCESI_SURE and 2.5 to UYARI_EK_ALAN1.
        QCOMPARE(TERPNotify::UyariHatirlatmaInsertSQL(modul, true, personeller, 2.5, 7), expected);
    }

    void reminderModules()
    {
        QCOMPARE(TERPNotify::ModulAdi(11), u"TRANSFER_TALEP"_s);
        QCOMPARE(TERPNotify::ModulAdi(-1), QString());
    }

    // User-defined types 102 and 105 read slots 2 and 5 of the settings, and 21 leads to slot 2 as
    // well. Numbers wrap at 128, so 129 becomes 1, Devir. 25 and 0 have no name and give Unknown.
    void movementTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("1") << 1 << u"Devir"_s;
        QTest::newRow("10") << 10 << u"İrsaliye"_s;
        QTest::newRow("19") << 19 << u"Taksit Virman"_s;
        QTest::newRow("user-defined 102") << 102 << u"Prim"_s;
        QTest::newRow("stored as 21") << 21 << u"Prim"_s;
        QTest::newRow("105") << 105 << u"Avans"_s;
        QTest::newRow("modulo 128") << 129 << u"Devir"_s;
        QTest::newRow("25") << 25 << u"Unknown"_s;
        QTest::newRow("0") << 0 << u"Unknown"_s;
    }

    void movementTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        TNkMemTable ayar;
        // Creates all five slots but fills only 2 and 5, so reading a wrong slot doesn't give the
        // expected name.
        for (int i = 1; i <= 5; ++i)
            ayar.CreateField(u"CARIHR_ISTURU_%1"_s.arg(i), NkDataType::String, 30);
        ayar.Open();
        ayar.Append();
        ayar.FieldByName(u"CARIHR_ISTURU_2"_s).SetAsString(u"Prim"_s);
        ayar.FieldByName(u"CARIHR_ISTURU_5"_s).SetAsString(u"Avans"_s);
        ayar.Post();
        QCOMPARE(TCariGenel::IslemTuruAdi(type, &ayar), name);
    }

    void storedStatesPassThrough()
    {
        QCOMPARE(TSeriLot::IzlemeTipi(2), 2);
        QCOMPARE(TMRPGenel::SonuclandiDurumu(3), 3);
        QCOMPARE(TMRPGenel::SonuclandiDegeri(1), 1);
    }

    void versions()
    {
        QCOMPARE(NkSurum::SurumMetni(NkSurum::NkProgram::Merkan), u"s7.03.69"_s);
        QCOMPARE(NkSurum::SurumMetni(NkSurum::NkProgram::MerkanSvcCtl), u"s7.03.69"_s);
        QCOMPARE(NkSurum::SurumMetni(NkSurum::NkProgram::MerkanSvc), u"s7.03.68"_s);
        // Pins the size of the table, so adding or removing a program means changing this number
        // too.
        QCOMPARE(NkSurum::EnDusukSurumler.size(), size_t(20));
    }

    // The lookup ignores letter case and any folder before the file name, and an unlisted program
    // gives an empty text. The row for the table's last entry guards against a search that stops
    // too early.
    void lowestVersions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("version");
        QTest::newRow("erp") << u"ptradedesk7.exe"_s << u"7.32.01"_s;
        QTest::newRow("letter case") << u"PFLEDGER7_X.EXE"_s << u"7.02.02"_s;
        QTest::newRow("with a folder") << u"C:\\Pelmar\\erp\\pejournal.exe"_s << u"7.02.09"_s;
        QTest::newRow("last in the table") << u"pstaffweb7.exe"_s << u"7.02.03"_s;
        QTest::newRow("not listed") << u"notepad.exe"_s << QString();
    }

    void lowestVersions()
    {
        QFETCH(QString, program);
        QFETCH(QString, version);
        QCOMPARE(NkSurum::EnDusukSurum(program), version);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestPelmarGenel)
#include "tst_pelmargenel.moc"
