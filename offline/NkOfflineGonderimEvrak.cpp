#include "offline/NkOfflineGonderim.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"

#include <iterator>
#include <map>

using namespace Qt::StringLiterals;

// What sets one kind of document apart: its tables, owner columns and the
// text links of its companions.
struct NkOfflineGonderim::Evrak
{
    QString baslik, tablo, generator;
    bool cariZorunlu = true; // a document without an account is not selected
    QString satirTablosu, satirSahibi; // lines and their owner column
    QString modul;                      // assortment rows (FATURA_ASORTI.MODUL)
    QString bagOnEki;                   // "FAT_", "IRS_", "SIP_", "TEK_"
    QString teslimModulu;               // delivery details pointing at the lines; empty: none
    // serial numbers of a line: table, document column, line column
    QString seriTablosu, seriBelge, seriSatir;
    bool seriHareketi = false; // SERI_NO rows linked by bagOnEki
    bool cekiListesi = false;
    QStringList ekTablolar; // rows of the document, by ekSahip
    QString ekSahip;
    bool stokBloke = false;
    QStringList cariBaglari; // current-account movements by ENTEGRASYON prefix
    QString stokBagi;        // stock movements by ENTEGRASYON prefix
    bool bonus = false;
    QString yevmiyeOnEki;
    // documents referring to this one, relinked at the centre: DISMODUL.MODUL and the referring tables
    QString atifModulu;
    QStringList atifTablolari;
    bool fatura = false;
};

namespace {
qint64 kod(TNkAdQuery *row)
{
    return row->FieldByName(u"BLKODU"_s).AsLargeInt();
}

QString num(qint64 value)
{
    return QString::number(value);
}

// The centre pools a document step may use for its detail tables.
constexpr int DetayHavuzlari[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16};

// Branch pools of a document step: lines, a line's companions, movements,
// a movement's bonus rows, GUID lists.
enum KaynakHavuzu { KaynakSatir = 2, KaynakSatirEki = 4, KaynakHareket = 5, KaynakBonus = 6, KaynakGuid = 7 };

// The referring documents' owner and key columns.
struct Atif
{
    QString belgeTablosu, dismodul, sahip;
};
const std::map<QString, Atif> &atiflar()
{
    static const std::map<QString, Atif> liste{
        {u"FATURA"_s, {u"FATURA"_s, u"FATURA_DISMODUL"_s, u"BLFTKODU"_s}},
        {u"IRSALIYE"_s, {u"IRSALIYE"_s, u"IRSALIYE_DISMODUL"_s, u"BLIRKODU"_s}},
    };
    return liste;
}
} // namespace

// The step's centre template of a table.
TNkAdQuery *NkOfflineGonderim::hedef(const QString &tablo)
{
    for (TNkAdQuery *query : m_hedefler)
        if (query->UpdateTableName() == tablo)
            return query;
    if (m_hedefler.size() >= std::size(DetayHavuzlari))
        throw NkError(u"No centre query left for "_s + tablo);
    TNkAdQuery *query = m_dm->MerkezSorgusu(DetayHavuzlari[m_hedefler.size()]);
    Sablon(query, tablo);
    m_hedefler.push_back(query);
    return query;
}

void NkOfflineGonderim::HedefSorgulariTazele()
{
    for (TNkAdQuery *query : m_hedefler)
        sorguTazele(query);
}

// The OFFLINE_GUIDs of a branch selection as an IN condition on the column;
// empty when there are none.
QString NkOfflineGonderim::guidKosulu(const QString &kolon, const QString &secim)
{
    TNkAdQuery *guidler = m_dm->KaynakSorgusu(KaynakGuid);
    guidler->Close();
    guidler->SetSQL(secim);
    guidler->Open();
    const QString kosul = guidler->IsEmpty() ? QString() : m_genel->NkSQLInFilter(kolon, guidler, u"OFFLINE_GUID"_s, true);
    guidler->Close();
    return kosul;
}

// The rows of a companion selection copied into the step's template of the table.
void NkOfflineGonderim::ekKopyala(const QString &secim, const QString &tablo, const QStringList &alanlar,
                                  const std::function<QVariantList(TNkAdQuery *)> &degerler)
{
    TNkAdQuery *ek = m_dm->KaynakSorgusu(KaynakSatirEki);
    TNkAdQuery *merkez = hedef(tablo);
    ek->Close();
    ek->SetSQL(secim);
    ek->Open();
    for (ek->First(); !ek->Eof(); ek->Next())
        KayitKopyala(ek, merkez, tablo + u"_GEN"_s, alanlar, degerler(ek));
    ek->Close();
}

void NkOfflineGonderim::FaturaGonder()
{
    Evrak e;
    e.baslik = u"Faturalar gönderiliyor"_s;
    e.tablo = u"FATURA"_s;
    e.generator = u"FATURA_GEN"_s;
    e.cariZorunlu = false;
    e.satirTablosu = u"FATURAHR"_s;
    e.satirSahibi = u"BLFTKODU"_s;
    e.modul = u"FATURA"_s;
    e.bagOnEki = u"FAT_"_s;
    e.teslimModulu = u"FATURA"_s;
    e.seriTablosu = u"FATURA_SERINO"_s;
    e.seriBelge = u"BLFTKODU"_s;
    e.seriSatir = u"BLFHKODU"_s;
    e.seriHareketi = true;
    e.cekiListesi = true;
    e.ekTablolar = {u"FATURA_DISMODUL"_s, u"FATURA_KDV"_s, u"FATURA_KUR"_s};
    e.ekSahip = u"BLFTKODU"_s;
    e.cariBaglari = {u"FTK_"_s, u"FTO_"_s};
    e.stokBagi = u"FT_"_s;
    e.bonus = true;
    e.yevmiyeOnEki = u"FT_"_s;
    e.fatura = true;
    evrakGonder(e);
}

void NkOfflineGonderim::IrsaliyeGonder()
{
    Evrak e;
    e.baslik = u"İrsaliyeler gönderiliyor"_s;
    e.tablo = u"IRSALIYE"_s;
    e.generator = u"IRSALIYE_GEN"_s;
    e.satirTablosu = u"IRSALIYEHR"_s;
    e.satirSahibi = u"BLIRKODU"_s;
    e.modul = u"IRSALIYE"_s;
    e.bagOnEki = u"IRS_"_s;
    e.teslimModulu = u"IRSALIYE"_s;
    e.seriTablosu = u"IRSALIYE_SERINO"_s;
    e.seriBelge = u"BLIRKODU"_s;
    e.seriSatir = u"BLIHKODU"_s;
    e.seriHareketi = true;
    e.ekTablolar = {u"IRSALIYE_DISMODUL"_s, u"IRSALIYE_KDV"_s, u"IRSALIYE_KUR"_s};
    e.ekSahip = u"BLIRKODU"_s;
    e.cariBaglari = {u"IRS_"_s};
    e.stokBagi = u"IRS_"_s;
    e.yevmiyeOnEki = u"IRS_"_s;
    e.atifModulu = u"IRSALIYE"_s;
    e.atifTablolari = {u"FATURA"_s};
    evrakGonder(e);
}

void NkOfflineGonderim::SiparisGonder()
{
    Evrak e;
    e.baslik = u"Siparişler gönderiliyor"_s;
    e.tablo = u"SIPARIS"_s;
    e.generator = u"SIPARIS_GEN"_s;
    e.satirTablosu = u"SIPARISHR"_s;
    e.satirSahibi = u"BLMASKODU"_s;
    e.modul = u"SIPARIS"_s;
    e.bagOnEki = u"SIP_"_s;
    e.seriTablosu = u"SIPARIS_SERINO"_s;
    e.seriBelge = u"BLSPKODU"_s;
    e.seriSatir = u"BLMASKODU"_s;
    e.ekTablolar = {u"SIPARIS_KDV"_s, u"SIPARIS_KUR"_s};
    e.ekSahip = u"BLMASKODU"_s;
    e.stokBloke = true;
    e.atifModulu = u"SIPARIS2"_s;
    e.atifTablolari = {u"FATURA"_s, u"IRSALIYE"_s};
    evrakGonder(e);
}

void NkOfflineGonderim::TeklifGonder()
{
    Evrak e;
    e.baslik = u"Teklifler gönderiliyor"_s;
    e.tablo = u"TEKLIF"_s;
    e.generator = u"TEKLIF_GEN"_s;
    e.satirTablosu = u"TEKLIFHR"_s;
    e.satirSahibi = u"BLTKKODU"_s;
    e.modul = u"TEKLIF"_s;
    e.bagOnEki = u"TEK_"_s;
    e.ekTablolar = {u"TEKLIF_KDV"_s, u"TEKLIF_KUR"_s, u"TEKLIF_BILGI"_s, u"TEKLIF_ODEME"_s};
    e.ekSahip = u"BLTKKODU"_s;
    e.stokBloke = true;
    e.atifModulu = u"TEKLIF"_s;
    e.atifTablolari = {u"FATURA"_s, u"IRSALIYE"_s};
    evrakGonder(e);
}

// Every document of the kind with its lines, companions, movements and
// vouchers in one centre commit, then the branch marks in one script.
void NkOfflineGonderim::evrakGonder(const Evrak &e)
{
    LogYaz(DilCevir(e.baslik));
    TNkAdQuery *kaynak = m_dm->KaynakSorgusu(HavuzAna);
    TNkAdQuery *merkez = m_dm->MerkezSorgusu(HavuzAna);
    GonderimHazirla(e.tablo,
                    u"SELECT X.*,%1 FROM %2 X %3 CARI C ON (C.BLKODU=X.BLCRKODU) WHERE X.OFFLINE_DURUM IS NULL"_s.arg(
                        YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s), e.tablo,
                        e.cariZorunlu ? u"JOIN"_s : u"LEFT JOIN"_s),
                    kaynak, merkez);
    m_hedefler.clear();
    for (kaynak->First(); !kaynak->Eof(); kaynak->Next()) {
        const qint64 subeKodu = kod(kaynak);
        // an invoice the branch knows as sent stays as it is
        if (e.fatura && m_genel->SQLCalistir1(m_dm->SourceW_DB,
                                              u"SELECT OFFLINE_BLKODU FROM FATURA WHERE BLKODU=%1"_s.arg(subeKodu), 0,
                                              false)
                                .toLongLong() != 0) {
            IlerlemeArtir(1);
            continue;
        }
        if (!e.fatura)
            for (TNkAdQuery *query : m_hedefler)
                Sablon(query, query->UpdateTableName());
        const Kopya belge = KayitKopyala(kaynak, merkez, e.generator, {u"BLCRKODU"_s},
                                         {Anahtar(kaynak, u"NEWBLCRKODU"_s)});
        // opened again by the tied rows of this document, if it has any
        for (int havuz : {HavuzKasa, HavuzBanka, HavuzKart})
            m_dm->MerkezSorgusu(havuz)->Close();
        QStringList liste;
        TNkGenelCmp::StatementList merkezListesi;
        // a document the centre had came with everything below in its commit
        if (belge.yeni) {
            evrakSatirlari(e, subeKodu, belge.blKodu, merkezListesi);
            evrakEkleri(e, subeKodu, belge.blKodu);
            if (!e.atifModulu.isEmpty())
                atifBagla(e, subeKodu, belge.blKodu, merkezListesi);
        }
        evrakHareketleri(e, subeKodu, belge, liste);
        if (e.fatura)
            liste << u"UPDATE FATURA SET OFFLINE_DURUM=20,OFFLINE_BLKODU=%1 WHERE BLKODU=%2"_s.arg(belge.blKodu).arg(
                subeKodu);
        else
            liste << u"UPDATE %1 SET OFFLINE_DURUM=20 WHERE BLKODU=%2"_s.arg(e.tablo).arg(subeKodu);
        if (e.seriHareketi)
            liste << u"UPDATE SERI_NO SET OFFLINE_DURUM=20 WHERE BAG_NO="_s + sq(e.bagOnEki + num(subeKodu));
        if (!e.yevmiyeOnEki.isEmpty())
            YevmiyeGonder(e.yevmiyeOnEki, subeKodu, belge.blKodu);
        std::vector<NkDataSet *> erp{merkez};
        erp.insert(erp.end(), m_hedefler.begin(), m_hedefler.end());
        for (int havuz : {HavuzKasa, HavuzBanka, HavuzKart})
            if (m_dm->MerkezSorgusu(havuz)->Active())
                erp.push_back(m_dm->MerkezSorgusu(havuz));
        MerkezKaydet(erp, yevmiyeSablonlari(), &merkezListesi);
        SubeIsaretle(liste);
        if (e.fatura) {
            GonderimLogYaz(u"FATURA"_s, kaynak->FieldByName(u"FATURA_NO"_s).AsString(), subeKodu, belge.blKodu);
            sorguTazele(merkez);
            HedefSorgulariTazele();
        }
        IlerlemeArtir(1);
    }
    kaynak->Close();
    ilerleme(0, 0);
    LogYaz(u"OK..."_s);
}

// Lines with their assortments, serial numbers, notes and packing rows; the
// delivery details of a line are pointed at its centre copy in the same commit.
void NkOfflineGonderim::evrakSatirlari(const Evrak &e, qint64 subeKodu, qint64 merkezKodu,
                                       TNkGenelCmp::StatementList &merkezListesi)
{
    const QString subeBagi = sq(e.bagOnEki + num(subeKodu));
    const QString merkezBagi = e.bagOnEki + num(merkezKodu);
    TNkAdQuery *satirlar = m_dm->KaynakSorgusu(KaynakSatir);
    const auto stokKodu = [](TNkAdQuery *row) { return Anahtar(row, u"NEWBLSTKODU"_s); };

    TNkAdQuery *merkezSatir = hedef(e.satirTablosu);
    satirlar->Close();
    satirlar->SetSQL(u"SELECT L.*,%1 FROM %2 L LEFT JOIN STOK S ON (S.BLKODU=L.BLSTKODU) WHERE L.%3=%4"_s.arg(
        YeniStokKoduSQL(), e.satirTablosu, e.satirSahibi, num(subeKodu)));
    satirlar->Open();
    for (satirlar->First(); !satirlar->Eof(); satirlar->Next()) {
        const qint64 subeSatir = kod(satirlar);
        const QVariant satirStok = stokKodu(satirlar);
        const qint64 merkezSatirKodu = KayitKopyala(satirlar, merkezSatir, e.satirTablosu + u"_GEN"_s,
                                                    {e.satirSahibi, u"BLSTKODU"_s}, {merkezKodu, satirStok})
                                           .blKodu;
        ekKopyala(u"SELECT A.*,%1 FROM FATURA_ASORTI A JOIN STOK S ON (S.BLKODU=A.BLSTKODU) WHERE A.MODUL=%2 AND "
                "A.BLMASKODU=%3 AND A.BLHRKODU=%4"_s.arg(YeniStokKoduSQL(), sq(e.modul), num(subeKodu),
                                                         num(subeSatir)),
                u"FATURA_ASORTI"_s, {u"BLMASKODU"_s, u"BLHRKODU"_s, u"BLSTKODU"_s},
                [&](TNkAdQuery *row) { return QVariantList{merkezKodu, merkezSatirKodu, stokKodu(row)}; });
        // delivery details of the line the centre has already (sent as logged changes)
        if (!e.teslimModulu.isEmpty())
            if (const QString teslimler = guidKosulu(
                    u"OFFLINE_GUID"_s, u"SELECT OFFLINE_GUID FROM SIPARIS_TESLIM_DETAY WHERE MODUL=%1 AND BLMASKODU=%2 "
                                       "AND BLHRKODU=%3 AND OFFLINE_GUID IS NOT NULL"_s.arg(
                                           sq(e.teslimModulu), num(subeKodu), num(subeSatir)));
                !teslimler.isEmpty())
                merkezListesi << u"UPDATE SIPARIS_TESLIM_DETAY SET BLMASKODU=%1, BLHRKODU=%2, BLSTKODU=%3 WHERE "
                                 "MODUL=%4 AND "_s.arg(num(merkezKodu), num(merkezSatirKodu),
                                                       num(satirStok.toLongLong()), sq(e.teslimModulu)) +
                                     teslimler;
        if (!e.seriTablosu.isEmpty())
            ekKopyala(u"SELECT SN.*,%1 FROM %2 SN JOIN STOK S ON (S.BLKODU=SN.BLSTKODU) WHERE SN.%3=%4 AND SN.%5=%6"_s
                        .arg(YeniStokKoduSQL(), e.seriTablosu, e.seriBelge, num(subeKodu), e.seriSatir,
                             num(subeSatir)),
                    e.seriTablosu, {e.seriBelge, e.seriSatir, u"BLSTKODU"_s},
                    [&](TNkAdQuery *row) { return QVariantList{merkezKodu, merkezSatirKodu, stokKodu(row)}; });
        if (e.seriHareketi)
            ekKopyala(u"SELECT SN.*,%1 FROM SERI_NO SN JOIN STOK S ON (S.BLKODU=SN.BLSTKODU) WHERE SN.BAG_NO=%2 AND "
                    "SN.BLFHKODU=%3"_s.arg(YeniStokKoduSQL(), subeBagi, num(subeSatir)),
                    u"SERI_NO"_s, {u"BAG_NO"_s, u"BLFHKODU"_s, u"BLSTKODU"_s},
                    [&](TNkAdQuery *row) { return QVariantList{merkezBagi, merkezSatirKodu, stokKodu(row)}; });
        ekKopyala(u"SELECT * FROM HRK_ACIKLAMA WHERE BAG_NO=%1 AND BLHRKODU=%2"_s.arg(subeBagi, num(subeSatir)),
                u"HRK_ACIKLAMA"_s, {u"BAG_NO"_s, u"BLHRKODU"_s},
                [&](TNkAdQuery *) { return QVariantList{merkezBagi, merkezSatirKodu}; });
        if (e.cekiListesi)
            ekKopyala(u"SELECT C.*,%1 FROM CEKI_LISTESI C LEFT JOIN STOK S ON (S.BLKODU=C.BLSTKODU) WHERE "
                    "C.BLMASKODU=%2 AND C.BLFHKODU=%3"_s.arg(YeniStokKoduSQL(), subeBagi, num(subeSatir)),
                    u"CEKI_LISTESI"_s, {u"BLMASKODU"_s, u"BLFHKODU"_s, u"BLSTKODU"_s},
                    [&](TNkAdQuery *row) { return QVariantList{merkezBagi, merkezSatirKodu, stokKodu(row)}; });
    }
    satirlar->Close();
}

// The document's own detail rows (references, VAT, rates, ...) and its reserved stock.
void NkOfflineGonderim::evrakEkleri(const Evrak &e, qint64 subeKodu, qint64 merkezKodu)
{
    for (const QString &tablo : e.ekTablolar)
        ekKopyala(u"SELECT * FROM %1 WHERE %2=%3"_s.arg(tablo, e.ekSahip, num(subeKodu)), tablo, {e.ekSahip},
                [&](TNkAdQuery *) { return QVariantList{merkezKodu}; });
    if (e.stokBloke)
        ekKopyala(u"SELECT B.*,%1 FROM STOK_BLOKE B JOIN STOK S ON (S.BLKODU=B.BLSTKODU) WHERE B.BAG_NO=%2"_s.arg(
                    YeniStokKoduSQL(), sq(e.bagOnEki + num(subeKodu))),
                u"STOK_BLOKE"_s, {u"BAG_NO"_s, u"BLSTKODU"_s}, [&](TNkAdQuery *row) {
                    return QVariantList{e.bagOnEki + num(merkezKodu), Anahtar(row, u"NEWBLSTKODU"_s)};
                });
}

// Current-account movements (with their tied rows and bonus rows), the
// document's own bonus rows and its stock movements. A document the centre
// had only marks them.
void NkOfflineGonderim::evrakHareketleri(const Evrak &e, qint64 subeKodu, Kopya belge, QStringList &liste)
{
    const auto kopya = [&](TNkAdQuery *row, const QString &tablo, const QStringList &alanlar,
                           const QVariantList &degerler) {
        if (!belge.yeni)
            return Kopya{0, false};
        return KayitKopyala(row, hedef(tablo), tablo + u"_GEN"_s, alanlar, degerler);
    };
    TNkAdQuery *hareketler = m_dm->KaynakSorgusu(KaynakHareket);
    TNkAdQuery *bonuslar = m_dm->KaynakSorgusu(KaynakBonus);
    const auto bonusGonder = [&](const QString &secim, const std::function<QVariantList(TNkAdQuery *)> &degerler) {
        bonuslar->Close();
        bonuslar->SetSQL(secim);
        bonuslar->Open();
        for (bonuslar->First(); !bonuslar->Eof(); bonuslar->Next()) {
            kopya(bonuslar, u"BONUSHR"_s, {u"BLCRKODU"_s, u"BLCHKODU"_s, u"ENTEGRASYON"_s}, degerler(bonuslar));
            liste << u"UPDATE BONUSHR SET OFFLINE_DURUM=20 WHERE BLKODU=%1"_s.arg(kod(bonuslar));
        }
        bonuslar->Close();
    };

    if (!e.cariBaglari.isEmpty()) {
        QStringList baglar;
        for (const QString &onEk : e.cariBaglari)
            baglar << sq(onEk + num(subeKodu));
        hareketler->Close();
        hareketler->SetSQL(u"SELECT CH.*,%1 FROM CARIHR CH LEFT JOIN CARI C ON (C.BLKODU=CH.BLCRKODU) WHERE "
                           "CH.ENTEGRASYON IN (%2)"_s.arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s), baglar.join(u',')));
        hareketler->Open();
        for (hareketler->First(); !hareketler->Eof(); hareketler->Next()) {
            const QString onEk = hareketler->FieldByName(u"ENTEGRASYON"_s).AsString().left(4);
            const QVariant cari = Anahtar(hareketler, u"NEWBLCRKODU"_s);
            const Kopya hareket = kopya(hareketler, u"CARIHR"_s, {u"BLCRKODU"_s, u"ENTEGRASYON"_s},
                                        {cari, onEk + num(belge.blKodu)});
            if (onEk == u"FTK_"_s)
                BagliHareketGonder(hareketler, hareket, cari.toLongLong(), liste);
            if (e.bonus)
                bonusGonder(u"SELECT BH.*,%1 FROM BONUSHR BH, CARI C WHERE C.BLKODU=BH.BLCRKODU AND BH.BLCHKODU=%2"_s
                                .arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s), num(kod(hareketler))),
                            [&](TNkAdQuery *) {
                                return QVariantList{cari, hareket.blKodu, onEk + num(belge.blKodu)};
                            });
            liste << u"UPDATE CARIHR SET OFFLINE_DURUM=20 WHERE BLKODU=%1"_s.arg(kod(hareketler));
        }
        hareketler->Close();
    }
    if (e.bonus)
        bonusGonder(u"SELECT BH.*,%1 FROM BONUSHR BH, CARI C WHERE C.BLKODU=BH.BLCRKODU AND BH.ENTEGRASYON=%2"_s.arg(
                        YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s), sq(u"FTO_"_s + num(subeKodu))),
                    [&](TNkAdQuery *row) {
                        return QVariantList{Anahtar(row, u"NEWBLCRKODU"_s), qint64(0),
                                            u"FTO_"_s + num(belge.blKodu)};
                    });
    if (!e.stokBagi.isEmpty()) {
        hareketler->Close();
        hareketler->SetSQL(u"SELECT SH.*,%1 FROM STOKHR SH, STOK S WHERE S.BLKODU=SH.BLSTKODU AND SH.ENTEGRASYON=%2"_s
                               .arg(YeniStokKoduSQL(), sq(e.stokBagi + num(subeKodu))));
        hareketler->Open();
        for (hareketler->First(); !hareketler->Eof(); hareketler->Next()) {
            kopya(hareketler, u"STOKHR"_s, {u"BLSTKODU"_s, u"ENTEGRASYON"_s},
                  {Anahtar(hareketler, u"NEWBLSTKODU"_s), e.stokBagi + num(belge.blKodu)});
            liste << u"UPDATE STOKHR SET OFFLINE_DURUM=20 WHERE BLKODU=%1"_s.arg(kod(hareketler));
        }
        hareketler->Close();
    }
}

// Documents sent earlier that refer to this one by its branch key are
// pointed at its centre key; they are found at the centre by their GUIDs.
void NkOfflineGonderim::atifBagla(const Evrak &e, qint64 subeKodu, qint64 merkezKodu,
                                  TNkGenelCmp::StatementList &merkezListesi)
{
    for (const QString &tablo : e.atifTablolari) {
        const Atif &atif = atiflar().at(tablo);
        const QString guidler =
            guidKosulu(u"OFFLINE_GUID"_s, u"SELECT OFFLINE_GUID FROM %1 WHERE OFFLINE_GUID IS NOT NULL AND BLKODU IN "
                                          "(SELECT %2 FROM %3 WHERE MODUL=%4 AND BLDMKODU=%5)"_s.arg(
                                              atif.belgeTablosu, atif.sahip, atif.dismodul, sq(e.atifModulu),
                                              num(subeKodu)));
        if (guidler.isEmpty())
            continue;
        merkezListesi << u"UPDATE %1 SET BLDMKODU=%2 WHERE MODUL=%3 AND BLDMKODU=%4 AND %5 IN (SELECT BLKODU FROM %6 "
                         "WHERE %7)"_s.arg(atif.dismodul, num(merkezKodu), sq(e.atifModulu), num(subeKodu), atif.sahip,
                                           atif.belgeTablosu, guidler);
    }
}
