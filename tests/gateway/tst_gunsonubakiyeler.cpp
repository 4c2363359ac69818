// The end-of-day balances on a working year's ERP database, closing on
// 5 March 2024, their rows worked out by hand.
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
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Accounts C1 (MERKEZ) and C2 (DEPO) with an instalment on each side and a
// paid one; two stock cards, the DEPO one sold below zero; cash boxes K1, K2
// and an inactive K3; earlier closings' stock values.
const QStringList cariStokKasa{
    u"DELETE FROM AYAR"_s,
    u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI, PARA_HASSASIYETI, DOVIZ_HASSASIYET) VALUES (1, 'TL', 2, 2)"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI) VALUES (1, 'C1', 'Acar')"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI) VALUES (2, 'C2', 'Bal')"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SILINDI, SUBE_KODU) VALUES (1, 1, 1, '2024-03-01 10:00', 100, 0, 0, 0, 0, 'MERKEZ')"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SILINDI, SUBE_KODU) VALUES (2, 1, 2, '2024-03-05 10:00', 0, 30, 0, 0, 0, 'MERKEZ')"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SILINDI, SUBE_KODU) VALUES (3, 2, 1, '2024-03-06 10:00', 500, 0, 0, 0, 0, 'DEPO')"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, ISLEM_TURU, TARIHI, KPB_BTUT, KPB_ATUT, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SILINDI, SUBE_KODU) VALUES (4, 2, 13, '2024-03-04 10:00', 0, 45, 0, 0, 0, 'DEPO')"_s,
    u"INSERT INTO TAKSITHR (BLKODU, BLCRHRKODU, TUTARI, ODEDI, IPTAL) VALUES (1, 1, 40, 0, 0)"_s,
    u"INSERT INTO TAKSITHR (BLKODU, BLCRHRKODU, TUTARI, ODEDI, IPTAL) VALUES (2, 1, 60, 1, 0)"_s,
    u"INSERT INTO TAKSITHR (BLKODU, BLCRHRKODU, TUTARI, ODEDI, IPTAL) VALUES (3, 2, 10, 0, 0)"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU) VALUES (1, 'S1')"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU) VALUES (2, 'S2')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_GTUT, KPB_CMIK, DOVIZ_KULLAN, SILINDI, SUBE_KODU) VALUES (1, 1, '2024-03-01 09:00', 10, 200, 0, 0, 0, 'MERKEZ')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_GTUT, KPB_CMIK, DOVIZ_KULLAN, SILINDI, SUBE_KODU) VALUES (2, 1, '2024-03-05 09:00', 0, 0, 4, 0, 0, 'MERKEZ')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_GTUT, KPB_CMIK, DOVIZ_KULLAN, SILINDI, SUBE_KODU) VALUES (3, 2, '2024-03-01 09:00', 2, 100, 0, 0, 0, 'DEPO')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_GTUT, KPB_CMIK, DOVIZ_KULLAN, SILINDI, SUBE_KODU) VALUES (4, 2, '2024-03-02 09:00', 0, 0, 7, 0, 0, 'DEPO')"_s,
    u"INSERT INTO GUN_SONU (BLKODU, HESAP, STENV_BAKIYE, SUBE_KODU) VALUES (1, 'KPB', 100, 'MERKEZ')"_s,
    u"INSERT INTO GUN_SONU (BLKODU, HESAP, STENV_BAKIYE, SUBE_KODU) VALUES (2, 'KPB', 20, 'DEPO')"_s,
    u"INSERT INTO GUN_SONU (BLKODU, HESAP, STENV_BAKIYE, SUBE_KODU) VALUES (3, 'USD', 7, 'MERKEZ')"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF) VALUES (1, 'K1', 'MERKEZ', 1)"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF) VALUES (2, 'K2', 'DEPO', 1)"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF) VALUES (3, 'K3', 'MERKEZ', 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, DOVIZ_KULLAN, SILINDI) VALUES (1, 'K1', '2024-03-01 09:00', 200, 0, 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, DOVIZ_KULLAN, SILINDI) VALUES (2, 'K1', '2024-03-05 09:00', 0, 50, 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, BLTRANSFERKODU, DOVIZ_KULLAN, SILINDI) VALUES (3, 'K2', '2024-03-05 10:00', 70, 0, 9, 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, BLCHKODU, DOVIZ_KULLAN, SILINDI) VALUES (4, 'K3', '2024-03-05 11:00', 999, 0, 7, 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, DOVIZ_KULLAN, SILINDI) VALUES (5, 'K1', '2024-03-06 09:00', 1000, 0, 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, DVZ_GLTUT, DVZ_GDTUT, DOVIZ_KULLAN, KPBDVZ, DOVIZ_BIRIMI, SILINDI) VALUES (6, 'K1', '2024-03-02 09:00', 5, 0, 1, 0, 'USD', 0)"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE) VALUES (1, 1, '2024-03-05 10:00', 'Acar', 250, 0, 0, 0, 1)"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, TICARI_UNVANI, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, IPTAL, SILINDI, CARIHRK_ISLE) VALUES (2, 5, '2024-03-05 11:00', 'Bal', 90, 0, 0, 0, 1)"_s,
};

// Cheques and bills in each state up to the closing day, one in guarantee,
// one at the bank in another state and one given to a bank as collateral.
const QStringList cekSenet{
    u"INSERT INTO CEK_SENET (BLKODU, KALAN_TUTAR, KPBDVZ, TEMINAT_MI, EVRAK_BANKA) VALUES (1, 100, '1', '0', 'Ziraat')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KALAN_TUTAR, KPBDVZ, TEMINAT_MI, EVRAK_BANKA) VALUES (2, 200, '1', '0', 'İş')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KALAN_TUTAR, KPBDVZ, TEMINAT_MI, EVRAK_BANKA) VALUES (3, 300, '1', '0', 'Halk')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KALAN_TUTAR, KPBDVZ, TEMINAT_MI, EVRAK_BANKA) VALUES (4, 80, '1', '0', 'Yapı')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KALAN_TUTAR, KPBDVZ, TEMINAT_MI, EVRAK_BANKA) VALUES (5, 90, '1', '0', 'Vakıf')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KALAN_TUTAR, KPBDVZ, TEMINAT_MI, EVRAK_BANKA) VALUES (6, 55, '1', '1', 'Ziraat')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KALAN_TUTAR, KPBDVZ, TEMINAT_MI, EVRAK_BANKA) VALUES (7, 25, '1', '0', 'Ziraat')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, KPB_TUTARI, KPBDVZ, EVRAK_DURUMU, BANKA_DURUMU, BANKA_ADI) VALUES (8, 400, '1', 16, 1, 'Banka A')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (1, 1, '2024-03-01 10:00', 11, 'Acar', 'MERKEZ')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (2, 2, '2024-03-01 10:00', 11, 'Bal', 'MERKEZ')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (3, 2, '2024-03-05 10:00', 12, 'Banka X', 'DEPO')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (4, 3, '2024-03-02 10:00', 21, 'Can', 'MERKEZ')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (5, 3, '2024-03-07 10:00', 22, 'Sonra', 'MERKEZ')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (6, 4, '2024-03-03 10:00', 31, 'Tedarik', 'MERKEZ')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (7, 5, '2024-03-03 10:00', 41, 'Satıcı', 'DEPO')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (8, 6, '2024-03-03 10:00', 11, 'Teminat', 'MERKEZ')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU, BANKA_DURUMU_YENI) VALUES (9, 7, '2024-03-04 10:00', 22, 'Dur', 'MERKEZ', 2)"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, CS_DURUMU_YENI, TICARI_UNVANI, SUBE_KODU) VALUES (10, 8, '2024-03-01 10:00', 16, 'Banka A', 'MERKEZ')"_s,
};

// Bank A (MERKEZ) with a current, a credit and a dollar account, bank B
// (DEPO) with a POS account; a card of bank A. Movements by value date around
// the closing day, a fee, a POS commission and one-way movements.
const QStringList banka{
    u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI, SUBE_KODU) VALUES (1, 'Banka A', 'MERKEZ')"_s,
    u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI, SUBE_KODU) VALUES (2, 'Banka B', 'DEPO')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_TURU, TANIMI, CEK_KREDI_HESABI) VALUES (1, 1, 'TL', 'Vadesiz', '0')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_TURU, TANIMI, CEK_KREDI_HESABI) VALUES (2, 1, 'TL', 'Kredi', '1')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_TURU, TANIMI, CEK_KREDI_HESABI) VALUES (3, 2, 'TL', 'POS', '0')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_TURU, TANIMI, CEK_KREDI_HESABI) VALUES (4, 1, 'USD', 'Döviz', '0')"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (1, 1, 2, '2024-03-01 10:00', '2024-03-01', 500, 0, 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (2, 1, 7, '2024-03-05 10:00', '2024-03-05', 0, 120, 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (3, 1, 2, '2024-03-10 10:00', '2024-03-10', 1000, 0, 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (4, 2, 2, '2024-03-01 10:00', '2024-03-20', 0, 2000, 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, BAG_NO, SILINDI) VALUES (5, 3, 3, '2024-03-04 10:00', '2024-03-04', 300, 0, 'PS5', 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, PROVIZYON_TUTARI, BAG_NO, SILINDI) VALUES (6, 3, 3, '2024-03-05 10:00', '2024-03-08', 150, 0, 4.5, 'PS6', 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (7, 4, 2, '2024-03-01 10:00', '2024-03-01', 9, 0, 0)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, ISLEM_TURU, TARIHI, VADESI, TUTAR_BORC, TUTAR_ALACAK, ENTEGRASYON_DURUMU, BAG_NO, SILINDI) VALUES (8, 1, 4, '2024-03-05 12:00', '2024-03-05', 0, 2.5, 1, 'CH12', 0)"_s,
    u"INSERT INTO BANKA_KK_DETAY (BLKODU, BLMASKODU, HESAP_TURU) VALUES (1, 1, 'TL')"_s,
    u"INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (1, 1, 1, '2024-03-02 10:00', 0, 35, 0)"_s,
    u"INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, BAG_NO, SILINDI) VALUES (2, 1, 1, '2024-03-05 10:00', 40, 0, 'BH1', 0)"_s,
    u"INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (3, 1, 1, '2024-03-06 10:00', 0, 99, 0)"_s,
    u"INSERT INTO KREDI_KARTI (BLKODU, BLBNKODU, BLKKKODU, TARIHI, TUTAR_BORC, TUTAR_ALACAK, SILINDI) VALUES (4, 1, 1, '2024-03-05 11:00', 0, 12, 0)"_s,
};

// Turns the table into one text per row, the named fields joined by |, so that whole reports can
// be compared at once. A null field reads "-", which keeps it apart from a stored 0: row 70
// expects 0 as its debit and no credit at all. Reading starts from the first row whatever the
// position was, and leaves the table at its end.
QStringList bakiyeSatirlari(NkDataSet &table, const QStringList &fields)
{
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (const QString &field : fields)
            values << (table.FieldByName(field).IsNull() ? u"-"_s : table.FieldByName(field).AsString());
        rows << values.join(u'|');
    }
    return rows;
}

// BAKIYE is the difference of debit and credit without its sign, and BTR says which side is
// greater: 100 against 75 gives 25 Borç, 400 against 2000 gives 1600 Alacak, and equal sides give
// Sıfır. A null side counts as nothing, so K2's 70 against "-" gives 70 Borç.
const QStringList tumAlanlar{u"KODU"_s, u"ACIKLAMA"_s, u"BORC"_s, u"ALACAK"_s, u"BAKIYE"_s, u"BTR"_s};
// For checks where the balance and its side would only repeat what the amounts say. tutarlar()
// cuts the full rows of bolumler to the same four fields.
const QStringList tutarAlanlari{u"KODU"_s, u"ACIKLAMA"_s, u"BORC"_s, u"ALACAK"_s};

// The sections up to the difference accounts, all branches, in local currency.
const QStringList bolumler{
    u"10|CARİ BAKİYELERİ|100|75|25|Borç"_s,
    u"11|TAKSİT HAREKETLERİ|40|10|30|Borç"_s,
    u"20|STOK ENVANTERİ|-|130|130|Alacak"_s, // 6 x 200/10 - 5 x 100/2
    u"30|KASA BAKİYELERİ|270|50|220|Borç"_s,
    u"31|K1|200|50|150|Borç"_s,
    u"31|K2|70|-|70|Borç"_s,
    u"40|PORTFÖYDEKİ ÇEKLER|100|-|100|Borç"_s,
    u"41|Ziraat|100|-|100|Borç"_s,
    u"50|TAKASTAKİ ÇEKLER|200|-|200|Borç"_s,
    u"51|Banka X|200|-|200|Borç"_s,
    u"60|PORTFÖYDEKİ SENETLER|300|-|300|Borç"_s,
    u"61|Halk|300|-|300|Borç"_s,
    u"70|TAKASTAKİ SENETLER|0|-|0|Sıfır"_s,
    u"80|ÖDECENEK ÇEKLERİM|-|80|80|Alacak"_s,
    u"81|Tedarik|-|80|80|Alacak"_s,
    u"90|ÖDECENEK SENETLERİM|-|90|90|Alacak"_s,
    u"91|Vakıf|-|90|90|Alacak"_s,
    u"100|BANKA BAKİYELERİ|800|122.5|677.5|Borç"_s,
    u"101|Banka A - Vadesiz - TL|500|122.5|377.5|Borç"_s,
    u"101|Banka B - POS - TL|300|-|300|Borç"_s,
    u"110|BANKA KREDİ HESAPLARI|400|2000|1600|Alacak"_s,
    u"111|Banka A|400|-|400|Borç"_s,
    u"111|Banka A - Kredi - TL|-|2000|2000|Alacak"_s,
    u"120|POS HESAPLARIM|150|-|150|Borç"_s,
    u"121|Banka B POS TL|150|-|150|Borç"_s,
    u"130|KREDİ KARTI HESAPLARIM|40|47|7|Alacak"_s,
    u"131|Banka A|40|47|7|Alacak"_s,
};

// 300: 100+270+100+200+300+800+400+150+40 against 75+130+50+80+90+122.5+2000+47.
const QStringList kapanis{
    u"291|-|-|-|-|-"_s,
    u"300|GENEL TOPLAM|2360|2594.5|234.5|Alacak"_s,
    u"310|DÜNÜN BAKİYESİ|1000|-|1000|Borç"_s,
    u"320|SATIŞ / ALIŞ FATURALARI|250|90|160|Borç"_s,
    u"330|GİDEN / GELEN İRSALİYELER|-|-|0|Sıfır"_s,
};

} // namespace

// The slots read one year database, filled once with the three lists above, so a slot that adds
// rows has to take them out again if later slots would see them. The expected rows depend on the
// data and on the closing moment together: after a change to an INSERT, its section, the totals in
// row 300 and the remainder in row 340 must be worked out again. Movements dated 6 March or later
// are there to show that the closing moment leaves them out.
class TestGunSonuBakiyeler : public QObject, ErpYearSite
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Without a test database no year is opened, so REQUIRE_TEST_DATABASE has to stand before
        // the first use of year in each slot.
        if (TestDatabase::available())
            OpenYear({cariStokKasa, cekSenet, banka});
    }
    void cleanupTestCase() { CloseYear(); }

    // The whole report with every switch on: the difference accounts over the
    // day, the inventory difference 120 - (-130), and what stays unexplained:
    // (2360 - 2594.5) - 1000 + (90 - 250) + 469 = -925.5.
    void wholeReport()
    {
        REQUIRE_TEST_DATABASE();
        // How some rows come about: C1 has 100 debit and 30 credit, C2 has 45 credit, its 500
        // being dated 6 March, so row 10 is 100 against 75. Of the instalments the paid 60 drops
        // out, leaving 40 on a debit movement and 10 on a credit one. Row 30 is K1's 200 and K2's
        // 70 against K1's 50; K3's 999 is missing because that box is inactive, and K1's 5 dollars
        // because the report is in TL.
        Rapor r = calistir({});
        // Rows 141 to 143 and 146 are movements of the closing day without a counterpart: 30
        // credited to C1, 50 out of K1, 120 out of Vadesiz and 12 on the card. Linked ones stay
        // out, such as K2's 70 with its BLTRANSFERKODU and the card's 40 with its BAG_NO. The
        // total in row 140 is 30 + 50 + 120 + 4.5 + 2.5 + 12 + 250 = 469.
        const QStringList fark{
            u"140|FARK HESAPLARI|469|0|469|Borç"_s,
            u"141|TEK YÖNLÜ CARİ HAREKETLER|30|-|30|Borç"_s,
            u"142|TEK YÖNLÜ KASA HAREKETLER|50|-|50|Borç"_s,
            u"143|TEK YÖNLÜ BANKA HAREKETLER|120|-|120|Borç"_s,
            u"144|POS PROVİZYON KESİNTİLERİ|4.5|-|4.5|Borç"_s,
            u"145|DEKONT İŞLEM ÜCRETİ|2.5|-|2.5|Borç"_s,
            u"146|TEK YÖNLÜ KREDİ KARTI HAREKETLERİ|12|-|12|Borç"_s,
            u"147|ENVANTER FARKI|250|-|250|Borç"_s,
        };
        // The order counts: rows 140 to 147 stand between the sections and the closing rows. Row
        // 300 does not include them, which is why kapanis serves for the reports with and without
        // the difference accounts.
        const QStringList expected =
            bolumler + fark + kapanis + QStringList{u"340|TESPİT EDİLEMEYEN FARKLAR|-|-|925.5|Alacak"_s};
        // each table on its first row
        QCOMPARE(r.bakiye->FieldByName(u"KODU"_s).AsInteger(), 10);
        QCOMPARE(r.hareket->FieldByName(u"KODU"_s).AsInteger(), 10);
        // bakiyeSatirlari() leaves the table at its end, so the checks for the first row have to
        // come before it.
        QCOMPARE(bakiyeSatirlari(*r.bakiye, tumAlanlar), expected);
        // the work tables keep no rows of the run
        QCOMPARE(dbScalar(*year, u"SELECT COUNT(*) FROM PTMP_CARI_BAKIYE"_s).toInt(), 0);
        QCOMPARE(dbScalar(*year, u"SELECT COUNT(*) FROM PTMP_STOK_ENVANTER"_s).toInt(), 0);
        // again on the same tables: the same rows
        TGunSonuRaporu1 again;
        // Runs into tables that still hold the first report and are not prepared anew; equal rows
        // mean that the old ones were replaced, not added to.
        executeReport(again, *r.bakiye, *r.hareket, {});
        QCOMPARE(bakiyeSatirlari(*r.bakiye, tumAlanlar), expected);
    }

    // Without the difference accounts: no rows 140 to 147 and no such term;
    // row 340 is (2360 - 2594.5) - 1000 + (90 - 250) = -1394.5.
    void withoutDifferenceAccounts()
    {
        REQUIRE_TEST_DATABASE();
        // Switching the accounts off takes only their 469 out of row 340, and 925.5 + 469 =
        // 1394.5.
        Secim secim;
        secim.fark = false;
        Rapor r = calistir(secim);
        QCOMPARE(bakiyeSatirlari(*r.bakiye, tumAlanlar),
                 bolumler + kapanis + QStringList{u"340|TESPİT EDİLEMEYEN FARKLAR|-|-|1394.5|Alacak"_s});
    }

    // The previous closings' stock equal to today's gives no row 147.
    void sameStockValue()
    {
        REQUIRE_TEST_DATABASE();
        // The local closings then add up to 100 + 20 - 250 = -130, which is today's stock value,
        // so the difference is 0.
        dbRun(*year, {u"INSERT INTO GUN_SONU (BLKODU, HESAP, STENV_BAKIYE, SUBE_KODU) VALUES (9, 'KPB', -250, 'DEPO')"_s});
        Rapor r = calistir({});
        // Taken out before anything is checked: a failing check returns from the slot at once, and
        // the row would stay in the sum that later slots read.
        dbRun(*year, {u"DELETE FROM GUN_SONU WHERE BLKODU=9"_s});
        const QStringList rows = bakiyeSatirlari(*r.bakiye, tutarAlanlari);
        QVERIFY(std::none_of(rows.begin(), rows.end(), [](const QString &row) { return row.startsWith(u"147|"_s); }));
        QVERIFY(rows.contains(u"140|FARK HESAPLARI|219|0"_s)); // 469 - 250
    }

    // A user of branch DEPO sees DEPO's accounts, stock, cash, cheques and
    // banks only; a user limited to cash box K1 sees that box alone.
    void branchAndCashBoxes_data()
    {
        // The filters are pieces of SQL that continue a condition, so each starts with AND and
        // names the alias, SUBE or KASA, that it is meant for; an empty one limits nothing. The
        // rows column lists the report from row 10 on, without balance and side.
        QTest::addColumn<QString>("subeler");
        QTest::addColumn<QString>("kasalar");
        QTest::addColumn<QStringList>("rows");
        // S2 came in as 2 for 100 and went out as 7, so DEPO holds -5 at 50 each, a credit of 250,
        // where the whole company shows 130. Cheque 2 came in through MERKEZ, but its last
        // movement by the closing day, to Banka X, is DEPO's, so its 200 belongs here. A section
        // with nothing in it keeps its heading row, with 0 or null amounts, and has no detail
        // rows.
        QTest::newRow("branch DEPO")
            << u" AND SUBE.SUBE_KODU IN ('DEPO')"_s << QString()
            << QStringList{u"10|CARİ BAKİYELERİ|-|45"_s,      u"11|TAKSİT HAREKETLERİ|-|-"_s,
                           u"20|STOK ENVANTERİ|-|250"_s,      u"30|KASA BAKİYELERİ|70|0"_s,
                           u"31|K2|70|-"_s,                   u"40|PORTFÖYDEKİ ÇEKLER|0|-"_s,
                           u"50|TAKASTAKİ ÇEKLER|200|-"_s,    u"51|Banka X|200|-"_s,
                           u"60|PORTFÖYDEKİ SENETLER|0|-"_s,  u"70|TAKASTAKİ SENETLER|0|-"_s,
                           u"80|ÖDECENEK ÇEKLERİM|-|0"_s,     u"90|ÖDECENEK SENETLERİM|-|90"_s,
                           u"91|Vakıf|-|90"_s,                u"100|BANKA BAKİYELERİ|300|0"_s,
                           u"101|Banka B - POS - TL|300|-"_s, u"110|BANKA KREDİ HESAPLARI|0|0"_s,
                           u"120|POS HESAPLARIM|150|-"_s,     u"121|Banka B POS TL|150|-"_s,
                           u"130|KREDİ KARTI HESAPLARIM|0|0"_s};
        // S1 has 6 left of 10 bought for 200, which is 120 on the debit side; with DEPO's credit
        // of 250 that makes the credit of 130 in the full report. Row 50 is 0 because cheque 2 has
        // moved on to DEPO, and it is not back in row 40 either: a cheque counts once, in its last
        // state by the closing day. Document 8 puts its 400 among the credit accounts as a debit,
        // under its bank's name.
        QTest::newRow("branch MERKEZ")
            << u" AND SUBE.SUBE_KODU='MERKEZ'"_s << QString()
            << QStringList{u"10|CARİ BAKİYELERİ|100|30"_s,    u"11|TAKSİT HAREKETLERİ|40|10"_s,
                           u"20|STOK ENVANTERİ|120|-"_s,      u"30|KASA BAKİYELERİ|200|50"_s,
                           u"31|K1|200|50"_s,                 u"40|PORTFÖYDEKİ ÇEKLER|100|-"_s,
                           u"41|Ziraat|100|-"_s,              u"50|TAKASTAKİ ÇEKLER|0|-"_s,
                           u"60|PORTFÖYDEKİ SENETLER|300|-"_s, u"61|Halk|300|-"_s,
                           u"70|TAKASTAKİ SENETLER|0|-"_s,    u"80|ÖDECENEK ÇEKLERİM|-|80"_s,
                           u"81|Tedarik|-|80"_s,              u"90|ÖDECENEK SENETLERİM|-|0"_s,
                           u"100|BANKA BAKİYELERİ|500|122.5"_s, u"101|Banka A - Vadesiz - TL|500|122.5"_s,
                           u"110|BANKA KREDİ HESAPLARI|400|2000"_s, u"111|Banka A|400|-"_s,
                           u"111|Banka A - Kredi - TL|-|2000"_s, u"120|POS HESAPLARIM|0|-"_s,
                           u"130|KREDİ KARTI HESAPLARIM|40|47"_s, u"131|Banka A|40|47"_s};
        // Only the cash section depends on the box filter, so the expected rows are those of the
        // full report with K2 taken out and the heading's total lowered by 70. Both texts must
        // match rows of bolumler exactly: indexOf() gives -1 for one that is not there, and
        // replace() needs a valid position.
        QStringList k1 = tutarlar(bolumler);
        k1.removeOne(u"31|K2|70|-"_s);
        k1.replace(k1.indexOf(u"30|KASA BAKİYELERİ|270|50"_s), u"30|KASA BAKİYELERİ|200|50"_s);
        QTest::newRow("cash box K1") << QString() << u" AND KASA.KASA_ADI IN ('K1')"_s << k1;
    }
    void branchAndCashBoxes()
    {
        QFETCH(QString, subeler);
        QFETCH(QString, kasalar);
        QFETCH(QStringList, rows);
        REQUIRE_TEST_DATABASE();
        Secim secim;
        secim.fark = false;
        secim.sube = subeler;
        secim.kasalar = kasalar;
        Rapor r = calistir(secim);
        // Compares just the sections that the data row lists; the closing rows behind them, from
        // 291 on, are not checked for the filtered reports.
        QCOMPARE(bakiyeSatirlari(*r.bakiye, tutarAlanlari).mid(0, rows.size()), rows);
    }

    // A dollar report: dollar accounts and cash, the accounts' local balances.
    void foreignCurrency()
    {
        REQUIRE_TEST_DATABASE();
        Secim secim;
        // Accounts keep their TL balances in a dollar report, while K1 shows its 5 dollars instead
        // of 200 against 50, and Banka A the 9 on its Döviz account. The cheques are marked as
        // local currency by KPBDVZ, so Ziraat's 100 must not appear.
        secim.para = u"USD"_s;
        Rapor r = calistir(secim);
        const QStringList rows = bakiyeSatirlari(*r.bakiye, tutarAlanlari);
        QVERIFY(rows.contains(u"10|CARİ BAKİYELERİ|100|75"_s));
        QVERIFY(rows.contains(u"20|STOK ENVANTERİ|-|-"_s));
        QVERIFY(rows.contains(u"31|K1|5|-"_s));
        QVERIFY(rows.contains(u"101|Banka A - Döviz - USD|9|-"_s));
        QVERIFY(rows.contains(u"147|ENVANTER FARKI|7|-"_s)); // the dollar closings' 7 against 0
        QVERIFY(!rows.contains(u"41|Ziraat|100|-"_s));
    }

    // No closing date: every movement counts, the later ones too.
    void noClosingDate()
    {
        REQUIRE_TEST_DATABASE();
        Secim secim;
        // Midnight on 30 December 1899 is the zero point of Delphi-style date values and stands
        // for no date. Taken as a real closing moment it would leave out every movement.
        secim.kapanis = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        secim.fark = false;
        Rapor r = calistir(secim);
        const QStringList rows = bakiyeSatirlari(*r.bakiye, tutarAlanlari);
        // Each of these rows takes in a movement of 6 March: K1 has 200 + 1000, the accounts 100 +
        // 500, and the card 35 + 12 + 99 on its credit side.
        QVERIFY(rows.contains(u"31|K1|1200|50"_s));
        QVERIFY(rows.contains(u"10|CARİ BAKİYELERİ|600|75"_s));
        QVERIFY(rows.contains(u"131|Banka A|40|146"_s));
    }

    // The value is the sum of STENV_BAKIYE over the closings of one account: 100 + 20 for KPB, 20
    // of it in DEPO, and 7 for USD. The branch filter names the bare column here, without the SUBE
    // alias that the filters of the whole report carry.
    void previousStockBalance_data()
    {
        QTest::addColumn<QString>("hesap");
        QTest::addColumn<QString>("sube");
        QTest::addColumn<double>("value");
        QTest::newRow("local") << u"KPB"_s << QString() << 120.0;
        QTest::newRow("one branch") << u"KPB"_s << u" AND SUBE_KODU='DEPO'"_s << 20.0;
        QTest::newRow("dollars") << u"USD"_s << QString() << 7.0;
        QTest::newRow("none") << u"EUR"_s << QString() << 0.0;
        // The quote has to be taken as part of the value: no closing has such an account, so the
        // answer is 0 as for EUR, and the statement must not break on it.
        QTest::newRow("a quote in the account") << u"K'B"_s << QString() << 0.0;
    }
    void previousStockBalance()
    {
        QFETCH(QString, hesap);
        QFETCH(QString, sube);
        QFETCH(double, value);
        REQUIRE_TEST_DATABASE();
        QCOMPARE(TGunSonuRaporu1::PreviousStockBalance(*year, hesap, sube), value);
    }
    // A failing read fails the report instead of giving 0.
    void previousStockBalanceFails()
    {
        REQUIRE_TEST_DATABASE();
        bool raised = false;
        // The unknown column makes the statement fail in the database. The kind of exception does
        // not matter; a normal return is what fails the test, since its 0 could not be told from
        // an account without closings.
        try {
            TGunSonuRaporu1::PreviousStockBalance(*year, u"KPB"_s, u" AND NO_SUCH_COLUMN=1"_s);
        } catch (...) {
            raised = true;
        }
        QVERIFY(raised);
    }

    // Due dates written from a moment, as the branch copy writes them (the
    // same days, at noon): the bank and POS balances read them as dates.
    void dueDatesWrittenAsMoments()
    {
        REQUIRE_TEST_DATABASE();
        // The due days of the BANKAHR statements above, by BLKODU; a change there has to be made
        // here too. Movements 2 and 8 fall due on the closing day itself: compared as moments with
        // the start of that day, noon would be later, and row 101 would lose its credit of 122.5.
        // Movement 6, due on 8 March, has to stay among the POS rows.
        const QList<std::pair<int, QDate>> vadeler{
            {1, QDate(2024, 3, 1)}, {2, QDate(2024, 3, 5)}, {3, QDate(2024, 3, 10)}, {4, QDate(2024, 3, 20)},
            {5, QDate(2024, 3, 4)}, {6, QDate(2024, 3, 8)}, {7, QDate(2024, 3, 1)},  {8, QDate(2024, 3, 5)},
        };
        TNkAdQuery yaz;
        yaz.SetConnection(year.get());
        yaz.SetSQL(u"UPDATE BANKAHR SET VADESI=:VADESI WHERE BLKODU=:BLKODU"_s);
        year->StartTransaction();
        for (const auto &[blkodu, vade] : vadeler) {
            yaz.ParamByName(u"VADESI"_s).SetValue(QDateTime(vade, QTime(12, 0)));
            yaz.ParamByName(u"BLKODU"_s).SetAsInteger(blkodu);
            yaz.ExecSQL();
        }
        // Committed before the report runs, so that it reads the new dates whichever transaction
        // it uses. They are not put back, as no slot comes after this one.
        year->Commit();
        Rapor r = calistir({});
        // Hides the list of INSERT statements with the same name for the rest of this slot.
        QStringList banka;
        for (const QString &row : bakiyeSatirlari(*r.bakiye, tumAlanlar)) {
            const int kodu = row.section(u'|', 0, 0).toInt();
            // Takes the bank, credit and POS rows, codes 100 to 121; these are the eight that
            // mid() cuts out of bolumler below.
            if (kodu >= 100 && kodu < 130)
                banka << row;
        }
        QCOMPARE(banka, bolumler.mid(bolumler.indexOf(u"100|BANKA BAKİYELERİ|800|122.5|677.5|Borç"_s), 8));
    }

private:
    // What a slot can vary. The defaults are the full report, so calistir({}) means TL, no limit
    // by branch or cash box, and the difference accounts switched on. The closing time of 17:00
    // lies after the movements of 5 March and before those of 6 March.
    struct Secim
    {
        QString para = u"TL"_s;
        QString sube;
        QString kasalar;
        bool fark = true;
        QDateTime kapanis = QDateTime(QDate(2024, 3, 5), QTime(17, 0));
    };
    // Owns the two result tables. They are separate from the report object, so their rows can
    // still be read after calistir() has let that object go.
    struct Rapor
    {
        std::unique_ptr<TNkMemTable> bakiye = std::make_unique<TNkMemTable>();
        std::unique_ptr<TNkMemTable> hareket = std::make_unique<TNkMemTable>();
    };

    // Cuts full rows down to the fields of tutarAlanlari: "31|K2|70|-|70|Borç" becomes
    // "31|K2|70|-".
    static QStringList tutarlar(const QStringList &rows)
    {
        QStringList kept;
        for (const QString &row : rows)
            kept << row.section(u'|', 0, 3);
        return kept;
    }

    // Keeps the long argument list in one place. Branch, currency, cash boxes, the difference
    // switch and the closing moment come from secim; the rest is the same for all slots, including
    // the 1000 that row 310 shows as the day before's balance. Several neighbouring arguments are
    // plain bools, so a swapped pair would still compile.
    void executeReport(TGunSonuRaporu1 &rapor, TNkMemTable &bakiye, TNkMemTable &hareket, const Secim &secim)
    {
        // The reported day, passed as both first and last day. It does not follow secim.kapanis,
        // so noClosingDate() drops the closing moment but keeps this day.
        const QDateTime gun(QDate(2024, 3, 5), QTime(0, 0));
        rapor.ExecuteReport(*year, genel, bakiye, hareket, gun, gun, secim.kapanis, secim.kapanis, 0, secim.sube,
                            {}, secim.para, {}, secim.kasalar, true, true, true, true, true, false, false, true,
                            secim.fark, 7, -1, 1000, 0, false);
    }

    Rapor calistir(const Secim &secim)
    {
        Rapor r;
        // New tables have to be prepared before their first run; the repeated run in wholeReport()
        // goes without this step because it uses tables that came from here.
        TGunSonuRaporu1::BakiyeTablosuHazirla(*r.bakiye);
        TGunSonuRaporu1::HareketTablosuHazirla(*r.hareket);
        TGunSonuRaporu1 rapor;
        executeReport(rapor, *r.bakiye, *r.hareket, secim);
        return r;
    }

};

MERKAN_TEST_GUILESS_MAIN(TestGunSonuBakiyeler)
#include "tst_gunsonubakiyeler.moc"
