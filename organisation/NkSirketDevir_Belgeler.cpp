/*
 * Builds the SQL that clears a new year's database, a copy of the old one, of documents that need
 * not be carried over. Most methods turn the options into DELETE text and hand it to the run
 * through ekle, so nothing changes until the statement file is replayed; StokBlokeTemizle instead
 * runs its script directly on the connection. Head rows are usually deleted first and Yetimler
 * then removes the details left without one, so the order of the statements carries meaning. That
 * holds between methods too: GenelTemizlik sweeps rows that hang on documents deleted by the
 * others and finds only what statements ahead of it have removed.
 */
#include "organisation/NkBelgeDevir.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "organisation/NkDevirKurallari.h"
#include "organisation/NkDevirOkuma.h"
#include "organisation/NkSirketDevir.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

NkBelgeDevir::NkBelgeDevir(NkSirketDevir &devir) : m_devir(devir) {}

void NkBelgeDevir::ekle(const QString &ifade)
{
    m_devir.DevirSatiriEkle(ifade);
}

// Date condition for one column, appended behind an existing term. Statements with no condition of
// their own carry WHERE 1=1 for that reason.
QString NkBelgeDevir::T(const QString &alan) const
{
    return m_devir.TarihKosulu(alan);
}

const NkDevirSecenekleri &NkBelgeDevir::secenek() const
{
    return m_devir.Secenekler();
}

bool NkBelgeDevir::sqlServer() const
{
    return m_devir.Ortam().layout.databaseType() == dbtSQLServer;
}

// Deletes the rows of tablo whose link finds no BLKODU in ana. For SERVISHR, BLMASKODU and SERVIS,
// a line goes when SERVIS has no row with that key; a null link matches nothing and goes as well.
// ekKosul is added unchanged, so it must begin with a space and AND.
QString NkBelgeDevir::Yetimler(const QString &tablo, const QString &alan, const QString &ana, const QString &ekKosul)
{
    static const QRegularExpression tekAd(u"^[A-Z0-9_]+$"_s);
    // Inside the subquery a bare column name would be looked up in ana first, so a plain name gets
    // its table in front. An expression does not match the pattern and must name the table itself.
    const QString anahtar = tekAd.match(alan).hasMatch() ? tablo + u'.' + alan : alan;
    return u"DELETE FROM %1 WHERE (SELECT COUNT(*) FROM %2 WHERE BLKODU=%3) < 1"_s.arg(tablo, ana, anahtar) + ekKosul;
}

// Turns a list of statuses to keep into a condition: "1, x,3" for SIPARIS_DURUMU gives AND
// SIPARIS_DURUMU NOT IN(1,3). Entries pass through toInt, so only numbers reach the SQL text.
QString NkBelgeDevir::TersDurumKosulu(const QString &alan, const QString &kodlar)
{
    QStringList sayilar;
    for (const QString &kod : kodlar.split(u',', Qt::SkipEmptyParts)) {
        bool sayi = false;
        const int deger = kod.trimmed().toInt(&sayi);
        if (sayi)
            sayilar << QString::number(deger);
    }
    // An empty NOT IN() is not valid SQL, so no condition is returned; the date limit alone then
    // decides what is deleted.
    if (sayilar.isEmpty())
        return {};
    return u"AND %1 NOT IN(%2)"_s.arg(alan, sayilar.join(u','));
}

void NkBelgeDevir::ServisDevir()
{
    const QString tarih = T(u"GELIS_TARIHI"_s);
    // 0 deletes only services with MUHASEBELENDI=1, 1 keeps the statuses listed in SERVIS2, and
    // any other value deletes by date alone.
    if (secenek().SERVIS == 0)
        ekle(u"DELETE FROM SERVIS WHERE MUHASEBELENDI=1"_s + tarih);
    else if (secenek().SERVIS == 1)
        ekle(u"DELETE FROM SERVIS WHERE 1=1 "_s + tarih + u' ' + TersDurumKosulu(u"SERVIS_DURUMU"_s, secenek().SERVIS2));
    else
        ekle(u"DELETE FROM SERVIS WHERE 1=1 "_s + tarih);
    ekle(Yetimler(u"SERVISHR"_s, u"BLMASKODU"_s, u"SERVIS"_s));
    ekle(Yetimler(u"SERVIS_FIS_ISLEMLERI"_s, u"BLMASKODU"_s, u"SERVIS"_s));
    // Rows marked SERVIS_ARAC are left out of this sweep. COALESCE is needed because a null MODUL
    // compared with <> is not true, and such rows would then stay behind.
    ekle(Yetimler(u"SERVIS_FIS_PERSONEL"_s, u"BLSRKODU"_s, u"SERVIS"_s,
                  u" AND COALESCE(MODUL, '')<>'SERVIS_ARAC'"_s));
    ekle(Yetimler(u"SERVIS_KDV"_s, u"BLMASKODU"_s, u"SERVIS"_s));
    ekle(Yetimler(u"SERVIS_KUR"_s, u"BLMASKODU"_s, u"SERVIS"_s));
    ekle(Yetimler(u"SERVIS_SERINO"_s, u"BLSRKODU"_s, u"SERVIS"_s));
    ekle(Yetimler(u"SERVIS_DISMODUL"_s, u"BLSRVKODU"_s, u"SERVIS"_s));
    // Has to follow the SERVISHR sweep, as it looks for service lines that are gone. The first
    // three characters of BAG_NO tell whose line a note belongs to; GenelTemizlik handles the
    // other prefixes.
    ekle(Yetimler(u"HRK_ACIKLAMA"_s, u"BLHRKODU"_s, u"SERVISHR"_s, u" AND SUBSTRING(BAG_NO FROM 1 FOR 3)='SER'"_s));
    ekle(Yetimler(u"SERVIS_DISSRV"_s, u"BLMASKODU"_s, u"SERVIS"_s));
}

void NkBelgeDevir::SiparisDevir()
{
    // BLKODU > 0 gives the two conditions a term to follow even when the status list is empty. A
    // listed status keeps its orders whatever their date.
    ekle(u"DELETE FROM SIPARIS WHERE BLKODU > 0 %1 %2"_s.arg(TersDurumKosulu(u"SIPARIS_DURUMU"_s, secenek().SIPARIS),
                                                              T(u"TARIHI"_s)));
    for (const QString &tablo : {u"SIPARISHR"_s, u"SIPARIS_KDV"_s, u"SIPARIS_KUR"_s})
        ekle(Yetimler(tablo, u"BLMASKODU"_s, u"SIPARIS"_s));
    ekle(Yetimler(u"SIPARIS_SERINO"_s, u"BLSPKODU"_s, u"SIPARIS"_s));
    // Checked against the order lines and not the heads, so SIPARISHR must be swept before it.
    // Rows with an EK_MODUL are skipped, since their keys do not belong to order lines; TupSuDevir
    // sweeps its own.
    ekle(Yetimler(u"SIPARIS_TESLIM_DETAY"_s, u"SIPHRBLKODU"_s, u"SIPARISHR"_s, u" AND EK_MODUL IS NULL"_s));
}

void NkBelgeDevir::TeklifDevir()
{
    // Follows the same pattern as the orders: statuses listed in the TEKLIF option stay, and the
    // detail tables below hang on BLTKKODU.
    ekle(u"DELETE FROM TEKLIF WHERE BLKODU > 0 %1 %2"_s.arg(TersDurumKosulu(u"TEKLIF_DURUMU"_s, secenek().TEKLIF),
                                                             T(u"TARIHI"_s)));
    for (const QString &tablo : {u"TEKLIFHR"_s, u"TEKLIF_BILGI"_s, u"TEKLIF_KDV"_s, u"TEKLIF_KUR"_s, u"TEKLIF_ODEME"_s})
        ekle(Yetimler(tablo, u"BLTKKODU"_s, u"TEKLIF"_s));
}

void NkBelgeDevir::IrsaliyeDevir()
{
    const QString tarih = T(u"TARIHI"_s);
    // With the option on, a document in status 1 or 2 without FATURALANDI=1 stays however old it
    // is; with it off, the date alone decides.
    if (secenek().IRSALIYE)
        ekle(u"DELETE FROM IRSALIYE WHERE IRSALIYE_DURUMU IN (1,2) AND FATURALANDI=1 "_s + tarih);
    else
        ekle(u"DELETE FROM IRSALIYE WHERE IRSALIYE_DURUMU IN (1,2) "_s + tarih);
    // The option keeps all of status 3. Without it, rows with TRS_HEDEF_DURUMU 1 still stay, and
    // so do those where it is null, because the <> test is then not true.
    if (!secenek().IRSALIYETRS)
        ekle(u"DELETE FROM IRSALIYE WHERE IRSALIYE_DURUMU IN (3) AND TRS_HEDEF_DURUMU<>1 "_s + tarih);
    // One sweep after both deletions covers the details of either.
    for (const QString &tablo : {u"IRSALIYEHR"_s, u"IRSALIYE_DISMODUL"_s, u"IRSALIYE_KDV"_s, u"IRSALIYE_KUR"_s,
                                 u"IRSALIYE_SERINO"_s})
        ekle(Yetimler(tablo, u"BLIRKODU"_s, u"IRSALIYE"_s));
}

// CSMUS decides on EVRAK_TURU 1 and 2, CSKEN on 3 and 4. Each deletion from CEK_SENET asks for a
// TEMINAT_MI of 0 or null, so rows flagged there stay under all settings. The bordro table goes by
// date, whatever the options.
void NkBelgeDevir::CekSenetDevir()
{
    const QString tarih = T(u"TARIHI"_s);
    ekle(u"DELETE FROM CEK_SENET_BORDRO WHERE 1=1"_s + tarih);
    if (secenek().CSMUS) {
        // returned documents (14, 24) wait a year past their due date
        ekle(u"DELETE FROM CEK_SENET WHERE EVRAK_TURU IN(1,2) AND EVRAK_DURUMU NOT IN(11,21,12,16,22) AND "
             "COALESCE(TEMINAT_MI,0)=0"_s
             + tarih
             + u" AND (CASE WHEN (EVRAK_DURUMU IN (14,24) AND CURRENT_TIMESTAMP-VADESI>=365) OR  (EVRAK_DURUMU NOT "
               "IN (14,24)) THEN 1 ELSE 0 END) = 1"_s);
        // Statuses 12, 16 and 22, spared by the statement above, leave only once BANKA_DURUMU is
        // 2.
        ekle(u"DELETE FROM CEK_SENET WHERE EVRAK_DURUMU IN(12,16,22) AND BANKA_DURUMU=2 AND COALESCE(TEMINAT_MI,0)=0"_s
             + tarih);
    } else {
        ekle(u"DELETE FROM CEK_SENET WHERE EVRAK_TURU IN(1,2) AND COALESCE(TEMINAT_MI,0)=0"_s + tarih);
    }
    // With the option on, statuses 31 and 41 stay; with it off, EVRAK_TURU 3 and 4 go by date
    // alone.
    if (secenek().CSKEN)
        ekle(u"DELETE FROM CEK_SENET WHERE EVRAK_TURU IN(3,4) AND EVRAK_DURUMU NOT IN(31,41) AND "
             "COALESCE(TEMINAT_MI,0)=0"_s
             + tarih);
    else
        ekle(u"DELETE FROM CEK_SENET WHERE EVRAK_TURU IN(3,4) AND COALESCE(TEMINAT_MI,0)=0"_s + tarih);
    ekle(Yetimler(u"CEK_SENET_DT"_s, u"BLCSKODU"_s, u"CEK_SENET"_s));
}

void NkBelgeDevir::SeriNoDevir()
{
    // 2 empties the table, 0 goes through the serials one by one, and any other value leaves the
    // table alone.
    if (secenek().SERINO == 2) {
        ekle(u"DELETE FROM SERI_NO"_s);
        return;
    }
    if (secenek().SERINO != 0)
        return;
    // Finds the serials whose quantity under ISLEM_TURU 0 equals that under 1, a missing MIKTARI
    // counting as 1. Two against two is listed, two against one is not. A serial with rows of one
    // kind only has a null sum on the other side, so the comparison is not true and it stays.
    auto seriler = nkDevirOku(m_devir.GenelDB(),
                              u"SELECT BLSTKODU,SERINO FROM SERI_NO\nWHERE SILINDI=0"_s + T(u"TARIHI"_s)
                                  + u"\nGROUP BY BLSTKODU,SERINO\nHAVING SUM(CASE WHEN ISLEM_TURU=0 THEN "
                                    "COALESCE(MIKTARI,1) END)=SUM(CASE WHEN ISLEM_TURU=1 THEN COALESCE(MIKTARI,1) END)"_s);
    m_devir.Gosterge(nkTranslate(u"Seri No bilgileri okunuyor."_s), 0, 0);
    // Warranties are measured from the first moment of the new year. For 2025, one ending on the
    // last day of 2024 has run out, and one ending on 1 January 2025 keeps its serial.
    const QDateTime yilBasi = nkMoment(QDate(secenek().Yil, 1, 1), QTime(0, 0));
    for (; !seriler->Eof(); seriler->Next()) {
        const qint64 kart = seriler->FieldByName(u"BLSTKODU"_s).AsLargeInt();
        const QString seri = seriler->FieldByName(u"SERINO"_s).AsString();
        auto garanti = nkDevirOku(m_devir.GenelDB(),
                                  u"SELECT MAX(GARANTI_TARIHI) AS GARANTI FROM SERI_NO WHERE BLSTKODU=:KART AND "
                                  "SERINO=:SERI AND SILINDI=0 AND ISLEM_TURU=0"_s,
                                  {{u"KART"_s, kart}, {u"SERI"_s, seri}});
        const QDateTime bitis = garanti->Eof() ? QDateTime() : garanti->FieldByName(u"GARANTI"_s).AsDateTime();
        // A serial without a warranty date counts as expired. Its text is quoted because it
        // becomes part of the statement and is not bound as a parameter, as it is in the query
        // above.
        if (!bitis.isValid() || bitis < yilBasi)
            ekle(u"DELETE FROM SERI_NO WHERE BLSTKODU=%1 AND SERINO=%2"_s.arg(kart).arg(nkSqlQuoted(seri)));
        // Each serial costs a query of its own, so the window gets its turn in each round of a
        // loop that can be long.
        if (m_devir.Ortam().OlaylariIsle)
            m_devir.Ortam().OlaylariIsle();
    }
}

void NkBelgeDevir::DovizHareketDevir()
{
    // With the option on, the movements are carried over whole and nothing is written.
    if (!secenek().DOVIZ)
        ekle(u"DELETE FROM DOVIZ_HAREKET WHERE 1=1"_s + T(u"TARIHI"_s));
}

void NkBelgeDevir::TupSuDevir()
{
    // With the option on, one row in TUPSU_DT or TUPSU_DEGISIM whose MUHASEBELENDI is 0 or null
    // keeps the whole record. A record with no rows in either table passes both counts and goes.
    if (secenek().TUPSU)
        ekle(u"DELETE FROM TUPSU WHERE (SELECT COUNT(*) FROM TUPSU_DT WHERE BLMASKODU=TUPSU.BLKODU AND "
             "COALESCE(MUHASEBELENDI,0)=0) <1 AND (SELECT COUNT(*) FROM TUPSU_DEGISIM WHERE BLMASKODU=TUPSU.BLKODU AND "
             "COALESCE(MUHASEBELENDI,0)=0) <1 "_s
             + T(u"TARIHI"_s));
    else
        ekle(u"DELETE FROM TUPSU WHERE 1=1"_s + T(u"TARIHI"_s));
    ekle(Yetimler(u"TUPSU_DT"_s, u"BLMASKODU"_s, u"TUPSU"_s));
    ekle(Yetimler(u"TUPSU_DEGISIM"_s, u"BLMASKODU"_s, u"TUPSU"_s));
    // Shares its table with SiparisDevir but links through BLSPKODU; the EK_MODUL test keeps it
    // off the rows of real orders.
    ekle(Yetimler(u"SIPARIS_TESLIM_DETAY"_s, u"BLSPKODU"_s, u"TUPSU"_s, u" AND EK_MODUL LIKE 'TUPSU%'"_s));
}

void NkBelgeDevir::BasitUretimDevir()
{
    if (secenek().BURETIM) {
        // recipes (RECETE_TIPI 1) stay
        ekle(u"DELETE FROM BASIT_URETIM WHERE RECETE_TIPI<>1 "_s + T(u"S_URETIM_TARIHI"_s));
        ekle(u"DELETE FROM BASIT_URETIM_PRC WHERE RECETE_TIPI<>1 "_s + T(u"URETIM_TARIHI"_s));
    } else {
        // Without the option both tables are emptied, recipes included and with no date limit.
        ekle(u"DELETE FROM BASIT_URETIM"_s);
        ekle(u"DELETE FROM BASIT_URETIM_PRC"_s);
    }
    ekle(Yetimler(u"BASIT_URETIMHR"_s, u"BLMASKODU"_s, u"BASIT_URETIM"_s));
    ekle(Yetimler(u"BASIT_URETIM_PRC_HEDEF"_s, u"BLMASKODU"_s, u"BASIT_URETIM_PRC"_s));
    ekle(Yetimler(u"BASIT_URETIM_PRC_KAYNAK"_s, u"BLMASKODU"_s, u"BASIT_URETIM_PRC"_s));
}

// MRPEMIR, MRPBAKIM and MRPFASON share one scale: 0 deletes by status, 2 deletes everything, any
// other value keeps everything. At 0 the orders and the FASON rows keep the listed statuses, while
// BAKIM deletes only status 1. None of the three looks at a date.
void NkBelgeDevir::MrpDevir()
{
    if (secenek().MRPEMIR == 0)
        ekle(u"DELETE FROM MRP_EMIRLERI WHERE DURUMU NOT IN (1,5,2,6)"_s);
    else if (secenek().MRPEMIR == 2)
        ekle(u"DELETE FROM MRP_EMIRLERI"_s);
    // The link column differs from table to table, so each is listed with its own. A further
    // detail table of MRP_EMIRLERI must be added here, or its rows stay behind when the order
    // goes.
    static const QList<QPair<QString, QString>> emirDetaylari{
        {u"MRP_EMIRLERI_DETAY"_s, u"BLMASKODU"_s},
        {u"MRP_EMIRLERI_EKMALIYET"_s, u"BLMASKODU"_s},
        {u"MRP_EMIRLERI_GANTT"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_GANTT_DETAY"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_GANTT_KZAMAN"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_IS_EMRI"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_IS_EMRI_DETAY"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_KALITE"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_KALITE_SONUCLAR"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_MAKINE"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_OPERASYON"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_SIPARIS_DETAY"_s, u"BLMASKODU"_s},
        {u"MRP_EMIRLERI_HURDA"_s, u"BLMASKODU"_s},
        {u"MRP_EMIRLERI_HURDA_SONUC"_s, u"BLURKODU"_s},
        {u"MRP_EMIRLERI_DETAY_ESLESTIRME"_s, u"BLURKODU"_s},
    };
    for (const auto &[tablo, alan] : emirDetaylari)
        ekle(Yetimler(tablo, alan, u"MRP_EMIRLERI"_s));
    if (secenek().MRPBAKIM == 0)
        ekle(u"DELETE FROM MRP_MAKINE_BAKIM_HRK WHERE DURUMU=1"_s);
    else if (secenek().MRPBAKIM == 2)
        ekle(u"DELETE FROM MRP_MAKINE_BAKIM_HRK"_s);
    if (secenek().MRPFASON == 0)
        ekle(u"DELETE FROM MRP_EMIRLERI_FASON WHERE DURUMU NOT IN (1,2,5)"_s);
    else if (secenek().MRPFASON == 2)
        ekle(u"DELETE FROM MRP_EMIRLERI_FASON"_s);
    // MRP_EMIRLERI_FASON is a head table with details of its own, so this sweep must come after
    // its deletions.
    for (const QString &tablo :
         {u"MRP_EMIRLERI_FASON_GELEN"_s, u"MRP_EMIRLERI_FASON_GIDEN"_s, u"MRP_EMIRLERI_FASON_STOK"_s})
        ekle(Yetimler(tablo, u"BLMASKODU"_s, u"MRP_EMIRLERI_FASON"_s));
    if (!secenek().MRPHAM)
        ekle(u"DELETE FROM MRP_HAMMADDE_GIRIS WHERE 1=1"_s + T(u"GELIS_TARIHI"_s));
    // tied to the run date, as the calendar is kept
    ekle(u"DELETE FROM MRP_MESAI_TAKVIMI WHERE BASLAMA_TARIHI<=CURRENT_TIMESTAMP-180"_s);
}

void NkBelgeDevir::GenelTemizlik()
{
    ekle(u"DELETE FROM CALLERID_LISTE WHERE 1=1"_s + T(u"TARIHI"_s));
    ekle(u"DELETE FROM DOVIZ_BUROSU WHERE 1=1"_s + T(u"ISLEM_TARIHI"_s));
    // Invoices have no option: the date alone decides, and the sweeps below depend on this
    // statement coming first.
    ekle(u"DELETE FROM FATURA WHERE 1=1"_s + T(u"TARIHI"_s));
    for (const QString &tablo :
         {u"FATURAHR"_s, u"FATURA_DISMODUL"_s, u"FATURA_KDV"_s, u"FATURA_KUR"_s, u"FATURA_SERINO"_s})
        ekle(Yetimler(tablo, u"BLFTKODU"_s, u"FATURA"_s));
    // The link is a text whose key starts at the fifth character: four leading characters and 123
    // leave 123 to compare with BLKODU.
    ekle(Yetimler(u"CEKI_LISTESI"_s, u"SUBSTRING(CEKI_LISTESI.BLMASKODU FROM 5 FOR 30)"_s, u"FATURA"_s));
    // One table serves four kinds of document, told apart by MODUL. Each pass must be held to its
    // own kind, or it would delete the rows of the other three merely because their keys are not
    // found in this table.
    for (const QString &modul : {u"FATURA"_s, u"IRSALIYE"_s, u"TEKLIF"_s, u"SIPARIS"_s})
        ekle(Yetimler(u"FATURA_ASORTI"_s, u"BLMASKODU"_s, modul, u" AND MODUL='%1'"_s.arg(modul)));
    // These notes hang on document lines, so the line tables must be swept earlier: FATURAHR just
    // above, the others by IrsaliyeDevir, TeklifDevir and SiparisDevir.
    static const QList<QPair<QString, QString>> aciklamalar{
        {u"FAT"_s, u"FATURAHR"_s}, {u"IRS"_s, u"IRSALIYEHR"_s}, {u"TEK"_s, u"TEKLIFHR"_s}, {u"SIP"_s, u"SIPARISHR"_s}};
    for (const auto &[on, tablo] : aciklamalar)
        ekle(Yetimler(u"HRK_ACIKLAMA"_s, u"BLHRKODU"_s, tablo, u" AND SUBSTRING(BAG_NO FROM 1 FOR 3)='%1'"_s.arg(on)));
    ekle(u"DELETE FROM BANKA_TATIL_DETAY WHERE 1=1"_s + T(u"TARIHI"_s));
    // Here the head follows its details: it goes once no BANKA_TATIL_DETAY row is left for it.
    ekle(u"DELETE FROM BANKA_TATIL WHERE (SELECT COUNT(*) FROM BANKA_TATIL_DETAY WHERE "
         "BLMASKODU=BANKA_TATIL.BLKODU) < 1"_s);
    ekle(u"DELETE FROM ADISYONFIS WHERE 1=1 "_s + T(u"KAPANISTARIHI"_s));
    ekle(Yetimler(u"ADISYONHAREKET"_s, u"BLFISKODU"_s, u"ADISYONFIS"_s));
    ekle(u"DELETE FROM ADISYONHAREKETPRINT"_s);
    ekle(u"DELETE FROM ADISYON_MUTFAK"_s);
    // a payment belongs to its bill
    ekle(Yetimler(u"ADISYONODEME"_s, u"BLFISKODU"_s, u"ADISYONFIS"_s));
    ekle(u"DELETE FROM ADISYONMUTFAKPRINT"_s);
    ekle(Yetimler(u"ADISYONCARIHR"_s, u"BLFISKODU"_s, u"ADISYONFIS"_s));
    ekle(u"DELETE FROM ADISYON_REZERVASYON WHERE 1=1"_s + T(u"RZVTARIHI"_s));
    ekle(Yetimler(u"ADISYON_REZERVASYON_MASA"_s, u"BLRZVKODU"_s, u"ADISYON_REZERVASYON"_s));
    ekle(u"DELETE FROM BEKLEME_LISTESI"_s);
    for (const QString &modul : {u"SIPARIS"_s, u"TEKLIF"_s})
        ekle(Yetimler(u"STOK_DETAY_HAREKET"_s, u"BLMASKODU"_s, modul, u" AND MODUL='%1'"_s.arg(modul)));
    // The outer brackets make the date limit hold for both cases. ISLEM_TIPI 0 goes by date alone,
    // a higher one needs ISLEM_TAMAM=1 as well.
    ekle(u"DELETE FROM FINANSAL_ANALIZ WHERE (ISLEM_TIPI = 0 OR (ISLEM_TIPI>0 AND ISLEM_TAMAM=1))"_s
         + T(u"TARIHI"_s));
    // Sets these two counters back to 0 in the new year's database; the other rows of GEN_IDT keep
    // their values.
    for (const QString &sayac : {u"USER_ID_GEN"_s, u"ADISYONNO_GEN"_s})
        ekle(u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME="_s + nkSqlQuoted(sayac));
    ekle(u"DELETE FROM BANKAHR WHERE SILINDI=1"_s);
    ekle(Yetimler(u"BANKAHR_GMDETAY"_s, u"BLMASKODU"_s, u"BANKAHR"_s));
    // A reservation in any other status stays however old it is, and its details with it.
    ekle(u"DELETE FROM OTEL_REZERVASYON WHERE DURUMU IN (4,5,6) "_s + T(u"GIRISTARIHI"_s));
    for (const QString &tablo : {u"OTEL_REZERVASYON_EXTRAINDIRIM"_s, u"OTEL_REZERVASYON_MUSTERI"_s,
                                 u"OTEL_REZERVASYON_ODA"_s, u"OTEL_FOLIOHR"_s})
        ekle(Yetimler(tablo, u"BLREZERVASYONKODU"_s, u"OTEL_REZERVASYON"_s));
    ekle(u"DELETE FROM OTEL_GRUP_REZERVASYON WHERE 1=1"_s + T(u"CIKISTARIHI"_s));
    ekle(u"DELETE FROM OTEL_UYANDIRMA WHERE COALESCE(AKTIF,0)=0"_s);
    ekle(u"DELETE FROM OTEL_DEPHABER_HR WHERE COALESCE(AKTIF,0)=0"_s);
    ekle(u"DELETE FROM OTEL_KIMBILHR"_s);
    ekle(u"DELETE FROM OTEL_MESAJ WHERE COALESCE(AKTIF,0)=0"_s);
    ekle(u"DELETE FROM OTEL_SERVIS WHERE 1=1"_s + T(u"DONUS_TARIHI"_s));
    // MODUL values and table names differ, hence the pairs. Order and service messages follow the
    // deletions made by SiparisDevir and ServisDevir.
    static const QList<QPair<QString, QString>> bildirimler{
        {u"SIPARIS_1"_s, u"SIPARIS"_s}, {u"SERVIS_1"_s, u"SERVIS"_s}, {u"CARIHR_PAZ1"_s, u"CARIHR"_s}};
    for (const auto &[modul, tablo] : bildirimler)
        ekle(Yetimler(u"MAIL_SMS_LOG"_s, u"BLMASKODU"_s, tablo, u" AND MODUL='%1'"_s.arg(modul)));
    ekle(u"DELETE FROM MAIL_SMS_LOG WHERE MODUL='CEKSEN_PAZ1'"_s);
    ekle(Yetimler(u"MAIL_SMS_LOG"_s, u"BLMASKODU"_s, u"TAKSITHR"_s,
                  u" AND MODUL IN ('TAKSIT_GECIKEN','TAKSIT_NORMAL')"_s));
    for (const QString &tablo : {u"MLYMUH_DONEM"_s, u"MLYMUH_DAGITIM"_s, u"MLYMUH_DAGITIM_DETAY"_s})
        ekle(u"DELETE FROM "_s + tablo);
    ekle(Yetimler(u"MMERKEZI_HR"_s, u"BLMASKODU"_s, u"FATURA"_s, u" AND MODUL_KODU='FATURA'"_s));
    // This sweep and the next rely on the deletions of BasitUretimDevir and MrpDevir; MODUL
    // decides which head table a row is checked against.
    ekle(Yetimler(u"URETIM_SERILOT"_s, u"BLURKODU"_s, u"BASIT_URETIM"_s,
                  u" AND MODUL IN ('BURETIMNRM1','BURETIMNRM2','BURETIMPRC1','BURETIMPRC2')"_s));
    ekle(Yetimler(u"URETIM_SERILOT"_s, u"BLURKODU"_s, u"MRP_EMIRLERI"_s, u" AND MODUL IN ('MRP1','MRP2')"_s));
    const QDate ilkBakiye = secenek().IlkBakiyeTarihi;
    // Without a valid date NULL is written, which clears the value copied along from the source
    // year.
    ekle(u"UPDATE AYAR SET CRBKY_ILKISLEMTRH="_s
         + (ilkBakiye.isValid() ? nkSqlDateQuoted(m_devir.Ortam().layout.databaseType(), true,
                                                  nkMoment(ilkBakiye, QTime(0, 0)))
                                : u"NULL"_s));
    // Adds to the amount carried so far instead of replacing it: 300 carried and 200 paid become
    // 500. Running it a second time would count the 200 again.
    ekle(u"UPDATE BANKA_KREDI_KUL_DETAY SET TUTAR_ODENEN_DEVIR=COALESCE(TUTAR_ODENEN_DEVIR,0) + "
         "COALESCE(TUTAR_ODENEN,0)"_s);
    // A row ties two CARIHR entries together. A count below 2 means at least one of them is gone,
    // and the pairing has lost its sense.
    ekle(u"DELETE FROM CARI_MANUEL_YASLANDIRMA WHERE (SELECT COUNT(*) FROM CARIHR WHERE "
         "BLKODU IN(CARI_MANUEL_YASLANDIRMA.BLBRCKODU, CARI_MANUEL_YASLANDIRMA.BLALCKODU)) < 2"_s);
    // Route plans stay a year longer than the rest: a last day in 2024 moves the limit to the same
    // day in 2023. Without a valid last day no plan is deleted by date.
    if (secenek().SonIslemTarihi.isValid())
        ekle(u"DELETE FROM ROTA_PLANLAMA WHERE BLKODU > 0 "_s
             + nkDevirTarihKosulu(m_devir.Ortam().layout.databaseType(), u"DONUS_TARIHI"_s,
                                  secenek().SonIslemTarihi.addYears(-1)));
    ekle(Yetimler(u"ROTA_HAREKET"_s, u"BLMASKODU"_s, u"ROTA_PLANLAMA"_s));
    ekle(u"DELETE FROM STOKDEPO_SAYIM WHERE DURUMU = 2"_s);
}

// A log row names its table in TABLO_ADI and its record in BLMASKODU. A plain DELETE cannot look
// into a table known only by a stored name, so a block walks through the log, counts the record
// with a statement built for each row and deletes the log row when the count is 0.
QString NkBelgeDevir::DegisimLogIfadesi(bool sqlServer)
{
    // The table name comes from the log row: only a table of this database,
    // quoted as an identifier, ever reaches the dynamic statement.
    if (sqlServer)
        return u"DECLARE @RBLKODU BIGINT, @RTABLO_ADI NVARCHAR(128), @RBLMASKODU BIGINT, @ACNT INT, @SQL NVARCHAR(400) "
               "DECLARE DEGISIM_LOG_C CURSOR LOCAL FAST_FORWARD FOR SELECT L.BLKODU, LTRIM(RTRIM(L.TABLO_ADI)), "
               "L.BLMASKODU FROM DEGISIM_LOG L WHERE EXISTS (SELECT 1 FROM sys.tables T WHERE "
               "T.name=LTRIM(RTRIM(L.TABLO_ADI))) "
               "OPEN DEGISIM_LOG_C "
               "FETCH NEXT FROM DEGISIM_LOG_C INTO @RBLKODU, @RTABLO_ADI, @RBLMASKODU "
               "WHILE @@FETCH_STATUS = 0 BEGIN "
               "SET @SQL = N'SELECT @N=COUNT(*) FROM ' + QUOTENAME(@RTABLO_ADI) + N' WHERE BLKODU=@K' "
               "EXEC sp_executesql @SQL, N'@N INT OUTPUT, @K BIGINT', @N=@ACNT OUTPUT, @K=@RBLMASKODU "
               "IF @ACNT < 1 DELETE FROM DEGISIM_LOG WHERE BLKODU=@RBLKODU "
               "FETCH NEXT FROM DEGISIM_LOG_C INTO @RBLKODU, @RTABLO_ADI, @RBLMASKODU "
               "END "
               "CLOSE DEGISIM_LOG_C DEALLOCATE DEGISIM_LOG_C"_s;
    // The Firebird form. Doubling the quotes inside the name does the work of QUOTENAME above, and
    // the key is passed as a parameter. The block has semicolons inside and must reach the server
    // as one statement.
    return u"EXECUTE BLOCK AS DECLARE VARIABLE RBLKODU BIGINT; DECLARE VARIABLE RTABLO_ADI VARCHAR(63); "
           "DECLARE VARIABLE RBLMASKODU BIGINT; DECLARE VARIABLE ACNT INTEGER; BEGIN "
           "FOR SELECT L.BLKODU, TRIM(L.TABLO_ADI), L.BLMASKODU FROM DEGISIM_LOG L WHERE EXISTS (SELECT 1 FROM "
           "RDB$RELATIONS R WHERE TRIM(R.RDB$RELATION_NAME)=TRIM(L.TABLO_ADI) AND COALESCE(R.RDB$SYSTEM_FLAG,0)=0) "
           "INTO :RBLKODU, :RTABLO_ADI, :RBLMASKODU DO BEGIN "
           "EXECUTE STATEMENT ('SELECT COUNT(*) FROM \"' || REPLACE(RTABLO_ADI, '\"', '\"\"') || '\" WHERE BLKODU=?') "
           "(RBLMASKODU) INTO :ACNT; "
           "IF (ACNT < 1) THEN DELETE FROM DEGISIM_LOG WHERE BLKODU=:RBLKODU; "
           "END END"_s;
}

void NkBelgeDevir::DegisimLogTemizle()
{
    // rows naming no table of this database stay; the end report counts them
    const QString tablolar = sqlServer() ? u"SELECT name FROM sys.tables"_s
                                         : u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                           "COALESCE(RDB$SYSTEM_FLAG,0)=0"_s;
    // Counts what the cleaning statement will not visit, as that one takes only rows whose table
    // exists. COALESCE makes a null name count as well. The count is taken now, before the replay.
    auto kalan = nkDevirOku(m_devir.GenelDB(), u"SELECT COUNT(*) AS SAYI FROM DEGISIM_LOG WHERE "
                                               "TRIM(COALESCE(TABLO_ADI,'')) NOT IN ("_s
                                                   + tablolar + u')');
    const qint64 sayi = kalan->Eof() ? 0 : kalan->FieldByName(u"SAYI"_s).AsLargeInt();
    if (sayi > 0)
        m_devir.UyariEkle(nkTranslate(u"DEGISIM_LOG: tablosu bu veritabanında olmayan %s kayıt olduğu gibi bırakıldı."_s)
                              .replace(u"%s"_s, QString::number(sayi)));
    ekle(DegisimLogIfadesi(sqlServer()));
}

// BAG_NO is a prefix followed by the document's key: TEK_125 stays only while TEKLIF has a row
// with BLKODU 125. The semicolon between the statements is the separator StokBlokeTemizle passes
// on.
QString NkBelgeDevir::StokBlokeIfadesi()
{
    static const QList<QPair<QString, QString>> onekler{
        {u"TEK_"_s, u"TEKLIF"_s}, {u"SIP_"_s, u"SIPARIS"_s}, {u"MRP_"_s, u"MRP_EMIRLERI"_s}};
    QStringList ifadeler;
    // the whole key after the prefix decides
    for (const auto &[onek, tablo] : onekler)
        ifadeler << u"DELETE FROM STOK_BLOKE WHERE SUBSTRING(BAG_NO FROM 1 FOR 4)='%1' AND (SELECT COUNT(*) FROM %2 "
                    "WHERE '%1' || CAST(BLKODU AS VARCHAR(20))=STOK_BLOKE.BAG_NO) < 1"_s.arg(onek, tablo);
    return ifadeler.join(u";"_s);
}

// Works on the database at once and not through the statement file, so it belongs after the
// replay. Called earlier, it would still find the documents about to be deleted and keep their
// rows.
void NkBelgeDevir::StokBlokeTemizle()
{
    QStringList satirlar{StokBlokeIfadesi()};
    m_devir.Ortam().genel->SQLCalistirScr(&m_devir.GenelDB(), {&satirlar}, true, u";"_s, true);
}
