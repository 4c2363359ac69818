/*
 * Supplies the rows for testing a rollover from the 2024 databases to those of 2025, and checks
 * what arrived. The seed functions only return SQL text or tables of cases; running the statements
 * is up to the caller. sourceDocuments turns heads() and details() into INSERTs, and
 * compareDocuments walks the same two lists to work out which rows the target must hold, so a case
 * added there is both seeded and checked. That check needs the source still filled after the
 * rollover, because the expected rows are read from it. The reading helpers open a connection of
 * their own for each query.
 */
#include "tests/organisation/RolloverCases.h"

#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/DbTestStatements.h"

#include <QScopeGuard>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A head the detail rows point at that never existed: its rows go everywhere.
const qint64 missingHead = 999;

} // namespace

// Each entry gives a description, a table, a key, the columns besides BLKODU, their values as raw
// SQL, and two flags telling whether the row survives with the default choices and with the other
// ones. Keys must be unique within a table and differ from missingHead, since compareDocuments
// counts rows by BLKODU and the detail keys are derived from them.
QList<Head> heads()
{
    // Both are pasted bare into VALUES lists, so they have to be complete SQL date expressions,
    // quotes included.
    const QString b = before, a = after;
    // Offer 22 becomes INSERT INTO TEKLIF (BLKODU,TARIHI,TEKLIF_DURUMU) VALUES (22,<before>,2).
    // Key 12345678901 is above 2147483647, so it breaks any step that squeezes a key into 32 bits.
    // Values built on CURRENT_TIMESTAMP move with the day of the run, which holds those rows at a
    // fixed distance from today, while the route and serial number rows use fixed dates. Serial
    // entries and exits are paired by the same BLSTKODU and SERINO, and both rows of a pair carry
    // the same flags.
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

// Each entry names a detail table, its column that points at the head, and the head's table. The
// column differs between tables, as with BLMASKODU in SERVISHR but BLSRKODU in SERVIS_SERINO, so
// it can't be derived from the name. An entry's position goes into the keys of its rows: inserting
// one in the middle shifts the keys of the tables after it, and the list has to stay below 1000
// entries.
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

// Builds the statements in the order they must run: heads, one detail row per head and detail
// table, then the updates and extra rows that rely on them.
QStringList sourceDocuments()
{
    QStringList s;
    for (const Head &head : heads())
        s << u"INSERT INTO %1 (BLKODU,%2) VALUES (%3,%4)"_s.arg(head.table, head.columns).arg(head.key).arg(head.values);
    for (qsizetype i = 0; i < details().size(); ++i) {
        const auto &[table, column, headTable] = details().at(i);
        // Starting with missingHead gives each detail table an orphan row as well.
        // compareDocuments expects none of these in the target, as their head is in no table.
        QList<qint64> keys{missingHead};
        for (const Head &head : heads())
            if (head.table == headTable)
                keys << head.key;
        // Multiplying by 1000 leaves room for the table's position, so the row's key shows both
        // its head and its table. Order 11 in SIPARISHR, at position 8, gets 11*1000+8 = 11008.
        // The 11-digit order gives 12345678901008, which still fits in qint64.
        for (const qint64 key : keys)
            s << u"INSERT INTO %1 (BLKODU,%2) VALUES (%3,%4)"_s.arg(table, column).arg(key * 1000 + i).arg(key);
    }
    // The blanket updates have to come before the one for voucher 52, or its line would be set
    // back to 1. Voucher 51 is then accounted throughout and flagged to go, while 52 has one open
    // line in TUPSU_DT and is flagged to stay by default.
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
    // The number in most links is a key from heads(), so a link can be judged by whether that row
    // stays: by default 11 and 22 do, 12, 23 and 72 don't. No order has the key 99999. 1234567890
    // is the long order key without its last digit, which tells an exact match from a match on the
    // beginning.
    for (const auto &[key, link] : reservations)
        s << u"INSERT INTO STOK_BLOKE (BLKODU,BAG_NO) VALUES (%1,'%2')"_s.arg(key).arg(link);
    return s;
}

// Each entry holds a key, a document name and a flag. Where the name ends in a key from heads(),
// the flag equals that row's default outcome, as with order 11 true and order 12 false; PO_MRP1_71
// is the exception, false although order 71 stays. Numbers 500, 600 and 800 are true because
// lookedUpRows() supplies their rows, and 501, 601 and 801 are false because it doesn't. Names
// that don't end in a usable key, such as BELGE7 or PO_SIPARIS1ABC_x12, are true.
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

// Rows behind the true entries of documents() that heads() doesn't cover. PO_MRPOPR_ABC_O_5_9
// takes two steps: operation 600 has BLOPERASYONKODU 5 and points through BLHRKODU at detail 700,
// whose BLSTKODU is 9. No row leads to 5_8. Both rows belong to production order 71, and their
// keys stay clear of those from sourceDocuments, which start at 71000 in these tables.
QStringList lookedUpRows()
{
    return {u"INSERT INTO CARIHR (BLKODU,BLCRKODU) VALUES (500,1)"_s,
            u"INSERT INTO MRP_EMIRLERI_OPERASYON (BLKODU,BLURKODU,BLHRKODU,BLOPERASYONKODU) VALUES (600,71,700,5)"_s,
            u"INSERT INTO MRP_EMIRLERI_DETAY (BLKODU,BLMASKODU,BLSTKODU) VALUES (700,71,9)"_s,
            u"INSERT INTO FIRSAT (BLKODU) VALUES (800)"_s};
}

// Dated tables get a pair of rows, key 1 before the cut and key 2 after it. The child rows hang on
// them by key and carry no date: YEVMIYE 1 leads to YEVMIYEHR 11 and on to MMERKEZI_HR 21, and 2
// leads to 12 and 22. The last level can therefore be sorted out only by following two links.
QStringList generalLedger()
{
    // Deleting first leaves the inserted row as the only settings row and frees its key 1.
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

// The type goes into ENVANTER_TIPI as text and vat into DEVREDEN_KDV as a number, so one set of
// rows serves several settings. The inventory totals are not quantity times price (3*10 is 30, the
// total 100.004), and they carry a third decimal: rounded to two places they are 100.00 and 50.01.
// Account 153 exists in HESAP_PLANI and 999 doesn't, which covers a failed name lookup. The
// movements use keys 1001 and 1002 so that openingLines, which reads keys below 1000, leaves them
// out.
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
    // One row each is enough to tell an emptied table from a copied one. Only BLKODU is given, so
    // the other columns must accept NULL or have a default.
    for (const QString &table : {u"YSAYAR"_s, u"KIDEM"_s, u"IHBAR"_s, u"PERSONEL_IKRAMIYEHARCIRAH"_s, u"PUANTAJ"_s,
                                 u"PUANTAJ_CETVELI"_s, u"PUANTAJ_KESINTI"_s, u"PUANTAJ_YARDIM"_s, u"ICMAL"_s, u"OGI"_s,
                                 u"BORDRO_EVRAK_TAKIP"_s, u"AGI"_s, u"OFFLINE"_s, u"PERSONEL_DEVREDEN_SPM"_s,
                                 u"YEMEKHANEGIRIS"_s, u"PERSONEL_AYLIK_YETKI"_s})
        s << u"INSERT INTO %1 (BLKODU) VALUES (1)"_s.arg(table);
    return s;
}

// A const at namespace scope is visible only in its own file by default; declaring it extern first
// lets other files link to it.
extern const QString openingLines;
// Joins each movement with a key below 1000 into one line of text, in key order. In SQL, joining
// with NULL makes the whole result NULL, hence the COALESCE around the columns that may be empty;
// ACIKLAMA and TARIHI have none and must be filled. The casts fix two decimals, so an amount of
// 100 reads 100.00 whatever the scale of its column.
const QString openingLines =
    u"SELECT COALESCE(HESAP_KODU,'') || ';' || COALESCE(HESAP_ADI,'') || ';' || COALESCE(UST_HESAP_KODU,'') || ';' || "
    "COALESCE(HESAP_KODU_TIPI,0) || ';' || CAST(COALESCE(MIKTARI,0) AS NUMERIC(18,2)) || ';' || "
    "CAST(COALESCE(MAL_FIYATI,0) AS NUMERIC(18,2)) || ';' || CAST(COALESCE(KDV_TUTARI,0) AS NUMERIC(18,2)) || ';' || "
    "CAST(COALESCE(TOPLAM_TUTAR,0) AS NUMERIC(18,2)) || ';' || ACIKLAMA || ';' || EXTRACT(YEAR FROM TARIHI) FROM HAREKET "
    "WHERE BLKODU<1000 ORDER BY BLKODU"_s;

// Runs one query against the database at path and returns what dbColumn reads, on a connection
// that lives only for this call.
QStringList rolloverColumn(RolloverSite &site, const QString &path, const QString &sql)
{
    TNkAdConnection connection;
    TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &connection, true, path);
    // Declared after the connection, the guard runs before the connection is destroyed, and also
    // when the query throws. The result is already built by then, so closing doesn't affect it.
    const auto close = qScopeGuard([&connection] {
        connection.RollbackAfterFailure();
        connection.Close();
    });
    return dbColumn(connection, sql);
}

// Reads a whole table over a short-lived connection, as rolloverColumn does for a query.
// rowsWithKeys relies on the form of these rows: fields separated by "|", one of them
// BLKODU=<key>.
QStringList rolloverRows(RolloverSite &site, const QString &path, const QString &table)
{
    TNkAdConnection connection;
    TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &connection, true, path);
    const auto close = qScopeGuard([&connection] {
        connection.RollbackAfterFailure();
        connection.Close();
    });
    return dbTableRows(connection, table);
}

// Picks the rows whose BLKODU is among the keys, in the order of the input and not of the keys. No
// keys give an empty list, and a key listed twice would give its row twice.
QStringList rowsWithKeys(const QStringList &all, const QStringList &keys)
{
    // The added bars let the field match at either end of the row and force a full match: key 1
    // looks for "|BLKODU=1|" and so doesn't hit BLKODU=11.
    QStringList kept;
    for (const QString &row : all)
        for (const QString &key : keys)
            if ((u'|' + row + u'|').contains(u"|BLKODU="_s + key + u'|'))
                kept << row;
    return kept;
}

// Checks the heads one by one, then whole head tables, then the detail tables, with defaults
// choosing which flag of Head applies. A failed QCOMPARE returns from this function only, so a
// caller that goes on afterwards has to ask QTest whether the test has failed.
void compareDocuments(RolloverSite &site, const QString &company, bool defaults)
{
    const QString source = site.database(company, 2024, u"OM"_s);
    const QString target = site.database(company, 2025, u"OM"_s);
    QHash<QString, QStringList> keptHeads;
    QStringList tables;
    for (const Head &head : heads()) {
        const bool kept = defaults ? head.keptDefault : head.keptOther;
        // Counting by key first makes a wrong decision about a single head fail here, before whole
        // tables are compared.
        QCOMPARE(rolloverColumn(site, target, u"SELECT COUNT(*) FROM %1 WHERE BLKODU=%2"_s.arg(head.table).arg(head.key)),
                 QStringList{kept ? u"1"_s : u"0"_s});
        if (kept)
            keptHeads[head.table] << QString::number(head.key);
        // The table is noted even if no head of it stays. With defaults false, BASIT_URETIM keeps
        // none of its three rows; it has no entry in keptHeads, yet must still be compared, with
        // an empty list.
        if (!tables.contains(head.table))
            tables << head.table;
    }
    // Comparing full rows shows a changed column and a surplus row as well as a lost one. Both
    // sides must be read in the same order, since the lists are compared position by position.
    for (const QString &table : std::as_const(tables))
        QCOMPARE(rolloverRows(site, target, table), rowsWithKeys(rolloverRows(site, source, table), keptHeads.value(table)));
    for (const auto &[table, headColumn, headTable] : details()) {
        // Counts the detail rows whose head is not in the target, which must be none. A row with
        // NULL in the head column counts too, because NULL equals no key.
        QCOMPARE(rolloverColumn(site, target, u"SELECT COUNT(*) FROM %1 WHERE (SELECT COUNT(*) FROM %2 WHERE BLKODU=%1.%3)<1"_s
                                          .arg(table, headTable, headColumn)),
                 QStringList{u"0"_s});
        // An empty IN () is not valid SQL, so a head table with nothing kept yields no keys
        // without a query. Otherwise the keys are read from the source and not computed, which
        // also takes in detail rows that sourceDocuments didn't make. By default SIPARISHR gives
        // 11008, 13008 and 12345678901008.
        const QStringList keys =
            keptHeads.value(headTable).isEmpty()
                ? QStringList()
                : rolloverColumn(site, source, u"SELECT BLKODU FROM %1 WHERE %2 IN (%3)"_s.arg(
                                           table, headColumn, keptHeads.value(headTable).join(u',')));
        // Catches details lost from a kept head, which the orphan count above can't see.
        QCOMPARE(rolloverRows(site, target, table), rowsWithKeys(rolloverRows(site, source, table), keys));
    }
}
