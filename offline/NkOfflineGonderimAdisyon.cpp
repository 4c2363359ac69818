/*
 * Sends three kinds of branch rows to the centre in a fixed order: cards, then restaurant bills,
 * then card movements. Each pass hands basitGonder a selection and a set of callbacks, which check
 * a row again, replace its branch keys with centre keys, copy its dependent rows and log it. The
 * order matters because a movement looks up its card at the centre, so the cards have to be there
 * first. Bills tied to an invoice likewise depend on the key that FaturaGonder stores in
 * OFFLINE_BLKODU.
 */
#include "offline/NkOfflineGonderim.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"

using namespace Qt::StringLiterals;

namespace {
// Reads the branch key of whichever row the query stands on; it serves cards, bills and bill lines
// alike.
qint64 adisyonKod(TNkAdQuery *row)
{
    return row->FieldByName(u"BLKODU"_s).AsLargeInt();
}
} // namespace

// Credit cards, restaurant bills with their lines and account rows, and the
// cards' movements. Each row is sent only while the branch still has it
// unsent; a row the centre has already (same GUID) is only marked.
void NkOfflineGonderim::AdisyonGonder()
{
    // Builds the check for one table. It asks the branch database again for the row's current mark
    // instead of relying on the selected row, which may be out of date by then. NULL and 0 both
    // count as unsent, while a mark of 20 gives false. The table name is captured by value because
    // the returned function outlives this call.
    const auto gonderilmedi = [this](const QString &tablo) {
        return [this, tablo](qint64 subeKodu) {
            return m_genel->SQLCalistir1(m_dm->SourceW_DB,
                                         u"SELECT COALESCE(OFFLINE_DURUM,0) FROM %1 WHERE BLKODU=%2"_s.arg(tablo).arg(
                                             subeKodu),
                                         0, false)
                       .toInt() < 1;
        };
    };

    basitGonder({.baslik = u"Kredili kartlar gönderiliyor"_s,
                 .tablo = u"KREDILIKART"_s,
                 .secim = u"SELECT * FROM KREDILIKART WHERE OFFLINE_DURUM IS NULL"_s,
                 .gonderilsin = gonderilmedi(u"KREDILIKART"_s),
                 .gonderildi = [this](TNkAdQuery *row, Kopya kopya) {
                     GonderimLogYaz(u"KREDILIKART"_s, row->FieldByName(u"KART_NO"_s).AsString(), adisyonKod(row),
                                    kopya.blKodu);
                 }});

    // When this setting is 1, the bill selection below also demands MUHASEBELENDI=2; otherwise
    // that condition is left out.
    const bool gunSonuSistemi =
        m_genel->SQLCalistir1(m_dm->SourceW_DB, u"SELECT RESTAURANTGUNSONUSISTEMI FROM AYAR"_s, 0, false).toInt() ==
        1;
    const auto satirlari = [this](TNkAdQuery *row, Kopya kopya, QStringList &, std::vector<NkDataSet *> &erp) {
        TNkAdQuery *merkezSatir = m_dm->MerkezSorgusu(HavuzDetay);
        TNkAdQuery *merkezCari = m_dm->MerkezSorgusu(HavuzBagli);
        Sablon(merkezSatir, u"ADISYONHAREKET"_s);
        Sablon(merkezCari, u"ADISYONCARIHR"_s);
        // Both detail queries join the list before the early return, so it holds them for new and
        // already known bills alike.
        erp.push_back(merkezSatir);
        erp.push_back(merkezCari);
        // a bill the centre had came with its lines
        if (!kopya.yeni)
            return;
        // Shared start of two selections, each adding its own ACIKLAMAHRKODU condition. The LEFT
        // JOIN keeps lines that have no stock card.
        const QString satirSecimi = u"SELECT H.*,%1 FROM ADISYONHAREKET H LEFT JOIN STOK S ON (S.BLKODU=H.BLSTKODU) "
                                    "WHERE H.BLFISKODU=%2"_s.arg(YeniStokKoduSQL())
                                        .arg(adisyonKod(row));
        TNkAdQuery *satirlar = m_dm->KaynakSorgusu(HavuzDetay);
        TNkAdQuery *notlar = m_dm->KaynakSorgusu(HavuzBagli);
        // Main lines come first, with ACIKLAMAHRKODU NULL or 0, because the rows attached to them
        // need the centre key that this copy returns.
        herSatir(satirlar, satirSecimi + u" AND COALESCE(H.ACIKLAMAHRKODU,0)=0"_s, [&] {
            const QVariant stok = Anahtar(satirlar, u"NEWBLSTKODU"_s);
            const qint64 merkezSatirKodu = KayitKopyala(satirlar, merkezSatir, u"ADISYONHAREKET_GEN"_s,
                                                        {u"BLFISKODU"_s, u"BLSTKODU"_s}, {kopya.blKodu, stok})
                                               .blKodu;
            herSatir(notlar, satirSecimi + u" AND H.ACIKLAMAHRKODU=%1"_s.arg(adisyonKod(satirlar)), [&] {
                KayitKopyala(notlar, merkezSatir, u"ADISYONHAREKET_GEN"_s,
                             {u"BLFISKODU"_s, u"BLSTKODU"_s, u"ACIKLAMAHRKODU"_s},
                             {kopya.blKodu, stok, merkezSatirKodu});
            });
        });
        // Reuses the line query, so this must come after the loop over the lines has ended.
        herSatir(satirlar, u"SELECT * FROM ADISYONCARIHR H WHERE H.BLFISKODU=%1"_s.arg(adisyonKod(row)), [&] {
            KayitKopyala(satirlar, merkezCari, u"ADISYONCARIHR_GEN"_s, {u"BLFISKODU"_s}, {kopya.blKodu});
        });
    };
    basitGonder({.baslik = u"Adisyon hareketleri gönderiliyor"_s,
                 .tablo = u"ADISYONFIS"_s,
                 // bills with a branch code, closed, whose invoice (if any) has gone first
                 .secim = u"SELECT F.*,(SELECT OFFLINE_BLKODU FROM FATURA WHERE BLKODU=F.BLFTKODU) NEWBLFTKODU,%1,%2 "
                          "FROM ADISYONFIS F LEFT JOIN CARI C ON (C.BLKODU=F.BLCRKODU) LEFT JOIN CARI P ON "
                          "(P.BLKODU=F.BLGRKODU) WHERE F.SUBE_KODU IS NOT NULL AND F.OFFLINE_DURUM IS NULL AND "
                          "(F.DURUMU=2 OR F.DURUMU=3)%3 AND ((F.BLFTKODU > 0 AND (SELECT OFFLINE_BLKODU FROM FATURA "
                          "WHERE BLKODU=F.BLFTKODU) > 0) OR (COALESCE(F.BLFTKODU, 0) = 0))"_s.arg(
                              YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s), YeniCariKoduSQL(u"P"_s, u"NEWBLPZKODU"_s),
                              gunSonuSistemi ? u" AND F.MUHASEBELENDI=2"_s : QString()),
                 .degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
                     // Names and values pair up by position. BLGRKODU takes its value from
                     // NEWBLPZKODU, the alias for the second CARI join.
                     alanlar << u"BLFTKODU"_s << u"BLCRKODU"_s << u"BLGRKODU"_s;
                     degerler << Anahtar(row, u"NEWBLFTKODU"_s) << Anahtar(row, u"NEWBLCRKODU"_s)
                              << Anahtar(row, u"NEWBLPZKODU"_s);
                 },
                 .ek = satirlari,
                 .gonderilsin = gonderilmedi(u"ADISYONFIS"_s),
                 .gonderildi = [this](TNkAdQuery *row, Kopya kopya) {
                     GonderimLogYaz(u"ADISYON"_s, row->FieldByName(u"ADISYONNO"_s).AsString(), adisyonKod(row),
                                    kopya.blKodu);
                 }});

    // No gonderildi callback is given here, so these movements get no GonderimLogYaz entry from
    // this function.
    basitGonder({.baslik = u"Kredili kart hareketleri gönderiliyor"_s,
                 .tablo = u"KREDILIKARTHR"_s,
                 .secim = u"SELECT KREDILIKARTHR.*, (SELECT OFFLINE_GUID FROM KREDILIKART WHERE "
                          "BLKODU=KREDILIKARTHR.BLMASKODU) KKGUI, (SELECT OFFLINE_GUID FROM CARIHR WHERE "
                          "BLKODU=KREDILIKARTHR.BLCHKODU) CHGUI FROM KREDILIKARTHR WHERE OFFLINE_DURUM IS NULL"_s,
                 // the card and the account movement are found at the centre by their GUIDs
                 .degerler = [this](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
                     alanlar << u"BLMASKODU"_s << u"BLCHKODU"_s;
                     degerler << MerkezdekiKod(u"KREDILIKART"_s, row->FieldByName(u"KKGUI"_s).AsString())
                              << MerkezdekiKod(u"CARIHR"_s, row->FieldByName(u"CHGUI"_s).AsString());
                 },
                 .gonderilsin = gonderilmedi(u"KREDILIKARTHR"_s)});
}
