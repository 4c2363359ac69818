#include "offline/NkOfflineGonderim.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"

using namespace Qt::StringLiterals;

namespace {
QString isaret(const QString &tablo, qint64 subeKodu)
{
    return u"UPDATE %1 SET OFFLINE_DURUM=20 WHERE BLKODU=%2"_s.arg(tablo).arg(subeKodu);
}
} // namespace

void NkOfflineGonderim::sorguTazele(NkDataSet *dataSet)
{
    if (auto *query = qobject_cast<TNkAdQuery *>(dataSet); query && query->Active() && query->RecordCount() > 99)
        Sablon(query, query->UpdateTableName());
}

void NkOfflineGonderim::basitGonder(const Basit &adim)
{
    if (!adim.baslik.isEmpty())
        LogYaz(DilCevir(adim.baslik));
    TNkAdQuery *kaynak = m_dm->KaynakSorgusu(HavuzAna);
    TNkAdQuery *merkez = m_dm->MerkezSorgusu(HavuzAna);
    GonderimHazirla(adim.tablo, adim.secim, kaynak, merkez);
    for (kaynak->First(); !kaynak->Eof(); kaynak->Next()) {
        const qint64 subeKodu = kaynak->FieldByName(u"BLKODU"_s).AsLargeInt();
        if (adim.gonderilsin && !adim.gonderilsin(subeKodu)) {
            IlerlemeArtir(1);
            continue;
        }
        QStringList alanlar;
        QVariantList degerler;
        if (adim.degerler)
            adim.degerler(kaynak, alanlar, degerler);
        const Kopya kopya = KayitKopyala(kaynak, merkez, adim.generator, alanlar, degerler, adim.haric);
        QStringList liste;
        std::vector<NkDataSet *> erp{merkez};
        if (adim.ek)
            adim.ek(kaynak, kopya, liste, erp);
        if (!adim.yevmiyeOnEki.isEmpty())
            YevmiyeGonder(adim.yevmiyeOnEki, subeKodu, kopya.blKodu);
        MerkezKaydet(erp, yevmiyeSablonlari());
        for (NkDataSet *dataSet : erp)
            sorguTazele(dataSet);
        liste << (adim.isaret ? adim.isaret(subeKodu, kopya.blKodu) : isaret(adim.tablo, subeKodu));
        SubeIsaretle(liste);
        if (adim.gonderildi)
            adim.gonderildi(kaynak, kopya);
        IlerlemeArtir(1);
    }
    kaynak->Close();
    ilerleme(0, 0);
    if (!adim.okSonra)
        LogYaz(u"OK..."_s);
}

// Current-account cards, new (NULL) and changed (30), with their currency,
// note and contact rows.
void NkOfflineGonderim::CariGonder()
{
    LogYaz(DilCevir(u"Cari kartları gönderiliyor"_s));
    TNkAdQuery *kaynak = m_dm->KaynakSorgusu(HavuzAna);
    TNkAdQuery *merkez = m_dm->MerkezSorgusu(HavuzAna);
    GonderimHazirla(u"CARI"_s, u"SELECT * FROM CARI WHERE OFFLINE_DURUM IS NULL OR OFFLINE_DURUM=30"_s, kaynak,
                    merkez);
    struct Detay
    {
        QString tablo, sahip, generator;
        int havuz;
    };
    const Detay detaylar[] = {{u"CARI_DOVIZ"_s, u"BLCRKODU"_s, u"CARI_DOVIZ_GEN"_s, 2},
                              {u"CARI_NOTLAR"_s, u"BLMASKODU"_s, u"CARI_NOTLAR_GEN"_s, 3},
                              {u"CARI_YETKILI"_s, u"BLMASKODU"_s, u"CARI_YETKILI_GEN"_s, 4}};
    for (kaynak->First(); !kaynak->Eof(); kaynak->Next()) {
        const qint64 subeKodu = kaynak->FieldByName(u"BLKODU"_s).AsLargeInt();
        qint64 merkezKodu = 0;
        if (kaynak->FieldByName(u"OFFLINE_DURUM"_s).AsInteger() == 30) {
            const QString guid = kaynak->FieldByName(u"OFFLINE_GUID"_s).AsString().trimmed();
            merkez->Close();
            merkez->SetSQL(guid.isEmpty() ? u"SELECT * FROM CARI WHERE BLKODU=%1"_s.arg(subeKodu)
                                          : u"SELECT * FROM CARI WHERE OFFLINE_GUID="_s + sq(guid));
            merkez->Open();
            if (merkez->IsEmpty() || subeKodu <= 0) {
                // nothing to change at the centre; the card waits and the run goes on
                LogYaz(DilCevir(u"\"%s\" kodlu cari kart merkezde bulunamadı, gönderilmedi."_s)
                           .replace(u"%s"_s, kaynak->FieldByName(u"CARIKODU"_s).AsString()));
                IlerlemeArtir(1);
                continue;
            }
            merkez->Edit();
            m_genel->AssignDsRecord(kaynak, merkez, {u"BLKODU"_s, u"CARIKODU"_s, u"ADI_SOYADI"_s, u"OFFLINE_GUID"_s});
            merkez->Post();
            merkezKodu = merkez->FieldByName(u"BLKODU"_s).AsLargeInt();
        } else {
            Sablon(merkez, u"CARI"_s);
            merkezKodu = KayitKopyala(kaynak, merkez, u"CARI_GEN"_s, {}, {}, {u"ADI_SOYADI"_s}).blKodu;
        }
        QStringList liste;
        std::vector<NkDataSet *> kayit{merkez};
        TNkAdQuery *detayKaynak = m_dm->KaynakSorgusu(HavuzDetay);
        for (const Detay &detay : detaylar) {
            TNkAdQuery *detayMerkez = m_dm->MerkezSorgusu(detay.havuz);
            detayMerkez->Close();
            detayMerkez->SetSQL(u"SELECT * FROM %1 WHERE %2=%3"_s.arg(detay.tablo, detay.sahip).arg(merkezKodu));
            detayMerkez->Open();
            kayit.push_back(detayMerkez);
            detayKaynak->Close();
            detayKaynak->SetSQL(u"SELECT * FROM %1 WHERE %2=%3 AND (OFFLINE_DURUM IS NULL OR OFFLINE_DURUM=30)"_s
                                    .arg(detay.tablo, detay.sahip)
                                    .arg(subeKodu));
            detayKaynak->Open();
            for (detayKaynak->First(); !detayKaynak->Eof(); detayKaynak->Next()) {
                const qint64 detayKodu = detayKaynak->FieldByName(u"BLKODU"_s).AsLargeInt();
                const QString guid = detayKaynak->FieldByName(u"OFFLINE_GUID"_s).AsString().trimmed();
                const bool bulundu = (!guid.isEmpty() && detayMerkez->Locate(u"OFFLINE_GUID"_s, guid)) ||
                                     detayMerkez->Locate(u"BLKODU"_s, detayKodu);
                if (bulundu) {
                    detayMerkez->Edit();
                    m_genel->AssignDsRecord(detayKaynak, detayMerkez, {u"BLKODU"_s, detay.sahip, u"OFFLINE_GUID"_s});
                    detayMerkez->Post();
                } else {
                    KayitKopyala(detayKaynak, detayMerkez, detay.generator, {detay.sahip}, {merkezKodu});
                }
                liste << isaret(detay.tablo, detayKodu);
            }
            detayKaynak->Close();
        }
        m_genel->TrsCommitA(m_dm->DestW_DB, kayit, {}, false, true);
        liste << u"UPDATE CARI SET OFFLINE_DURUM=20,OFFLINEBLCRKODU=%1 WHERE BLKODU=%2"_s.arg(merkezKodu).arg(subeKodu);
        SubeIsaretle(liste);
        IlerlemeArtir(1);
    }
    kaynak->Close();
    ilerleme(0, 0);
    LogYaz(u"OK..."_s);
}

// Movements entered on their own, with the cash, bank or card rows they
// tie, then the transfers between accounts.
void NkOfflineGonderim::CariHrGonder()
{
    const QString bas = u"SELECT CH.*,%1 FROM CARIHR CH, CARI C "_s.arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s));
    Basit adim;
    adim.baslik = u"Cari hareketleri gönderiliyor"_s;
    adim.tablo = u"CARIHR"_s;
    adim.generator = u"CARIHR_GEN"_s;
    adim.secim = bas + u"WHERE C.BLKODU=CH.BLCRKODU AND COALESCE(CH.ENTEGRASYON,'')='' AND "
                       "COALESCE(CH.BLTRANSFERKODU,0)=0 AND CH.OFFLINE_DURUM IS NULL"_s;
    adim.degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        alanlar << u"BLCRKODU"_s;
        degerler << Anahtar(row, u"NEWBLCRKODU"_s);
    };
    adim.yevmiyeOnEki = u"CH_"_s;
    adim.ek = [this](TNkAdQuery *row, Kopya kopya, QStringList &liste, std::vector<NkDataSet *> &erp) {
        BagliHareketGonder(row, kopya, Anahtar(row, u"NEWBLCRKODU"_s).toLongLong(), liste);
        for (int havuz : {HavuzKasa, HavuzBanka, HavuzKart})
            if (m_dm->MerkezSorgusu(havuz)->Active())
                erp.push_back(m_dm->MerkezSorgusu(havuz));
    };
    for (int havuz : {HavuzKasa, HavuzBanka, HavuzKart})
        m_dm->MerkezSorgusu(havuz)->Close();
    basitGonder(adim);

    Transfer virman{u"CARIHR"_s, u"CARIHR_GEN"_s, u"BLTRANSFERKODU"_s,
                    u"SELECT CH.*,%1 FROM CARIHR CH, CARI C WHERE C.BLKODU=CH.BLCRKODU "_s.arg(
                        YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s)) +
                        u" AND CH.BLKODU="_s,
                    u"BLCRKODU"_s, u"NEWBLCRKODU"_s, u"CH_"_s};
    transferGonder(virman,
                   bas + u" WHERE C.BLKODU=CH.BLCRKODU AND COALESCE(BLTRANSFERKODU,0)>0 AND CH.OFFLINE_DURUM IS NULL "
                         "AND KPB_BTUT>0"_s,
                   u"Cari virmanlar gönderiliyor"_s);
    LogYaz(u"OK..."_s);
}

void NkOfflineGonderim::StokGonder()
{
    Basit adim;
    adim.baslik = u"Stok kartları gönderiliyor"_s;
    adim.tablo = u"STOK"_s;
    adim.generator = u"STOK_GEN"_s;
    adim.secim = u"SELECT * FROM STOK WHERE OFFLINE_DURUM IS NULL"_s;
    adim.isaret = [](qint64 subeKodu, qint64 merkezKodu) {
        return u"UPDATE STOK SET OFFLINE_DURUM=20,OFFLINEBLSTKODU=%1 WHERE BLKODU=%2"_s.arg(merkezKodu).arg(subeKodu);
    };
    adim.ek = [this](TNkAdQuery *row, Kopya kopya, QStringList &, std::vector<NkDataSet *> &erp) {
        TNkAdQuery *fiyatlar = m_dm->KaynakSorgusu(HavuzDetay);
        TNkAdQuery *merkezFiyat = m_dm->MerkezSorgusu(HavuzDetay);
        Sablon(merkezFiyat, u"STOK_FIYAT"_s);
        fiyatlar->Close();
        fiyatlar->SetSQL(u"SELECT * FROM STOK_FIYAT WHERE BLSTKODU=%1"_s.arg(row->FieldByName(u"BLKODU"_s).AsLargeInt()));
        fiyatlar->Open();
        for (fiyatlar->First(); !fiyatlar->Eof(); fiyatlar->Next())
            KayitKopyala(fiyatlar, merkezFiyat, u"STOK_FIYAT_GEN"_s, {u"BLSTKODU"_s}, {kopya.blKodu});
        fiyatlar->Close();
        erp.push_back(merkezFiyat);
    };
    basitGonder(adim);
}

void NkOfflineGonderim::StokHrGonder()
{
    const QString bas = u"SELECT SH.*,%1 FROM STOKHR SH, STOK S "_s.arg(YeniStokKoduSQL());
    Basit adim;
    adim.baslik = u"Stok hareketleri gönderiliyor"_s;
    adim.tablo = u"STOKHR"_s;
    adim.generator = u"STOKHR_GEN"_s;
    adim.secim = bas + u"WHERE S.BLKODU=SH.BLSTKODU AND COALESCE(SH.ENTEGRASYON,'')='' AND "
                       "COALESCE(SH.BLDEPOTRS_KODU,0)=0 AND SH.OFFLINE_DURUM IS NULL"_s;
    adim.degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        alanlar << u"BLSTKODU"_s;
        degerler << Anahtar(row, u"NEWBLSTKODU"_s);
    };
    basitGonder(adim);
    Transfer depo{u"STOKHR"_s, u"STOKHR_GEN"_s, u"BLDEPOTRS_KODU"_s,
                  u"SELECT SH.*,%1 FROM STOKHR SH, STOK S WHERE S.BLKODU=SH.BLSTKODU "_s.arg(YeniStokKoduSQL()) +
                      u" AND SH.BLKODU="_s,
                  u"BLSTKODU"_s, u"NEWBLSTKODU"_s, {}};
    transferGonder(depo,
                   bas + u"WHERE S.BLKODU=SH.BLSTKODU AND COALESCE(SH.BLDEPOTRS_KODU,0)> 0 AND SH.OFFLINE_DURUM IS "
                         "NULL AND TUTAR_TURU=0"_s,
                   u"Depo transferleri gönderiliyor"_s);
    LogYaz(u"OK..."_s);
}

void NkOfflineGonderim::BankaHrGonder()
{
    Basit adim;
    adim.baslik = u"Banka hareketleri gönderiliyor"_s;
    adim.tablo = u"BANKAHR"_s;
    adim.generator = u"BANKAHR_GEN"_s;
    adim.secim = u"SELECT BH.*,%1 FROM BANKAHR BH LEFT JOIN CARI C ON (BH.BLCRKODU=C.BLKODU) WHERE "
                 "COALESCE(BAG_NO,'')='' AND  COALESCE(BLTRSKODU,0)=0 AND BH.OFFLINE_DURUM IS NULL"_s.arg(
                     YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s));
    adim.degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        alanlar << u"BLCRKODU"_s;
        degerler << Anahtar(row, u"NEWBLCRKODU"_s);
    };
    adim.yevmiyeOnEki = u"BH_"_s;
    adim.okSonra = true;
    basitGonder(adim);

    transferGonder({u"BANKAHR"_s, u"BANKAHR_GEN"_s, u"BLTRSKODU"_s, u"SELECT * FROM BANKAHR WHERE BLKODU="_s, {}, {},
                    u"BH_"_s},
                   u"SELECT * FROM BANKAHR WHERE COALESCE(BLTRSKODU,0)>0 AND OFFLINE_DURUM IS NULL AND TUTAR_BORC>0"_s,
                   {});

    Basit kart;
    kart.tablo = u"KREDI_KARTI"_s;
    kart.generator = u"KREDI_KARTI_GEN"_s;
    kart.secim = u"SELECT * FROM KREDI_KARTI WHERE (COALESCE(BAG_NO,'')='' OR BAG_NO STARTING WITH 'KH_' OR BAG_NO "
                 "STARTING WITH 'BH_') AND OFFLINE_DURUM IS NULL"_s;
    // the link would name a branch key
    kart.degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        const QString bag = row->FieldByName(u"BAG_NO"_s).AsString();
        if (bag.startsWith(u"BH_"_s) || bag.startsWith(u"KH_"_s)) {
            alanlar << u"BAG_NO"_s;
            degerler << QString();
        }
    };
    kart.yevmiyeOnEki = u"KK_"_s;
    basitGonder(kart);
}

// Cash movements entered on their own, with the bank row of a deposit, then
// the transfers between cash boxes.
void NkOfflineGonderim::KasaHrGonder()
{
    Basit adim;
    adim.baslik = u"Kasa hareketleri gönderiliyor"_s;
    adim.tablo = u"KASAHR"_s;
    adim.generator = u"KASAHR_GEN"_s;
    adim.secim = u"SELECT KH.*,%1 FROM KASAHR KH LEFT JOIN CARI C ON (C.BLKODU=KH.BLCRKODU) WHERE KH.OFFLINE_DURUM "
                 "IS NULL AND COALESCE(BLCHKODU,0)=0 AND COALESCE(BLCSKODU,0)=0 AND COALESCE(BLTRANSFERKODU,0)=0"_s.arg(
                     YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s));
    adim.degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        alanlar << u"BLCRKODU"_s;
        degerler << Anahtar(row, u"NEWBLCRKODU"_s);
    };
    adim.yevmiyeOnEki = u"KH_"_s;
    adim.okSonra = true;
    adim.ek = [this](TNkAdQuery *row, Kopya kopya, QStringList &liste, std::vector<NkDataSet *> &erp) {
        if (row->FieldByName(u"BLBNHSKODU"_s).AsLargeInt() <= 0)
            return;
        TNkAdQuery *banka = m_dm->KaynakSorgusu(HavuzBagli);
        TNkAdQuery *merkezBanka = acikSablon(HavuzBanka, u"BANKAHR"_s);
        banka->Close();
        banka->SetSQL(u"SELECT * FROM BANKAHR WHERE BAG_NO="_s +
                      sq(u"KH"_s + QString::number(row->FieldByName(u"BLKODU"_s).AsLargeInt())));
        banka->Open();
        if (!banka->IsEmpty()) {
            if (kopya.yeni)
                KayitKopyala(banka, merkezBanka, u"BANKAHR_GEN"_s, {u"BAG_NO"_s},
                             {u"KH"_s + QString::number(kopya.blKodu)});
            liste << isaret(u"BANKAHR"_s, banka->FieldByName(u"BLKODU"_s).AsLargeInt());
        }
        banka->Close();
        erp.push_back(merkezBanka);
    };
    m_dm->MerkezSorgusu(HavuzBanka)->Close();
    basitGonder(adim);
    transferGonder({u"KASAHR"_s, u"KASAHR_GEN"_s, u"BLTRANSFERKODU"_s, u"SELECT * FROM KASAHR WHERE BLKODU="_s, {},
                    {}, u"KH_"_s},
                   u"SELECT * FROM KASAHR WHERE COALESCE(BLTRANSFERKODU,0)>0 AND OFFLINE_DURUM IS NULL AND "
                   "KPB_GLTUT>0"_s,
                   {});
    LogYaz(u"OK..."_s);
}

void NkOfflineGonderim::SeriNoGonder()
{
    Basit adim;
    adim.baslik = u"Seri No hareketleri gönderiliyor"_s;
    adim.tablo = u"SERI_NO"_s;
    adim.generator = u"SERI_NO_GEN"_s;
    adim.secim = u"SELECT SN.*,%1 FROM SERI_NO SN JOIN STOK S ON (S.BLKODU=SN.BLSTKODU) WHERE SN.OFFLINE_DURUM IS "
                 "NULL AND COALESCE(BAG_NO,'')=''"_s.arg(YeniStokKoduSQL());
    adim.degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        alanlar << u"BLSTKODU"_s;
        degerler << Anahtar(row, u"NEWBLSTKODU"_s);
    };
    basitGonder(adim);
}

// Cheques with their movements (a movement tied to a current-account
// movement brings it along), then the cheque vouchers.
void NkOfflineGonderim::CekSenetGonder()
{
    Basit adim;
    adim.baslik = u"Çek/Senetler gönderiliyor"_s;
    adim.tablo = u"CEK_SENET"_s;
    adim.generator = u"CEK_SENET_GEN"_s;
    adim.secim = u"SELECT CS.*,%1 FROM CEK_SENET CS, CARI C WHERE CS.BLCRKODU=C.BLKODU AND  CS.OFFLINE_DURUM IS NULL"_s
                     .arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s));
    adim.haric = {u"KALAN_TUTAR"_s};
    adim.okSonra = true;
    adim.degerler = [](TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler) {
        alanlar << u"BLCRKODU"_s;
        degerler << Anahtar(row, u"NEWBLCRKODU"_s);
    };
    adim.ek = [this](TNkAdQuery *row, Kopya kopya, QStringList &liste, std::vector<NkDataSet *> &erp) {
        TNkAdQuery *hareketler = m_dm->KaynakSorgusu(HavuzDetay);
        TNkAdQuery *cariHareket = m_dm->KaynakSorgusu(HavuzBagli);
        TNkAdQuery *merkezHareket = acikSablon(HavuzDetay, u"CEK_SENET_DT"_s);
        TNkAdQuery *merkezCari = acikSablon(HavuzCekCari, u"CARIHR"_s);
        erp.push_back(merkezHareket);
        erp.push_back(merkezCari);
        hareketler->Close();
        hareketler->SetSQL(u"SELECT * FROM CEK_SENET_DT WHERE BLCSKODU=%1"_s.arg(
            row->FieldByName(u"BLKODU"_s).AsLargeInt()));
        hareketler->Open();
        for (hareketler->First(); !hareketler->Eof(); hareketler->Next()) {
            QStringList alanlar{u"BLCSKODU"_s};
            QVariantList degerler{kopya.blKodu};
            const QString bag = hareketler->FieldByName(u"BAG_NO"_s).AsString();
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
                continue;
            const Kopya hareket = KayitKopyala(hareketler, merkezHareket, u"CEK_SENET_DT_GEN"_s, alanlar, degerler);
            YevmiyeGonder(u"CS_"_s, hareketler->FieldByName(u"BLKODU"_s).AsLargeInt(), hareket.blKodu);
        }
        hareketler->Close();
    };
    basitGonder(adim);

    Basit bordro;
    bordro.tablo = u"CEK_SENET_BORDRO"_s;
    bordro.generator = u"CEK_SENET_BORDRO_GEN"_s;
    bordro.secim = u"SELECT B.*,%1 FROM CEK_SENET_BORDRO B LEFT JOIN CARI C ON (B.BLCRKODU=C.BLKODU) WHERE "
                   "B.OFFLINE_DURUM IS NULL"_s.arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s));
    bordro.degerler = adim.degerler;
    basitGonder(bordro);
}
