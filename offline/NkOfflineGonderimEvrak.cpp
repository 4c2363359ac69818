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
    // every member has an initializer: the kinds name only what they have
    QString baslik{}, tablo{}; // keys drawn from <tablo>_GEN; also FATURA_ASORTI.MODUL
    bool cariZorunlu = true;   // a document without an account is not selected
    QString satirTablosu{};
    QString sahip{};             // the column the lines and the document's own rows name it by
    QString bagOnEki{};          // "FAT_", "IRS_", "SIP_", "TEK_"
    bool teslim = false;         // delivery details (MODUL = tablo) point at the lines
    // serial numbers of a line: table, document column, line column
    QString seriTablosu{}, seriBelge{}, seriSatir{};
    bool seriHareketi = false; // SERI_NO rows linked by bagOnEki
    bool cekiListesi = false;
    QStringList ekTablolar{}; // rows of the document, by sahip
    bool stokBloke = false;
    QStringList cariBaglari{}; // current-account movements by ENTEGRASYON prefix
    QString stokBagi{};        // stock movements by ENTEGRASYON prefix
    bool bonus = false;
    QString yevmiyeOnEki{};
    // documents referring to this one, relinked at the centre: DISMODUL.MODUL and the referring tables
    QString atifModulu{};
    QStringList atifTablolari{};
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
    herSatir(ek, secim, [&] { KayitKopyala(ek, merkez, tablo + u"_GEN"_s, alanlar, degerler(ek)); });
}

void NkOfflineGonderim::FaturaGonder()
{
    evrakGonder({.baslik = u"Faturalar gönderiliyor"_s, .tablo = u"FATURA"_s, .cariZorunlu = false,
                 .satirTablosu = u"FATURAHR"_s, .sahip = u"BLFTKODU"_s, .bagOnEki = u"FAT_"_s, .teslim = true,
                 .seriTablosu = u"FATURA_SERINO"_s, .seriBelge = u"BLFTKODU"_s, .seriSatir = u"BLFHKODU"_s,
                 .seriHareketi = true, .cekiListesi = true,
                 .ekTablolar = {u"FATURA_DISMODUL"_s, u"FATURA_KDV"_s, u"FATURA_KUR"_s},
                 .cariBaglari = {u"FTK_"_s, u"FTO_"_s}, .stokBagi = u"FT_"_s, .bonus = true, .yevmiyeOnEki = u"FT_"_s,
                 .fatura = true});
}

void NkOfflineGonderim::IrsaliyeGonder()
{
    evrakGonder({.baslik = u"İrsaliyeler gönderiliyor"_s, .tablo = u"IRSALIYE"_s, .satirTablosu = u"IRSALIYEHR"_s,
                 .sahip = u"BLIRKODU"_s, .bagOnEki = u"IRS_"_s, .teslim = true, .seriTablosu = u"IRSALIYE_SERINO"_s,
                 .seriBelge = u"BLIRKODU"_s, .seriSatir = u"BLIHKODU"_s, .seriHareketi = true,
                 .ekTablolar = {u"IRSALIYE_DISMODUL"_s, u"IRSALIYE_KDV"_s, u"IRSALIYE_KUR"_s},
                 .cariBaglari = {u"IRS_"_s}, .stokBagi = u"IRS_"_s, .yevmiyeOnEki = u"IRS_"_s,
                 .atifModulu = u"IRSALIYE"_s, .atifTablolari = {u"FATURA"_s}});
}

void NkOfflineGonderim::SiparisGonder()
{
    evrakGonder({.baslik = u"Siparişler gönderiliyor"_s, .tablo = u"SIPARIS"_s, .satirTablosu = u"SIPARISHR"_s,
                 .sahip = u"BLMASKODU"_s, .bagOnEki = u"SIP_"_s, .seriTablosu = u"SIPARIS_SERINO"_s,
                 .seriBelge = u"BLSPKODU"_s, .seriSatir = u"BLMASKODU"_s,
                 .ekTablolar = {u"SIPARIS_KDV"_s, u"SIPARIS_KUR"_s}, .stokBloke = true, .atifModulu = u"SIPARIS2"_s,
                 .atifTablolari = {u"FATURA"_s, u"IRSALIYE"_s}});
}

void NkOfflineGonderim::TeklifGonder()
{
    evrakGonder({.baslik = u"Teklifler gönderiliyor"_s, .tablo = u"TEKLIF"_s, .satirTablosu = u"TEKLIFHR"_s,
                 .sahip = u"BLTKKODU"_s, .bagOnEki = u"TEK_"_s,
                 .ekTablolar = {u"TEKLIF_KDV"_s, u"TEKLIF_KUR"_s, u"TEKLIF_BILGI"_s, u"TEKLIF_ODEME"_s},
                 .stokBloke = true, .atifModulu = u"TEKLIF"_s, .atifTablolari = {u"FATURA"_s, u"IRSALIYE"_s}});
}

// Every document of the kind with its lines, companions, movements and
// vouchers in one centre commit, then the branch marks in one script.
void NkOfflineGonderim::evrakGonder(const Evrak &e)
{
    m_hedefler.clear();
    satirSatirGonder(e.baslik, e.tablo,
                     u"SELECT X.*,%1 FROM %2 X %3 CARI C ON (C.BLKODU=X.BLCRKODU) WHERE X.OFFLINE_DURUM IS NULL"_s.arg(
                         YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s), e.tablo,
                         e.cariZorunlu ? u"JOIN"_s : u"LEFT JOIN"_s),
                     [&](TNkAdQuery *kaynak, TNkAdQuery *merkez) {
        const qint64 subeKodu = kod(kaynak);
        // an invoice the branch knows as sent stays as it is
        if (e.fatura && m_genel->SQLCalistir1(m_dm->SourceW_DB,
                                              u"SELECT OFFLINE_BLKODU FROM FATURA WHERE BLKODU=%1"_s.arg(subeKodu), 0,
                                              false)
                                .toLongLong() != 0)
            return;
        if (!e.fatura)
            for (TNkAdQuery *query : m_hedefler)
                Sablon(query, query->UpdateTableName());
        const Kopya belge = KayitKopyala(kaynak, merkez, e.tablo + u"_GEN"_s, {u"BLCRKODU"_s},
                                         {Anahtar(kaynak, u"NEWBLCRKODU"_s)});
        // opened again by the tied rows of this document, if it has any
        bagliSablonlariKapat();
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
            liste << isaret(e.tablo, subeKodu);
        if (e.seriHareketi)
            liste << u"UPDATE SERI_NO SET OFFLINE_DURUM=20 WHERE BAG_NO="_s + sq(e.bagOnEki + num(subeKodu));
        if (!e.yevmiyeOnEki.isEmpty())
            YevmiyeGonder(e.yevmiyeOnEki, subeKodu, belge.blKodu);
        std::vector<NkDataSet *> erp{merkez};
        erp.insert(erp.end(), m_hedefler.begin(), m_hedefler.end());
        bagliSablonlariEkle(erp);
        MerkezKaydet(erp, yevmiyeSablonlari(), &merkezListesi);
        SubeIsaretle(liste);
        if (e.fatura) {
            GonderimLogYaz(u"FATURA"_s, kaynak->FieldByName(u"FATURA_NO"_s).AsString(), subeKodu, belge.blKodu);
            sorguTazele(merkez);
            HedefSorgulariTazele();
        }
    });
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
    herSatir(satirlar,
             u"SELECT L.*,%1 FROM %2 L LEFT JOIN STOK S ON (S.BLKODU=L.BLSTKODU) WHERE L.%3=%4"_s.arg(
                 YeniStokKoduSQL(), e.satirTablosu, e.sahip, num(subeKodu)),
             [&] {
        const qint64 subeSatir = kod(satirlar);
        const QVariant satirStok = stokKodu(satirlar);
        const qint64 merkezSatirKodu = KayitKopyala(satirlar, merkezSatir, e.satirTablosu + u"_GEN"_s,
                                                    {e.sahip, u"BLSTKODU"_s}, {merkezKodu, satirStok})
                                           .blKodu;
        // companions named by the document's key or by its link, with the line and the stock card
        const auto belgeSatirStok = [&](TNkAdQuery *row) {
            return QVariantList{merkezKodu, merkezSatirKodu, stokKodu(row)};
        };
        const auto bagSatirStok = [&](TNkAdQuery *row) {
            return QVariantList{merkezBagi, merkezSatirKodu, stokKodu(row)};
        };
        ekKopyala(u"SELECT A.*,%1 FROM FATURA_ASORTI A JOIN STOK S ON (S.BLKODU=A.BLSTKODU) WHERE A.MODUL=%2 AND "
                  "A.BLMASKODU=%3 AND A.BLHRKODU=%4"_s.arg(YeniStokKoduSQL(), sq(e.tablo), num(subeKodu),
                                                           num(subeSatir)),
                  u"FATURA_ASORTI"_s, {u"BLMASKODU"_s, u"BLHRKODU"_s, u"BLSTKODU"_s}, belgeSatirStok);
        // delivery details of the line the centre has already (sent as logged changes)
        if (e.teslim)
            if (const QString teslimler = guidKosulu(
                    u"OFFLINE_GUID"_s, u"SELECT OFFLINE_GUID FROM SIPARIS_TESLIM_DETAY WHERE MODUL=%1 AND BLMASKODU=%2 "
                                       "AND BLHRKODU=%3 AND OFFLINE_GUID IS NOT NULL"_s.arg(
                                           sq(e.tablo), num(subeKodu), num(subeSatir)));
                !teslimler.isEmpty())
                merkezListesi << u"UPDATE SIPARIS_TESLIM_DETAY SET BLMASKODU=%1, BLHRKODU=%2, BLSTKODU=%3 WHERE "
                                 "MODUL=%4 AND "_s.arg(num(merkezKodu), num(merkezSatirKodu),
                                                       num(satirStok.toLongLong()), sq(e.tablo)) +
                                     teslimler;
        if (!e.seriTablosu.isEmpty())
            ekKopyala(u"SELECT SN.*,%1 FROM %2 SN JOIN STOK S ON (S.BLKODU=SN.BLSTKODU) WHERE SN.%3=%4 AND SN.%5=%6"_s
                          .arg(YeniStokKoduSQL(), e.seriTablosu, e.seriBelge, num(subeKodu), e.seriSatir,
                               num(subeSatir)),
                      e.seriTablosu, {e.seriBelge, e.seriSatir, u"BLSTKODU"_s}, belgeSatirStok);
        if (e.seriHareketi)
            ekKopyala(u"SELECT SN.*,%1 FROM SERI_NO SN JOIN STOK S ON (S.BLKODU=SN.BLSTKODU) WHERE SN.BAG_NO=%2 AND "
                      "SN.BLFHKODU=%3"_s.arg(YeniStokKoduSQL(), subeBagi, num(subeSatir)),
                      u"SERI_NO"_s, {u"BAG_NO"_s, u"BLFHKODU"_s, u"BLSTKODU"_s}, bagSatirStok);
        ekKopyala(u"SELECT * FROM HRK_ACIKLAMA WHERE BAG_NO=%1 AND BLHRKODU=%2"_s.arg(subeBagi, num(subeSatir)),
                  u"HRK_ACIKLAMA"_s, {u"BAG_NO"_s, u"BLHRKODU"_s},
                  [&](TNkAdQuery *) { return QVariantList{merkezBagi, merkezSatirKodu}; });
        if (e.cekiListesi)
            ekKopyala(u"SELECT C.*,%1 FROM CEKI_LISTESI C LEFT JOIN STOK S ON (S.BLKODU=C.BLSTKODU) WHERE "
                      "C.BLMASKODU=%2 AND C.BLFHKODU=%3"_s.arg(YeniStokKoduSQL(), subeBagi, num(subeSatir)),
                      u"CEKI_LISTESI"_s, {u"BLMASKODU"_s, u"BLFHKODU"_s, u"BLSTKODU"_s}, bagSatirStok);
    });
}

// The document's own detail rows (references, VAT, rates, ...) and its reserved stock.
void NkOfflineGonderim::evrakEkleri(const Evrak &e, qint64 subeKodu, qint64 merkezKodu)
{
    for (const QString &tablo : e.ekTablolar)
        ekKopyala(u"SELECT * FROM %1 WHERE %2=%3"_s.arg(tablo, e.sahip, num(subeKodu)), tablo, {e.sahip},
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
    TNkAdQuery *hareketler = m_dm->KaynakSorgusu(KaynakHareket);
    TNkAdQuery *bonuslar = m_dm->KaynakSorgusu(KaynakBonus);
    // each row of the selection copied (a new document only) and marked
    const auto kopyalaIsaretle = [&](TNkAdQuery *query, const QString &secim, const QString &tablo,
                                     const QStringList &alanlar, const std::function<QVariantList()> &degerler,
                                     const std::function<void(Kopya)> &sonra) {
        herSatir(query, secim, [&] {
            const Kopya kopya = belge.yeni
                                    ? KayitKopyala(query, hedef(tablo), tablo + u"_GEN"_s, alanlar, degerler())
                                    : Kopya{0, false};
            if (sonra)
                sonra(kopya);
            liste << isaret(tablo, kod(query));
        });
    };
    const auto bonusGonder = [&](const QString &secim, const std::function<QVariantList()> &degerler) {
        kopyalaIsaretle(bonuslar, secim, u"BONUSHR"_s, {u"BLCRKODU"_s, u"BLCHKODU"_s, u"ENTEGRASYON"_s}, degerler,
                        {});
    };

    if (!e.cariBaglari.isEmpty()) {
        QStringList baglar;
        for (const QString &onEk : e.cariBaglari)
            baglar << sq(onEk + num(subeKodu));
        const auto onEk = [&] { return hareketler->FieldByName(u"ENTEGRASYON"_s).AsString().left(4); };
        const auto cari = [&] { return Anahtar(hareketler, u"NEWBLCRKODU"_s); };
        kopyalaIsaretle(hareketler,
              u"SELECT CH.*,%1 FROM CARIHR CH LEFT JOIN CARI C ON (C.BLKODU=CH.BLCRKODU) WHERE CH.ENTEGRASYON IN (%2)"_s
                  .arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s), baglar.join(u',')),
              u"CARIHR"_s, {u"BLCRKODU"_s, u"ENTEGRASYON"_s},
              [&] { return QVariantList{cari(), onEk() + num(belge.blKodu)}; },
              [&](Kopya hareket) {
                  if (onEk() == u"FTK_"_s)
                      BagliHareketGonder(hareketler, hareket, cari().toLongLong(), liste);
                  if (e.bonus)
                      bonusGonder(u"SELECT BH.*,%1 FROM BONUSHR BH, CARI C WHERE C.BLKODU=BH.BLCRKODU AND "
                                  "BH.BLCHKODU=%2"_s.arg(YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s),
                                                         num(kod(hareketler))),
                                  [&] { return QVariantList{cari(), hareket.blKodu, onEk() + num(belge.blKodu)}; });
              });
    }
    if (e.bonus)
        bonusGonder(u"SELECT BH.*,%1 FROM BONUSHR BH, CARI C WHERE C.BLKODU=BH.BLCRKODU AND BH.ENTEGRASYON=%2"_s.arg(
                        YeniCariKoduSQL(u"C"_s, u"NEWBLCRKODU"_s), sq(u"FTO_"_s + num(subeKodu))),
                    [&] {
                        return QVariantList{Anahtar(bonuslar, u"NEWBLCRKODU"_s), qint64(0),
                                            u"FTO_"_s + num(belge.blKodu)};
                    });
    if (!e.stokBagi.isEmpty())
        kopyalaIsaretle(hareketler,
              u"SELECT SH.*,%1 FROM STOKHR SH, STOK S WHERE S.BLKODU=SH.BLSTKODU AND SH.ENTEGRASYON=%2"_s.arg(
                  YeniStokKoduSQL(), sq(e.stokBagi + num(subeKodu))),
              u"STOKHR"_s, {u"BLSTKODU"_s, u"ENTEGRASYON"_s},
              [&] { return QVariantList{Anahtar(hareketler, u"NEWBLSTKODU"_s), e.stokBagi + num(belge.blKodu)}; }, {});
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
