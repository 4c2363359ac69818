// The ERP documents of the rollover on the private Firebird server: company
// ABC rolls 2024 -> 2025 at the default options, DEF at the other choices;
// the last transaction date is 31.12.2024.
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkBelgeDevir.h"
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/RolloverSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString before = u"'1.6.2024'"_s;
const QString after = u"'5.1.2025'"_s;

// A document head: its columns and whether it stays at the default options
// (ABC) and at the other choices (DEF).
struct Head
{
    QString name;
    QString table;
    qint64 key;
    QString columns;
    QString values;
    bool keptDefault;
    bool keptOther;
};

QList<Head> heads()
{
    const QString b = before, a = after;
    return {
        {u"service accounted, before, status 3"_s, u"SERVIS"_s, 1, u"GELIS_TARIHI,MUHASEBELENDI,SERVIS_DURUMU"_s, b + u",1,3"_s, false, false},
        {u"service open, before, status 1"_s, u"SERVIS"_s, 2, u"GELIS_TARIHI,MUHASEBELENDI,SERVIS_DURUMU"_s, b + u",0,1"_s, true, true},
        {u"service accounted, after"_s, u"SERVIS"_s, 3, u"GELIS_TARIHI,MUHASEBELENDI,SERVIS_DURUMU"_s, a + u",1,3"_s, true, true},
        {u"service open, before, status 3"_s, u"SERVIS"_s, 4, u"GELIS_TARIHI,MUHASEBELENDI,SERVIS_DURUMU"_s, b + u",0,3"_s, true, false},
        {u"order waiting, before"_s, u"SIPARIS"_s, 11, u"TARIHI,SIPARIS_DURUMU"_s, b + u",1"_s, true, false},
        {u"order closed, before"_s, u"SIPARIS"_s, 12, u"TARIHI,SIPARIS_DURUMU"_s, b + u",3"_s, false, false},
        {u"order closed, after"_s, u"SIPARIS"_s, 13, u"TARIHI,SIPARIS_DURUMU"_s, a + u",3"_s, true, true},
        {u"order with an 11-digit key, after"_s, u"SIPARIS"_s, 12345678901, u"TARIHI,SIPARIS_DURUMU"_s, a + u",1"_s, true, true},
        {u"offer pending, before"_s, u"TEKLIF"_s, 21, u"TARIHI,TEKLIF_DURUMU"_s, b + u",1"_s, true, false},
        {u"offer approved, before"_s, u"TEKLIF"_s, 22, u"TARIHI,TEKLIF_DURUMU"_s, b + u",2"_s, true, true},
        {u"offer refused, before"_s, u"TEKLIF"_s, 23, u"TARIHI,TEKLIF_DURUMU"_s, b + u",4"_s, false, false},
        {u"offer refused, after"_s, u"TEKLIF"_s, 24, u"TARIHI,TEKLIF_DURUMU"_s, a + u",4"_s, true, true},
        {u"dispatch invoiced, before"_s, u"IRSALIYE"_s, 31, u"TARIHI,IRSALIYE_DURUMU,FATURALANDI,TRS_HEDEF_DURUMU"_s, b + u",1,1,0"_s, false, false},
        {u"dispatch not invoiced, before"_s, u"IRSALIYE"_s, 32, u"TARIHI,IRSALIYE_DURUMU,FATURALANDI,TRS_HEDEF_DURUMU"_s, b + u",2,0,0"_s, true, false},
        {u"transfer open, before"_s, u"IRSALIYE"_s, 33, u"TARIHI,IRSALIYE_DURUMU,FATURALANDI,TRS_HEDEF_DURUMU"_s, b + u",3,0,0"_s, false, true},
        {u"transfer completed, before"_s, u"IRSALIYE"_s, 34, u"TARIHI,IRSALIYE_DURUMU,FATURALANDI,TRS_HEDEF_DURUMU"_s, b + u",3,0,1"_s, true, true},
        {u"dispatch invoiced, after"_s, u"IRSALIYE"_s, 35, u"TARIHI,IRSALIYE_DURUMU,FATURALANDI,TRS_HEDEF_DURUMU"_s, a + u",1,1,0"_s, true, true},
        {u"customer cheque in portfolio"_s, u"CEK_SENET"_s, 41, u"TARIHI,EVRAK_TURU,EVRAK_DURUMU,TEMINAT_MI,VADESI"_s, b + u",1,11,'0',"_s + b, true, false},
        {u"customer cheque collected"_s, u"CEK_SENET"_s, 42, u"TARIHI,EVRAK_TURU,EVRAK_DURUMU,TEMINAT_MI,VADESI"_s, b + u",1,13,'0',"_s + b, false, false},
        {u"cheque returned, 200 days past due"_s, u"CEK_SENET"_s, 43, u"TARIHI,EVRAK_TURU,EVRAK_DURUMU,TEMINAT_MI,VADESI"_s, b + u",1,14,'0',CURRENT_TIMESTAMP-200"_s, true, false},
        {u"cheque returned, 400 days past due"_s, u"CEK_SENET"_s, 44, u"TARIHI,EVRAK_TURU,EVRAK_DURUMU,TEMINAT_MI,VADESI"_s, b + u",1,14,'0',CURRENT_TIMESTAMP-400"_s, false, false},
        {u"cheque at the bank, settled"_s, u"CEK_SENET"_s, 45, u"TARIHI,EVRAK_TURU,EVRAK_DURUMU,TEMINAT_MI,VADESI,BANKA_DURUMU"_s, b + u",1,12,'0',"_s + b + u",2"_s, false, false},
        {u"guarantee cheque collected"_s, u"CEK_SENET"_s, 46, u"TARIHI,EVRAK_TURU,EVRAK_DURUMU,TEMINAT_MI,VADESI"_s, b + u",1,13,'1',"_s + b, true, true},
        {u"own cheque unpaid"_s, u"CEK_SENET"_s, 47, u"TARIHI,EVRAK_TURU,EVRAK_DURUMU,TEMINAT_MI,VADESI"_s, b + u",3,31,'0',"_s + b, true, false},
        {u"own cheque paid"_s, u"CEK_SENET"_s, 48, u"TARIHI,EVRAK_TURU,EVRAK_DURUMU,TEMINAT_MI,VADESI"_s, b + u",3,32,'0',"_s + b, false, false},
        {u"customer cheque collected, after"_s, u"CEK_SENET"_s, 49, u"TARIHI,EVRAK_TURU,EVRAK_DURUMU,TEMINAT_MI,VADESI"_s, a + u",1,13,'0',"_s + a, true, true},
        {u"gas voucher accounted"_s, u"TUPSU"_s, 51, u"TARIHI"_s, b, false, false},
        {u"gas voucher with a line not accounted"_s, u"TUPSU"_s, 52, u"TARIHI"_s, b, true, false},
        {u"gas voucher after"_s, u"TUPSU"_s, 53, u"TARIHI"_s, a, true, true},
        {u"production, before"_s, u"BASIT_URETIM"_s, 61, u"S_URETIM_TARIHI,RECETE_TIPI"_s, b + u",0"_s, false, false},
        {u"production recipe"_s, u"BASIT_URETIM"_s, 62, u"S_URETIM_TARIHI,RECETE_TIPI"_s, b + u",1"_s, true, false},
        {u"production, after"_s, u"BASIT_URETIM"_s, 63, u"S_URETIM_TARIHI,RECETE_TIPI"_s, a + u",0"_s, true, false},
        {u"process production, before"_s, u"BASIT_URETIM_PRC"_s, 66, u"URETIM_TARIHI,RECETE_TIPI"_s, b + u",0"_s, false, false},
        {u"process recipe"_s, u"BASIT_URETIM_PRC"_s, 67, u"URETIM_TARIHI,RECETE_TIPI"_s, b + u",1"_s, true, false},
        {u"production order planned"_s, u"MRP_EMIRLERI"_s, 71, u"DURUMU"_s, u"1"_s, true, true},
        {u"production order finished"_s, u"MRP_EMIRLERI"_s, 72, u"DURUMU"_s, u"3"_s, false, true},
        {u"production order as recipe"_s, u"MRP_EMIRLERI"_s, 73, u"DURUMU"_s, u"6"_s, true, true},
        {u"subcontract in production"_s, u"MRP_EMIRLERI_FASON"_s, 76, u"DURUMU"_s, u"2"_s, true, true},
        {u"subcontract finished"_s, u"MRP_EMIRLERI_FASON"_s, 77, u"DURUMU"_s, u"3"_s, false, true},
        {u"machine service done"_s, u"MRP_MAKINE_BAKIM_HRK"_s, 81, u"DURUMU"_s, u"1"_s, false, true},
        {u"machine service due"_s, u"MRP_MAKINE_BAKIM_HRK"_s, 82, u"DURUMU"_s, u"0"_s, true, true},
        {u"raw material entry, before"_s, u"MRP_HAMMADDE_GIRIS"_s, 84, u"GELIS_TARIHI"_s, b, false, true},
        {u"raw material entry, after"_s, u"MRP_HAMMADDE_GIRIS"_s, 85, u"GELIS_TARIHI"_s, a, true, true},
        {u"work calendar begun 181 days ago"_s, u"MRP_MESAI_TAKVIMI"_s, 87, u"BASLAMA_TARIHI"_s, u"CURRENT_TIMESTAMP-181"_s, false, false},
        {u"work calendar begun 10 days ago"_s, u"MRP_MESAI_TAKVIMI"_s, 88, u"BASLAMA_TARIHI"_s, u"CURRENT_TIMESTAMP-10"_s, true, true},
        {u"currency movement, before"_s, u"DOVIZ_HAREKET"_s, 91, u"TARIHI"_s, b, false, true},
        {u"currency movement, after"_s, u"DOVIZ_HAREKET"_s, 92, u"TARIHI"_s, a, true, true},
        {u"invoice, before"_s, u"FATURA"_s, 95, u"TARIHI"_s, b, false, false},
        {u"invoice, after"_s, u"FATURA"_s, 96, u"TARIHI"_s, a, true, true},
        {u"route back more than a year"_s, u"ROTA_PLANLAMA"_s, 101, u"DONUS_TARIHI"_s, u"'1.6.2023'"_s, false, false},
        {u"route back within the year"_s, u"ROTA_PLANLAMA"_s, 102, u"DONUS_TARIHI"_s, b, true, true},
        {u"serial number out, warranty over"_s, u"SERI_NO"_s, 111, u"BLSTKODU,SERINO,ISLEM_TURU,TARIHI,GARANTI_TARIHI,SILINDI,MIKTARI"_s, u"1,'X',0,'1.2.2024','1.1.2024',0,1"_s, false, false},
        {u"its exit"_s, u"SERI_NO"_s, 112, u"BLSTKODU,SERINO,ISLEM_TURU,TARIHI,SILINDI,MIKTARI"_s, u"1,'X',1,'1.3.2024',0,1"_s, false, false},
        {u"serial number out, warranty running"_s, u"SERI_NO"_s, 113, u"BLSTKODU,SERINO,ISLEM_TURU,TARIHI,GARANTI_TARIHI,SILINDI,MIKTARI"_s, u"1,'Y',0,'1.2.2024','1.6.2025',0,1"_s, true, false},
        {u"its exit too"_s, u"SERI_NO"_s, 114, u"BLSTKODU,SERINO,ISLEM_TURU,TARIHI,SILINDI,MIKTARI"_s, u"1,'Y',1,'1.3.2024',0,1"_s, true, false},
        {u"serial number still in stock"_s, u"SERI_NO"_s, 115, u"BLSTKODU,SERINO,ISLEM_TURU,TARIHI,GARANTI_TARIHI,SILINDI,MIKTARI"_s, u"1,'Z',0,'1.2.2024','1.1.2023',0,1"_s, true, false},
    };
}

// The detail tables of each head, by the column naming the head.
const QList<std::tuple<QString, QString, QString>> &details()
{
    static const QList<std::tuple<QString, QString, QString>> list{
        {u"SERVISHR"_s, u"BLMASKODU"_s, u"SERVIS"_s},
        {u"SERVIS_FIS_ISLEMLERI"_s, u"BLMASKODU"_s, u"SERVIS"_s},
        {u"SERVIS_FIS_PERSONEL"_s, u"BLSRKODU"_s, u"SERVIS"_s},
        {u"SERVIS_KDV"_s, u"BLMASKODU"_s, u"SERVIS"_s},
        {u"SERVIS_KUR"_s, u"BLMASKODU"_s, u"SERVIS"_s},
        {u"SERVIS_SERINO"_s, u"BLSRKODU"_s, u"SERVIS"_s},
        {u"SERVIS_DISMODUL"_s, u"BLSRVKODU"_s, u"SERVIS"_s},
        {u"SERVIS_DISSRV"_s, u"BLMASKODU"_s, u"SERVIS"_s},
        {u"SIPARISHR"_s, u"BLMASKODU"_s, u"SIPARIS"_s},
        {u"SIPARIS_KDV"_s, u"BLMASKODU"_s, u"SIPARIS"_s},
        {u"SIPARIS_KUR"_s, u"BLMASKODU"_s, u"SIPARIS"_s},
        {u"SIPARIS_SERINO"_s, u"BLSPKODU"_s, u"SIPARIS"_s},
        {u"TEKLIFHR"_s, u"BLTKKODU"_s, u"TEKLIF"_s},
        {u"TEKLIF_BILGI"_s, u"BLTKKODU"_s, u"TEKLIF"_s},
        {u"TEKLIF_KDV"_s, u"BLTKKODU"_s, u"TEKLIF"_s},
        {u"TEKLIF_KUR"_s, u"BLTKKODU"_s, u"TEKLIF"_s},
        {u"TEKLIF_ODEME"_s, u"BLTKKODU"_s, u"TEKLIF"_s},
        {u"IRSALIYEHR"_s, u"BLIRKODU"_s, u"IRSALIYE"_s},
        {u"IRSALIYE_DISMODUL"_s, u"BLIRKODU"_s, u"IRSALIYE"_s},
        {u"IRSALIYE_KDV"_s, u"BLIRKODU"_s, u"IRSALIYE"_s},
        {u"IRSALIYE_KUR"_s, u"BLIRKODU"_s, u"IRSALIYE"_s},
        {u"IRSALIYE_SERINO"_s, u"BLIRKODU"_s, u"IRSALIYE"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU"_s, u"CEK_SENET"_s},
        {u"TUPSU_DT"_s, u"BLMASKODU"_s, u"TUPSU"_s},
        {u"TUPSU_DEGISIM"_s, u"BLMASKODU"_s, u"TUPSU"_s},
        {u"BASIT_URETIMHR"_s, u"BLMASKODU"_s, u"BASIT_URETIM"_s},
        {u"BASIT_URETIM_PRC_HEDEF"_s, u"BLMASKODU"_s, u"BASIT_URETIM_PRC"_s},
        {u"BASIT_URETIM_PRC_KAYNAK"_s, u"BLMASKODU"_s, u"BASIT_URETIM_PRC"_s},
        {u"MRP_EMIRLERI_DETAY"_s, u"BLMASKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_EKMALIYET"_s, u"BLMASKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_GANTT"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_GANTT_DETAY"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_GANTT_KZAMAN"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_IS_EMRI"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_IS_EMRI_DETAY"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_KALITE"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_KALITE_SONUCLAR"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_MAKINE"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_OPERASYON"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_SIPARIS_DETAY"_s, u"BLMASKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_HURDA"_s, u"BLMASKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_HURDA_SONUC"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_DETAY_ESLESTIRME"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s},
        {u"MRP_EMIRLERI_FASON_GELEN"_s, u"BLMASKODU"_s, u"MRP_EMIRLERI_FASON"_s},
        {u"MRP_EMIRLERI_FASON_GIDEN"_s, u"BLMASKODU"_s, u"MRP_EMIRLERI_FASON"_s},
        {u"MRP_EMIRLERI_FASON_STOK"_s, u"BLMASKODU"_s, u"MRP_EMIRLERI_FASON"_s},
        {u"FATURAHR"_s, u"BLFTKODU"_s, u"FATURA"_s},
        {u"FATURA_DISMODUL"_s, u"BLFTKODU"_s, u"FATURA"_s},
        {u"FATURA_KDV"_s, u"BLFTKODU"_s, u"FATURA"_s},
        {u"FATURA_KUR"_s, u"BLFTKODU"_s, u"FATURA"_s},
        {u"FATURA_SERINO"_s, u"BLFTKODU"_s, u"FATURA"_s},
        {u"ROTA_HAREKET"_s, u"BLMASKODU"_s, u"ROTA_PLANLAMA"_s},
    };
    return list;
}

// A head the detail rows point at that never existed: its rows go everywhere.
const qint64 missingHead = 999;

QStringList sourceDocuments()
{
    QStringList s;
    for (const Head &head : heads())
        s << u"INSERT INTO %1 (BLKODU,%2) VALUES (%3,%4)"_s.arg(head.table, head.columns).arg(head.key).arg(head.values);
    for (qsizetype i = 0; i < details().size(); ++i) {
        const auto &[table, column, headTable] = details().at(i);
        QList<qint64> keys{missingHead};
        for (const Head &head : heads())
            if (head.table == headTable)
                keys << head.key;
        for (const qint64 key : keys)
            s << u"INSERT INTO %1 (BLKODU,%2) VALUES (%3,%4)"_s.arg(table, column).arg(key * 1000 + i).arg(key);
    }
    s << u"UPDATE TUPSU_DT SET MUHASEBELENDI=1"_s << u"UPDATE TUPSU_DEGISIM SET MUHASEBELENDI=1"_s
      << u"UPDATE TUPSU_DT SET MUHASEBELENDI=0 WHERE BLMASKODU=52"_s
      // the change log: rows of a gone and a kept order, a crafted and an unknown table name
      << u"INSERT INTO DEGISIM_LOG (BLKODU,TABLO_ADI,BLMASKODU) VALUES (1,'SIPARIS',12)"_s
      << u"INSERT INTO DEGISIM_LOG (BLKODU,TABLO_ADI,BLMASKODU) VALUES (2,'SIPARIS ',13)"_s
      << u"INSERT INTO DEGISIM_LOG (BLKODU,TABLO_ADI,BLMASKODU) VALUES (3,'SIPARIS WHERE 1=0 --',12)"_s
      << u"INSERT INTO DEGISIM_LOG (BLKODU,TABLO_ADI,BLMASKODU) VALUES (4,'YOK_BOYLE_TABLO',12)"_s
      << u"UPDATE GEN_IDT SET GEN_VALUE=50 WHERE GEN_NAME='ADISYONNO_GEN'"_s;
    // reservations: key, link
    const QList<QPair<int, QString>> reservations{
        {1, u"SIP_11"_s},   {2, u"SIP_12"_s},          {3, u"SIP_99999"_s}, {4, u"SIP_12345678901"_s},
        {5, u"SIP_1234567890"_s}, {6, u"TEK_22"_s},    {7, u"TEK_23"_s},    {8, u"MRP_72"_s},
        {9, u"XYZ_1"_s}};
    for (const auto &[key, link] : reservations)
        s << u"INSERT INTO STOK_BLOKE (BLKODU,BAG_NO) VALUES (%1,'%2')"_s.arg(key).arg(link);
    return s;
}

// Attached documents: key, link code, kept at the default options.
const QList<std::tuple<int, QString, bool>> &documents()
{
    static const QList<std::tuple<int, QString, bool>> list{
        {1, u"PO_MRP1_71"_s, false},
        {2, u"PO_SRV1ABC_2"_s, true},         {3, u"PO_SRV1ABC_1"_s, false},
        {4, u"PO_TEKLIF1ABC_22"_s, true},     {5, u"PO_TEKLIF1ABC_23"_s, false},
        {6, u"PO_SIPARIS1ABC_11"_s, true},    {7, u"PO_SIPARIS1ABC_12"_s, false},
        {8, u"PO_CEKSEN1_ABC_41"_s, true},    {9, u"PO_CEKSEN1_ABC_42"_s, false},
        {10, u"PO_CSTEM1_ABC_46"_s, true},    {11, u"PO_CSTEM1_ABC_44"_s, false},
        {12, u"PO_FATURA1ABC_96"_s, true},    {13, u"PO_FATURA1ABC_95"_s, false},
        {14, u"PO_IRSALIYE1_ABC_32"_s, true}, {15, u"PO_IRSALIYE1_ABC_31"_s, false},
        {16, u"PO_CARIHR1ABC_500"_s, true},   {17, u"PO_CARIHR1ABC_501"_s, false},
        {18, u"PO_MRPOPR_ABC_R_600"_s, true}, {19, u"PO_MRPOPR_ABC_R_601"_s, false},
        {20, u"PO_MRPOPR_ABC_O_5_9"_s, true}, {21, u"PO_MRPOPR_ABC_O_5_8"_s, false},
        {22, u"PO_BUR_ABC_62"_s, true},       {23, u"PO_BUR_ABC_61"_s, false},
        {24, u"PO_FIRSAT_ABC_800"_s, true},   {25, u"PO_FIRSAT_ABC_801"_s, false},
        {26, u"GM_BYN_5"_s, false},           {27, u"IM_BYN_6"_s, false},
        {28, u"BELGE7"_s, true},              {29, u"PO_SIPARIS1ABC_x12"_s, true},
        {30, u"PO_MRPOPR_ABC_O_5"_s, true},   {31, u"BASKA_1"_s, true},
    };
    return list;
}

QStringList lookedUpRows()
{
    return {u"INSERT INTO CARIHR (BLKODU,BLCRKODU) VALUES (500,1)"_s,
            u"INSERT INTO MRP_EMIRLERI_OPERASYON (BLKODU,BLURKODU,BLHRKODU,BLOPERASYONKODU) VALUES (600,71,700,5)"_s,
            u"INSERT INTO MRP_EMIRLERI_DETAY (BLKODU,BLMASKODU,BLSTKODU) VALUES (700,71,9)"_s,
            u"INSERT INTO FIRSAT (BLKODU) VALUES (800)"_s};
}

NkDevirOkuyucu step(void (NkBelgeDevir::*documentStep)())
{
    return [documentStep](NkSirketDevir &d) { (NkBelgeDevir(d).*documentStep)(); };
}

// The ERP step with the document readers only (the carry-forward readers are
// tested on their own), and the documents step.
QList<NkDevirModulu> documentSteps(bool withDocuments)
{
    QList<NkDevirModulu> steps{nkDevirModulleri().at(0)};
    steps[0].Okuyucular = {step(&NkBelgeDevir::ServisDevir),      step(&NkBelgeDevir::SiparisDevir),
                           step(&NkBelgeDevir::SeriNoDevir),      step(&NkBelgeDevir::IrsaliyeDevir),
                           step(&NkBelgeDevir::TeklifDevir),      step(&NkBelgeDevir::CekSenetDevir),
                           step(&NkBelgeDevir::DovizHareketDevir), step(&NkBelgeDevir::TupSuDevir),
                           step(&NkBelgeDevir::BasitUretimDevir), step(&NkBelgeDevir::MrpDevir),
                           step(&NkBelgeDevir::GenelTemizlik),    step(&NkBelgeDevir::DegisimLogTemizle)};
    if (withDocuments)
        steps << nkDevirModulleri().at(4);
    return steps;
}

} // namespace

class TestRolloverDocs : public QObject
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

    QStringList rows(RolloverSite &site, const QString &path, const QString &table)
    {
        TNkAdConnection connection;
        TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &connection, true, path);
        const auto close = qScopeGuard([&connection] {
            connection.RollbackAfterFailure();
            connection.Close();
        });
        return dbTableRows(connection, table);
    }

    // The rows of the table whose key is listed, as text.
    static QStringList only(const QStringList &all, const QStringList &keys)
    {
        QStringList kept;
        for (const QString &row : all)
            for (const QString &key : keys)
                if ((u'|' + row + u'|').contains(u"|BLKODU="_s + key + u'|'))
                    kept << row;
        return kept;
    }

    // Heads kept as they were and no other; their detail rows identical, no
    // detail row left without its head.
    void compareDocuments(RolloverSite &site, const QString &company, bool defaults)
    {
        const QString source = site.database(company, 2024, u"OM"_s);
        const QString target = site.database(company, 2025, u"OM"_s);
        QHash<QString, QStringList> keptHeads;
        QStringList tables;
        for (const Head &head : heads()) {
            const bool kept = defaults ? head.keptDefault : head.keptOther;
            QCOMPARE(column(site, target, u"SELECT COUNT(*) FROM %1 WHERE BLKODU=%2"_s.arg(head.table).arg(head.key)),
                     QStringList{kept ? u"1"_s : u"0"_s});
            if (kept)
                keptHeads[head.table] << QString::number(head.key);
            if (!tables.contains(head.table))
                tables << head.table;
        }
        for (const QString &table : std::as_const(tables))
            QCOMPARE(rows(site, target, table), only(rows(site, source, table), keptHeads.value(table)));
        for (const auto &[table, headColumn, headTable] : details()) {
            QCOMPARE(column(site, target, u"SELECT COUNT(*) FROM %1 WHERE (SELECT COUNT(*) FROM %2 WHERE BLKODU=%1.%3)<1"_s
                                              .arg(table, headTable, headColumn)),
                     QStringList{u"0"_s});
            const QStringList keys =
                keptHeads.value(headTable).isEmpty()
                    ? QStringList()
                    : column(site, source, u"SELECT BLKODU FROM %1 WHERE %2 IN (%3)"_s.arg(
                                               table, headColumn, keptHeads.value(headTable).join(u','))));
            QCOMPARE(rows(site, target, table), only(rows(site, source, table), keys));
        }
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }

    // ABC at the default options with its attached documents, DEF at the
    // other choice of every option.
    void documentsByOptions()
    {
        RolloverSite site(NkInstalledModules{true, false, false, false});
        for (const NkDevirSirketi &company : std::as_const(site.companies))
            site.run(site.database(company.KODU, 2024, u"OM"_s), sourceDocuments() + lookedUpRows());
        QStringList attached;
        for (const auto &[key, link, kept] : documents())
            attached << u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (%1,'%2')"_s.arg(key).arg(link);
        site.run(site.database(u"ABC"_s, 2024, u"D2"_s), attached);

        QList<NkDevirSirketi> abc{site.companies.at(0)}, def{site.companies.at(1)};
        {
            NkSirketDevir devir(site.environment(), site.options(), documentSteps(true));
            const NkDevirRaporu report = devir.Calistir(abc);
            QVERIFY2(report.Basarili(), qPrintable(report.Hata));
            const QString warnings = report.Uyarilar.join(u'\n');
            QVERIFY2(warnings.contains(u"DEGISIM_LOG: tablosu bu veritabanında olmayan 2 kayıt"_s), qPrintable(warnings));
            QVERIFY2(warnings.contains(u"DOSYA_2: bağlı kaydı denetlenemeyen 2 belge korundu."_s), qPrintable(warnings));
        }
        NkDevirSecenekleri other = site.options();
        other.SERVIS = 1;
        other.SERVIS2 = u"1,2"_s;
        other.SIPARIS.clear();
        other.TEKLIF = u"2"_s;
        other.IRSALIYE = false;
        other.IRSALIYETRS = true;
        other.CSMUS = false;
        other.CSKEN = false;
        other.SERINO = 2;
        other.BURETIM = false;
        other.TUPSU = false;
        other.DOVIZ = true;
        other.MRPEMIR = 1;
        other.MRPBAKIM = 1;
        other.MRPFASON = 1;
        other.MRPHAM = true;
        {
            NkSirketDevir devir(site.environment(), other, documentSteps(false));
            const NkDevirRaporu report = devir.Calistir(def);
            QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        }
        compareDocuments(site, u"ABC"_s, true);
        compareDocuments(site, u"DEF"_s, false);

        for (const QString &company : {u"ABC"_s, u"DEF"_s}) {
            const QString target = site.database(company, 2025, u"OM"_s);
            const bool defaults = company == u"ABC"_s;
            QCOMPARE(column(site, target, u"SELECT BLKODU FROM DEGISIM_LOG ORDER BY 1"_s),
                     (QStringList{u"2"_s, u"3"_s, u"4"_s}));
            QCOMPARE(column(site, target, u"SELECT BAG_NO FROM STOK_BLOKE ORDER BY BLKODU"_s),
                     defaults ? QStringList{u"SIP_11"_s, u"SIP_12345678901"_s, u"TEK_22"_s, u"XYZ_1"_s}
                              : QStringList{u"SIP_12345678901"_s, u"TEK_22"_s, u"MRP_72"_s, u"XYZ_1"_s});
            QCOMPARE(column(site, target, u"SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME='ADISYONNO_GEN'"_s),
                     QStringList{u"0"_s});
        }
        QStringList keptDocuments;
        for (const auto &[key, link, kept] : documents())
            if (kept)
                keptDocuments << QString::number(key);
        QCOMPARE(column(site, site.database(u"ABC"_s, 2025, u"D2"_s), u"SELECT BLKODU FROM DOSYA ORDER BY 1"_s),
                 keptDocuments);
    }
};

MERKAN_TEST_MAIN(TestRolloverDocs)
#include "tst_rolloverdocs.moc"
