#include "tests/offline/OfflinePackageSites.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString AreasCrLf = u"' || ASCII_CHAR(13) || ASCII_CHAR(10) || '"_s;

// Rows of every area in DEMO's ERP database: some within ali's branch (S1),
// warehouse D1 and register K1, some outside them.
const QStringList AreaRows{
    u"UPDATE AYAR SET MIKTAR_HASSASIYETI=2"_s,
    // stock: S3 without warehouse transfers, S4 per warehouse of ali
    u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI, SERINO_KULLAN) VALUES (1, 'ST1', 'Vida', 0)"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI, SERINO_KULLAN) VALUES (2, 'ST2', 'Boya', 2)"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI, SERINO_KULLAN) VALUES (3, 'ST3', 'Motor', 1)"_s,
    // a user-defined column of the stock cards
    u"INSERT INTO OZELALANGRUP (BLKODU, MODUL, AKTIF) VALUES (1, 'STOK', 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (10, 1, 1, 40, 1)"_s,
    u"ALTER TABLE STOK ADD OZELALANTANIM_10 VARCHAR(40)"_s,
    u"UPDATE STOK SET OZELALANTANIM_10='kirmizi' WHERE BLKODU=1"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, KPB_GMIK, KPB_CMIK, SILINDI, SUBE_KODU, DEPO_ADI) "
    "VALUES (1, 1, 10, 0, 0, 'S1', 'D1')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, KPB_GMIK, KPB_CMIK, SILINDI, SUBE_KODU, DEPO_ADI) "
    "VALUES (2, 1, 0, 4, 0, 'S1', 'D1')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, KPB_GMIK, KPB_CMIK, SILINDI, SUBE_KODU, DEPO_ADI) "
    "VALUES (3, 1, 9, 0, 1, 'S1', 'D1')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, KPB_GMIK, KPB_CMIK, SILINDI, SUBE_KODU, DEPO_ADI) "
    "VALUES (4, 1, 8, 0, 0, 'S2', 'D1')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, KPB_GMIK, KPB_CMIK, SILINDI, SUBE_KODU, DEPO_ADI) "
    "VALUES (5, 1, 3, 0, 0, 'S1', 'D2')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, KPB_GMIK, KPB_CMIK, SILINDI, SUBE_KODU, DEPO_ADI, BLDEPOTRS_KODU) "
    "VALUES (6, 1, 2, 0, 0, 'S1', 'D1', 7)"_s,
    u"INSERT INTO DEPO (BLKODU, DEPO_ADI, AKTIF, KULLANICILAR, SUBE_KODU) VALUES (1, 'D1', 1, 'ali|', 'S1')"_s,
    u"INSERT INTO DEPO (BLKODU, DEPO_ADI, AKTIF, KULLANICILAR, SUBE_KODU) VALUES (2, 'D2', 1, 'veli|mali|', 'S1')"_s,
    u"INSERT INTO DEPO (BLKODU, DEPO_ADI, AKTIF, SUBE_KODU) VALUES (3, 'D3', 1, 'S1')"_s,
    u"INSERT INTO DEPO (BLKODU, DEPO_ADI, AKTIF, SUBE_KODU) VALUES (4, 'D4', 0, 'S1')"_s,
    // price lists valid today in a whole item of the branch list
    u"INSERT INTO STOK_FIYAT_LISTE (BLKODU, LISTE_ADI, GECERLI_SUBELER, DURUMU) VALUES (1, 'L1', 'S2,S1,', 2)"_s,
    u"INSERT INTO STOK_FIYAT_LISTE (BLKODU, LISTE_ADI, GECERLI_SUBELER, DURUMU) VALUES (2, 'L2', 'S2,', 2)"_s,
    u"INSERT INTO STOK_FIYAT_LISTE (BLKODU, LISTE_ADI, GECERLI_SUBELER, DURUMU) VALUES (3, 'L3', 'XS1,', 1)"_s,
    u"INSERT INTO STOK_FIYAT_LISTE (BLKODU, LISTE_ADI, GECERLI_SUBELER, DURUMU) VALUES (4, 'L4', 'S1,', 0)"_s,
    u"INSERT INTO STOK_FIYAT_LISTE (BLKODU, LISTE_ADI, GECERLI_SUBELER, DURUMU, BTS_TARIHI) "
    "VALUES (5, 'L5', 'S1,', 1, CURRENT_TIMESTAMP - 10)"_s,
    u"INSERT INTO STOK_FIYAT_LISTE (BLKODU, LISTE_ADI, GECERLI_SUBELER, DURUMU, BSL_TARIHI, BTS_TARIHI) "
    "VALUES (6, 'L6', 'S1,', 1, CURRENT_TIMESTAMP - 10, CURRENT_TIMESTAMP + 10)"_s,
    u"INSERT INTO STOK_FIYAT_LISTE_DT (BLKODU, BLMASKODU, BLSTKODU, FIYATI) VALUES (1, 1, 1, 5)"_s,
    u"INSERT INTO STOK_FIYAT_LISTE_DT (BLKODU, BLMASKODU, BLSTKODU, FIYATI) VALUES (2, 2, 1, 6)"_s,
    u"INSERT INTO STOK_FIYAT_LISTE_DT (BLKODU, BLMASKODU, BLSTKODU, FIYATI) VALUES (3, 6, 2, 7)"_s,
    u"INSERT INTO STOK_FIYAT_LISTE_VARSAYILAN (BLKODU, BLLISTEKODU, SUBE_KODU) VALUES (1, 1, 'S1')"_s,
    u"INSERT INTO STOK_FIYAT_LISTE_VARSAYILAN (BLKODU, BLLISTEKODU, SUBE_KODU) VALUES (2, 2, 'S2')"_s,
    // serial numbers: a lot with 5 in and 2 out, serials in and out
    u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERINO, ISLEM_TURU, MIKTARI, SILINDI, DEPO_ADI, SUBE_KODU) "
    "VALUES (1, 2, 'L1', 1, 5, 0, 'D1', 'S1')"_s,
    u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERINO, ISLEM_TURU, MIKTARI, SILINDI, DEPO_ADI, SUBE_KODU) "
    "VALUES (2, 2, 'L1', 0, 2, 0, 'D1', 'S1')"_s,
    u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERINO, ISLEM_TURU, SILINDI, DEPO_ADI, SUBE_KODU) "
    "VALUES (3, 3, 'A1', 1, 0, 'D1', 'S1')"_s,
    u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERINO, ISLEM_TURU, SILINDI, DEPO_ADI, SUBE_KODU) "
    "VALUES (4, 3, 'A2', 1, 0, 'D1', 'S1')"_s,
    u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERINO, ISLEM_TURU, SILINDI, DEPO_ADI, SUBE_KODU) "
    "VALUES (5, 3, 'A2', 0, 0, 'D1', 'S1')"_s,
    u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERINO, ISLEM_TURU, SILINDI, DEPO_ADI, SUBE_KODU) "
    "VALUES (6, 3, 'A3', 1, 0, 'D2', 'S1')"_s,
    u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERINO, ISLEM_TURU, SILINDI, DEPO_ADI, SUBE_KODU, GARANTIDE) "
    "VALUES (7, 3, 'A4', 1, 0, 'D1', 'S1', 1)"_s,
    // currencies: the rates of the last 15 days only
    u"INSERT INTO DOVIZ (BLKODU, DOVIZ_BIRIMI) VALUES (1, 'USD')"_s,
    u"INSERT INTO DOVIZ (BLKODU, DOVIZ_BIRIMI) VALUES (2, 'EUR')"_s,
    u"INSERT INTO DOVIZ_HAREKET (BLKODU, DOVIZ_BIRIMI, ALIS_FIYATI, SATIS_FIYATI, SUBE_KODU, TARIHI) "
    "VALUES (1, 'USD', 30, 31, 'S1', CURRENT_TIMESTAMP - 3)"_s,
    u"INSERT INTO DOVIZ_HAREKET (BLKODU, DOVIZ_BIRIMI, ALIS_FIYATI, SATIS_FIYATI, SUBE_KODU, TARIHI) "
    "VALUES (2, 'EUR', 32, 33, 'S1', CURRENT_TIMESTAMP - 20)"_s,
    // banks of the branch and those with a shared account
    u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI, SUBE_KODU) VALUES (1, 'B1', 'S1')"_s,
    u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI, SUBE_KODU) VALUES (2, 'B2', 'S2')"_s,
    u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI, SUBE_KODU) VALUES (3, 'B3', 'S2')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_NO, SUBE_ORTAK_KULLAN) VALUES (1, 1, 'H1', 0)"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_NO, SUBE_ORTAK_KULLAN) VALUES (2, 2, 'H2', 1)"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_NO, SUBE_ORTAK_KULLAN) VALUES (3, 2, 'H3', 0)"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_NO, SUBE_ORTAK_KULLAN) VALUES (4, 3, 'H4', 0)"_s,
    u"INSERT INTO BANKA_KK_DETAY (BLKODU, BLMASKODU) VALUES (1, 1)"_s,
    u"INSERT INTO BANKA_KK_DETAY (BLKODU, BLMASKODU) VALUES (2, 3)"_s,
    u"INSERT INTO BANKA_CEKSENET (BLKODU, BLMASKODU) VALUES (1, 1)"_s,
    u"INSERT INTO BANKA_CEKSENET (BLKODU, BLMASKODU) VALUES (2, 3)"_s,
    u"INSERT INTO BANKA_POS_DETAY (BLKODU, BLMASKODU, BAGLI_HESAPNO, POS_ADI) VALUES (1, 1, 'H1', 'P1')"_s,
    u"INSERT INTO BANKA_POS_DETAY (BLKODU, BLMASKODU, BAGLI_HESAPNO, POS_ADI) VALUES (2, 3, 'H4', 'P4')"_s,
    u"INSERT INTO BANKA_POS_DETAY_VADE (BLKODU, BLMASKODU, TAKSIT_SAYISI) VALUES (1, 1, 3)"_s,
    u"INSERT INTO BANKA_POS_DETAY_VADE (BLKODU, BLMASKODU, TAKSIT_SAYISI) VALUES (2, 2, 6)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, TUTAR_BORC, TUTAR_ALACAK, SILINDI, SUBE_KODU, VADESI) "
    "VALUES (1, 1, 100, 0, 0, 'S1', CURRENT_TIMESTAMP - 1)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, TUTAR_BORC, TUTAR_ALACAK, SILINDI, SUBE_KODU, VADESI) "
    "VALUES (2, 1, 0, 40, 0, 'S1', CURRENT_TIMESTAMP - 1)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, TUTAR_BORC, TUTAR_ALACAK, SILINDI, SUBE_KODU, VADESI) "
    "VALUES (3, 1, 70, 0, 0, 'S1', CURRENT_TIMESTAMP + 30)"_s,
    u"INSERT INTO BANKAHR (BLKODU, BLHSKODU, TUTAR_BORC, TUTAR_ALACAK, SILINDI, SUBE_KODU, VADESI) "
    "VALUES (4, 4, 90, 0, 0, 'S2', CURRENT_TIMESTAMP - 1)"_s,
    // bonus balances of the accounts the user takes
    u"INSERT INTO BONUSHR (BLKODU, BLCRKODU, BORC_TUTARI, ALACAK_TUTARI, SILINDI, SUBE_KODU) "
    "VALUES (1, 1, 20, 0, 0, 'S1')"_s,
    u"INSERT INTO BONUSHR (BLKODU, BLCRKODU, BORC_TUTARI, ALACAK_TUTARI, SILINDI, SUBE_KODU) "
    "VALUES (2, 1, 0, 5, 0, 'S1')"_s,
    u"INSERT INTO BONUSHR (BLKODU, BLCRKODU, BORC_TUTARI, ALACAK_TUTARI, SILINDI, SUBE_KODU) "
    "VALUES (3, 2, 9, 0, 0, 'S2')"_s,
    // cash: the money symbol's and a foreign currency's balance of K1
    u"INSERT INTO KASA (BLKODU, KASA_ADI, AKTIF, SUBE_KODU, KULLANICILAR) VALUES (1, 'K1', 1, 'S1', 'ali|')"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, AKTIF, SUBE_KODU, KULLANICILAR) VALUES (2, 'K2', 1, 'S2', 'ali|')"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, KPBDVZ, DOVIZ_KULLAN, KPB_GLTUT, KPB_GDTUT, SILINDI, SUBE_KODU) "
    "VALUES (1, 'K1', 1, 0, 100, 30, 0, 'S1')"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, KPBDVZ, DOVIZ_KULLAN, DOVIZ_BIRIMI, DVZ_GLTUT, DVZ_GDTUT, SILINDI, SUBE_KODU) "
    "VALUES (2, 'K1', 0, 1, 'USD', 50, 0, 0, 'S1')"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, KPBDVZ, DOVIZ_KULLAN, KPB_GLTUT, KPB_GDTUT, SILINDI, SUBE_KODU) "
    "VALUES (3, 'K2', 1, 0, 80, 0, 0, 'S2')"_s,
};

} // namespace

// One package of user "ali" with every area right and the stock pictures,
// compared area by area with what his rights, branch S1, warehouse D1 and
// register K1 let through.
class TestOfflineAreas : public QObject
{
    Q_OBJECT

    std::unique_ptr<OfflinePackageSites> m_sites;
    QStringList m_lines;
    QString m_erp;
    QString m_file;

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_sites = std::make_unique<OfflinePackageSites>();
        QStringList rights{u"PO"_s, u"OFFLINE_VERIGONAL"_s};
        for (const QString &area : {u"CARI"_s, u"CARIBKY"_s, u"STOK"_s, u"STOKBKY"_s, u"KASA"_s, u"KASABKY"_s,
                                    u"SERINO"_s, u"DOVIZ"_s, u"BANKA"_s, u"BANKAPOS"_s, u"BANKAKK"_s, u"BANKACEK"_s,
                                    u"BANKABKY"_s})
            rights << u"OFFLINE_"_s + area;
        m_sites->runCompany({u"UPDATE PERSONEL_YETKI SET YETKILER='"_s + rights.join(AreasCrLf) + AreasCrLf + u"' WHERE BLKODU=1"_s,
                       u"UPDATE SIRKET SET OFFLINE_STOKRESIM=1 WHERE BLKODU=1"_s});
        OfflinePackageSites::run(m_sites->erpPath(u"DEMO"_s, 2026), AreaRows);
        OfflinePackageSites::run(
            m_sites->paths().file(),
            {u"INSERT INTO DOSYA (BLKODU, BAGKODU, DOSYAADI) VALUES (1, 'PO_STLOGO_1_3', 'motor.png')"_s,
             u"INSERT INTO DOSYA (BLKODU, BAGKODU, DOSYAADI) VALUES (2, 'PO_STLOGO_2_3', 'iki.png')"_s,
             u"INSERT INTO DOSYA (BLKODU, BAGKODU, DOSYAADI) VALUES (3, 'PO_STLOGO_10_3', 'on.png')"_s,
             u"INSERT INTO DOSYA (BLKODU, BAGKODU, DOSYAADI) VALUES (4, 'PO_STLOGOX1_3', 'x.png')"_s});

        OfflineBranch branch(m_sites->gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        m_lines = branch.requestPackage(true);
        QVERIFY2(m_lines.constLast().startsWith(u"|FILEDOWNLOAD="_s), qPrintable(m_lines.join(u'\n')));
        m_erp = m_sites->extract(branch.announced.fileName, u"DEMO/2026/PELMAR.FDB"_s);
        m_file = m_sites->extract(branch.announced.fileName, u"DOSYA.FDB"_s);
    }

    void cleanupTestCase()
    {
        m_sites.reset();
    }

    // Each area announces itself in order.
    void areaMessagesInOrder()
    {
        qsizetype at = -1;
        for (const QString &message :
             {u"Cari bilgileri oluşturuluyor"_s, u"Bonus bakiyeleri alınıyor."_s, u"Stok bilgileri oluşturuluyor"_s,
              u"Stok fiyat listeleri oluşturuluyor"_s, u"Stok bakiyeleri oluşturuluyor"_s,
              u"Depo bakiyeleri oluşturuluyor"_s, u"Kasa bakiyeleri oluşturuluyor"_s, u"Seri No bilgileri oluşturuluyor"_s,
              u"Döviz bilgileri ve kurları oluşturuluyor"_s, u"Banka bilgileri oluşturuluyor"_s,
              u"Ayarlar yapılandırılıyor."_s, u"Sayaç tanımları oluşturuluyor"_s}) {
            const qsizetype found = m_lines.indexOf(u"MSG="_s + message);
            QVERIFY2(found > at, qPrintable(message));
            at = found;
        }
    }

    void areaCopies_data()
    {
        QTest::addColumn<bool>("fileDatabase");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        const auto erp = [](const char *name, const QString &sql, const QStringList &expected) {
            QTest::newRow(name) << false << sql << expected;
        };
        erp("stock cards", u"SELECT STOKKODU, OFFLINE_DURUM FROM STOK ORDER BY BLKODU"_s,
            {u"ST1|10"_s, u"ST2|10"_s, u"ST3|10"_s});
        // the copied definitions made their columns before the rows came
        erp("user-defined definitions", u"SELECT BLKODU, MODUL FROM OZELALANGRUP"_s, {u"1|STOK"_s});
        erp("user-defined columns", u"SELECT STOKKODU, OZELALANTANIM_10 FROM STOK ORDER BY BLKODU"_s,
            {u"ST1|kirmizi"_s, u"ST2|"_s, u"ST3|"_s});
        // S1 outside transfers in every warehouse: 10 - 4 + 3; per warehouse of
        // ali only, transfers included: 10 - 4 + 2
        erp("stock balances",
            u"SELECT BLSTKODU, MIKTARI, MIKTAR_2, KPB_GMIK, DEPO_ADI, BLDEPOTRS_KODU, SUBE_KODU, TUTAR_TURU, "
            "OFFLINE_DURUM, SILINDI FROM STOKHR ORDER BY DEPO_ADI NULLS FIRST"_s,
            {u"1|9|9|9|||S1|1|10|0"_s, u"1|8|8|8|D1|1|S1|1|10|0"_s});
        erp("warehouses", u"SELECT DEPO_ADI FROM DEPO ORDER BY DEPO_ADI"_s, {u"D1"_s, u"D3"_s});
        erp("price lists", u"SELECT LISTE_ADI FROM STOK_FIYAT_LISTE ORDER BY LISTE_ADI"_s, {u"L1"_s, u"L6"_s});
        erp("price list rows", u"SELECT BLMASKODU, FIYATI FROM STOK_FIYAT_LISTE_DT ORDER BY BLMASKODU"_s,
            {u"1|5"_s, u"6|7"_s});
        erp("default price lists", u"SELECT BLLISTEKODU FROM STOK_FIYAT_LISTE_VARSAYILAN"_s, {u"1"_s});
        // a lot carries what is left of it; a serial is one piece
        erp("serial numbers",
            u"SELECT BLSTKODU, SERINO, DEPO_ADI, SUBE_KODU, MIKTARI, IZLEME_TIPI, ISLEM_TURU, OFFLINE_DURUM "
            "FROM SERI_NO ORDER BY SERINO"_s,
            {u"3|A1|D1|S1||1|1|10"_s, u"2|L1|D1|S1|3|2|1|10"_s});
        erp("currencies", u"SELECT DOVIZ_BIRIMI FROM DOVIZ ORDER BY BLKODU"_s, {u"USD"_s, u"EUR"_s});
        erp("rates of 15 days, dated now",
            u"SELECT DOVIZ_BIRIMI, ALIS_FIYATI, SATIS_FIYATI, SUBE_KODU, "
            "CASE WHEN CAST(TARIHI AS DATE)=CURRENT_DATE THEN 'now' END FROM DOVIZ_HAREKET"_s,
            {u"USD|30|31|S1|now"_s});
        erp("banks", u"SELECT BANKA_ADI FROM BANKA_ADI ORDER BY BLKODU"_s, {u"B1"_s, u"B2"_s});
        erp("bank accounts", u"SELECT HESAP_NO FROM BANKA_HESAP ORDER BY BLKODU"_s, {u"H1"_s, u"H2"_s});
        erp("pos", u"SELECT POS_ADI FROM BANKA_POS_DETAY"_s, {u"P1"_s});
        erp("pos terms", u"SELECT TAKSIT_SAYISI FROM BANKA_POS_DETAY_VADE"_s, {u"3"_s});
        erp("credit cards", u"SELECT BLMASKODU FROM BANKA_KK_DETAY"_s, {u"1"_s});
        erp("cheques", u"SELECT BLMASKODU FROM BANKA_CEKSENET"_s, {u"1"_s});
        // due movements only, one row per side
        erp("bank balances",
            u"SELECT BLHSKODU, TUTAR_BORC, TUTAR_ALACAK, SUBE_KODU, ISLEM_TURU, SILINDI, OFFLINE_DURUM FROM BANKAHR "
            "ORDER BY TUTAR_BORC NULLS LAST"_s,
            {u"1|100||S1|1|0|10"_s, u"1||40|S1|1|0|10"_s});
        erp("bonus balances",
            u"SELECT BLCRKODU, BORC_TUTARI, ALACAK_TUTARI, SUBE_KODU, KAYDEDEN, OFFLINE_DURUM FROM BONUSHR "
            "ORDER BY BORC_TUTARI NULLS LAST"_s,
            {u"1|20||S1|ali|10"_s, u"1||5|S1|ali|10"_s});
        erp("cash registers", u"SELECT KASA_ADI FROM KASA"_s, {u"K1"_s});
        // the foreign currency's balance in its own columns, no branch
        erp("cash balances",
            u"SELECT KASA_ADI, KPBDVZ, DOVIZ_KULLAN, DOVIZ_BIRIMI, KPB_GLTUT, KPB_GDTUT, DVZ_GLTUT, DVZ_GDTUT, SUBE_KODU, "
            "OFFLINE_DURUM FROM KASAHR ORDER BY KPBDVZ DESC, KPB_GLTUT NULLS LAST"_s,
            {u"K1|1|0||100|||||10"_s, u"K1|1|0|||30||||10"_s, u"K1|0|1|USD|||50|||10"_s});
        // only the pictures of this company's stock cards
        QTest::newRow("stock pictures") << true << u"SELECT BAGKODU, DOSYAADI FROM DOSYA"_s
                                        << QStringList{u"PO_STLOGO_1_3|motor.png"_s};
    }

    void areaCopies()
    {
        QFETCH(bool, fileDatabase);
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QCOMPARE(OfflinePackageSites::rows(fileDatabase ? m_file : m_erp, sql), expected);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineAreas)
#include "tst_offlineareas.moc"
