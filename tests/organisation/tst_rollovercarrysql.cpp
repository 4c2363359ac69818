// The ERP carry-forward on SQL Server: its readings answered by script, the
// statement file's lines for one account, card, box, bank account and card
// group as the server gets them, and the valor and valuation calls with their
// values.
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlTranslate.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkErpDevir.h"
#include "dblife/StoredProcedures.h"
#include "organisation/NkSirketDevir.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// An insert as SQL Server gets it: its key drawn from the generator's table first.
QString keyed(const QString &generator, const QString &insert, const QString &step = u"1"_s)
{
    // One arg() call fills in all three texts, so a percent sign inside the insert is not taken
    // for another placeholder. The step is text rather than a number because it has to match the
    // builder's own spelling, such as " 1" with a leading blank. The insert follows on a new line
    // and takes its key from @GEN_VALUE2.
    return u"DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\nEXECUTE SP_GEN_ID @GEN_NAME=%1,@INCREMENT=%2,@GEN_VALUE="
           "@GEN_VALUE2 OUTPUT\n%3"_s.arg(generator, step, insert);
}

// Each answer is tied to a fragment of a reading's SQL and gives its rows first, then the column
// names in the order of the row's values. If a query is reworded so that it loses its fragment,
// the figures drawn from that answer are missing from the expected lines. Both tests use this one
// set.
void answerReadings(RecordingSqlServer &server)
{
    // PARA_SIMGESI comes back as 'TL' in the local CARIHR_VALOR line and as the currency value of
    // two valuation calls. The three precisions are all 2, so the 2 inside SAYIYUVARLA1 in the
    // expected lines does not tell which of them was used.
    server.answer(u"FROM AYAR"_s, {{1, u"TL"_s, 2, 2, 2, 0}},
                  {u"DOVIZ_KULLAN"_s, u"PARA_SIMGESI"_s, u"MIKTAR_HASSASIYETI"_s, u"PARA_HASSASIYETI"_s,
                   u"DOVIZ_HASSASIYET"_s, u"CRBKY_ODEMEGUNU"_s});
    // The two rates differ, so a swap would show: the dollar account lines must carry 30 in
    // DOVIZ_ALIS and 31 in DOVIZ_SATIS.
    server.answer(u"FROM DOVIZ WHERE"_s, {{30.0, 31.0}}, {u"ALIS_FIYATI"_s, u"SATIS_FIYATI"_s});
    // account 1: 1000 debit on 1.3.2024 (306 days before the opening), 400
    // credit on 1.6.2024 (214 days); 10 dollars debit, 3 credit
    server.answer(u"AS GD,"_s,
                  {{1, 0, u""_s, 1000.0, 400.0, -306000.0, -85600.0, 1000.0, 400.0},
                   {1, 1, u"USD"_s, 10.0, 3.0, -3340.0, -822.0, 310.0, 93.0}},
                  {u"BLCRKODU"_s, u"YARI"_s, u"DOVIZ"_s, u"D"_s, u"C"_s, u"GD"_s, u"GC"_s, u"KD"_s, u"KC"_s});
    // The reading of the account's sums has no branch column. The MERKEZ in SUBE_KODU of the
    // CARIHR lines comes from here.
    server.answer(u"FROM CARI ORDER BY"_s, {{1, u"MERKEZ"_s}}, {u"BLKODU"_s, u"SUBE_KODU"_s});
    server.answer(u"FROM STOK WHERE 1=1"_s, {{1}}, {u"BLKODU"_s});
    // card 1: 15 left in MERKEZ, and 4 dollars' worth of entries at an average rate of 30
    server.answer(u"AS ORT_DOVIZKUR FROM STOKHR"_s,
                  {{1, 0, u""_s, u"MERKEZ"_s, 20.0, 5.0, 1.0}, {1, 1, u"USD"_s, u"MERKEZ"_s, 4.0, 0.0, 30.0}},
                  {u"BLSTKODU"_s, u"YARI"_s, u"DOVIZ"_s, u"SUBE_KODU"_s, u"GMIK"_s, u"CMIK"_s, u"ORT_DOVIZKUR"_s});
    // 7 in less 2 out leaves 5, the third STOKHR line. It names ANA DEPO but has price and total
    // 0; the card's value stands on the two branch lines before it.
    server.answer(u"SELECT BLSTKODU,DEPO_ADI"_s, {{1, u"ANA DEPO"_s, u""_s, u"MERKEZ"_s, 7.0, 2.0}},
                  {u"BLSTKODU"_s, u"DEPO_ADI"_s, u"DOVIZ"_s, u"SUBE_KODU"_s, u"GMIK"_s, u"CMIK"_s});
    // 10 in less 4 out gives the quantity 6 of the DEPO_LOKASYONHR line, under master key 5.
    server.answer(u"FROM DEPO_LOKASYONHR"_s, {{5, 1, 10.0, 4.0}},
                  {u"BLMASKODU"_s, u"BLSTKODU"_s, u"GMIK"_s, u"CMIK"_s});
    // The two sides are not netted: 100 and 30 go into one BONUSHR line as debit and credit.
    // BONUS_MIKTARI starts from the debit of 100, which the server divides by KPB_KARSILIGI of the
    // account's bonus definition.
    server.answer(u"FROM BONUSHR"_s, {{1, u"MERKEZ"_s, 100.0, 30.0}},
                  {u"BLCRKODU"_s, u"SUBE_KODU"_s, u"BORC_TUTARI"_s, u"ALACAK_TUTARI"_s});
    // This user number is the first value of each procedure call and also the ending of the work
    // table's name, as workTablesMeet checks.
    server.answer(u"USER_ID_GEN"_s, {{77}}, {u"GEN_VALUE"_s});
    // The valor reading gets the same answer whatever the currency. That is why the USD line of
    // CARIHR_VALOR is expected with 1000 and 400 and the dates of -306 and -214 days, just like
    // the TL line, although the account's dollar sums are 10 and 3.
    server.answer(u"BRC_VALOR,ALC_VALOR FROM"_s, {{1000.0, 400.0, -306, -214}},
                  {u"BRC_TUTARI"_s, u"ALC_TUTARI"_s, u"BRC_VALOR"_s, u"ALC_VALOR"_s});
    // The unit price is value over quantity: 300 / 15 = 20. The answer is the same for each
    // valuation, so the dollar line also gets 20 as its price, both local and foreign, and 4 * 20
    // = 80 as its totals.
    server.answer(u"WHERE USERID="_s, {{15.0, 300.0}}, {u"MIKTAR_KALAN"_s, u"ENV_TUTARI"_s});
    // Cash is carried as one net line: 700 in less 200 out puts 500 in KPB_GLTUT and leaves
    // KPB_GDTUT NULL. Bank accounts and card groups get a debit line and a credit line instead.
    server.answer(u"AS GELIR"_s, {{u"MERKEZ KASA"_s, 0, u""_s, 700.0, 200.0, 700.0, 200.0}},
                  {u"KASA_ADI"_s, u"YARI"_s, u"DOVIZ"_s, u"GELIR"_s, u"GIDER"_s, u"KGELIR"_s, u"KGIDER"_s});
    server.answer(u"FROM KASA ORDER BY"_s, {{u"MERKEZ KASA"_s}}, {u"KASA_ADI"_s});
    // The account's debit and credit become two BANKAHR lines of '500' and '300'. The sums
    // answered below come in two sets, and taking BORC_D instead of BORC_P would write 500.004.
    server.answer(u"FROM BANKA_ADI B"_s, {{1, u"TL"_s, u"MERKEZ"_s}},
                  {u"BLKODUH"_s, u"HESAP_TURU"_s, u"SUBE_KODU"_s});
    // a lira account's sums at the lira's precision
    server.answer(u"FROM BANKAHR"_s, {{1, 500.0, 300.0, 500.004, 299.996}},
                  {u"BLHSKODU"_s, u"BORC_P"_s, u"ALACAK_P"_s, u"BORC_D"_s, u"ALACAK_D"_s});
    // Debit and credit stay apart here too: 120 is written with TUTAR_TURU 1 and 20 with
    // TUTAR_TURU 0. Both lines go into period 202412, the last one below the limit 202501 in the
    // KREDI_KARTI delete.
    server.answer(u"GROUP BY BLBNKODU,BLKKKODU"_s, {{1, 7, 120.0, 20.0}},
                  {u"BLBNKODU"_s, u"BLKKKODU"_s, u"BORC"_s, u"ALACAK"_s});
}

} // namespace

// Both tests run the same reading through carryForward(). The first compares the text it writes
// and the calls it makes; the second compares table names between the procedures' source and the
// readings that follow their calls.
class TestRolloverCarrySql : public QObject
{
    Q_OBJECT

    // Reads the ERP module of company ABC into Devir.SQL over a scripted
    // SQL Server, 2024 into 2025.
    static void carryForward(DataModuleFixture &f, RecordingSqlServer &server, NkDevirSecenekleri options)
    {
        TNkAdConnection company;
        company.SetDriverName(u"MSSQL"_s);
        company.Params().SetValue(u"Server"_s, u"127.0.0.1"_s);
        company.Params().SetValue(u"Database"_s, u"SIRKET"_s);
        company.Open();
        // The answers are set before clear() and are still needed after it, since the module reads
        // them further down. A caller that wants statements recorded earlier has to copy them
        // before it calls carryForward().
        answerReadings(server);
        server.clear();
        // This name comes back as KAYDEDEN in the inserts that have that column.
        f.genel.DBUserName = u"sa"_s;

        // ortam keeps plain pointers to f.genel and to the local connection. devir is declared
        // after company and so is destroyed before it; keep that order.
        NkDevirOrtami ortam;
        ortam.genel = &f.genel;
        ortam.sirketDB = &company;
        // The engine is named twice, by the driver name for the connection and by databaseType for
        // the layout, and the two have to agree.
        NkLayoutSettings layout;
        layout.databaseType = dbtSQLServer;
        ortam.layout = NkDatabaseLayout(layout);
        ortam.programDizini = f.programFolder.path();
        // options came in by value, so the caller's copy stays as it was. The closing date is the
        // limit in the dated deletes, while the opening lines written for 2025 use 1.Jan.2025, the
        // day after it.
        options.Yil = 2025;
        options.SonIslemTarihi = QDate(2024, 12, 31);
        NkDevirSirketi sirket;
        sirket.BLKODU = 1;
        sirket.KODU = u"ABC"_s;
        sirket.KAYNAK_YIL = 2024;
        // This relies on the ERP module standing first in the list of empty modules. A module put
        // before it would be given the ERP readers instead.
        NkDevirModulu erp = nkBosDevirModulleri().first();
        NkErpDevir::OkuyuculariEkle(erp);
        // The braces copy erp into the list, so its readers have to be attached beforehand or the
        // copy held by devir would lack them.
        NkSirketDevir devir(ortam, options, {erp});
        devir.ModulOku(sirket, erp);
    }

private Q_SLOTS:
    void linesForSqlServer()
    {
        DataModuleFixture f;
        f.start();
        RecordingSqlServer server;
        NkDevirSecenekleri options;
        options.CARIVALOR = 0;
        options.CRILKBKY = true;
        // This date reaches the server as the fourth value of the CARI_BAKIYE_VALOR call,
        // '1.Jan.2024'.
        options.IlkBakiyeTarihi = QDate(2024, 1, 1);
        carryForward(f, server, options);

        QFile file(f.programFolder.path() + u"Devir.SQL"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is not written in SQL Server's dialect, so each line goes through the
        // translator before it is compared. The expected texts are therefore what the server would
        // be sent, not what stands in the file.
        NkTranslateContext sqlServer;
        sqlServer.dialect = NkDialect::SqlServer;
        // A line of the file is one statement. The split has to come before the translation,
        // because a translated insert spans several lines: the key is drawn first and the insert
        // follows.
        QStringList lines;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                lines << nkTranslateSql(QString::fromUtf8(line).trimmed(), sqlServer);
        // The order matters. The CEK_SENET update sums payments from CARIHR and so runs before the
        // old rows go; the TAKSITHR and BONUSHR deletes look for missing CARIHR rows and so run
        // after. The new account lines are dated within 2024, where a later CARIHR delete would
        // take them too. Their dates come from the day-weighted sums: for the dollars, -3340 / 10
        // = -334 days from 1.1.2025 gives 2.Feb.2024, and -822 / 3 = -274 days gives 2.Apr.2024.
        const QStringList expected{
            u"DELETE FROM CARIHR_VALOR"_s,
            u"UPDATE CEK_SENET SET ODENEN_TUTAR_DEVIR=COALESCE(ODENEN_TUTAR_DEVIR, 0)+COALESCE((SELECT SUM(dbo.SAY"
            "IYUVARLA1(CASE WHEN CEK_SENET.KPBDVZ=1 THEN KPB_ATUT ELSE DVZ_ATUT2 END,2,0)) FROM CARIHR WHERE TEMI"
            "NAT_BLKODU=CEK_SENET.BLKODU AND SILINDI=0 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'),"
            "0), ODENEN_TUTAR=COALESCE((SELECT SUM(dbo.SAYIYUVARLA1(CASE WHEN CEK_SENET.KPBDVZ=1 THEN KPB_ATUT EL"
            "SE DVZ_ATUT2 END,2,0)) FROM CARIHR WHERE TEMINAT_BLKODU=CEK_SENET.BLKODU AND SILINDI=0 AND DATEADD(D"
            "AY,DATEDIFF(DAY,0,TARIHI),0)>'31.Dec.2024'),0) WHERE TEMINAT_MI=1 AND EVRAK_TURU=2"_s,
            u"DELETE FROM CARIHR WHERE BLKODU>0 AND SILINDI <> '3' AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31."
            "Dec.2024' AND (SUBSTRING(COALESCE(ENTEGRASYON,'') ,1 ,4) <> 'SIP_' OR (SUBSTRING(COALESCE(ENTEGRASYO"
            "N,'') ,1 ,4) = 'SIP_' AND (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=CAST(SUBSTRING(ENTEGRASYON ,5 ,"
            "30) AS BIGINT) AND SIPARIS_DURUMU IN (1,5,6))< 1)) AND (SELECT COUNT(*) FROM TAKSITHR WHERE BLCRHRKO"
            "DU=CARIHR.BLKODU AND COALESCE(ODEDI,0)=0 AND COALESCE(IPTAL,0)<>1)< 1 AND (SELECT COUNT(*) FROM SERV"
            "IS WHERE BLKODU=CAST(CASE WHEN SUBSTRING(ENTEGRASYON ,1 ,4) = 'SRV_' THEN SUBSTRING(ENTEGRASYON ,5 ,"
            "30) ELSE 0 END AS DOUBLE PRECISION))< 1"_s,
            u"DELETE FROM TAKSITHR WHERE (SELECT COUNT(*) FROM CARIHR WHERE BLKODU=TAKSITHR.BLCRHRKODU)=0"_s,
            keyed(u"CARIHR_GEN"_s,
                  u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,DOVIZ_KULLAN,DOVIZ_ALIS,DOVIZ_SATIS,KPBDVZ,DOVIZ_B"
                  "IRIMI,DOVIZ_HES_ISLE,KPB_BTUT,KPB_ATUT,DVZ_BTUT,DVZ_ATUT,SILINDI,KAYDEDEN,ISLEM_TURU,CEK_ODENDI,GM_E"
                  "NTEGRASYON,MUH_DURUM,KP_DEVIR,SUBE_KODU,BONUS_MIKTARI,DOVIZ_BIRIMI2,DVZ_BTUT2,DVZ_ATUT2) VALUES(@GEN"
                  "_VALUE2,1,'1.Mar.2024','1.Jan.2025',0,0,0,1,'',0,'1000',NULL,NULL,NULL,0,'sa',1,0,0,0,1,'MERKEZ',NUL"
                  "L,NULL,NULL,NULL)"_s),
            keyed(u"CARIHR_GEN"_s,
                  u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,DOVIZ_KULLAN,DOVIZ_ALIS,DOVIZ_SATIS,KPBDVZ,DOVIZ_B"
                  "IRIMI,DOVIZ_HES_ISLE,KPB_BTUT,KPB_ATUT,DVZ_BTUT,DVZ_ATUT,SILINDI,KAYDEDEN,ISLEM_TURU,CEK_ODENDI,GM_E"
                  "NTEGRASYON,MUH_DURUM,KP_DEVIR,SUBE_KODU,BONUS_MIKTARI,DOVIZ_BIRIMI2,DVZ_BTUT2,DVZ_ATUT2) VALUES(@GEN"
                  "_VALUE2,1,'1.Jun.2024','1.Jan.2025',0,0,0,1,'',0,NULL,'400',NULL,NULL,0,'sa',1,0,0,0,1,'MERKEZ',NULL"
                  ",NULL,NULL,NULL)"_s),
            keyed(u"CARIHR_VALOR_GEN"_s,
                  u"INSERT INTO CARIHR_VALOR(BLKODU,BLCRKODU,BRC_TUTARI,ALC_TUTARI,KPBDVZ,DOVIZ_BIRIMI,BRC_ISLEM_TARIHI,"
                  "BRC_VADE_TARIHI,ALC_ISLEM_TARIHI,ALC_VADE_TARIHI) VALUES(@GEN_VALUE2,1,'1000','400',1,'TL','1.Mar.20"
                  "24','1.Jan.2025','1.Jun.2024','1.Jan.2025')"_s),
            keyed(u"CARIHR_GEN"_s,
                  u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,DOVIZ_KULLAN,DOVIZ_ALIS,DOVIZ_SATIS,KPBDVZ,DOVIZ_B"
                  "IRIMI,DOVIZ_HES_ISLE,KPB_BTUT,KPB_ATUT,DVZ_BTUT,DVZ_ATUT,SILINDI,KAYDEDEN,ISLEM_TURU,CEK_ODENDI,GM_E"
                  "NTEGRASYON,MUH_DURUM,KP_DEVIR,SUBE_KODU,BONUS_MIKTARI,DOVIZ_BIRIMI2,DVZ_BTUT2,DVZ_ATUT2) VALUES(@GEN"
                  "_VALUE2,1,'2.Feb.2024','1.Jan.2025',1,30,31,0,'USD',1,'310',NULL,'10',NULL,0,'sa',1,0,0,0,1,'MERKEZ'"
                  ",NULL,'USD','10',NULL)"_s),
            keyed(u"CARIHR_GEN"_s,
                  u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,DOVIZ_KULLAN,DOVIZ_ALIS,DOVIZ_SATIS,KPBDVZ,DOVIZ_B"
                  "IRIMI,DOVIZ_HES_ISLE,KPB_BTUT,KPB_ATUT,DVZ_BTUT,DVZ_ATUT,SILINDI,KAYDEDEN,ISLEM_TURU,CEK_ODENDI,GM_E"
                  "NTEGRASYON,MUH_DURUM,KP_DEVIR,SUBE_KODU,BONUS_MIKTARI,DOVIZ_BIRIMI2,DVZ_BTUT2,DVZ_ATUT2) VALUES(@GEN"
                  "_VALUE2,1,'2.Apr.2024','1.Jan.2025',1,30,31,0,'USD',1,NULL,'93',NULL,'3',0,'sa',1,0,0,0,1,'MERKEZ',N"
                  "ULL,'USD',NULL,'3')"_s),
            keyed(u"CARIHR_VALOR_GEN"_s,
                  u"INSERT INTO CARIHR_VALOR(BLKODU,BLCRKODU,BRC_TUTARI,ALC_TUTARI,KPBDVZ,DOVIZ_BIRIMI,BRC_ISLEM_TARIHI,"
                  "BRC_VADE_TARIHI,ALC_ISLEM_TARIHI,ALC_VADE_TARIHI) VALUES(@GEN_VALUE2,1,'1000','400',0,'USD','1.Mar.2"
                  "024','1.Jan.2025','1.Jun.2024','1.Jan.2025')"_s),
            u"DELETE FROM BONUSHR WHERE ((COALESCE(BLCHKODU, 0) = 0) OR (BLCHKODU > 0 AND (SELECT COUNT(*) FROM CA"
            "RIHR WHERE BLKODU=BONUSHR.BLCHKODU) < 1))  AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            keyed(u"BONUSHR_GEN"_s,
                  u"INSERT INTO BONUSHR (BLKODU,BLCRKODU,BLCHKODU,BLBNSTNKODU,TARIHI,BORC_TUTARI,ALACAK_TUTARI,ACIKLAMA,"
                  "KAYDEDEN,DEGISTIREN,DEGISTIRME_TARIHI,SUBE_KODU,BONUS_MIKTARI,ENTEGRASYON,SILINDI,KAYIT_TARIHI) VALU"
                  "ES(@GEN_VALUE2,1,0,(SELECT BLKODU FROM BONUS_TANIM WHERE TANIMI=(SELECT BONUS_TANIMI FROM CARI WHERE"
                  " BLKODU=1)),'1.Jan.2025 0.0.0','100','30','Devir','sa',NULL,NULL,'MERKEZ',CAST(100 AS DOUBLE PRECISI"
                  "ON) / (SELECT KPB_KARSILIGI FROM BONUS_TANIM WHERE TANIMI=(SELECT BONUS_TANIMI FROM CARI WHERE BLKOD"
                  "U=1)),NULL,0,NULL)"_s,
                  u" 1"_s), // the bonus builder writes its step so
            u"DELETE FROM STOKHR WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024' AND (SELECT CO"
            "UNT(*) FROM SERVIS WHERE BLKODU=CAST(CASE WHEN SUBSTRING(ENTEGRASYON ,1 ,4) = 'SRV_'THEN SUBSTRING(E"
            "NTEGRASYON ,5 ,30) ELSE 0 END AS DOUBLE PRECISION))< 1 AND NOT EXISTS (SELECT * FROM STOK WHERE BLKO"
            "DU=STOKHR.BLSTKODU AND COALESCE(SERINO_KULLAN,0) IN (1,2) AND COALESCE(SERILOT_MALIYET_ESLESTIR,0)=1"
            ")"_s,
            u"DELETE FROM STOK_BLOKE WHERE GECERLILIK_TARIHI<CAST(CURRENT_TIMESTAMP AS DATETIME)"_s,
            u"DELETE FROM DEPO_LOKASYONHR WHERE 1=1  AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            keyed(u"STOKHR_GEN"_s,
                  u"INSERT INTO STOKHR(BLKODU,BLSTKODU,TUTAR_TURU,TARIHI,MIKTARI,KPB_FIYATI,KPB_TUTARI,DOVIZ_FIYATI,DOVI"
                  "Z_TUTARI,DOVIZ_KULLAN,KPBDVZ,DOVIZ_BIRIMI,DOVIZ_HES_ISLE,DOVIZ_ALIS,DOVIZ_SATIS,MIKTAR_2,KPB_GMIK,KP"
                  "B_CMIK,KPB_GTUT,KPB_CTUT,DVZ_GMIK,DVZ_CMIK,DVZ_GTUT,DVZ_CTUT,DEVIR,IADE,SILINDI,KAYDEDEN,MALIYETE_EK"
                  "LE,BIRIM_2,DEPO_ADI,BLDEPOTRS_KODU,ANA_STOKKODU,SUBE_KODU) SELECT @GEN_VALUE2,1,1,'1.Jan.2025',15,20"
                  ",300,NULL,NULL,0,1,'',0,NULL,NULL,'15','15',NULL,'300',NULL,NULL,NULL,NULL,NULL,1,0,0,'sa',1,'',NULL"
                  ",NULL,ANA_STOKKODU,'MERKEZ' FROM STOK WHERE BLKODU=1"_s),
            keyed(u"STOKHR_GEN"_s,
                  u"INSERT INTO STOKHR(BLKODU,BLSTKODU,TUTAR_TURU,TARIHI,MIKTARI,KPB_FIYATI,KPB_TUTARI,DOVIZ_FIYATI,DOVI"
                  "Z_TUTARI,DOVIZ_KULLAN,KPBDVZ,DOVIZ_BIRIMI,DOVIZ_HES_ISLE,DOVIZ_ALIS,DOVIZ_SATIS,MIKTAR_2,KPB_GMIK,KP"
                  "B_CMIK,KPB_GTUT,KPB_CTUT,DVZ_GMIK,DVZ_CMIK,DVZ_GTUT,DVZ_CTUT,DEVIR,IADE,SILINDI,KAYDEDEN,MALIYETE_EK"
                  "LE,BIRIM_2,DEPO_ADI,BLDEPOTRS_KODU,ANA_STOKKODU,SUBE_KODU) SELECT @GEN_VALUE2,1,1,'1.Jan.2025',4,20,"
                  "80,'20','80',1,0,'USD',1,'30','30','4','4',NULL,'80',NULL,'4',NULL,'80',NULL,1,0,0,'sa',1,'',NULL,NU"
                  "LL,ANA_STOKKODU,'MERKEZ' FROM STOK WHERE BLKODU=1"_s),
            keyed(u"STOKHR_GEN"_s,
                  u"INSERT INTO STOKHR(BLKODU,BLSTKODU,TUTAR_TURU,TARIHI,MIKTARI,KPB_FIYATI,KPB_TUTARI,DOVIZ_FIYATI,DOVI"
                  "Z_TUTARI,DOVIZ_KULLAN,KPBDVZ,DOVIZ_BIRIMI,DOVIZ_HES_ISLE,DOVIZ_ALIS,DOVIZ_SATIS,MIKTAR_2,KPB_GMIK,KP"
                  "B_CMIK,KPB_GTUT,KPB_CTUT,DVZ_GMIK,DVZ_CMIK,DVZ_GTUT,DVZ_CTUT,DEVIR,IADE,SILINDI,KAYDEDEN,MALIYETE_EK"
                  "LE,BIRIM_2,DEPO_ADI,BLDEPOTRS_KODU,ANA_STOKKODU,SUBE_KODU) SELECT @GEN_VALUE2,1,1,'1.Jan.2025',5,0,0"
                  ",NULL,NULL,0,1,'',0,'30','30','5','5',NULL,NULL,NULL,NULL,NULL,NULL,NULL,1,0,0,'sa',1,'','ANA DEPO',"
                  "'1',ANA_STOKKODU,'MERKEZ' FROM STOK WHERE BLKODU=1"_s),
            keyed(u"DEPO_LOKASYONHR_GEN"_s,
                  u"INSERT INTO DEPO_LOKASYONHR (BLKODU,BLMASKODU,BLSTKODU,TARIHI,MIKTARI,TUTAR_TURU,KAYDEDEN,EVRAK_NO) "
                  "VALUES(@GEN_VALUE2,5,1,'1.Jan.2025',6,1,'sa','Devir')"_s),
            u"DELETE FROM STOK_FIYAT_LISTE WHERE DURUMU IN(3,4)"_s,
            u"DELETE FROM STOK_FIYAT_LISTE_DT WHERE (SELECT COUNT(*) FROM STOK_FIYAT_LISTE WHERE BLKODU=STOK_FIYAT"
            "_LISTE_DT.BLMASKODU) < 1"_s,
            u"DELETE FROM KASAHR WHERE 1=1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            keyed(u"KASAHR_GEN"_s,
                  u"INSERT INTO KASAHR(BLKODU,TARIHI,EVRAK_NO,DOVIZ_KULLAN,DOVIZ_BIRIMI,DOVIZ_ALIS,DOVIZ_SATIS,KPBDVZ,KA"
                  "SA_ADI,KPB_GLTUT,KPB_GDTUT,DVZ_GLTUT,DVZ_GDTUT,KAYDEDEN,SILINDI,GM_ENTEGRASYON) VALUES(@GEN_VALUE2,'"
                  "1.Jan.2025','Devir',0,'','30','31',1,'MERKEZ KASA','500',NULL,NULL,NULL,'sa',0,0)"_s),
            u"DELETE FROM BANKAHR WHERE 1=1  AND DATEADD(DAY,DATEDIFF(DAY,0,VADESI),0)<='31.Dec.2024' AND DATEADD("
            "DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
            keyed(u"BANKAHR_GEN"_s,
                  u"INSERT INTO BANKAHR (BLKODU,EVRAK_NO,TARIHI,VADESI,ISLEM_TURU,SILINDI,KAYDEDEN,TUTAR_BORC,TUTAR_ALAC"
                  "AK,BLHSKODU, SUBE_KODU) VALUES(@GEN_VALUE2,'Devir','1.Jan.2025','1.Jan.2025',1,0,'sa','500',NULL,1,'"
                  "MERKEZ')"_s),
            keyed(u"BANKAHR_GEN"_s,
                  u"INSERT INTO BANKAHR (BLKODU,EVRAK_NO,TARIHI,VADESI,ISLEM_TURU,SILINDI,KAYDEDEN,TUTAR_BORC,TUTAR_ALAC"
                  "AK,BLHSKODU, SUBE_KODU) VALUES(@GEN_VALUE2,'Devir','1.Jan.2025','1.Jan.2025',1,0,'sa',NULL,'300',1,'"
                  "MERKEZ')"_s),
            u"DELETE FROM KREDI_KARTI WHERE 1=1 AND DONEM_KODU<202501 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='"
            "31.Dec.2024'"_s,
            keyed(u"KREDI_KARTI_GEN"_s,
                  u"INSERT INTO KREDI_KARTI(BLKODU,BLBNKODU,BLKKKODU,TARIHI,ACIKLAMA,TUTAR_TURU,TUTARI,TUTAR_BORC,TUTAR_"
                  "ALACAK,SILINDI,DONEM_KODU,DEVIR,BAG_NO) VALUES(@GEN_VALUE2,1,7,'1.Jan.2025','Devir',1,120,'120',NULL"
                  ",0,'202412',1,'DEVIR')"_s),
            keyed(u"KREDI_KARTI_GEN"_s,
                  u"INSERT INTO KREDI_KARTI(BLKODU,BLBNKODU,BLKKKODU,TARIHI,ACIKLAMA,TUTAR_TURU,TUTARI,TUTAR_BORC,TUTAR_"
                  "ALACAK,SILINDI,DONEM_KODU,DEVIR,BAG_NO) VALUES(@GEN_VALUE2,1,7,'1.Jan.2025','Devir',0,20,NULL,'20',0"
                  ",'202412',1,'DEVIR')"_s),
        };
        QCOMPARE(lines, expected);
        // the valor load of the account and the valuations of the card's branch balance (local, in dollars, and
        // the dollars' local value), with their values bound
        const QVariant user = qlonglong(77);
        // Each piece brings its own leading blank and AND, so they can be joined in any number. An
        // extra condition goes between the card and the branch.
        const QString card = u" AND S.BLKODU=1"_s, branch = u" AND SUBE_KODU='MERKEZ'"_s;
        // The time runs to the end of the day, so movements made during 31 December still count.
        // The leading blank is part of the bound value.
        const QString lastDate = u" 31.Dec.2024 23:59:59"_s;
        const QString valuation = u"EXEC STOK_ENVANTER ?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?;"_s;
        // Builds the sixteen values for the sixteen placeholders. Only the condition, currency,
        // kind and movement currency differ between the three calls; the branch filter is sent
        // twice, once within the card's condition and once alone as the thirteenth value.
        auto valued = [&](const QString &condition, const QString &currency, int kind, const QString &movements) {
            return QVariantList{user, qlonglong(7), card + condition + branch, u" "_s, lastDate, currency, qlonglong(kind),
                                qlonglong(0), qlonglong(0), qlonglong(0), movements, qlonglong(1), u" "_s + branch,
                                qlonglong(0), qlonglong(0), qlonglong(0)};
        };
        const QDateTime due(QDate(2025, 1, 1), QTime(0, 0));
        // A single valor load serves both the TL and the USD line of CARIHR_VALOR. Its third value
        // repeats the order, instalment, service and date conditions of the CARIHR delete under
        // the alias CH, so rows the delete spares for those reasons are not carried as well. The
        // third valuation narrows the card to its dollar movements but asks for TL, which gives
        // their local value.
        const QList<std::pair<QString, QVariantList>> expectedCalls{
            {u"EXEC CARI_BAKIYE_VALOR ?,?,?,?,?,?,?,?,?,?"_s,
             {user, u" AND C.BLKODU=1"_s,
              u"  AND (SUBSTRING(COALESCE(ENTEGRASYON,'') ,1 ,4) <> 'SIP_' OR (SUBSTRING(COALESCE(ENTEGRASYON,'') ,1"
                 " ,4) = 'SIP_' AND (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=CAST(SUBSTRING(ENTEGRASYON ,5 ,30) AS B"
                 "IGINT) AND SIPARIS_DURUMU IN (1,5,6))< 1)) AND (SELECT COUNT(*) FROM TAKSITHR WHERE BLCRHRKODU=CH.BL"
                 "KODU AND COALESCE(ODEDI,0)=0 AND COALESCE(IPTAL,0)<>1)< 1 AND (SELECT COUNT(*) FROM SERVIS WHERE BLK"
                 "ODU=CAST(CASE WHEN SUBSTRING(ENTEGRASYON ,1 ,4) = 'SRV_' THEN SUBSTRING(ENTEGRASYON ,5 ,30) ELSE 0 E"
                 "ND AS DOUBLE PRECISION))< 1 AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)<='31.Dec.2024'"_s,
              u"1.Jan.2024"_s, qlonglong(1), qlonglong(1), u"TARIHI"_s, due, due, qlonglong(0)}},
            {valuation, valued({}, u"TL"_s, 1, u" "_s)},
            {valuation, valued({}, u"USD"_s, 1, u" "_s)},
            {valuation, valued(u" AND H.DOVIZ_KULLAN=1 AND H.DOVIZ_HES_ISLE=1 AND H.DOVIZ_BIRIMI='USD'"_s, u"TL"_s, 0,
                               u"USD"_s)},
        };
        // statements() and boundValues() run in parallel, so one index serves both. The blank
        // after EXEC keeps out the EXECUTE SP_GEN_ID statements.
        QList<std::pair<QString, QVariantList>> calls;
        const QStringList statements = server.statements();
        for (qsizetype i = 0; i < statements.size(); ++i)
            if (statements[i].startsWith(u"EXEC "_s))
                calls.append({statements[i], server.boundValues().at(i)});
        QCOMPARE(calls, expectedCalls);
    }
    // The work tables the valuation and valor procedures make on the server
    // are the ones the carry-forward reads back; a table left by an earlier
    // call of the same user number is dropped first.
    void workTablesMeet()
    {
        DataModuleFixture f;
        f.start();
        RecordingSqlServer server;
        // The archive has to be in the program folder before RecreateStoredProcedures runs, as
        // that folder is where the settings send it.
        writeProgramArchive(f.programFolder.path(), nkProcedureArchive(dbtSQLServer));
        // Declared outside the block so that the procedure texts outlast the connection that
        // created them. They are copied out before carryForward() clears the server's record.
        QStringList procedures;
        {
            TNkAdConnection erp;
            erp.SetDriverName(u"MSSQL"_s);
            erp.Params().SetValue(u"Database"_s, u"PELMAR7_ABC_2025"_s);
            erp.Open();
            NkProcedureSettings settings;
            settings.engine = dbtSQLServer;
            settings.collation = u"Turkish_CI_AS"_s;
            settings.charset = u"WIN1254"_s;
            settings.programDizini = f.programFolder.path();
            QStringList scripts;
            RecreateStoredProcedures(f.genel, scripts, erp, u"pelmardb"_s, settings);
            procedures = server.statements().filter(u"CREATE PROCEDURE"_s);
        }
        NkDevirSecenekleri options;
        options.CRILKBKY = true;
        options.IlkBakiyeTarihi = QDate(2024, 1, 1);
        carryForward(f, server, options);

        const QStringList statements = server.statements();
        // Captures the fixed part of the work table's name from the procedure's own declaration;
        // the user number is appended to it. With user 77 and a captured name X, the reading has
        // to come from X77.
        static const QRegularExpression made(u"@TABLO SYSNAME = '([^']+)' \\+ CAST\\(@USERID"_s);
        for (const QString &name : {u"STOK_ENVANTER"_s, u"CARI_BAKIYE_VALOR"_s}) {
            // indexOf() with a regular expression matches the whole string, hence the trailing "
            // .*" for the parameters. The check below stops the test before a result of -1 is used
            // as an index.
            const qsizetype call = statements.indexOf(QRegularExpression(u"EXEC "_s + name + u" .*"_s));
            QVERIFY2(call >= 0, qPrintable(name));
            const QString user = server.boundValues().at(call).first().toString();
            // The blank after the name keeps out procedures whose longer names begin the same way,
            // so exactly one text must remain.
            const QStringList body = procedures.filter(u"CREATE PROCEDURE "_s + name + u' ');
            QCOMPARE(body.size(), 1);
            const QRegularExpressionMatch table = made.match(body.first());
            QVERIFY2(table.hasMatch(), qPrintable(name));
            QVERIFY2(body.first().contains(u"IF OBJECT_ID('tempdb..' + @TABLO) IS NOT NULL"_s), qPrintable(name));
            // Only statements after the call count, and the first reading by USERID is taken. If
            // there is none, value(0) gives an empty string and the next check fails instead of
            // reading past the end.
            const QString reading = statements.mid(call + 1).filter(u"WHERE USERID="_s).value(0);
            // Having WHERE directly after the number makes the whole number count: a table ending
            // in 770 would not pass for user 77.
            QVERIFY2(reading.contains(u" FROM "_s + table.captured(1) + user + u" WHERE"_s), qPrintable(reading));
        }
    }
};

MERKAN_TEST_MAIN(TestRolloverCarrySql)
#include "tst_rollovercarrysql.moc"
