#include "offline/NkOfflineGonderim.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"

using namespace Qt::StringLiterals;

namespace {
qint64 kod(TNkAdQuery *row)
{
    return row->FieldByName(u"BLKODU"_s).AsLargeInt();
}
} // namespace

// Credit cards, restaurant bills with their lines and account rows, and the
// cards' movements. Each row is sent only while the branch still has it
// unsent; a row the centre has already (same GUID) is only marked.
void NkOfflineGonderim::AdisyonGonder()
{
    const auto gonderilmedi = [this](const QString &tablo) {
        return [this, tablo](qint64 subeKodu) {
            return m_genel->SQLCalistir1(m_dm->SourceW_DB,
                                         u"SELECT COALESCE(OFFLINE_DURUM,0) FROM %1 WHERE BLKODU=%2"_s.arg(tablo).arg(
                                             subeKodu),
                                         0, false)
                       .toInt() < 1;
        };
    };

    Basit kart;
    kart.baslik = u"Kredili kartlar gönderiliyor"_s;
    kart.tablo = u"KREDILIKART"_s;
    kart.generator = u"KREDILIKART_GEN"_s;
    kart.secim = u"SELECT * FROM KREDILIKART WHERE OFFLINE_DURUM IS NULL"_s;
    kart.gonderilsin = gonderilmedi(kart.tablo);
    kart.gonderildi = [this](TNkAdQuery *row, Kopya kopya) {
        GonderimLogYaz(u"KREDILIKART"_s, row->FieldByName(u"KART_NO"_s).AsString(), kod(row), kopya.blKodu);
    };
    basitGonder(kart);

    const bool gunSonuSistemi =
        m_genel->SQLCalistir1(m_dm->SourceW_DB, u"SELECT RESTAURANTGUNSONUSISTEMI FROM AYAR"_s, 0, false).toInt() ==
        1;
    Basit fis;
    fis.baslik = u"Adisyon hareketleri gönderiliyor"_s;
    fis.tablo = u"ADISYONFIS"_s;
    fis.generator = u"ADISYONFIS_GEN"_s;
    // bills with a branch code, closed, whose invoice (if any) has gone first
    fis.secim = u"SELECT F.*,(SELECT OFFLINE_BLKODU FROM FATURA WHERE BLKODU=F.BLFTKODU) NEWBLFTKODU,%1,%2 FROM "
                "ADISYONFIS F LEFT JOIN CARI C ON (C.BLKODU=F.BLCRKODU) LEFT JOIN CARI P ON (P.BLKODU=F.BLGRKODU) "
                "WHERE F.SUBE_KODU IS NOT NULL AND F.OFFLINE_DURUM IS NULL AND (F.DURUMU=2 OR F.DURUMU=3)%3 AND "
                "((F.BLFTKODU > 0 AND (SELECT OFFLINE_BLKODU FROM FATURA WHERE BLKODU=F.BLFTKODU) > 0) OR "
                "(COALESCE(F.BLFTKODU, 0) = 0))"_s.arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s),
                                                     YeniCariKoduSQL(u"P"_s, u"NEWBLPZKODU"_s),
                                                     gunSonuSistemi ? u" AND F.MUHASEBELENDI=2"_s : QString());
    fis.gonderilsin = gonderilmedi(fis.tablo);
    fis.degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        alanlar << u"BLFTKODU"_s << u"BLCRKODU"_s << u"BLGRKODU"_s;
        degerler << Anahtar(row, u"NEWBLFTKODU"_s) << Anahtar(row, u"NEWBLCRKODU"_s) << Anahtar(row, u"NEWBLPZKODU"_s);
    };
    fis.ek = [this](TNkAdQuery *row, Kopya kopya, QStringList &, std::vector<NkDataSet *> &erp) {
        TNkAdQuery *merkezSatir = m_dm->MerkezSorgusu(HavuzDetay);
        TNkAdQuery *merkezCari = m_dm->MerkezSorgusu(HavuzBagli);
        Sablon(merkezSatir, u"ADISYONHAREKET"_s);
        Sablon(merkezCari, u"ADISYONCARIHR"_s);
        erp.push_back(merkezSatir);
        erp.push_back(merkezCari);
        // a bill the centre had came with its lines
        if (!kopya.yeni)
            return;
        const QString satirSecimi = u"SELECT H.*,%1 FROM ADISYONHAREKET H LEFT JOIN STOK S ON (S.BLKODU=H.BLSTKODU) "
                                    "WHERE H.BLFISKODU=%2"_s.arg(YeniStokKoduSQL())
                                        .arg(kod(row));
        TNkAdQuery *satirlar = m_dm->KaynakSorgusu(HavuzDetay);
        TNkAdQuery *notlar = m_dm->KaynakSorgusu(HavuzBagli);
        satirlar->Close();
        satirlar->SetSQL(satirSecimi + u" AND COALESCE(H.ACIKLAMAHRKODU,0)=0"_s);
        satirlar->Open();
        for (satirlar->First(); !satirlar->Eof(); satirlar->Next()) {
            const QVariant stok = Anahtar(satirlar, u"NEWBLSTKODU"_s);
            const qint64 merkezSatirKodu = KayitKopyala(satirlar, merkezSatir, u"ADISYONHAREKET_GEN"_s,
                                                        {u"BLFISKODU"_s, u"BLSTKODU"_s}, {kopya.blKodu, stok})
                                               .blKodu;
            notlar->Close();
            notlar->SetSQL(satirSecimi + u" AND H.ACIKLAMAHRKODU=%1"_s.arg(kod(satirlar)));
            notlar->Open();
            for (notlar->First(); !notlar->Eof(); notlar->Next())
                KayitKopyala(notlar, merkezSatir, u"ADISYONHAREKET_GEN"_s,
                             {u"BLFISKODU"_s, u"BLSTKODU"_s, u"ACIKLAMAHRKODU"_s},
                             {kopya.blKodu, stok, merkezSatirKodu});
            notlar->Close();
        }
        satirlar->Close();
        satirlar->SetSQL(u"SELECT * FROM ADISYONCARIHR H WHERE H.BLFISKODU=%1"_s.arg(kod(row)));
        satirlar->Open();
        for (satirlar->First(); !satirlar->Eof(); satirlar->Next())
            KayitKopyala(satirlar, merkezCari, u"ADISYONCARIHR_GEN"_s, {u"BLFISKODU"_s}, {kopya.blKodu});
        satirlar->Close();
    };
    fis.gonderildi = [this](TNkAdQuery *row, Kopya kopya) {
        GonderimLogYaz(u"ADISYON"_s, row->FieldByName(u"ADISYONNO"_s).AsString(), kod(row), kopya.blKodu);
    };
    basitGonder(fis);

    Basit hareket;
    hareket.baslik = u"Kredili kart hareketleri gönderiliyor"_s;
    hareket.tablo = u"KREDILIKARTHR"_s;
    hareket.generator = u"KREDILIKARTHR_GEN"_s;
    hareket.secim = u"SELECT KREDILIKARTHR.*, (SELECT OFFLINE_GUID FROM KREDILIKART WHERE "
                    "BLKODU=KREDILIKARTHR.BLMASKODU) KKGUI, (SELECT OFFLINE_GUID FROM CARIHR WHERE "
                    "BLKODU=KREDILIKARTHR.BLCHKODU) CHGUI FROM KREDILIKARTHR WHERE OFFLINE_DURUM IS NULL"_s;
    hareket.gonderilsin = gonderilmedi(hareket.tablo);
    // the card and the account movement are found at the centre by their GUIDs
    hareket.degerler = [this](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        alanlar << u"BLMASKODU"_s << u"BLCHKODU"_s;
        degerler << MerkezdekiKod(u"KREDILIKART"_s, row->FieldByName(u"KKGUI"_s).AsString())
                 << MerkezdekiKod(u"CARIHR"_s, row->FieldByName(u"CHGUI"_s).AsString());
    };
    basitGonder(hareket);
}
