#include "tests/dblife/OlderProductExpected.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fixture's first bank: its text and the key of its account.
const QString ziraat = u"Ziraat - GENEL - Vadesiz"_s;
const QString ziraatAccount = u"(SELECT BLKODU FROM BANKA_HESAP WHERE BLBNKODU=1)"_s;

QString spelled(const QVariant &value)
{
    if (value.isNull())
        return u"<null>"_s;
    switch (value.typeId()) {
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    default:
        return value.toString();
    }
}

} // namespace

void OlderProductExpected::AddRows(const QList<QStringList> &rows)
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    for (const QStringList &row : rows)
        QTest::addRow("%s %s %s", qPrintable(row[0]), qPrintable(row[1]), qPrintable(row[2]))
            << row[0] << row[1] << row[2] << row[3];
}

QString OlderProductExpected::StoredValue(TNkAdConnection &target, const QString &table, const QString &where,
                                          const QString &column)
{
    QSqlQuery query = nkRunBound(target, u"SELECT %1 FROM %2 WHERE %3"_s.arg(column, table, where));
    if (!query.next())
        return u"<no row>"_s;
    const QString value = spelled(query.value(0));
    return query.next() ? u"<more rows>"_s : value;
}

QList<QStringList> OlderProductExpected::Erp()
{
    const QString adi = u"Ayşe'nin Dükkânı uzun bir ad ki elli karakteri de "_s;
    const QString adres = u"Cumhuriyet Mahallesi Bağdat Caddesi Kaya Apartmanı Numara 123 Daire 45 Kadıköy İstanbul "
                          "Türkiye uzunPosta kutusu 9876 şube arkası otopark girişi ikinc"_s;
    return {
        // cut, quote, breaks, Turkish texts, integers of no number, 0 as NULL, empty dates
        {u"CARI"_s, u"BLKODU=1"_s, u"ADI"_s, adi},
        {u"CARI"_s, u"BLKODU=1"_s, u"SOYADI"_s, u"Yıl maz"_s},
        {u"CARI"_s, u"BLKODU=1"_s, u"TICARI_UNVANI"_s, u"Çelik Ödemeli"_s},
        {u"CARI"_s, u"BLKODU=1"_s, u"ISKONTO"_s, u"0"_s},
        {u"CARI"_s, u"BLKODU=1"_s, u"ISKONTO_ORAN"_s, u"<null>"_s},
        {u"CARI"_s, u"BLKODU=1"_s, u"VADE_GUN"_s, u"<null>"_s},
        {u"CARI"_s, u"BLKODU=1"_s, u"STOK_FIYATI"_s, u"1"_s},
        {u"CARI"_s, u"BLKODU=1"_s, u"KAYIT_TARIHI"_s, u"<null>"_s},
        {u"CARI"_s, u"BLKODU=1"_s, u"DOGUM_TARIHI"_s, u"<null>"_s},
        {u"CARI"_s, u"BLKODU=1"_s, u"NOT_1"_s, QString()},
        {u"CARI"_s, u"BLKODU=1"_s, u"AKTIF"_s, u"1"_s},
        {u"CARI"_s, u"BLKODU=2"_s, u"ISKONTO"_s, u"5"_s},
        {u"CARI"_s, u"BLKODU=2"_s, u"ISKONTO_ORAN"_s, u"2.5"_s},
        {u"CARI"_s, u"BLKODU=2"_s, u"VADE_GUN"_s, u"30"_s},
        {u"CARI"_s, u"BLKODU=2"_s, u"STOK_FIYATI"_s, u"3"_s},
        {u"CARI"_s, u"BLKODU=2"_s, u"KAYIT_TARIHI"_s, u"2024-02-01 00:00:00"_s},
        // the local-currency limit, keyed above every old CARIBK key
        {u"CARI_DOVIZ"_s, u"BLCRKODU=2 AND BLKODU>12"_s, u"KREDI_LIMITI"_s, u"5000"_s},
        {u"CARI_DOVIZ"_s, u"BLCRKODU=2 AND BLKODU>12"_s, u"DOVIZ_BIRIMI"_s, u"TL"_s},
        {u"CARI_DOVIZ"_s, u"BLCRKODU=1"_s, u"BLKODU"_s, u"<no row>"_s},
        {u"CARI_DOVIZ"_s, u"BLKODU=11"_s, u"KREDI_LIMITI"_s, u"1000"_s},
        {u"CARI_DOVIZ"_s, u"BLKODU=11"_s, u"DOVIZ_BIRIMI"_s, u"USD"_s},
        {u"CARI_DOVIZ"_s, u"BLKODU=12"_s, u"KREDI_LIMITI"_s, u"<null>"_s},
        {u"DOVIZ"_s, u"BLKODU=1"_s, u"KUR_HASSASIYETI"_s, u"4"_s},
        {u"DOVIZ"_s, u"BLKODU=1"_s, u"PARA_ORANI"_s, u"2"_s},
        {u"DOVIZ"_s, u"BLKODU=1"_s, u"GUNLUK_KUR_UYARISI"_s, u"<null>"_s},
        {u"DOVIZ"_s, u"BLKODU=1"_s, u"SATIS_FIYATI"_s, u"<null>"_s},
        {u"DOVIZ"_s, u"BLKODU=1"_s, u"TARIHI"_s, u"2024-01-05 00:00:00"_s},
        {u"DOVIZ"_s, u"BLKODU=2"_s, u"KUR_HASSASIYETI"_s, u"6"_s},
        {u"DOVIZ"_s, u"BLKODU=2"_s, u"PARA_ORANI"_s, u"3"_s},
        {u"DOVIZ"_s, u"BLKODU=2"_s, u"TARIHI"_s, u"<null>"_s},
        {u"DOVIZ_HAREKET"_s, u"BLKODU=1"_s, u"TARIHI"_s, u"2024-03-05 14:25:30"_s},
        {u"DOVIZ_HAREKET"_s, u"BLKODU=1"_s, u"ALIS_FIYATI"_s, u"0"_s},
        {u"DOVIZ_HAREKET"_s, u"BLKODU=1"_s, u"SATIS_FIYATI"_s, u"31.25"_s},
        {u"DOVIZ_HAREKET"_s, u"BLKODU=1"_s, u"ACIKLAMA"_s, u"Kur girişi"_s},
        {u"KASA"_s, u"BLKODU=1"_s, u"KASA_ADI"_s, u"merkez kasa"_s},
        {u"KASA"_s, u"BLKODU=1"_s, u"DEGISTIREN"_s, u"Ali"_s},
        {u"BANKA_ADI"_s, u"BLKODU=1"_s, u"ADRESI"_s, u"Atatürk Cad. No 5"_s},
        {u"BANKA_ADI"_s, u"BLKODU=2"_s, u"ADRESI"_s, adres},
        {u"BANKA_HESAP"_s, u"BLBNKODU=1"_s, u"TANIMI"_s, u"GENEL"_s},
        {u"BANKA_HESAP"_s, u"BLBNKODU=1"_s, u"HESAP_TURU"_s, u"Vadesiz"_s},
        {u"BANKA_HESAP"_s, u"BLBNKODU=2"_s, u"HESAP_NO"_s, u"TR02"_s},
        {u"CARIHR"_s, u"BLKODU=1"_s, u"ISLEM_TURU"_s, u"3"_s},
        {u"CARIHR"_s, u"BLKODU=1"_s, u"BANKA_ADI"_s, u"<null>"_s},
        {u"CARIHR"_s, u"BLKODU=1"_s, u"BLBNHSKODU"_s, u"<null>"_s},
        {u"CARIHR"_s, u"BLKODU=1"_s, u"POS_DETAY"_s, u"<null>"_s},
        {u"CARIHR"_s, u"BLKODU=1"_s, u"KPB_BTUT"_s, u"100"_s},
        {u"CARIHR"_s, u"BLKODU=1"_s, u"DOVIZ_ALIS"_s, u"<null>"_s},
        {u"CARIHR"_s, u"BLKODU=1"_s, u"GM_ENTEGRASYON"_s, u"1"_s},
        {u"CARIHR"_s, u"BLKODU=2"_s, u"ISLEM_TURU"_s, u"7"_s},
        {u"CARIHR"_s, u"BLKODU=2"_s, u"BANKA_ADI"_s, ziraat},
        {u"CARIHR"_s, u"BLKODU=2 AND BLBNHSKODU="_s + ziraatAccount, u"BLKODU"_s, u"2"_s},
        {u"CARIHR"_s, u"BLKODU=2"_s, u"POS_DETAY"_s, u"Varsayılan"_s},
        {u"CARIHR"_s, u"BLKODU=2"_s, u"KKARTI_DETAY"_s, u"Kart A"_s},
        // an instalment stays behind
        {u"CARIHR"_s, u"BLKODU=3"_s, u"BLKODU"_s, u"<no row>"_s},
        // an unlisted kind and an unknown bank: NULL, listed
        {u"CARIHR"_s, u"BLKODU=4"_s, u"ISLEM_TURU"_s, u"<null>"_s},
        {u"CARIHR"_s, u"BLKODU=4"_s, u"BANKA_ADI"_s, u"<null>"_s},
        {u"CARIHR"_s, u"BLKODU=4"_s, u"BLBNHSKODU"_s, u"<null>"_s},
        {u"CARIHR"_s, u"BLKODU=4"_s, u"KPB_BTUT"_s, u"<null>"_s},
        {u"CARIHR"_s, u"BLKODU=4"_s, u"DOVIZ_ALIS"_s, u"1.5"_s},
        // the provision deduction reached the movement it belongs to
        {u"BANKAHR"_s, u"BLKODU=1"_s, u"BAG_NO"_s, u"CH2"_s},
        {u"BANKAHR"_s, u"BLKODU=1"_s, u"TUTAR_BORC"_s, u"90"_s},
        {u"BANKAHR"_s, u"BLKODU=1"_s, u"TUTAR_ALACAK"_s, u"<null>"_s},
        {u"BANKAHR"_s, u"BLKODU=1"_s, u"PROVIZYON_TUTARI"_s, u"10"_s},
        {u"BANKAHR"_s, u"BLKODU=1"_s, u"ISLEM_TUTARI"_s, u"100"_s},
        {u"BANKAHR"_s, u"BLKODU=1"_s, u"ISLEM_TURU"_s, u"2"_s},
        {u"BANKAHR"_s, u"BLKODU=1 AND BLHSKODU="_s + ziraatAccount, u"BLKODU"_s, u"1"_s},
        {u"BANKAHR"_s, u"BLKODU=2"_s, u"BAG_NO"_s, u"KH3"_s},
        {u"BANKAHR"_s, u"BLKODU=2"_s, u"TUTAR_ALACAK"_s, u"50"_s},
        {u"BANKAHR"_s, u"BLKODU=2"_s, u"TUTAR_BORC"_s, u"<null>"_s},
        {u"BANKAHR"_s, u"BLKODU=2"_s, u"POS_TANIMI"_s, u"Varsayılan"_s},
        {u"BANKAHR"_s, u"BLKODU=3"_s, u"BAG_NO"_s, u"CS9"_s},
        {u"BANKAHR"_s, u"BLKODU=3"_s, u"ISLEM_TURU"_s, u"5"_s},
        {u"BANKAHR"_s, u"BLKODU=3"_s, u"POS_TANIMI"_s, u"<null>"_s},
        {u"BANKAHR"_s, u"BLKODU=4"_s, u"BLKODU"_s, u"<no row>"_s},
        {u"BANKAHR"_s, u"BLKODU=5"_s, u"BLKODU"_s, u"<no row>"_s},
        {u"BANKAHR"_s, u"BLKODU=6"_s, u"BLKODU"_s, u"<no row>"_s},
        {u"KASAHR"_s, u"BLKODU=1"_s, u"KPB_GDTUT"_s, u"20"_s},
        {u"KASAHR"_s, u"BLKODU=1"_s, u"DVZ_GDTUT"_s, u"<null>"_s},
        {u"KASAHR"_s, u"BLKODU=1"_s, u"KPB_GLTUT"_s, u"<null>"_s},
        {u"KASAHR"_s, u"BLKODU=1"_s, u"BANKA_ADI"_s, ziraat},
        {u"KASAHR"_s, u"BLKODU=2"_s, u"KPB_GLTUT"_s, u"30"_s},
        {u"KASAHR"_s, u"BLKODU=2"_s, u"DVZ_GLTUT"_s, u"2"_s},
        {u"KASAHR"_s, u"BLKODU=2"_s, u"KPB_GDTUT"_s, u"<null>"_s},
        {u"KASAHR"_s, u"BLKODU=2"_s, u"BLBNHSKODU"_s, u"<null>"_s},
        // a recipe's other costs are its lines without a stock card
        {u"BASIT_URETIM"_s, u"BLKODU=1"_s, u"HESAP"_s, u"TL"_s},
        {u"BASIT_URETIM"_s, u"BLKODU=1"_s, u"DIGER_MALIYETLER"_s, u"7"_s},
        {u"BASIT_URETIM"_s, u"BLKODU=1"_s, u"ACIKLAMA"_s, u"Reçete bir"_s},
        {u"BASIT_URETIM"_s, u"BLKODU=1"_s, u"MIKTARI"_s, u"1"_s},
        {u"BASIT_URETIM"_s, u"BLKODU=2"_s, u"HESAP"_s, u"USD"_s},
        {u"BASIT_URETIM"_s, u"BLKODU=2"_s, u"DIGER_MALIYETLER"_s, u"<null>"_s},
        {u"BASIT_URETIMHR"_s, u"BLKODU=1"_s, u"TOPLAM_MIKTAR"_s, u"2.5"_s},
        {u"BASIT_URETIMHR"_s, u"BLKODU=1"_s, u"FIYATI"_s, u"4"_s},
        {u"BASIT_URETIMHR"_s, u"BLKODU=1"_s, u"MALIYET_TIPI"_s, u"100"_s},
        {u"BASIT_URETIMHR"_s, u"BLKODU=1"_s, u"STOK_ADI"_s, u"Un"_s},
        {u"BASIT_URETIMHR"_s, u"BLKODU=2"_s, u"BLKODU"_s, u"<no row>"_s},
        {u"BASIT_URETIMHR"_s, u"BLKODU=3"_s, u"FIYATI"_s, u"5"_s},
    };
}

QList<QStringList> OlderProductExpected::Stock()
{
    const QString user = TestDatabase::user();
    // the old movements keep their keys 1 and 2; the transfer's halves come after them
    const QString transferRow = u"BLKODU>2 AND DEVIR=0 AND TUTAR_TURU=%1"_s;
    // each half of a transfer points at the other
    const QString paired = u" AND BLDEPOTRS_KODU=(SELECT X.BLKODU FROM STOKHR X WHERE X.BLDEPOTRS_KODU=STOKHR.BLKODU)"_s;
    return {
        {u"STOK"_s, u"BLKODU=1"_s, u"STOK_ADI"_s, u"Çay"_s},
        {u"STOK"_s, u"BLKODU=1"_s, u"KDV_ORANI"_s, u"<null>"_s},
        {u"STOK"_s, u"BLKODU=1"_s, u"DEPO_ADI"_s, u"MERKEZ DEPO"_s},
        {u"STOK"_s, u"BLKODU=1"_s, u"BIRIMLER"_s, u"V01BR=Koli|KS=12|IS=1\r"_s},
        {u"STOK"_s, u"BLKODU=1"_s, u"SIPARIS_EKLE"_s, u"0"_s},
        {u"STOK"_s, u"BLKODU=1"_s, u"ANA_STOK"_s, u"0"_s},
        {u"STOK"_s, u"BLKODU=1"_s, u"AKTIF"_s, u"1"_s},
        {u"STOK"_s, u"BLKODU=1"_s, u"KAYIT_TARIHI"_s, u"2024-01-02 00:00:00"_s},
        // a blank second unit, or a factor of 0: no unit list
        {u"STOK"_s, u"BLKODU=2"_s, u"BIRIMLER"_s, QString()},
        {u"STOK"_s, u"BLKODU=2"_s, u"KDV_ORANI"_s, u"18"_s},
        {u"STOK"_s, u"BLKODU=2"_s, u"SIPARIS_EKLE"_s, u"1"_s},
        {u"STOK"_s, u"BLKODU=3"_s, u"BIRIMLER"_s, QString()},
        // a purchase price of 0 brings no row, the sale price one
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='TL'"_s, u"TANIMI"_s, u"SATIŞ FİYATI -1"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='TL'"_s, u"ALIS_SATIS"_s, u"2"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='TL'"_s, u"FIYAT_NO"_s, u"1"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='TL'"_s, u"FIYATI"_s, u"12.5"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='TL'"_s, u"KPB_MI"_s, u"1"_s},
        // both rows of the card's currency, none of another
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='USD'"_s, u"COUNT(*)"_s, u"2"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='USD' AND ALIS_SATIS='1'"_s, u"TANIMI"_s, u"ALIŞ FİYATI -1"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='USD' AND ALIS_SATIS='1'"_s, u"FIYATI"_s, u"1.5"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='USD' AND ALIS_SATIS='2'"_s, u"TANIMI"_s, u"SATIŞ FİYATI -2"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='USD' AND ALIS_SATIS='2'"_s, u"FIYAT_NO"_s, u"2"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='USD' AND ALIS_SATIS='2'"_s, u"KPB_MI"_s, u"0"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=1 AND HESAP='EUR'"_s, u"COUNT(*)"_s, u"0"_s},
        {u"STOK_FIYAT"_s, u"BLSTKODU=2"_s, u"TANIMI"_s, u"ALIŞ FİYATI -1"_s},
        // group names upper-cased, Turkish letters too; names differing in case both arrive
        {u"GRUP"_s, u"MODUL='CARI' AND GRUP_ADI='TOPTAN'"_s, u"COUNT(*)"_s, u"2"_s},
        {u"GRUP"_s, u"MODUL='CARI' AND ACIKLAMA='Toptancılar'"_s, u"GRUP_ADI"_s, u"TOPTAN"_s},
        {u"GRUP"_s, u"MODUL='FATURA'"_s, u"GRUP_ADI"_s, u"IŞIK"_s},
        {u"GRUP_ARA"_s, u"MODUL='FATURA'"_s, u"COUNT(*)"_s, u"0"_s},
        {u"GRUP_ARA"_s, u"MODUL='CARI'"_s, u"GRUP_ADI"_s, u"İSTANBUL"_s},
        {u"GRUP_ARA"_s, u"MODUL='CARI'"_s, u"UST_GRUP_ADI"_s, u"TOPTAN"_s},
        {u"GRUP_ARA"_s, u"MODUL='CARI'"_s, u"ACIKLAMA"_s, u"alt grup"_s},
        {u"GRUP"_s, u"MODUL='STOK'"_s, u"GRUP_ADI"_s, u"GIDA"_s},
        {u"GRUP_ARA"_s, u"MODUL='STOK'"_s, u"GRUP_ADI"_s, u"ÇAY"_s},
        {u"GRUP_ARA"_s, u"MODUL='STOK'"_s, u"UST_GRUP_ADI"_s, u"GIDA"_s},
        {u"DEPO"_s, u"BLKODU=1"_s, u"DEPO_ADI"_s, u"MERKEZ DEPO"_s},
        {u"DEPO"_s, u"BLKODU=1"_s, u"ADRESI"_s, u"Adres 1 Kat 2"_s},
        {u"DEPO"_s, u"BLKODU=1"_s, u"DEGISTIREN"_s, u"Can"_s},
        {u"DEPO"_s, u"BLKODU=2"_s, u"DEPO_ADI"_s, u"ŞUBE"_s},
        {u"STOK_BIRIMLERI"_s, u"BLKODU=1"_s, u"BIRIMI"_s, u"ADET"_s},
        {u"STOK_BIRIMLERI"_s, u"BLKODU=1"_s, u"HASSASIYET"_s, u"2"_s},
        {u"STOK_BIRIMLERI"_s, u"BLKODU=2"_s, u"HASSASIYET"_s, u"<null>"_s},
        {u"STOK_BIRIMLERI"_s, u"BLKODU=3"_s, u"HASSASIYET"_s, u"<null>"_s},
        {u"STOK_PAKET"_s, u"BLKODU=1"_s, u"PAKET_ADI"_s, u"Paket\r\nbir"_s},
        {u"STOK_PAKET_DT"_s, u"BLKODU=1"_s, u"BLMASKODU"_s, u"1"_s},
        {u"STOK_PAKET_DT"_s, u"BLKODU=1"_s, u"FIYATI"_s, u"<null>"_s},
        {u"STOK_PAKET_DT"_s, u"BLKODU=2"_s, u"FIYATI"_s, u"7.5"_s},
        {u"STOK_PAKET_DT"_s, u"BLKODU=2"_s, u"STOK_ADI"_s, u"Kahve"_s},
        // an entry fills the entry columns, anything else the exit ones
        {u"STOKHR"_s, u"BLKODU=1"_s, u"KPB_GMIK"_s, u"5"_s},
        {u"STOKHR"_s, u"BLKODU=1"_s, u"KPB_GTUT"_s, u"50"_s},
        {u"STOKHR"_s, u"BLKODU=1"_s, u"KPB_CMIK"_s, u"0"_s},
        {u"STOKHR"_s, u"BLKODU=1"_s, u"DEPO_ADI"_s, u"MERKEZ DEPO"_s},
        {u"STOKHR"_s, u"BLKODU=1"_s, u"EVRAK_NO"_s, u"<null>"_s},
        {u"STOKHR"_s, u"BLKODU=1"_s, u"MALIYETE_EKLE"_s, u"1"_s},
        {u"STOKHR"_s, u"BLKODU=2"_s, u"KPB_CMIK"_s, u"3"_s},
        {u"STOKHR"_s, u"BLKODU=2"_s, u"KPB_CTUT"_s, u"30"_s},
        {u"STOKHR"_s, u"BLKODU=2"_s, u"KPB_GMIK"_s, u"0"_s},
        {u"STOKHR"_s, u"BLKODU=2"_s, u"DEPO_ADI"_s, u"<null>"_s},
        // a movement without a stock card stays behind
        {u"STOKHR"_s, u"BLSTKODU=0"_s, u"COUNT(*)"_s, u"0"_s},
        {u"STOKHR"_s, transferRow.arg(1), u"DEPO_ADI"_s, u"ŞUBE"_s},
        {u"STOKHR"_s, transferRow.arg(1), u"KPB_GMIK"_s, u"5"_s},
        {u"STOKHR"_s, transferRow.arg(1), u"KPB_CMIK"_s, u"0"_s},
        {u"STOKHR"_s, transferRow.arg(1), u"TARIHI"_s, u"2024-02-10 00:00:00"_s},
        {u"STOKHR"_s, transferRow.arg(1), u"ACIKLAMA"_s, u"Transfer"_s},
        {u"STOKHR"_s, transferRow.arg(1), u"BIRIM_2"_s, u"Adet"_s},
        {u"STOKHR"_s, transferRow.arg(1), u"MALIYETE_EKLE"_s, u"0"_s},
        {u"STOKHR"_s, transferRow.arg(0), u"DEPO_ADI"_s, u"MERKEZ DEPO"_s},
        {u"STOKHR"_s, transferRow.arg(0), u"KPB_CMIK"_s, u"5"_s},
        {u"STOKHR"_s, transferRow.arg(0), u"KPB_GMIK"_s, u"0"_s},
        {u"STOKHR"_s, transferRow.arg(1) + paired, u"COUNT(*)"_s, u"1"_s},
        {u"STOKHR"_s, transferRow.arg(0) + paired, u"COUNT(*)"_s, u"1"_s},
        // a carry-over of -3 at the start of the year; a carry-over of 0 stays behind
        {u"STOKHR"_s, u"DEVIR=1"_s, u"MIKTARI"_s, u"-3"_s},
        {u"STOKHR"_s, u"DEVIR=1"_s, u"KPB_GMIK"_s, u"-3"_s},
        {u"STOKHR"_s, u"DEVIR=1"_s, u"TUTAR_TURU"_s, u"1"_s},
        {u"STOKHR"_s, u"DEVIR=1"_s, u"TARIHI"_s, u"2024-01-01 00:00:00"_s},
        {u"STOKHR"_s, u"DEVIR=1"_s, u"DEPO_ADI"_s, u"MERKEZ DEPO"_s},
        {u"STOKHR"_s, u"DEVIR=1"_s, u"KAYDEDEN"_s, user},
        {u"STOKHR"_s, u"DEVIR=1"_s, u"ACIKLAMA"_s, u"<null>"_s},
        {u"STOKHR"_s, u"DEVIR=1 AND BLDEPOTRS_KODU=BLKODU+1"_s, u"COUNT(*)"_s, u"1"_s},
        {u"SERI_NO"_s, u"BLKODU=1"_s, u"BLSTKODU"_s, u"1"_s},
        {u"SERI_NO"_s, u"BLKODU=1"_s, u"BAG_NO"_s, u"FT_22"_s},
        {u"SERI_NO"_s, u"BLKODU=1"_s, u"ISLEM_TURU"_s, u"1"_s},
        {u"SERI_NO"_s, u"BLKODU=1"_s, u"BLFHKODU"_s, u"10"_s},
        {u"SERI_NO"_s, u"BLKODU=1"_s, u"GARANTI_TARIHI"_s, u"2026-02-01 00:00:00"_s},
        {u"SERI_NO"_s, u"BLKODU=1"_s, u"KAYDEDEN"_s, user},
        // a code on two cards gives the lower key, on none NULL
        {u"SERI_NO"_s, u"BLKODU=2"_s, u"BLSTKODU"_s, u"2"_s},
        {u"SERI_NO"_s, u"BLKODU=2"_s, u"BAG_NO"_s, u"IR_5"_s},
        {u"SERI_NO"_s, u"BLKODU=3"_s, u"BLSTKODU"_s, u"<null>"_s},
        {u"SERI_NO"_s, u"BLKODU=3"_s, u"BLFHKODU"_s, u"<null>"_s},
    };
}

QList<QStringList> OlderProductExpected::Cheques()
{
    return {
        {u"CEK_SENET"_s, u"BLKODU=101"_s, u"EVRAK_TURU"_s, u"1"_s},
        {u"CEK_SENET"_s, u"BLKODU=101"_s, u"EVRAK_DURUMU"_s, u"11"_s},
        {u"CEK_SENET"_s, u"BLKODU=102"_s, u"EVRAK_TURU"_s, u"1"_s},
        {u"CEK_SENET"_s, u"BLKODU=102"_s, u"EVRAK_DURUMU"_s, u"12"_s},
        {u"CEK_SENET"_s, u"BLKODU=103"_s, u"EVRAK_TURU"_s, u"1"_s},
        {u"CEK_SENET"_s, u"BLKODU=103"_s, u"EVRAK_DURUMU"_s, u"13"_s},
        {u"CEK_SENET"_s, u"BLKODU=104"_s, u"EVRAK_TURU"_s, u"1"_s},
        {u"CEK_SENET"_s, u"BLKODU=104"_s, u"EVRAK_DURUMU"_s, u"14"_s},
        {u"CEK_SENET"_s, u"BLKODU=105"_s, u"EVRAK_TURU"_s, u"1"_s},
        {u"CEK_SENET"_s, u"BLKODU=105"_s, u"EVRAK_DURUMU"_s, u"15"_s},
        {u"CEK_SENET"_s, u"BLKODU=106"_s, u"EVRAK_TURU"_s, u"2"_s},
        {u"CEK_SENET"_s, u"BLKODU=106"_s, u"EVRAK_DURUMU"_s, u"21"_s},
        {u"CEK_SENET"_s, u"BLKODU=107"_s, u"EVRAK_TURU"_s, u"2"_s},
        {u"CEK_SENET"_s, u"BLKODU=107"_s, u"EVRAK_DURUMU"_s, u"22"_s},
        {u"CEK_SENET"_s, u"BLKODU=108"_s, u"EVRAK_TURU"_s, u"2"_s},
        {u"CEK_SENET"_s, u"BLKODU=108"_s, u"EVRAK_DURUMU"_s, u"23"_s},
        {u"CEK_SENET"_s, u"BLKODU=109"_s, u"EVRAK_TURU"_s, u"2"_s},
        {u"CEK_SENET"_s, u"BLKODU=109"_s, u"EVRAK_DURUMU"_s, u"24"_s},
        {u"CEK_SENET"_s, u"BLKODU=110"_s, u"EVRAK_TURU"_s, u"2"_s},
        {u"CEK_SENET"_s, u"BLKODU=110"_s, u"EVRAK_DURUMU"_s, u"25"_s},
        {u"CEK_SENET"_s, u"BLKODU=111"_s, u"EVRAK_TURU"_s, u"3"_s},
        {u"CEK_SENET"_s, u"BLKODU=111"_s, u"EVRAK_DURUMU"_s, u"31"_s},
        {u"CEK_SENET"_s, u"BLKODU=112"_s, u"EVRAK_TURU"_s, u"3"_s},
        {u"CEK_SENET"_s, u"BLKODU=112"_s, u"EVRAK_DURUMU"_s, u"32"_s},
        {u"CEK_SENET"_s, u"BLKODU=113"_s, u"EVRAK_TURU"_s, u"3"_s},
        {u"CEK_SENET"_s, u"BLKODU=113"_s, u"EVRAK_DURUMU"_s, u"33"_s},
        {u"CEK_SENET"_s, u"BLKODU=114"_s, u"EVRAK_TURU"_s, u"3"_s},
        {u"CEK_SENET"_s, u"BLKODU=114"_s, u"EVRAK_DURUMU"_s, u"34"_s},
        {u"CEK_SENET"_s, u"BLKODU=115"_s, u"EVRAK_TURU"_s, u"4"_s},
        {u"CEK_SENET"_s, u"BLKODU=115"_s, u"EVRAK_DURUMU"_s, u"41"_s},
        {u"CEK_SENET"_s, u"BLKODU=116"_s, u"EVRAK_TURU"_s, u"4"_s},
        {u"CEK_SENET"_s, u"BLKODU=116"_s, u"EVRAK_DURUMU"_s, u"43"_s},
        {u"CEK_SENET"_s, u"BLKODU=117"_s, u"EVRAK_TURU"_s, u"4"_s},
        {u"CEK_SENET"_s, u"BLKODU=117"_s, u"EVRAK_DURUMU"_s, u"44"_s},
        {u"CEK_SENET"_s, u"BLKODU=118"_s, u"EVRAK_TURU"_s, u"1"_s},
        {u"CEK_SENET"_s, u"BLKODU=118"_s, u"EVRAK_DURUMU"_s, u"11"_s},
        {u"CEK_SENET"_s, u"BLKODU=119"_s, u"EVRAK_TURU"_s, u"1"_s},
        {u"CEK_SENET"_s, u"BLKODU=119"_s, u"EVRAK_DURUMU"_s, u"13"_s},
        {u"CEK_SENET"_s, u"BLKODU=120"_s, u"EVRAK_TURU"_s, u"2"_s},
        {u"CEK_SENET"_s, u"BLKODU=120"_s, u"EVRAK_DURUMU"_s, u"21"_s},
        {u"CEK_SENET"_s, u"BLKODU=121"_s, u"EVRAK_TURU"_s, u"2"_s},
        {u"CEK_SENET"_s, u"BLKODU=121"_s, u"EVRAK_DURUMU"_s, u"23"_s},
        {u"CEK_SENET"_s, u"BLKODU=122"_s, u"EVRAK_TURU"_s, u"3"_s},
        {u"CEK_SENET"_s, u"BLKODU=122"_s, u"EVRAK_DURUMU"_s, u"31"_s},
        {u"CEK_SENET"_s, u"BLKODU=123"_s, u"EVRAK_TURU"_s, u"3"_s},
        {u"CEK_SENET"_s, u"BLKODU=123"_s, u"EVRAK_DURUMU"_s, u"32"_s},
        {u"CEK_SENET"_s, u"BLKODU=124"_s, u"EVRAK_TURU"_s, u"4"_s},
        {u"CEK_SENET"_s, u"BLKODU=124"_s, u"EVRAK_DURUMU"_s, u"41"_s},
        {u"CEK_SENET"_s, u"BLKODU=125"_s, u"EVRAK_TURU"_s, u"4"_s},
        {u"CEK_SENET"_s, u"BLKODU=125"_s, u"EVRAK_DURUMU"_s, u"42"_s},
        {u"CEK_SENET"_s, u"BLKODU=127"_s, u"EVRAK_TURU"_s, u"3"_s},
        {u"CEK_SENET"_s, u"BLKODU=127"_s, u"EVRAK_DURUMU"_s, u"31"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=101"_s, u"COUNT(*)"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102"_s, u"COUNT(*)"_s, u"3"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=103"_s, u"COUNT(*)"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=104"_s, u"COUNT(*)"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=105"_s, u"COUNT(*)"_s, u"4"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=107"_s, u"COUNT(*)"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=111"_s, u"COUNT(*)"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=112"_s, u"COUNT(*)"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=113"_s, u"COUNT(*)"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=114"_s, u"COUNT(*)"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=115"_s, u"COUNT(*)"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=117"_s, u"COUNT(*)"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=118"_s, u"COUNT(*)"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=119"_s, u"COUNT(*)"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=122"_s, u"COUNT(*)"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=123"_s, u"COUNT(*)"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=127"_s, u"COUNT(*)"_s, u"1"_s},
        // a customer cheque in the portfolio: received from its current-account movement
        {u"CEK_SENET"_s, u"BLKODU=101"_s, u"BANKA_DURUMU"_s, u"0"_s},
        {u"CEK_SENET"_s, u"BLKODU=101"_s, u"BLCRKODU"_s, u"1"_s},
        {u"CEK_SENET"_s, u"BLKODU=101"_s, u"CIRO1"_s, u"Ali Veli"_s},
        {u"CEK_SENET"_s, u"BLKODU=101"_s, u"BANKA_ADI"_s, u"<null>"_s},
        {u"CEK_SENET"_s, u"BLKODU=101"_s, u"GM_ENTEGRASYON"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=101 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"CS_DURUMU_YENI"_s, u"11"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=101 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"BAG_NO"_s, u"CH20"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=101 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"ISLEM_KODU"_s, u"C001"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=101 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"TICARI_UNVANI"_s, u"Çelik"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=101 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"EVRAK_NO"_s, u"E20"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=101 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"TARIHI"_s, u"2024-04-01 00:00:00"_s},
        // in the bank and collected from the clearing: bank state 2
        {u"CEK_SENET"_s, u"BLKODU=102"_s, u"BANKA_DURUMU"_s, u"2"_s},
        {u"CEK_SENET"_s, u"BLKODU=102"_s, u"BANKA_ADI"_s, ziraat},
        {u"CEK_SENET"_s, u"BLKODU=102 AND BLBNHSKODU="_s + ziraatAccount, u"COUNT(*)"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"BAG_NO"_s, u"CH0"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"EVRAK_NO"_s, u"G-102"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"ISLEM_KODU"_s, u"C002"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"TARIHI"_s, u"2024-04-02 00:00:00"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"ISLEM_KODU"_s, ziraat},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"TARIHI"_s, u"2024-04-06 00:00:00"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"CS_DURUMU"_s, u"11"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"BANKA_DURUMU"_s, u"0"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"CS_DURUMU_YENI"_s, u"12"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"BANKA_DURUMU_YENI"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"BANKA_ADI"_s, ziraat},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Takastan -> Tahsil Edildi'"_s, u"BAG_NO"_s, u"BH30"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Takastan -> Tahsil Edildi'"_s, u"TARIHI"_s, u"2024-04-20 00:00:00"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Takastan -> Tahsil Edildi'"_s, u"CS_DURUMU"_s, u"12"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Takastan -> Tahsil Edildi'"_s, u"BANKA_DURUMU"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Takastan -> Tahsil Edildi'"_s, u"BANKA_DURUMU_YENI"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=102 AND ISLEM_TIPI='Takastan -> Tahsil Edildi'"_s, u"EVRAK_NO"_s, u"B30"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=103 AND ISLEM_TIPI='Portföyden -> Kasaya'"_s, u"BAG_NO"_s, u"KH40"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=103 AND ISLEM_TIPI='Portföyden -> Kasaya'"_s, u"ISLEM_KODU"_s, u"merkez kasa"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=103 AND ISLEM_TIPI='Portföyden -> Kasaya'"_s, u"TICARI_UNVANI"_s, u"Çek/Senet Tahsilatı"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=103 AND ISLEM_TIPI='Portföyden -> Kasaya'"_s, u"CS_DURUMU_YENI"_s, u"13"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=103 AND ISLEM_TIPI='Portföyden -> Kasaya'"_s, u"CS_DURUMU"_s, u"11"_s},
        // endorsed: the receipt, then the endorsement leaving 11 for 14
        {u"CEK_SENET"_s, u"BLKODU=104"_s, u"CIROBLCRKODU"_s, u"2"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=104 AND ISLEM_TIPI='Müşteriden -> Portföye'"_s, u"BAG_NO"_s, u"CH21"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=104 AND ISLEM_TIPI='Portföyden -> Ciro Edildi'"_s, u"CS_DURUMU"_s, u"11"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=104 AND ISLEM_TIPI='Portföyden -> Ciro Edildi'"_s, u"CS_DURUMU_YENI"_s, u"14"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=104 AND ISLEM_TIPI='Portföyden -> Ciro Edildi'"_s, u"BAG_NO"_s, u"CH22"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=104 AND ISLEM_TIPI='Portföyden -> Ciro Edildi'"_s, u"TICARI_UNVANI"_s, u"Mehmet Ltd"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=105 AND ISLEM_TIPI='Portföyden -> İade Edildi'"_s, u"BAG_NO"_s, u"CH24"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=105 AND ISLEM_TIPI='Portföyden -> İade Edildi'"_s, u"CS_DURUMU"_s, u"11"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=105 AND ISLEM_TIPI='Portföyden -> İade Edildi'"_s, u"CS_DURUMU_YENI"_s, u"15"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=105 AND ISLEM_TIPI='Ciro Edildi -> Portföye'"_s, u"BAG_NO"_s, u"CH23"_s},
        // a bank the target lacks: NULL, listed; a missing bank movement leaves the values empty
        {u"CEK_SENET"_s, u"BLKODU=107"_s, u"BANKA_ADI"_s, u"<null>"_s},
        {u"CEK_SENET"_s, u"BLKODU=107"_s, u"BLBNHSKODU"_s, u"<null>"_s},
        {u"CEK_SENET"_s, u"BLKODU=107"_s, u"BANKA_DURUMU"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=107 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"TARIHI"_s, u"<null>"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=107 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"ISLEM_KODU"_s, QString()},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=107 AND ISLEM_TIPI='Portföyden -> Takasa'"_s, u"BAG_NO"_s, QString()},
        {u"CEK_SENET"_s, u"BLKODU=111"_s, u"BANKA_DURUMU"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=111 AND ISLEM_TIPI='Çek Kesildi > Satıcıya'"_s, u"BANKA_DURUMU_YENI"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=111 AND ISLEM_TIPI='Çek Kesildi > Satıcıya'"_s, u"CS_DURUMU_YENI"_s, u"31"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=112 AND ISLEM_TIPI='Ödenmedi -> Bankadan Ödendi'"_s, u"CS_DURUMU"_s, u"31"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=112 AND ISLEM_TIPI='Ödenmedi -> Bankadan Ödendi'"_s, u"BANKA_DURUMU"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=112 AND ISLEM_TIPI='Ödenmedi -> Bankadan Ödendi'"_s, u"CS_DURUMU_YENI"_s, u"32"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=112 AND ISLEM_TIPI='Ödenmedi -> Bankadan Ödendi'"_s, u"BANKA_DURUMU_YENI"_s, u"1"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=112 AND ISLEM_TIPI='Ödenmedi -> Bankadan Ödendi'"_s, u"BAG_NO"_s, u"BH31"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=112 AND ISLEM_TIPI='Ödenmedi -> Bankadan Ödendi'"_s, u"TARIHI"_s, u"2024-05-01 00:00:00"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=113 AND ISLEM_TIPI='Ödenmedi -> Kasadan Ödendi'"_s, u"BAG_NO"_s, QString()},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=113 AND ISLEM_TIPI='Ödenmedi -> Kasadan Ödendi'"_s, u"TARIHI"_s, u"<null>"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=114 AND ISLEM_TIPI='Ödenmedi -> İade Alındı'"_s, u"CS_DURUMU_YENI"_s, u"31"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=115 AND ISLEM_TIPI='Senet Verildi > Satıcıya'"_s, u"CS_DURUMU_YENI"_s, u"41"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=117 AND ISLEM_TIPI='Ödenmedi -> İade Alındı'"_s, u"CS_DURUMU_YENI"_s, u"41"_s},
        // collateral: the account from the target, every movement at k1
        {u"CEK_SENET"_s, u"BLKODU=118"_s, u"BANKA_DURUMU"_s, u"0"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=118 AND ISLEM_TIPI='Müşteriden -> Teminata'"_s, u"CS_DURUMU"_s, u"11"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=118 AND ISLEM_TIPI='Müşteriden -> Teminata'"_s, u"ISLEM_KODU"_s, u"C001"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=118 AND ISLEM_TIPI='Müşteriden -> Teminata'"_s, u"TICARI_UNVANI"_s, u"Çelik Ödemeli"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=118 AND ISLEM_TIPI='Müşteriden -> Teminata'"_s, u"TARIHI"_s, u"2024-04-18 00:00:00"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=118 AND ISLEM_TIPI='Müşteriden -> Teminata'"_s, u"CS_DURUMU_YENI"_s, u"<null>"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=119 AND ISLEM_TIPI='Teminattan -> İade Edildi'"_s, u"TARIHI"_s, u"<null>"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=119 AND ISLEM_TIPI='Teminattan -> İade Edildi'"_s, u"CS_DURUMU"_s, u"11"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=122 AND ISLEM_TIPI='Evrak Verildi -> Teminata'"_s, u"CS_DURUMU"_s, u"31"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=123 AND ISLEM_TIPI='Teminattan -> İade Alındı'"_s, u"CS_DURUMU"_s, u"31"_s},
        {u"CEK_SENET_DT"_s, u"BLCSKODU=123 AND ISLEM_TIPI='Teminattan -> İade Alındı'"_s, u"TARIHI"_s, u"<null>"_s},
        // a kind and status that give no code: left out, listed
        {u"CEK_SENET"_s, u"BLKODU=126"_s, u"BLKODU"_s, u"<no row>"_s},
        {u"CEK_SENET"_s, u"BLKODU=127"_s, u"BANKA_DURUMU"_s, u"1"_s},
    };
}

QList<QStringList> OlderProductExpected::Ledger()
{
    return {
        {u"HESAP_PLANI"_s, u"BLKODU=1"_s, u"UST_HESAP_KODU"_s, u"1"_s},
        {u"HESAP_PLANI"_s, u"BLKODU=1"_s, u"HESAP_ADI"_s, u"Hazır Değerler"_s},
        {u"HESAP_PLANI"_s, u"BLKODU=2"_s, u"UST_HESAP_KODU"_s, u"10"_s},
        {u"HESAP_PLANI"_s, u"BLKODU=3"_s, u"UST_HESAP_KODU"_s, u"100"_s},
        // ledger texts keep their line breaks
        {u"HESAP_PLANI"_s, u"BLKODU=3"_s, u"HESAP_ADI"_s, u"TL\r\nKasa"_s},
        {u"HESAP_PLANI"_s, u"BLKODU=3"_s, u"BIRIMI"_s, u"Adet birimi uzu"_s},
        {u"HESAP_PLANI"_s, u"BLKODU=3"_s, u"OZEL_KODU"_s, QString()},
        {u"YEVMIYE"_s, u"BLKODU=1"_s, u"DISHRKODU"_s, u"CH_15"_s},
        {u"YEVMIYE"_s, u"BLKODU=1"_s, u"FIS_TIPI"_s, u"1"_s},
        {u"YEVMIYE"_s, u"BLKODU=1"_s, u"FIS_NO"_s, u"7"_s},
        {u"YEVMIYE"_s, u"BLKODU=1"_s, u"TOPLAM_BORC"_s, u"<null>"_s},
        {u"YEVMIYE"_s, u"BLKODU=1"_s, u"TOPLAM_ALACAK"_s, u"12.5"_s},
        {u"YEVMIYE"_s, u"BLKODU=1"_s, u"TARIHI"_s, u"2024-01-10 00:00:00"_s},
        {u"YEVMIYE"_s, u"BLKODU=2"_s, u"DISHRKODU"_s, u"FT_22"_s},
        {u"YEVMIYE"_s, u"BLKODU=3"_s, u"DISHRKODU"_s, QString()},
        {u"YEVMIYE"_s, u"BLKODU=3"_s, u"TARIHI"_s, u"<null>"_s},
        {u"YEVMIYE"_s, u"BLKODU=4"_s, u"DISHRKODU"_s, u"CS_5"_s},
        {u"YEVMIYEHR"_s, u"BLKODU=1"_s, u"UST_HESAP_KODU"_s, u"100"_s},
        {u"YEVMIYEHR"_s, u"BLKODU=1"_s, u"BLMASKODU"_s, u"1"_s},
        {u"YEVMIYEHR"_s, u"BLKODU=1"_s, u"ALACAK"_s, u"<null>"_s},
        {u"YEVMIYEHR"_s, u"BLKODU=1"_s, u"SIRA"_s, u"1"_s},
        // an account the chart lacks has no parent
        {u"YEVMIYEHR"_s, u"BLKODU=2"_s, u"UST_HESAP_KODU"_s, u"<null>"_s},
        {u"YEVMIYEHR"_s, u"BLKODU=2"_s, u"SIRA"_s, u"<null>"_s},
        {u"ACIKLAMA"_s, u"ACIKLAMA='Açıklama bir'"_s, u"COUNT(*)"_s, u"1"_s},
        {u"KDV_TANIM"_s, u"ALIS_KODU='191'"_s, u"KDV_ORANI"_s, u"18"_s},
        {u"KDV_TANIM"_s, u"ALIS_KODU='191'"_s, u"IADE_HESABI"_s, u"0"_s},
        {u"DEMIRBAS"_s, u"BLKODU=1"_s, u"CINSI"_s, u"Bilgisayar"_s},
        {u"DEMIRBAS"_s, u"BLKODU=1"_s, u"ALIS_FIYATI"_s, u"20000"_s},
        {u"DEMIRBAS"_s, u"BLKODU=1"_s, u"HESAP_KODU"_s, u"255"_s},
        {u"DEMIRBAS"_s, u"BLKODU=1"_s, u"ALIS_TARIHI"_s, u"2023-06-01 00:00:00"_s},
        {u"DEMIRBAS"_s, u"BLKODU=2"_s, u"ALIS_FIYATI"_s, u"<null>"_s},
        {u"DEMIRBAS_YIL"_s, u"BLKODU=10"_s, u"BLMASKODU"_s, u"1"_s},
        {u"DEMIRBAS_YIL"_s, u"BLKODU=10"_s, u"KALAN_TUTAR"_s, u"15000"_s},
        {u"DEMIRBAS_DONEM"_s, u"BLKODU=100"_s, u"BLMASKODU"_s, u"10"_s},
        {u"DEMIRBAS_DONEM"_s, u"BLKODU=100"_s, u"DONEM_TUTARI"_s, u"416.5"_s},
        {u"DEMIRBAS_DONEM"_s, u"BLKODU=100"_s, u"MUHASEBELENDI"_s, u"1"_s},
        // an asset without years brings only itself
        {u"DEMIRBAS_YIL"_s, u"BLMASKODU=2"_s, u"COUNT(*)"_s, u"0"_s},
    };
}

QList<QStringList> OlderProductExpected::Book()
{
    return {
        {u"ACIKLAMA"_s, u"ACIKLAMA='Kira gideri'"_s, u"COUNT(*)"_s, u"1"_s},
        {u"DS_ENVANTER"_s, u"HESAP_KODU='153'"_s, u"TUTARI"_s, u"10"_s},
        {u"DS_ENVANTER"_s, u"HESAP_KODU='153'"_s, u"SIRA_NO"_s, u"1"_s},
        {u"HAREKET"_s, u"BLKODU=1"_s, u"HRK_TIPI"_s, u"2"_s},
        {u"HAREKET"_s, u"BLKODU=1"_s, u"EVRAK_NO"_s, u"E-1"_s},
        {u"HAREKET"_s, u"BLKODU=1"_s, u"HRK_TIPI2"_s, u"1"_s},
        {u"HAREKET"_s, u"BLKODU=1"_s, u"OTOMATIK_KDV_HESAPLA"_s, u"1"_s},
        {u"HAREKET"_s, u"BLKODU=1"_s, u"TOPLAM_TUTAR"_s, u"100"_s},
        {u"HAREKET"_s, u"BLKODU=2"_s, u"HRK_TIPI"_s, u"4"_s},
        {u"HAREKET"_s, u"BLKODU=2"_s, u"HRK_TIPI2"_s, u"2"_s},
        {u"HAREKET"_s, u"BLKODU=2"_s, u"OTOMATIK_KDV_HESAPLA"_s, u"0"_s},
        {u"HAREKET"_s, u"BLKODU=2"_s, u"TOPLAM_TUTAR"_s, u"<null>"_s},
        // a pair the code table leaves open: NULL, listed
        {u"HAREKET"_s, u"BLKODU=3"_s, u"HRK_TIPI"_s, u"<null>"_s},
        {u"HAREKET"_s, u"BLKODU=3"_s, u"HRK_TIPI2"_s, u"3"_s},
        // a VAT rate of 0 stays behind
        {u"KDV_TANIM"_s, u"1=1"_s, u"COUNT(*)"_s, u"1"_s},
        {u"KDV_TANIM"_s, u"1=1"_s, u"MAX(KDV_ORANI)"_s, u"18"_s},
        {u"HESAP_PLANI"_s, u"HESAP_KODU='600'"_s, u"HESAP_ADI"_s, u"Satışlar"_s},
        {u"HESAP_PLANI"_s, u"HESAP_KODU='600'"_s, u"UST_HESAP_KODU"_s, u"6"_s},
        {u"HESAP_PLANI"_s, u"HESAP_KODU='600'"_s, u"HESAP_TIPI"_s, u"1"_s},
        {u"DEMIRBAS"_s, u"BLKODU=1"_s, u"CINSI"_s, u"Araç"_s},
        {u"DEMIRBAS"_s, u"BLKODU=1"_s, u"ALIS_FIYATI"_s, u"500000"_s},
        {u"DEMIRBAS_YIL"_s, u"BLKODU=20"_s, u"BLMASKODU"_s, u"1"_s},
        {u"DEMIRBAS_DONEM"_s, u"BLKODU=200"_s, u"BLMASKODU"_s, u"20"_s},
        {u"DEMIRBAS_DONEM"_s, u"BLKODU=200"_s, u"DONEM_TUTARI"_s, u"25000"_s},
    };
}

QList<QStringList> OlderProductExpected::Notes()
{
    return {
        // the first line of the invoice with the note's line number; breaks made blanks, the quote kept
        {u"HRK_ACIKLAMA"_s, u"BLKODU=1"_s, u"BLHRKODU"_s, u"811"_s},
        {u"HRK_ACIKLAMA"_s, u"BLKODU=1"_s, u"BAG_NO"_s, u"FAT_801"_s},
        {u"HRK_ACIKLAMA"_s, u"BLKODU=1"_s, u"ACIKLAMA"_s, u"Kutu hasarlı, Ali'ye bildirildi"_s},
        {u"HRK_ACIKLAMA"_s, u"BLKODU=2"_s, u"BLHRKODU"_s, u"821"_s},
        {u"HRK_ACIKLAMA"_s, u"BLKODU=2"_s, u"BAG_NO"_s, u"IRS_802"_s},
        // an order's note, a line that is not there: no line
        {u"HRK_ACIKLAMA"_s, u"BLKODU=3"_s, u"BLHRKODU"_s, u"<null>"_s},
        {u"HRK_ACIKLAMA"_s, u"BLKODU=3"_s, u"ACIKLAMA"_s, u"Sipariş notu"_s},
        {u"HRK_ACIKLAMA"_s, u"BLKODU=4"_s, u"BLHRKODU"_s, u"<null>"_s},
        {u"HRK_ACIKLAMA"_s, u"BLKODU=4"_s, u"ACIKLAMA"_s, QString()},
        // a document key that is no number: no line, the link cut to its width
        {u"HRK_ACIKLAMA"_s, u"BLKODU=5"_s, u"BLHRKODU"_s, u"<null>"_s},
        {u"HRK_ACIKLAMA"_s, u"BLKODU=5"_s, u"BAG_NO"_s, u"FAT_80x-uzun bir bağ numarasıd"_s},
    };
}
