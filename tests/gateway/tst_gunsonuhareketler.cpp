// The end-of-day movements of cash, current accounts, invoices, dispatch
// notes and orders on a working year's ERP database, their rows worked out
// by hand. A description
// is the trimmed "<title> - <name>" then " - <note>", so a missing name
// leaves its joiner.
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkMemTable.h"
#include "core/genel/NkGenelCmp.h"
#include "gateway/TGunSonuRaporu1.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpYearSite.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Day 5 March 2024 and around it; ALI recorded the foreign and one order.
const QStringList belgeler{
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, ADI_SOYADI, ACIKLAMA, TOPLAM_GENEL_KPB, TOPLAM_GENEL_DVZ, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE, SUBE_KODU, KAYDEDEN) "
    "VALUES (1, 1, '2024-03-05 10:00', 'Acar', 'Ali Acar', 'sat', 100, 0, 0, 0, 0, 1, 'MERKEZ', 'VELI')"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, ADI_SOYADI, ACIKLAMA, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE, SUBE_KODU, KAYDEDEN) "
    "VALUES (2, 5, '2024-03-05 09:00', 'Bal', NULL, 'al', 40, 0, 0, 0, 1, 'DEPO', 'VELI')"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE, SUBE_KODU, KAYDEDEN) "
    "VALUES (3, 7, '2024-03-05 11:00', 'Masraf', 'kira', 30, 0, 0, 0, 1, 'MERKEZ', 'VELI')"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE, SUBE_KODU, KAYDEDEN) "
    "VALUES (4, 1, '2024-03-05 12:00', 'İptal', 'x', 99, 0, 1, 0, 1, 'MERKEZ', 'VELI')"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE, SUBE_KODU, KAYDEDEN) "
    "VALUES (5, 1, '2024-03-05 12:00', 'Carisiz', 'x', 98, 0, 0, 0, 0, 'MERKEZ', 'VELI')"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE, SUBE_KODU, KAYDEDEN, KAYIT_TARIHI) "
    "VALUES (6, 2, '2024-03-04 12:00', 'Dün', 'iade', 20, 0, 0, 0, 1, 'MERKEZ', 'VELI', '2024-03-05 08:00')"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, TOPLAM_GENEL_DVZ, DOVIZ_KULLAN, KPBDVZ_CARI, DVZ_HSISLE_CARI, DOVIZ_BIRIMI, IPTAL, SILINDI, CARIHRK_ISLE, SUBE_KODU, KAYDEDEN) "
    "VALUES (7, 3, '2024-03-05 13:00', 'Dış', 'ihr', 3000, 100, 1, 0, 1, 'USD', 0, 0, 1, 'MERKEZ', 'ALI')"_s,
    u"INSERT INTO IRSALIYE (BLKODU, IRSALIYE_DURUMU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE, SUBE_KODU, KAYDEDEN) "
    "VALUES (1, 1, '2024-03-05 10:00', 'Acar', 'sevk', 60, 0, 0, 0, 1, 'MERKEZ', 'VELI')"_s,
    u"INSERT INTO IRSALIYE (BLKODU, IRSALIYE_DURUMU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE, SUBE_KODU, KAYDEDEN) "
    "VALUES (2, 3, '2024-03-05 10:00', 'Başka', 'x', 61, 0, 0, 0, 1, 'MERKEZ', 'VELI')"_s,
    u"INSERT INTO SIPARIS (BLKODU, SIPARIS_TURU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, SILINDI, SUBE_KODU, KAYDEDEN) "
    "VALUES (1, 2, '2024-03-05 10:00', 'Tedarik', 'sip', 70, 0, 0, 'DEPO', 'ALI')"_s,
    u"INSERT INTO SIPARIS (BLKODU, SIPARIS_TURU, TARIHI, TICARI_UNVANI, ACIKLAMA, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, SILINDI, SUBE_KODU, KAYDEDEN) "
    "VALUES (2, 1, '2024-03-06 00:00', 'Yarın', 'sip', 80, 0, 0, 'MERKEZ', 'VELI')"_s,
};

// Cash boxes K1 and K2 and an account: a collection, a transfer out, a
// transfer whose note names it, an empty movement, a cheque's collection
// and one of the day before; account transfers both ways, a payment and a
// user-defined movement.
const QStringList kasaCari{
    u"DELETE FROM AYAR"_s,
    u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI, CARIHR_ISTURU_1) VALUES (1, 'TL', 'Özel')"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, ADI, SOYADI) VALUES (1, 'C1', 'Acar', 'Ali', 'Acar')"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI) VALUES (2, 'C2', 'Bal')"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU) VALUES (1, 'K1', 'MERKEZ')"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU) VALUES (2, 'K2', 'DEPO')"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, BLCRKODU, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (1, 'K1', '2024-03-05 09:00', 50, 0, 1, 'tahsil', 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, BLTRANSFERKODU, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (2, 'K1', '2024-03-05 10:00', 0, 20, 5, 'aktarım', 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, BLTRANSFERKODU, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (3, 'K2', '2024-03-05 11:00', 30, 0, 6, 'Kasa TRANSFER', 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (4, 'K1', '2024-03-05 12:00', 0, 0, 'boş', 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, BLCSKODU, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (5, 'K1', '2024-03-05 13:00', 15, 0, 3, 'çek', 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (6, 'K1', '2024-03-04 13:00', 15, 0, 'dün', 0, 0)"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (1, 1, 12, '2024-03-05 09:00', 0, 25, 'virman', 0, 0)"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (2, 2, 12, '2024-03-05 10:00', 10, 0, 'geri', 0, 0)"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (3, 1, 2, '2024-03-05 11:00', 0, 40, 'diğer', 0, 0)"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (4, 1, 101, '2024-03-05 12:00', 5, 0, 'özel', 0, 0)"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (5, 1, 3, '2024-03-05 12:00', 0, 9, 'nakit', 0, 0)"_s,
};

// Cheques and bills with their movements, bank accounts in TL and USD with
// receipts, wires, POS collections and a refund, a cheque's bank movement,
// an empty and an unlisted one; credit-card spending, a refund and a
// payment.
const QStringList cekBanka{
    u"INSERT INTO CEK_SENET (BLKODU, KPBDVZ, KPB_TUTARI, SUBE_KODU, KAYDEDEN) VALUES (1, '1', 100, 'MERKEZ', 'VELI')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KPBDVZ, KPB_TUTARI, SUBE_KODU, KAYDEDEN) VALUES (2, '1', 200, 'MERKEZ', 'VELI')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KPBDVZ, KPB_TUTARI, CH_ISLEM_TURU) VALUES (3, '1', 300, 5)"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KPBDVZ, DOVIZ_HES_ISLE, DOVIZ_BIRIMI, DOVIZ_TUTARI, KPB_TUTARI) VALUES (4, '0', 1, 'USD', 7, 210)"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, ISLEM_TIPI, SUBE_KODU) VALUES (1, 1, '2024-03-05 10:00', 11, 'Acar', 'Portföye giriş', 'MERKEZ')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, ISLEM_TIPI, SUBE_KODU) VALUES (2, 1, '2024-03-05 11:00', 31, 'Bal', 'Ciro', 'MERKEZ')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, ISLEM_TIPI, SUBE_KODU) VALUES (3, 2, '2024-03-05 09:00', 21, 'Can', NULL, 'DEPO')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (4, 2, '2024-03-05 12:00', 12, 'Can', 'DEPO')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI) VALUES (5, 3, '2024-03-05 12:00', 11, 'Cari')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, ISLEM_TIPI) VALUES (6, 4, '2024-03-05 13:00', 44, 'Dış', 'x')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI) VALUES (7, 2, '2024-03-04 13:00', 24, 'Dün')"_s,
    u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI) VALUES (1, 'Banka A')"_s,
    u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI) VALUES (2, 'Banka B')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_TURU) VALUES (1, 1, 'TL')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_TURU) VALUES (2, 2, 'TL')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_TURU) VALUES (3, 1, 'USD')"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, ACIKLAMA, BLCRKODU, SILINDI) VALUES (1, 1, 2, '2024-03-05 09:00', 100, 0, 'yatan', 1, 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, ACIKLAMA, SILINDI) VALUES (2, 1, 7, '2024-03-05 10:00', 0, 60, 'havale', 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, ISLEM_TUTARI, ACIKLAMA, SILINDI) VALUES (3, 1, 3, '2024-03-05 11:00', 50, 0, 48, 'pos', 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, ISLEM_TUTARI, ACIKLAMA, SILINDI) VALUES (4, 2, 3, '2024-03-05 12:00', 0, 20, 20, 'iade', 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, ISLEM_TUTARI, ACIKLAMA, SILINDI) VALUES (5, 2, 3, '2024-03-05 13:00', 30, 0, 30, 'pos2', 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, ACIKLAMA, BAG_NO, SILINDI) VALUES (6, 1, 2, '2024-03-05 14:00', 70, 0, 'çek', 'CS12', 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, ACIKLAMA, SILINDI) VALUES (7, 1, 5, '2024-03-05 15:00', 0, 0, 'boş', 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, ACIKLAMA, SILINDI) VALUES (8, 3, 2, '2024-03-05 09:30', 5, 0, 'dolar', 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, ACIKLAMA, SILINDI) VALUES (9, 1, 1, '2024-03-05 16:00', 9, 0, 'devir', 0)"_s,
    u"INSERT INTO BANKA_KK_DETAY (BLKODU, BLMASKODU, HESAP_TURU) VALUES (1, 1, 'TL')"_s,
    u"INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, ACIKLAMA, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (1, 1, 1, '2024-03-05 17:00', 'market', 0, 35, 0)"_s,
    u"INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, ACIKLAMA, TUTAR_BORC, TUTAR_ALACAK, BAG_NO, SILINDI) VALUES (2, 1, 1, '2024-03-05 18:00', 'iade', 12, 0, 'CH5', 0)"_s,
    u"INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, ACIKLAMA, TUTAR_BORC, TUTAR_ALACAK, BAG_NO, SILINDI) VALUES (3, 1, 1, '2024-03-05 19:00', 'ödeme', 40, 0, 'BH1', 0)"_s,
    u"INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, ACIKLAMA, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (4, 1, 1, '2024-03-05 20:00', 'boş', 0, 0, 0)"_s,
};

// Turns the table into one string per row, "KODU|ACIKLAMA|GELIR|GIDER", in the table's own order.
// A NULL field becomes "-", so an empty amount and a stored zero stay apart: the expected
// "1500|KREDİ KARTLARI|0|35" has a real 0, while "600|POS İŞLEMLERİ|78|-" has no expense at all.
QStringList hareketSatirlari(NkDataSet &table)
{
    QStringList rows;
    // The walk moves the table's own cursor and leaves it at Eof, so a caller that goes on reading
    // the table has to position it again.
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (const QString &field : {u"KODU"_s, u"ACIKLAMA"_s, u"GELIR"_s, u"GIDER"_s})
            values << (table.FieldByName(field).IsNull() ? u"-"_s : table.FieldByName(field).AsString());
        rows << values.join(u'|');
    }
    return rows;
}

// The seven invoice headings, in the order FaturaBolumu has to add them. A movement's code is its
// heading's code plus one. The fixture ties FATURA_DURUMU to them: 1 gives 2101, 2 gives 2501, 3
// gives 2201, 5 gives 2401 and 7 gives 2701. The headings are expected even when no invoice
// matches, with both amounts NULL.
const QStringList basliklar{
    u"2100|Yurt İçi Satış Faturası|-|-"_s, u"2200|Yurt Dışı Satış Faturası|-|-"_s, u"2300|Alıştan İadeler|-|-"_s,
    u"2400|Alış Faturası|-|-"_s,           u"2500|Yurt İçi Satıştan İadeler|-|-"_s, u"2600|Yurt Dışı Satıştan İadeler|-|-"_s,
    u"2700|Masraf Faturası|-|-"_s};

} // namespace

// Most tests call one section of TGunSonuRaporu1 against the fixture and compare the rows it
// appends, while wholeDay and emptyDay go through FillDailyTransactions and so cover order and
// totals too. filters and netting use no connection. All database tests share the one fixture, so
// a new row dated 5 March 2024 can change the expected rows of several tests and the sums in
// wholeDay. QObject has to stay the first base because moc requires it.
class TestGunSonuHareketler : public QObject, ErpYearSite
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The guard keeps OpenYear from running where there is no test database; filters and
        // netting still work then, as they need no connection. The statement lists are run once
        // for the whole class, not per test, so no test may leave changed data behind.
        if (TestDatabase::available())
            OpenYear({belgeler, kasaCari, cekBanka});
    }
    void cleanupTestCase() { CloseYear(); }

    // Cases for invoices, dispatch notes and orders. Cancelled invoice 4 and invoice 5 with
    // CARIHRK_ISLE 0 appear in no case. Dispatch note 2, with status 3, is not listed either, and
    // order 2, stamped 6 March 00:00, checks that the next midnight is already outside the day.
    void sections_data()
    {
        // Chooses the date that is filtered: 0 takes TARIHI, 1 takes KAYIT_TARIHI and falls back
        // to TARIHI where that is NULL, as the COALESCE expected in filters shows.
        QTest::addColumn<int>("kaynak");
        QTest::addColumn<QString>("personel");
        // A piece of SQL, not a branch code: it starts with " AND " and names the column through
        // the alias SUBE, which AddTransactionFilters replaces with the alias of the table being
        // queried.
        QTest::addColumn<QString>("sube");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QStringList>("faturalar"); // invoice rows after the headings
        QTest::addColumn<QStringList>("digerleri");  // dispatch notes and orders with their headings
        // The rows 2799 and 2999 are separators with an empty description, each placed ahead of
        // its section's headings. An outgoing note counts as income (2801, 60) and an order placed
        // with a supplier as expense (3201, 70).
        const QStringList irsaliyeSiparis{u"2799||-|-"_s, u"2800|Giden İrsaliye|-|-"_s, u"2900|Gelen İrsaliye|-|-"_s,
                                          u"2801|Acar - - sevk|60|-"_s, u"2999||-|-"_s,
                                          u"3000|Yurt İçi Alınan Sipariş|-|-"_s, u"3100|Yurt Dışı Alınan Sipariş|-|-"_s,
                                          u"3200|Yurt İçi Verilen Sipariş|-|-"_s,
                                          u"3300|Yurt Dışı Verilen Sipariş|-|-"_s, u"3201|Tedarik - - sip|-|70"_s};
        // Rows follow the time of the document, not its key or code: invoice 2 at 09:00, then 1 at
        // 10:00, then 3 at 11:00. Invoice 2 has a NULL name, so "Bal - " is trimmed to "Bal -" and
        // the note makes it "Bal - - al". Invoice 7 is missing although it has a local total of
        // 3000, because it is kept in USD.
        QTest::newRow("the day, by date") << 0 << QString() << QString() << u"TL"_s
                                          << QStringList{u"2401|Bal - - al|-|40"_s, u"2101|Acar - Ali Acar - sat|100|-"_s,
                                                         u"2701|Masraf - - kira|-|30"_s}
                                          << irsaliyeSiparis;
        // Invoice 6 is dated 4 March but was recorded on 5 March at 08:00, so it joins the list,
        // and comes first. The other documents were inserted without a record date and stay in
        // through the fallback to TARIHI.
        QTest::newRow("by record date") << 1 << QString() << QString() << u"TL"_s
                                        << QStringList{u"2501|Dün - - iade|-|20"_s, u"2401|Bal - - al|-|40"_s,
                                                       u"2101|Acar - Ali Acar - sat|100|-"_s,
                                                       u"2701|Masraf - - kira|-|30"_s}
                                        << irsaliyeSiparis;
        // ALI recorded invoice 7 and order 1. The invoice is in USD and the case asks for TL, so
        // the user and currency filters together leave no invoice row, just the headings and the
        // order.
        QTest::newRow("one user") << 0 << u"ALI"_s << QString() << u"TL"_s << QStringList()
                                  << QStringList{u"2799||-|-"_s, u"2800|Giden İrsaliye|-|-"_s,
                                                 u"2900|Gelen İrsaliye|-|-"_s, u"2999||-|-"_s,
                                                 u"3000|Yurt İçi Alınan Sipariş|-|-"_s,
                                                 u"3100|Yurt Dışı Alınan Sipariş|-|-"_s,
                                                 u"3200|Yurt İçi Verilen Sipariş|-|-"_s,
                                                 u"3300|Yurt Dışı Verilen Sipariş|-|-"_s, u"3201|Tedarik - - sip|-|70"_s};
        // DEPO holds invoice 2 and order 1; the dispatch note belongs to MERKEZ, so its section
        // shrinks to the separator and two headings.
        QTest::newRow("one branch") << 0 << QString() << u" AND SUBE.SUBE_KODU='DEPO'"_s << u"TL"_s
                                    << QStringList{u"2401|Bal - - al|-|40"_s}
                                    << QStringList{u"2799||-|-"_s, u"2800|Giden İrsaliye|-|-"_s,
                                                   u"2900|Gelen İrsaliye|-|-"_s, u"2999||-|-"_s,
                                                   u"3000|Yurt İçi Alınan Sipariş|-|-"_s,
                                                   u"3100|Yurt Dışı Alınan Sipariş|-|-"_s,
                                                   u"3200|Yurt İçi Verilen Sipariş|-|-"_s,
                                                   u"3300|Yurt Dışı Verilen Sipariş|-|-"_s,
                                                   u"3201|Tedarik - - sip|-|70"_s};
        // The amount is now TOPLAM_GENEL_DVZ, 100, and not the local total of 3000. The dispatch
        // notes and orders have DOVIZ_KULLAN 0, so their sections give headings alone.
        QTest::newRow("a foreign currency") << 0 << QString() << QString() << u"USD"_s
                                            << QStringList{u"2201|Dış - - ihr|100|-"_s}
                                            << QStringList{u"2799||-|-"_s, u"2800|Giden İrsaliye|-|-"_s,
                                                           u"2900|Gelen İrsaliye|-|-"_s, u"2999||-|-"_s,
                                                           u"3000|Yurt İçi Alınan Sipariş|-|-"_s,
                                                           u"3100|Yurt Dışı Alınan Sipariş|-|-"_s,
                                                           u"3200|Yurt İçi Verilen Sipariş|-|-"_s,
                                                           u"3300|Yurt Dışı Verilen Sipariş|-|-"_s};
    }
    void sections()
    {
        QFETCH(int, kaynak);
        QFETCH(QString, personel);
        QFETCH(QString, sube);
        QFETCH(QString, para);
        QFETCH(QStringList, faturalar);
        QFETCH(QStringList, digerleri);
        REQUIRE_TEST_DATABASE();
        TGunSonuRaporu1 rapor;
        const QDateTime gun(QDate(2024, 3, 5), QTime(0, 0));
        // The report object keeps the range, so this has to come before the section calls. Both
        // ends are midnight of the same day and yet the invoice of 13:00 is expected: the end date
        // stands for the whole day.
        rapor.GunAraligi(gun, gun);
        NkGunSonuHareketSecimi secim;
        secim.GunKaynakAlan = qint16(kaynak);
        secim.GunPersonel = personel;
        secim.GunSubeKodu = sube;
        secim.GunParaBirimi = para;
        TNkMemTable table;
        // The fields have to be defined before Open, and the sections append to a table that is
        // already open.
        TGunSonuRaporu1::HareketTablosuHazirla(table);
        table.Open();
        TNkAdQuery query;
        query.SetConnection(year.get());
        // The flag is worked out from the requested currency and TL, the PARA_SIMGESI in the
        // fixture's AYAR row. The sections take it as an argument next to secim, so the two have
        // to agree.
        const bool yerel = TGunSonuRaporu1::YerelPara(para, u"TL"_s);
        rapor.FaturaBolumu(query, table, secim, yerel);
        // The headings are compared ahead of the movements because a section called directly
        // leaves its rows in the order they were added; the order by code comes with
        // FillDailyTransactions.
        QCOMPARE(hareketSatirlari(table), basliklar + faturalar);
        // Without emptying the table, the invoice rows would still stand in front of the dispatch
        // notes and orders in the second comparison.
        table.EmptyTable();
        rapor.IrsaliyeBolumu(query, table, secim, yerel);
        rapor.SiparisBolumu(query, table, secim, yerel);
        QCOMPARE(hareketSatirlari(table), digerleri);
    }

    // Cases for KasaBolumu. Movement 4, with both amounts 0, and movement 6, of the day before,
    // are expected in none of them, whatever the options.
    void cash_data()
    {
        QTest::addColumn<QString>("options"); // T transfers, C cheques, G grouped
        QTest::addColumn<QString>("kasalar");
        QTest::addColumn<QStringList>("rows");
        // The text ends in a semicolon, so a case has to append at least one row; otherwise split
        // would leave an empty string at the end of the expected list.
        const QString heads = u"100|NAKİT TAHSİLATLAR|-|-;1000|NAKİT TEDİYELER|-|-;"_s;
        // With no option set, the transfers (2 and 3, which carry BLTRANSFERKODU) and the cheque
        // collection (5, which carries BLCSKODU) are left out. The account's title and name meet
        // without a space here, "AcarAli Acar", unlike in the account section.
        QTest::newRow("plain") << QString() << QString()
                               << (heads + u"101|K1 - AcarAli Acar - tahsil|50|-"_s).split(u';');
        // A transfer gets "Transfer - " in front unless its note already has the word: 'aktarım'
        // gets it, 'Kasa TRANSFER' does not. The rows follow the time of the movement, so the
        // outgoing 1001 stands between two incoming ones.
        QTest::newRow("transfers") << u"T"_s << QString()
                                   << (heads + u"101|K1 - AcarAli Acar - tahsil|50|-;1001|Transfer - K1 - aktarım|-|20;"
                                               "101|K2 - Kasa TRANSFER|30|-"_s)
                                          .split(u';');
        // Grouping sums per cash box and direction and cuts the description to the box's name. K1
        // keeps 50 in and 20 out as two rows; they are not netted to 30.
        QTest::newRow("grouped") << u"TG"_s << QString()
                                 << (heads + u"101|K1|50|-;1001|K1|-|20;101|K2|30|-"_s).split(u';');
        // Movement 5 has no current account, so its description goes straight from the box to the
        // note, "K1 - çek", with no joiner left over as there is for invoices.
        QTest::newRow("cheques") << u"C"_s << QString()
                                 << (heads + u"101|K1 - AcarAli Acar - tahsil|50|-;101|K1 - çek|15|-"_s).split(u';');
        // The condition arrives as SQL on the alias KASA. The transfers of K1 fall away along with
        // its collection, while both headings stay.
        QTest::newRow("the user's cash boxes") << u"T"_s << u" AND KASA.KASA_ADI IN ('K2')"_s
                                               << (heads + u"101|K2 - Kasa TRANSFER|30|-"_s).split(u';');
    }
    void cash()
    {
        QFETCH(QString, options);
        QFETCH(QString, kasalar);
        QFETCH(QStringList, rows);
        REQUIRE_TEST_DATABASE();
        NkGunSonuHareketSecimi secim;
        // Letters not given leave the flags false, and their order in the text does not matter.
        secim.GunKasaTrs = options.contains(u'T');
        secim.GunCekSenTah = options.contains(u'C');
        secim.GunGrupKasaHrk = options.contains(u'G');
        secim.YetkiliKasaSarti = kasalar;
        QCOMPARE(run([&](TGunSonuRaporu1 &rapor, TNkAdQuery &query, NkDataSet &table) {
                     // The last argument marks the local currency, so the KPB columns supply the
                     // amounts.
                     rapor.KasaBolumu(query, table, secim, true);
                 }),
                 rows);
    }

    void accounts()
    {
        REQUIRE_TEST_DATABASE();
        NkGunSonuHareketSecimi secim;
        // Runs the two account sections one after the other on the same table. secim is captured
        // by reference, so the second run sees the flag that is set between the two comparisons.
        const auto both = [&](TGunSonuRaporu1 &rapor, TNkAdQuery &query, NkDataSet &table) {
            // DigerCariBolumu receives the open settings row because the names of user-defined
            // movements are stored there: the movement of type 101 is shown as 'Özel', the text in
            // CARIHR_ISTURU_1. The query has to stay open until that call returns.
            TNkAdQuery ayar;
            ayar.SetConnection(year.get());
            ayar.SetSQL(u"SELECT * FROM AYAR"_s);
            ayar.Open();
            rapor.VirmanBolumu(query, table, secim, true);
            rapor.DigerCariBolumu(query, table, secim, true, &ayar);
        };
        // A credit (KPB_ATUT 40) goes to income under 801 and a debit (KPB_BTUT 5) to expense
        // under 1701. The movement of type 3, 'nakit' with 9, is expected in neither run.
        const QStringList other{u"800|DİĞER|-|-"_s, u"1700|DİĞER|-|-"_s, u"801|Evrak - Acar Ali Acar - diğer|40|-"_s,
                                u"1701|Özel - Acar Ali Acar - özel|-|5"_s};
        // While GunCariVirman is false, VirmanBolumu adds nothing, not even its two headings,
        // unlike the sections that show headings without movements.
        QCOMPARE(run(both), other);
        secim.GunCariVirman = true;
        // The transfer rows come first because VirmanBolumu is called first. The credit of 25 is
        // income and the debit of 10 expense; account C2 has no name, and here that leaves plain
        // "Bal" without a joiner.
        QCOMPARE(run(both), (QStringList{u"700|VİRMAN|-|-"_s, u"1600|VİRMAN|-|-"_s,
                                         u"701|Acar Ali Acar - virman|25|-"_s, u"1601|Bal - geri|-|10"_s}
                             + other));
    }

    // Cases for CekSenetBolumu. The new status of a movement decides its heading: 11 gives 201, 21
    // and 44 give 301, and 31 gives 1101. Movement 4 with status 12 is not listed, nor is movement
    // 5, whose status is 11 but whose cheque has CH_ISLEM_TURU 5.
    void cheques_data()
    {
        QTest::addColumn<QString>("sube");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QStringList>("rows");
        // Cheque 1 appears twice on the same day, received at 10:00 and passed on at 11:00, both
        // times with the 100 stored on the cheque itself. 'Can' has no ISLEM_TIPI, so its
        // description is the bare title with no trailing space.
        QTest::newRow("the day") << QString() << u"TL"_s
                                 << QStringList{u"301|Can|200|-"_s, u"201|Acar Portföye giriş|100|-"_s,
                                                u"1101|Bal Ciro|-|100"_s};
        // The branch is that of the movement, not of the cheque: document 2 is stored under
        // MERKEZ, but its movement of 09:00 under DEPO, and that is the row expected.
        QTest::newRow("one branch") << u" AND SUBE.SUBE_KODU='DEPO'"_s << u"TL"_s << QStringList{u"301|Can|200|-"_s};
        // The amount is DOVIZ_TUTARI, 7, and not the local value of 210.
        QTest::newRow("a foreign currency") << QString() << u"USD"_s << QStringList{u"301|Dış x|7|-"_s};
    }
    void cheques()
    {
        QFETCH(QString, sube);
        QFETCH(QString, para);
        QFETCH(QStringList, rows);
        REQUIRE_TEST_DATABASE();
        NkGunSonuHareketSecimi secim;
        secim.GunSubeKodu = sube;
        secim.GunParaBirimi = para;
        QCOMPARE(run([&](TGunSonuRaporu1 &rapor, TNkAdQuery &query, NkDataSet &table) {
                     rapor.CekSenetBolumu(query, table, secim, para == u"TL"_s);
                 }),
                 (QStringList{u"200|ALINAN ÇEKLER|-|-"_s, u"300|ALINAN SENETLER|-|-"_s, u"1100|VERİLEN ÇEKLER|-|-"_s,
                              u"1200|VERİLEN SENETLER|-|-"_s}
                  + rows));
    }

    // Cases for BankaBolumu. Movement 6, tied to a cheque by BAG_NO 'CS12', movement 7 with no
    // amounts and movement 9 of type 1 are in none of the expected lists.
    void banks_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QStringList>("rows");
        // The card rows follow the bank rows. A refund (BAG_NO 'CH5') is income under 801, while
        // the card payment (BAG_NO 'BH1') is left out. Spending with both amounts 0 stays in the
        // list with its amounts empty, unlike the empty bank movement.
        const QStringList cards{u"1501|Banka A - market|-|35"_s, u"801|Kredi Kartı İade - Banka A - iade|12|-"_s,
                                u"1501|Banka A - boş|-|-"_s};
        // A POS collection counts with ISLEM_TUTARI: 48 for 'pos', not the 50 in TUTAR_BORC. A POS
        // movement on the credit side is a refund and goes to 1701. The codes 801 and 1701 belong
        // to the headings 800 and 1700, which DigerCariBolumu adds, so they have no heading in
        // this section.
        QTest::newRow("each") << false << u"TL"_s
                              << QStringList{u"401|Banka A - Acar - Ali Acar - yatan|100|-"_s,
                                             u"1401|Banka A - havale|-|60"_s, u"601|Banka A - pos|48|-"_s,
                                             u"1701|Pos İade - Banka B - iade|-|20"_s, u"601|Banka B - pos2|30|-"_s}
                                     + cards;
        // Grouping cuts POS descriptions to the bank and leaves receipts, wires and cards as they
        // were. Banka B keeps its refund of 20 and its collection of 30 as separate rows; they are
        // not netted to 10.
        QTest::newRow("POS per bank") << true << u"TL"_s
                                      << QStringList{u"401|Banka A - Acar - Ali Acar - yatan|100|-"_s,
                                                     u"1401|Banka A - havale|-|60"_s, u"601|Banka A|48|-"_s,
                                                     u"1701|Pos İade - Banka B|-|20"_s, u"601|Banka B|30|-"_s}
                                             + cards;
        // The currency of a bank movement is the HESAP_TURU of its account. The one card is a TL
        // card, so no card row appears here.
        QTest::newRow("dollar accounts") << false << u"USD"_s << QStringList{u"401|Banka A - dolar|5|-"_s};
    }
    void banks()
    {
        QFETCH(bool, grouped);
        QFETCH(QString, para);
        QFETCH(QStringList, rows);
        REQUIRE_TEST_DATABASE();
        NkGunSonuHareketSecimi secim;
        secim.GunGrupPos = grouped;
        secim.GunParaBirimi = para;
        QCOMPARE(run([&](TGunSonuRaporu1 &rapor, TNkAdQuery &query, NkDataSet &table) {
                     // This section takes no local-currency flag; it has the currency from secim
                     // alone.
                     rapor.BankaBolumu(query, table, secim);
                 }),
                 (QStringList{u"400|BANKA GİRİŞLERİ|-|-"_s, u"500|GELEN HAVALELER|-|-"_s, u"600|POS İŞLEMLERİ|-|-"_s,
                              u"1300|BANKA ÇIKIŞLARI|-|-"_s, u"1400|GİDEN HAVALELER|-|-"_s,
                              u"1500|KREDİ KARTLARI|-|-"_s}
                  + rows));
    }

    // The whole day: the section totals, GENEL TOPLAM and the netted rows.
    void wholeDay()
    {
        REQUIRE_TEST_DATABASE();
        TGunSonuRaporu1 rapor;
        TNkMemTable table;
        TGunSonuRaporu1::HareketTablosuHazirla(table);
        NkGunSonuHareketSecimi secim;
        // Leaving the transfer, cheque and account-transfer flags at false matters for the totals
        // below: cash counts 50 in and nothing out.
        secim.GunBslTarihi = secim.GunBtsTarihi = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        secim.GunParaBirimi = u"TL"_s;
        rapor.FillDailyTransactions(*year, table, secim);
        const QStringList rows = hareketSatirlari(table);
        // Income is cash 50, cheques 100, bills 200, bank receipts 100, POS 48 + 30 = 78 and other
        // 40 + 12 = 52, together 580. The row also has to be first, as 10 is the lowest code.
        QCOMPARE(rows.first(), u"10|TAHSİLATLAR|580|-"_s);
        // Finds the first row that starts with the given text. The callers include the "|", so
        // "600|" cannot match a movement with code 601. A missing row gives an empty string, which
        // makes the comparison fail and serves the check on 700.
        const auto row = [&](const QString &start) {
            const auto found = std::find_if(rows.begin(), rows.end(), [&](const QString &r) { return r.startsWith(start); });
            return found == rows.end() ? QString() : *found;
        };
        QCOMPARE(row(u"600|"_s), u"600|POS İŞLEMLERİ|78|-"_s);
        // The sum crosses sections: 40 from the current accounts and 12 from the card refund,
        // which BankaBolumu adds under 801.
        QCOMPARE(row(u"800|"_s), u"800|DİĞER|52|-"_s);
        // Expense is cheques 100, wires 60, cards 35 and other 5 + 20 = 25, together 220.
        QCOMPARE(row(u"900|"_s), u"900|TEDİYELER|-|220"_s);
        QCOMPARE(row(u"1500|"_s), u"1500|KREDİ KARTLARI|0|35"_s);
        QCOMPARE(row(u"1800|"_s), u"1800|GENEL TOPLAM|580|220"_s);
        // 580 - 220 = 360, put on the income side because income is larger.
        QCOMPARE(row(u"1900|"_s), u"1900|BAKİYE|360|-"_s);
        QCOMPARE(row(u"2000|"_s), u"2000|KASA(LAR) BAKİYESİ (Nakit Tahsilatlar - Nakit Tediyeler)|50|-"_s);
        QCOMPARE(row(u"2100|"_s), u"2100|Yurt İçi Satış Faturası|100|-"_s);
        QVERIFY(row(u"700|"_s).isEmpty()); // no transfers asked for
        // the same call again gives the same table; equal codes keep their order
        rapor.FillDailyTransactions(*year, table, secim);
        // The table still holds the first result here, so the second call must replace its rows;
        // appending would double them and the sums.
        QCOMPARE(hareketSatirlari(table), rows);
        // Both rows have code 601, and the one of 11:00 has to stay ahead of the one of 13:00, so
        // sorting by code must be stable.
        QVERIFY(rows.indexOf(u"601|Banka A - pos|48|-"_s) < rows.indexOf(u"601|Banka B - pos2|30|-"_s));
    }

    // A day without movements: every heading, total and separator, the listed
    // sums 0, the netted rows empty.
    void emptyDay()
    {
        REQUIRE_TEST_DATABASE();
        TGunSonuRaporu1 rapor;
        TNkMemTable table;
        TGunSonuRaporu1::HareketTablosuHazirla(table);
        NkGunSonuHareketSecimi secim;
        // No fixture row carries this date, so the sections can add nothing but their headings.
        secim.GunBslTarihi = secim.GunBtsTarihi = QDateTime(QDate(2023, 1, 1), QTime(0, 0));
        secim.GunParaBirimi = u"TL"_s;
        // Without this flag the account-transfer headings 700 and 1600 would be missing, and the
        // comparison with the full list of definitions would fail.
        secim.GunCariVirman = true;
        rapor.FillDailyTransactions(*year, table, secim);
        QStringList expected;
        // The expected table is built from the report's own row definitions, so a new heading
        // needs no change here, but the definitions have to be listed in the order of the finished
        // table.
        for (const NkHareketSatiri &satir : TGunSonuRaporu1::HareketSatirlari()) {
            // The rows 1900 and 2000 do have columns to sum, but netting 0 against 0 empties both
            // sides, so they show "-" where other sums show 0.
            const bool net = satir.kodu == 1900 || satir.kodu == 2000;
            // The code fills %1 first; the three strings then go in together in one pass, so a
            // percent sign in a description could not be taken for a place marker.
            expected << u"%1|%2|%3|%4"_s.arg(satir.kodu)
                            .arg(satir.aciklama,
                                 satir.gelirTopla.isEmpty() || net ? u"-"_s : u"0"_s,
                                 satir.giderTopla.isEmpty() || net ? u"-"_s : u"0"_s);
        }
        QCOMPARE(hareketSatirlari(table), expected);
    }

    // Checks the SQL text of the filters without a database, so exact spacing and order of the
    // clauses matter.
    void filters()
    {
        TGunSonuRaporu1 rapor;
        // 30 December 1899 is the zero value of a Delphi date and here means no end date: the
        // expected list has a lower bound and no upper one. The start keeps its time, 8:30, and is
        // not cut back to midnight.
        rapor.GunAraligi(QDateTime(QDate(2024, 3, 5), QTime(8, 30)), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        NkGunSonuHareketSecimi secim;
        secim.GunKaynakAlan = 1;
        // The quote in the name has to come out doubled, 'O''NEIL'; a single one would end the SQL
        // string early.
        secim.GunPersonel = u"O'NEIL"_s;
        // With both branch conditions set, the user's own branches appear twice: as a clause of
        // their own and as the outer CASE around the requested ones. A row failing either test
        // gives NULL, which is not equal to 1. The "1=1" lets a condition that begins with " AND"
        // follow directly.
        secim.YetkiliSubeSarti = u" AND SUBE.SUBE_KODU IN ('A')"_s;
        secim.GunSubeKodu = u" AND SUBE.SUBE_KODU<>'B'"_s;
        QCOMPARE(rapor.AddTransactionFilters(secim, dbtFirebird, u"KH."_s, u"K"_s),
                 (QStringList{u" AND COALESCE(KH.KAYIT_TARIHI, KH.TARIHI) >='5.Mar.2024 8.30.0'"_s,
                              u" AND KH.KAYDEDEN='O''NEIL'"_s, u" AND K.SUBE_KODU IN ('A')"_s,
                              u" AND CASE WHEN 1=1 AND K.SUBE_KODU IN ('A') THEN CASE WHEN 1=1 AND "
                              u"K.SUBE_KODU<>'B' THEN 1 END END=1"_s}));
        // the request's branches alone, as the administrator sends them
        secim.YetkiliSubeSarti.clear();
        // The branch code itself contains "SUBE." to show that the alias is replaced in front of
        // the column and not inside the quoted value.
        secim.GunSubeKodu = u" AND SUBE.SUBE_KODU='SUBE.B'"_s;
        // mid(2) skips the date and user clauses, which have not changed. With the user's branches
        // cleared there is no clause for them and no CASE, just the requested condition.
        QCOMPARE(rapor.AddTransactionFilters(secim, dbtFirebird, u"KH."_s, u"K"_s).mid(2),
                 QStringList{u" AND K.SUBE_KODU='SUBE.B'"_s});
        // An empty new alias has to take the dot away too, as ".SUBE_KODU" would not be valid SQL.
        QCOMPARE(TGunSonuRaporu1::OnekDegistir(u" AND SUBE.SUBE_KODU='A'"_s, u"SUBE"_s, {}), u" AND SUBE_KODU='A'"_s);
    }

    // BAKİYE: income minus expense on its larger side, equal sides empty.
    void netting_data()
    {
        QTest::addColumn<double>("gelir");
        QTest::addColumn<double>("gider");
        QTest::addColumn<QString>("row");
        QTest::newRow("more expense") << 100.0 << 150.0 << u"-|50"_s;
        QTest::newRow("more income") << 150.0 << 100.0 << u"50|-"_s;
        QTest::newRow("equal") << 150.0 << 150.0 << u"-|-"_s;
    }
    void netting()
    {
        QFETCH(double, gelir);
        QFETCH(double, gider);
        QFETCH(QString, row);
        const TGunSonuRaporu1 rapor;
        TNkMemTable table;
        TGunSonuRaporu1::HareketTablosuHazirla(table);
        table.Open();
        // Row 1800 is written directly with the two figures, so no section and no connection is
        // needed. Row 1900 has to exist before the totals are worked out, and netting comes last
        // because it works on the sums that HareketToplamlari leaves there: 100 and 150 become an
        // empty income and an expense of 50.
        rapor.AddTransactionRow(table, 1800, u"x"_s, {}, {}, true, gelir, gider, {});
        rapor.BaslikEkle(table, 1900);
        TGunSonuRaporu1::HareketToplamlari(table);
        TGunSonuRaporu1::NetTransactionRow(table, 1900);
        // value(1) is the row 1900, added second. Unlike at(), it gives an empty string if the row
        // is missing, so the test fails with a readable difference instead of an assertion.
        QCOMPARE(hareketSatirlari(table).value(1), u"1900|BAKİYE|"_s + row);
    }

private:
    // The rows a section adds for 5 March 2024.
    QStringList run(const std::function<void(TGunSonuRaporu1 &, TNkAdQuery &, NkDataSet &)> &section)
    {
        TGunSonuRaporu1 rapor;
        const QDateTime gun(QDate(2024, 3, 5), QTime(0, 0));
        rapor.GunAraligi(gun, gun);
        TNkMemTable table;
        TGunSonuRaporu1::HareketTablosuHazirla(table);
        table.Open();
        TNkAdQuery query;
        query.SetConnection(year.get());
        section(rapor, query, table);
        return hareketSatirlari(table);
    }

};

// The moc include after this line has to stay, since a class with Q_OBJECT defined in a .cpp file
// needs its generated code compiled into the same file.
MERKAN_TEST_GUILESS_MAIN(TestGunSonuHareketler)
#include "tst_gunsonuhareketler.moc"
