/*
 * Selects a branch's unsent cards and movements and copies them to the centre, swapping branch
 * keys for centre keys on the way. Most steps describe one table to basitGonder, which copies a
 * row, adds its companions, commits the centre and then marks the branch row; paired rows go to
 * transferGonder, and CariGonder has a loop of its own because it also updates. Commit before mark
 * is the order to keep: a run broken off between the two leaves the row unmarked, and the next run
 * finds its copy by OFFLINE_GUID. The steps share the numbered queries of m_dm, so a query opened
 * by one may still hold its rows when another starts.
 */
#include "offline/NkOfflineGonderim.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"

using namespace Qt::StringLiterals;

namespace {
// The card's centre key, read by the selection as `sonuc`, set into `alan`.
auto kartKodu(const QString &alan, const QString &sonuc)
{
    // Both names are captured by value, because the lambda runs long after the arguments of
    // kartKodu are gone.
    return [alan, sonuc](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        alanlar << alan;
        degerler << NkOfflineGonderim::Anahtar(row, sonuc);
    };
}
} // namespace

// Keeps the templates from growing through a long step: 99 rows stay, the 100th makes the query
// open empty again for the table it already updates. Closed queries and data sets of another class
// are passed over. Call it only after the commit, since reopening drops the rows held.
void NkOfflineGonderim::sorguTazele(NkDataSet *dataSet)
{
    if (auto *query = qobject_cast<TNkAdQuery *>(dataSet); query && query->Active() && query->RecordCount() > 99)
        Sablon(query, query->UpdateTableName());
}

void NkOfflineGonderim::basitGonder(const Basit &adim)
{
    satirSatirGonder(adim.baslik, adim.tablo, adim.secim, [&](TNkAdQuery *kaynak, TNkAdQuery *merkez) {
        const qint64 subeKodu = kaynak->FieldByName(u"BLKODU"_s).AsLargeInt();
        // Leaves this row only, not the step. Nothing is copied or marked, so the row keeps its
        // state on the branch.
        if (adim.gonderilsin && !adim.gonderilsin(subeKodu))
            return;
        QStringList alanlar;
        QVariantList degerler;
        if (adim.degerler)
            adim.degerler(kaynak, alanlar, degerler);
        // For CARIHR the generator is CARIHR_GEN. On a repeated row the result carries the
        // existing centre key with yeni false, and the steps below still run so that the branch
        // gets its mark.
        const Kopya kopya = KayitKopyala(kaynak, merkez, adim.tablo + u"_GEN"_s, alanlar, degerler, adim.haric);
        QStringList liste;
        // The step's own template comes first; `ek` appends each further template it filled. One
        // that is not appended here is not handed to the commit.
        std::vector<NkDataSet *> erp{merkez};
        // Companions are copied before the commit so that they reach the centre together with
        // their row. The marks they add to `liste` are only collected here and run further down.
        if (adim.ek)
            adim.ek(kaynak, kopya, liste, erp);
        // Needs both keys: the branch key finds the vouchers, the centre key is what the copies
        // must refer to.
        if (!adim.yevmiyeOnEki.isEmpty())
            YevmiyeGonder(adim.yevmiyeOnEki, subeKodu, kopya.blKodu);
        // Must stay ahead of SubeIsaretle. Were the branch marked first and this commit to fail,
        // the row would count as sent and no longer be selected.
        MerkezKaydet(erp, yevmiyeSablonlari());
        for (NkDataSet *dataSet : erp)
            sorguTazele(dataSet);
        // The row's own mark joins those of its companions, so one script and one commit cover
        // them all.
        liste << (adim.isaret ? adim.isaret(subeKodu, kopya.blKodu) : isaret(adim.tablo, subeKodu));
        SubeIsaretle(liste);
        if (adim.gonderildi)
            adim.gonderildi(kaynak, kopya);
    });
    // A step made of several parts sets okSonra on the earlier ones, so that "OK..." appears once,
    // after the last.
    if (!adim.okSonra)
        LogYaz(u"OK..."_s);
}

// Current-account cards, new (NULL) and changed (30), with their currency,
// note and contact rows.
void NkOfflineGonderim::CariGonder()
{
    // `sahip` is the column that holds the card's key, `havuz` the number of the centre query used
    // for the table.
    struct Detay
    {
        QString tablo, sahip;
        int havuz;
    };
    // Each table has a centre query of its own because all three stay open until the common
    // commit; the branch side is read one table after another and manages with a single query.
    const Detay detaylar[] = {{u"CARI_DOVIZ"_s, u"BLCRKODU"_s, 2},
                              {u"CARI_NOTLAR"_s, u"BLMASKODU"_s, 3},
                              {u"CARI_YETKILI"_s, u"BLMASKODU"_s, 4}};
    satirSatirGonder(u"Cari kartları gönderiliyor"_s, u"CARI"_s,
                     u"SELECT * FROM CARI WHERE OFFLINE_DURUM IS NULL OR OFFLINE_DURUM=30"_s,
                     [&](TNkAdQuery *kaynak, TNkAdQuery *merkez) {
        const qint64 subeKodu = kaynak->FieldByName(u"BLKODU"_s).AsLargeInt();
        qint64 merkezKodu = 0;
        if (kaynak->FieldByName(u"OFFLINE_DURUM"_s).AsInteger() == 30) {
            const QString guid = kaynak->FieldByName(u"OFFLINE_GUID"_s).AsString().trimmed();
            merkez->Close();
            // Without a GUID the card is looked up under its branch key, which relies on both
            // databases using the same key for it.
            merkez->SetSQL(guid.isEmpty() ? u"SELECT * FROM CARI WHERE BLKODU=%1"_s.arg(subeKodu)
                                          : u"SELECT * FROM CARI WHERE OFFLINE_GUID="_s + sq(guid));
            merkez->Open();
            if (merkez->IsEmpty() || subeKodu <= 0) {
                // nothing to change at the centre; the card waits and the run goes on
                LogYaz(DilCevir(u"\"%s\" kodlu cari kart merkezde bulunamadı, gönderilmedi."_s)
                           .replace(u"%s"_s, kaynak->FieldByName(u"CARIKODU"_s).AsString()));
                // The mark stays at 30, so a later run selects the card again.
                return;
            }
            merkez->Edit();
            // The listed fields are left out: the centre card keeps its own key, code and GUID,
            // which other centre rows and later lookups depend on.
            m_genel->AssignDsRecord(kaynak, merkez, {u"BLKODU"_s, u"CARIKODU"_s, u"ADI_SOYADI"_s, u"OFFLINE_GUID"_s});
            merkez->Post();
            merkezKodu = merkez->FieldByName(u"BLKODU"_s).AsLargeInt();
        } else {
            // A changed card handled before this one replaced the query's SQL with a selection of
            // that single card, so the empty template has to be restored before inserting.
            Sablon(merkez, u"CARI"_s);
            merkezKodu = KayitKopyala(kaynak, merkez, u"CARI_GEN"_s, {}, {}, {u"ADI_SOYADI"_s}).blKodu;
        }
        QStringList liste;
        std::vector<NkDataSet *> kayit{merkez};
        TNkAdQuery *detayKaynak = m_dm->KaynakSorgusu(HavuzDetay);
        for (const Detay &detay : detaylar) {
            TNkAdQuery *detayMerkez = m_dm->MerkezSorgusu(detay.havuz);
            detayMerkez->Close();
            // Opened with the centre key, not the branch's, so that the rows already stored under
            // the centre card can be matched below.
            detayMerkez->SetSQL(u"SELECT * FROM %1 WHERE %2=%3"_s.arg(detay.tablo, detay.sahip).arg(merkezKodu));
            detayMerkez->Open();
            kayit.push_back(detayMerkez);
            herSatir(detayKaynak,
                     u"SELECT * FROM %1 WHERE %2=%3 AND (OFFLINE_DURUM IS NULL OR OFFLINE_DURUM=30)"_s
                         .arg(detay.tablo, detay.sahip)
                         .arg(subeKodu),
                     [&] {
                const qint64 detayKodu = detayKaynak->FieldByName(u"BLKODU"_s).AsLargeInt();
                const QString guid = detayKaynak->FieldByName(u"OFFLINE_GUID"_s).AsString().trimmed();
                // The GUID decides first; the key is tried only when that fails, and only among
                // the rows of this card, as the query holds no others. Locate also moves the
                // cursor to the match, which is the row Edit then changes.
                const bool bulundu = (!guid.isEmpty() && detayMerkez->Locate(u"OFFLINE_GUID"_s, guid)) ||
                                     detayMerkez->Locate(u"BLKODU"_s, detayKodu);
                if (bulundu) {
                    detayMerkez->Edit();
                    // The owner column is left out as well: the source holds the branch card's key
                    // there, and copying it would detach the row from its centre card.
                    m_genel->AssignDsRecord(detayKaynak, detayMerkez, {u"BLKODU"_s, detay.sahip, u"OFFLINE_GUID"_s});
                    detayMerkez->Post();
                } else {
                    KayitKopyala(detayKaynak, detayMerkez, detay.tablo + u"_GEN"_s, {detay.sahip}, {merkezKodu});
                }
                liste << isaret(detay.tablo, detayKodu);
            });
        }
        // The card and its three detail sets go in one call, with no ledger rows, which is why
        // MerkezKaydet is not used.
        m_genel->TrsCommitA(m_dm->DestW_DB, kayit, {}, false, true);
        // Besides the mark, the branch card remembers its centre key. Branch card 15 copied as
        // 2040 gives OFFLINEBLCRKODU=2040 WHERE BLKODU=15.
        liste << u"UPDATE CARI SET OFFLINE_DURUM=20,OFFLINEBLCRKODU=%1 WHERE BLKODU=%2"_s.arg(merkezKodu).arg(subeKodu);
        SubeIsaretle(liste);
    });
    LogYaz(u"OK..."_s);
}

// Movements entered on their own, with the cash, bank or card rows they
// tie, then the transfers between accounts.
void NkOfflineGonderim::CariHrGonder()
{
    const QString bas = u"SELECT CH.*,%1 FROM CARIHR CH, CARI C "_s.arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s));
    bagliSablonlariKapat();
    // Transfers are kept out by BLTRANSFERKODU=0, since their two halves need linked keys. The
    // join is an inner one: a movement whose card is missing on the branch is not selected.
    basitGonder({.baslik = u"Cari hareketleri gönderiliyor"_s,
                 .tablo = u"CARIHR"_s,
                 .secim = bas + u"WHERE C.BLKODU=CH.BLCRKODU AND COALESCE(CH.ENTEGRASYON,'')='' AND "
                                "COALESCE(CH.BLTRANSFERKODU,0)=0 AND CH.OFFLINE_DURUM IS NULL"_s,
                 .yevmiyeOnEki = u"CH_"_s,
                 .degerler = kartKodu(u"BLCRKODU"_s, u"NEWBLCRKODU"_s),
                 .ek = [this](TNkAdQuery *row, Kopya kopya, QStringList &liste, std::vector<NkDataSet *> &erp) {
                     // The tied rows receive the same centre account key that kartKodu wrote into
                     // the movement.
                     BagliHareketGonder(row, kopya, Anahtar(row, u"NEWBLCRKODU"_s).toLongLong(), liste);
                     // Has to follow BagliHareketGonder, which opens the templates collected here.
                     bagliSablonlariEkle(erp);
                 }});
    // KPB_BTUT>0 selects one half of each pair, so a transfer is not sent twice. The partner's
    // selection ends in "=" for its key to be appended, and reads NEWBLCRKODU too because each
    // half has its own account.
    transferGonder({u"CARIHR"_s, u"BLTRANSFERKODU"_s,
                    u"SELECT CH.*,%1 FROM CARIHR CH, CARI C WHERE C.BLKODU=CH.BLCRKODU "_s.arg(
                        YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s)) +
                        u" AND CH.BLKODU="_s,
                    u"BLCRKODU"_s, u"NEWBLCRKODU"_s, u"CH_"_s},
                   bas + u" WHERE C.BLKODU=CH.BLCRKODU AND COALESCE(BLTRANSFERKODU,0)>0 AND CH.OFFLINE_DURUM IS NULL "
                         "AND KPB_BTUT>0"_s,
                   u"Cari virmanlar gönderiliyor"_s);
    LogYaz(u"OK..."_s);
}

void NkOfflineGonderim::StokGonder()
{
    // Takes only cards never marked; unlike CariGonder there is no path for changed ones.
    basitGonder({.baslik = u"Stok kartları gönderiliyor"_s,
                 .tablo = u"STOK"_s,
                 .secim = u"SELECT * FROM STOK WHERE OFFLINE_DURUM IS NULL"_s,
                 .ek = [this](TNkAdQuery *row, Kopya kopya, QStringList &, std::vector<NkDataSet *> &erp) {
                     TNkAdQuery *fiyatlar = m_dm->KaynakSorgusu(HavuzDetay);
                     TNkAdQuery *merkezFiyat = m_dm->MerkezSorgusu(HavuzDetay);
                     // Opened empty for each card, so the commit carries the prices of this card
                     // alone.
                     Sablon(merkezFiyat, u"STOK_FIYAT"_s);
                     herSatir(fiyatlar,
                              u"SELECT * FROM STOK_FIYAT WHERE BLSTKODU=%1"_s.arg(
                                  row->FieldByName(u"BLKODU"_s).AsLargeInt()),
                              [&] {
                                  // Prices get no mark on the branch and are all read with their
                                  // card. On a repeat it is the GUID check in KayitKopyala that
                                  // keeps them from being doubled.
                                  KayitKopyala(fiyatlar, merkezFiyat, u"STOK_FIYAT_GEN"_s, {u"BLSTKODU"_s},
                                               {kopya.blKodu});
                              });
                     erp.push_back(merkezFiyat);
                 },
                 .isaret = [](qint64 subeKodu, qint64 merkezKodu) {
                     // Replaces the default mark because the card's centre key has to be stored
                     // along with it.
                     return u"UPDATE STOK SET OFFLINE_DURUM=20,OFFLINEBLSTKODU=%1 WHERE BLKODU=%2"_s.arg(merkezKodu)
                         .arg(subeKodu);
                 }});
}

void NkOfflineGonderim::StokHrGonder()
{
    const QString bas = u"SELECT SH.*,%1 FROM STOKHR SH, STOK S "_s.arg(YeniStokKoduSQL());
    basitGonder({.baslik = u"Stok hareketleri gönderiliyor"_s,
                 .tablo = u"STOKHR"_s,
                 .secim = bas + u"WHERE S.BLKODU=SH.BLSTKODU AND COALESCE(SH.ENTEGRASYON,'')='' AND "
                                "COALESCE(SH.BLDEPOTRS_KODU,0)=0 AND SH.OFFLINE_DURUM IS NULL"_s,
                 .degerler = kartKodu(u"BLSTKODU"_s, u"NEWBLSTKODU"_s)});
    // The empty last member means that depot transfers bring no ledger vouchers, just as the plain
    // movements above name no prefix. TUTAR_TURU=0 picks the half that stands for the pair.
    transferGonder({u"STOKHR"_s, u"BLDEPOTRS_KODU"_s,
                    u"SELECT SH.*,%1 FROM STOKHR SH, STOK S WHERE S.BLKODU=SH.BLSTKODU "_s.arg(YeniStokKoduSQL()) +
                        u" AND SH.BLKODU="_s,
                    u"BLSTKODU"_s, u"NEWBLSTKODU"_s, {}},
                   bas + u"WHERE S.BLKODU=SH.BLSTKODU AND COALESCE(SH.BLDEPOTRS_KODU,0)> 0 AND SH.OFFLINE_DURUM IS "
                         "NULL AND TUTAR_TURU=0"_s,
                   u"Depo transferleri gönderiliyor"_s);
    LogYaz(u"OK..."_s);
}

void NkOfflineGonderim::BankaHrGonder()
{
    // The left join keeps movements without a current account; their NEWBLCRKODU is NULL, which
    // Anahtar turns into 0.
    basitGonder({.baslik = u"Banka hareketleri gönderiliyor"_s,
                 .tablo = u"BANKAHR"_s,
                 .secim = u"SELECT BH.*,%1 FROM BANKAHR BH LEFT JOIN CARI C ON (BH.BLCRKODU=C.BLKODU) WHERE "
                          "COALESCE(BAG_NO,'')='' AND  COALESCE(BLTRSKODU,0)=0 AND BH.OFFLINE_DURUM IS NULL"_s.arg(
                              YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s)),
                 .yevmiyeOnEki = u"BH_"_s,
                 .degerler = kartKodu(u"BLCRKODU"_s, u"NEWBLCRKODU"_s),
                 .okSonra = true});
    // No card field is overridden here, so the partner's selection needs no join with the
    // accounts.
    transferGonder({u"BANKAHR"_s, u"BLTRSKODU"_s, u"SELECT * FROM BANKAHR WHERE BLKODU="_s, {}, {}, u"BH_"_s},
                   u"SELECT * FROM BANKAHR WHERE COALESCE(BLTRSKODU,0)>0 AND OFFLINE_DURUM IS NULL AND TUTAR_BORC>0"_s,
                   {});
    // Last part of the bank step: okSonra is not set, so its end logs the "OK..." for all three.
    basitGonder({.tablo = u"KREDI_KARTI"_s,
                 .secim = u"SELECT * FROM KREDI_KARTI WHERE (COALESCE(BAG_NO,'')='' OR BAG_NO STARTING WITH 'KH_' OR "
                          "BAG_NO STARTING WITH 'BH_') AND OFFLINE_DURUM IS NULL"_s,
                 .yevmiyeOnEki = u"KK_"_s,
                 // the link would name a branch key
                 .degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
                     // A row linked as KH_57 arrives with an empty BAG_NO; one whose link is
                     // already empty needs no override.
                     const QString bag = row->FieldByName(u"BAG_NO"_s).AsString();
                     if (bag.startsWith(u"BH_"_s) || bag.startsWith(u"KH_"_s)) {
                         alanlar << u"BAG_NO"_s;
                         degerler << QString();
                     }
                 }});
}

// Cash movements entered on their own, with the bank row of a deposit, then
// the transfers between cash boxes.
void NkOfflineGonderim::KasaHrGonder()
{
    const auto yatirilan = [this](TNkAdQuery *row, Kopya kopya, QStringList &liste, std::vector<NkDataSet *> &erp) {
        if (row->FieldByName(u"BLBNHSKODU"_s).AsLargeInt() <= 0)
            return;
        TNkAdQuery *banka = m_dm->KaynakSorgusu(HavuzBagli);
        TNkAdQuery *merkezBanka = acikSablon(HavuzBanka, u"BANKAHR"_s);
        banka->Close();
        // This link has no underscore, unlike the KH_ links of card rows: cash row 57 finds its
        // bank row under KH57.
        banka->SetSQL(u"SELECT * FROM BANKAHR WHERE BAG_NO="_s +
                      sq(u"KH"_s + QString::number(row->FieldByName(u"BLKODU"_s).AsLargeInt())));
        banka->Open();
        if (!banka->IsEmpty()) {
            // A cash row the centre had already was committed together with its bank row, so only
            // the mark is left to do. For a new one the link is rebuilt, KH57 becoming KH3100 when
            // the centre key is 3100.
            if (kopya.yeni)
                KayitKopyala(banka, merkezBanka, u"BANKAHR_GEN"_s, {u"BAG_NO"_s},
                             {u"KH"_s + QString::number(kopya.blKodu)});
            liste << isaret(u"BANKAHR"_s, banka->FieldByName(u"BLKODU"_s).AsLargeInt());
        }
        banka->Close();
        erp.push_back(merkezBanka);
    };
    // The query is shared with other steps; closing it keeps rows they left in it out of this
    // step's commits.
    m_dm->MerkezSorgusu(HavuzBanka)->Close();
    basitGonder({.baslik = u"Kasa hareketleri gönderiliyor"_s,
                 .tablo = u"KASAHR"_s,
                 .secim = u"SELECT KH.*,%1 FROM KASAHR KH LEFT JOIN CARI C ON (C.BLKODU=KH.BLCRKODU) WHERE "
                          "KH.OFFLINE_DURUM IS NULL AND COALESCE(BLCHKODU,0)=0 AND COALESCE(BLCSKODU,0)=0 AND "
                          "COALESCE(BLTRANSFERKODU,0)=0"_s.arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s)),
                 .yevmiyeOnEki = u"KH_"_s,
                 .degerler = kartKodu(u"BLCRKODU"_s, u"NEWBLCRKODU"_s),
                 .ek = yatirilan,
                 .okSonra = true});
    transferGonder({u"KASAHR"_s, u"BLTRANSFERKODU"_s, u"SELECT * FROM KASAHR WHERE BLKODU="_s, {}, {}, u"KH_"_s},
                   u"SELECT * FROM KASAHR WHERE COALESCE(BLTRANSFERKODU,0)>0 AND OFFLINE_DURUM IS NULL AND "
                   "KPB_GLTUT>0"_s,
                   {});
    LogYaz(u"OK..."_s);
}

void NkOfflineGonderim::SeriNoGonder()
{
    // Only serial numbers without a link are taken, and the inner join drops those whose stock
    // card is missing.
    basitGonder({.baslik = u"Seri No hareketleri gönderiliyor"_s,
                 .tablo = u"SERI_NO"_s,
                 .secim = u"SELECT SN.*,%1 FROM SERI_NO SN JOIN STOK S ON (S.BLKODU=SN.BLSTKODU) WHERE "
                          "SN.OFFLINE_DURUM IS NULL AND COALESCE(BAG_NO,'')=''"_s.arg(YeniStokKoduSQL()),
                 .degerler = kartKodu(u"BLSTKODU"_s, u"NEWBLSTKODU"_s)});
}

// Cheques with their movements (a movement tied to a current-account
// movement brings it along), then the cheque vouchers.
void NkOfflineGonderim::CekSenetGonder()
{
    const auto hareketleri = [this](TNkAdQuery *row, Kopya kopya, QStringList &liste, std::vector<NkDataSet *> &erp) {
        // Two branch queries are needed because the tied account movement is read while the
        // cheque's movements are still being walked.
        TNkAdQuery *hareketler = m_dm->KaynakSorgusu(HavuzDetay);
        TNkAdQuery *cariHareket = m_dm->KaynakSorgusu(HavuzBagli);
        TNkAdQuery *merkezHareket = acikSablon(HavuzDetay, u"CEK_SENET_DT"_s);
        TNkAdQuery *merkezCari = acikSablon(HavuzCekCari, u"CARIHR"_s);
        erp.push_back(merkezHareket);
        erp.push_back(merkezCari);
        herSatir(hareketler,
                 u"SELECT * FROM CEK_SENET_DT WHERE BLCSKODU=%1"_s.arg(row->FieldByName(u"BLKODU"_s).AsLargeInt()),
                 [&] {
            QStringList alanlar{u"BLCSKODU"_s};
            QVariantList degerler{kopya.blKodu};
            const QString bag = hareketler->FieldByName(u"BAG_NO"_s).AsString();
            // The text after "CH" is the branch key: CH123 leads to CARIHR row 123. Its centre
            // copy may get key 9001, and the cheque movement is then sent with CH9001.
            if (bag.startsWith(u"CH"_s)) {
                cariHareket->Close();
                cariHareket->SetSQL(u"SELECT * FROM CARIHR WHERE BLKODU=%1"_s.arg(bag.mid(2).toLongLong()));
                cariHareket->Open();
                if (!cariHareket->IsEmpty()) {
                    const Kopya ch = KayitKopyala(cariHareket, merkezCari, u"CARIHR_GEN"_s, {u"BLCRKODU"_s},
                                                  {Anahtar(row, u"NEWBLCRKODU"_s)});
                    liste << isaret(u"CARIHR"_s, cariHareket->FieldByName(u"BLKODU"_s).AsLargeInt());
                    alanlar << u"BAG_NO"_s;
                    degerler << u"CH"_s + QString::number(ch.blKodu);
                }
                cariHareket->Close();
            }
            // a cheque the centre had came with its movements
            if (!kopya.yeni)
                return;
            const Kopya hareket = KayitKopyala(hareketler, merkezHareket, u"CEK_SENET_DT_GEN"_s, alanlar, degerler);
            // Vouchers hang on the cheque's movements, not on the cheque, which is why the step
            // below names no ledger prefix.
            YevmiyeGonder(u"CS_"_s, hareketler->FieldByName(u"BLKODU"_s).AsLargeInt(), hareket.blKodu);
        });
    };
    // KALAN_TUTAR is not copied. The account is required here, while the vouchers below use a left
    // join and are sent without one too.
    basitGonder({.baslik = u"Çek/Senetler gönderiliyor"_s,
                 .tablo = u"CEK_SENET"_s,
                 .secim = u"SELECT CS.*,%1 FROM CEK_SENET CS, CARI C WHERE CS.BLCRKODU=C.BLKODU AND  "
                          "CS.OFFLINE_DURUM IS NULL"_s.arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s)),
                 .haric = {u"KALAN_TUTAR"_s},
                 .degerler = kartKodu(u"BLCRKODU"_s, u"NEWBLCRKODU"_s),
                 .ek = hareketleri,
                 .okSonra = true});
    basitGonder({.tablo = u"CEK_SENET_BORDRO"_s,
                 .secim = u"SELECT B.*,%1 FROM CEK_SENET_BORDRO B LEFT JOIN CARI C ON (B.BLCRKODU=C.BLKODU) WHERE "
                          "B.OFFLINE_DURUM IS NULL"_s.arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s)),
                 .degerler = kartKodu(u"BLCRKODU"_s, u"NEWBLCRKODU"_s)});
}
