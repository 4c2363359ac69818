/*
 * Builds the SQL that turns a year's general ledger, business ledger, personnel and document data
 * into the start of the next one. Reads go straight to the company database, while changes are
 * passed as text through ekle to the shared NkSirketDevir object, which also supplies options,
 * date conditions, progress and warnings. Order matters within a method: parent rows are deleted
 * before the children that are found by a missing parent. The document part opens a second
 * connection to look up linked records, and deletes a document only if its link code says so or
 * the linked record is known to be gone.
 */
#include "organisation/NkDefterDevir.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "organisation/NkDevirOkuma.h"
#include "organisation/NkSirketDevir.h"

using namespace Qt::StringLiterals;

NkDefterDevir::NkDefterDevir(NkSirketDevir &devir) : m_devir(devir) {}

NkDefterDevir::~NkDefterDevir()
{
    // Destructors are noexcept by default, so an exception that left this one would end the
    // program.
    try {
        EkBaglantiKapat();
    } catch (const std::exception &) {
        // a close that fails leaves nothing to undo: the lookups only read
    }
}

void NkDefterDevir::ekle(const QString &ifade)
{
    m_devir.DevirSatiriEkle(ifade);
}

void NkDefterDevir::GenelMuhasebeDevir()
{
    for (const QString &tablo : {u"RAPORLAR"_s, u"TEMP_YEVMIYE"_s, u"TEMP_YEVMIYEHR"_s, u"TEMP_FIRMA_KAYIT"_s,
                                 u"TEMP_MMERKEZI_HR"_s, u"BEYANNAMELER"_s})
        ekle(u"DELETE FROM "_s + tablo);
    for (const QString &sayac : {u"FIS_TIPINO_0_GEN"_s, u"FIS_TIPINO_1_GEN"_s, u"FIS_TIPINO_2_GEN"_s,
                                 u"FIS_TIPINO_3_GEN"_s, u"FIS_TIPINO_9_GEN"_s, u"FIS_TIPI_GENEL_GEN"_s,
                                 u"TEMP_YEVMIYE_USER_ID_GEN"_s, u"RAPORLAR_GEN"_s, u"YEVMIYE_DEFTERI_ID_GEN"_s,
                                 u"TEMP_YEVMIYEHR_GEN"_s, u"TEMP_YEVMIYE_GEN"_s})
        ekle(u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME="_s + nkSqlQuoted(sayac));
    const NkDevirSecenekleri &s = m_devir.Secenekler();
    if (!s.GMHESPL)
        ekle(u"DELETE FROM HESAP_PLANI"_s);
    if (!s.GMACIK)
        ekle(u"DELETE FROM ACIKLAMA"_s);
    if (!s.GMKDV)
        ekle(u"DELETE FROM KDV_TANIM"_s);
    // Only the STOK rows depend on the option; the movements in STOKHR are cut by date below in
    // either case.
    if (!s.GMSTOK)
        ekle(u"DELETE FROM STOK"_s);
    if (!s.GMYANS) {
        ekle(u"DELETE FROM YANSITMA"_s);
        ekle(u"DELETE FROM YANSITMA_DT"_s);
    }
    ekle(u"DELETE FROM STOKHR WHERE 1=1"_s + m_devir.TarihKosulu(u"TARIHI"_s));
    ekle(u"DELETE FROM ZRAPORU_ISLM WHERE 1=1"_s + m_devir.TarihKosulu(u"BELGE_TARIHI"_s));
    ekle(u"DELETE FROM ZRAPORU_ISLMDT WHERE (SELECT COUNT(*) FROM ZRAPORU_ISLM WHERE BLKODU=ZRAPORU_ISLMDT.BLMASKODU) < 1"_s);
    ekle(u"UPDATE ZRAPORU SET KUMULATIF_TOPLAM=0, KUMULATIF_KDV=0"_s);
    // Starts a chain that has to keep its order: entries go by date, then their lines by missing
    // entry, then the MMERKEZI_HR rows by missing line. Run the other way round, the child deletes
    // would still find their parents and remove nothing for them.
    ekle(u"DELETE FROM YEVMIYE WHERE 1=1 "_s + m_devir.TarihKosulu(u"TARIHI"_s));
    ekle(u"DELETE FROM YEVMIYEHR WHERE (SELECT COUNT(*) FROM YEVMIYE WHERE BLKODU=YEVMIYEHR.BLMASKODU)<1"_s);
    ekle(u"DELETE FROM MMERKEZI_HR WHERE (SELECT COUNT(*) FROM YEVMIYEHR WHERE BLKODU=MMERKEZI_HR.BLYHKODU)<1"_s);
    ekle(u"UPDATE AYAR SET FIS_KESINLIK_TARIHI=NULL,YVDF_SON_TARIH=NULL,YVDF_SON_MADDE=0,YVDF_SON_BORC=0,"
         "YVDF_SON_ALACAK=0,DFKEBIR_SON_TARIH=NULL,YRDDF_SON_TARIH=NULL"_s);
}

// Returns one opening entry dated 1 January of the target year. With a quantity above 0 the amount
// is price times quantity, so 5 at 12 gives 60; otherwise fiyat is taken as the whole amount.
// MAL_FIYATI receives that amount, and TOPLAM_TUTAR adds the tax to it.
QString NkDefterDevir::HareketEkle(const QString &hesapKodu, const QString &hesapAdi, const QString &ustHesapKodu,
                                   double hesapTipi, double kdv, double fiyat, double miktar,
                                   const QString &aciklama) const
{
    const double tutar = miktar > 0 ? fiyat * miktar : fiyat;
    const QString gun = nkSqlDateQuoted(m_devir.Ortam().layout.databaseType(), true,
                                        nkMoment(QDate(m_devir.Secenekler().Yil, 1, 1), QTime(0, 0)));
    const auto sayi = [](double deger) { return nkSqlNumberIns(u"NULL"_s, deger); };
    // The first arg call takes nine values and fills %1 to %9, with the date used twice; %10 is
    // left for the second call.
    return u"INSERT INTO HAREKET(BLKODU,HRK_TIPI,TARIHI,EVRAK_TARIHI,HESAP_KODU,HESAP_ADI,UST_HESAP_KODU,ACIKLAMA,"
           "MIKTARI,MAL_FIYATI,KDV_DAHIL,KDV_TUTARI,TOPLAM_TUTAR,OTOMATIK_KDV_HESAPLA,HESAP_KODU_TIPI,HRK_TIPI2) "
           "VALUES(GEN_ID(HAREKET_GEN,1),0,%1,%1,%2,%3,%4,%5,%6,%7,0,%8,%9,0,%10,1)"_s.arg(
               gun, nkSqlQuoted(hesapKodu), nkSqlQuoted(hesapAdi), nkSqlQuoted(ustHesapKodu), nkSqlQuoted(aciklama),
               sayi(miktar), sayi(tutar), sayi(kdv), sayi(tutar + kdv))
        .arg(sayi(hesapTipi));
}

void NkDefterDevir::IsletmeDefteriDevir()
{
    const NkDevirSecenekleri &s = m_devir.Secenekler();
    if (!s.IDHESPL)
        ekle(u"DELETE FROM HESAP_PLANI"_s);
    if (!s.IDACIK)
        ekle(u"DELETE FROM ACIKLAMA"_s);
    if (!s.IDKDV)
        ekle(u"DELETE FROM KDV_TANIM"_s);
    // The inventory is still read further down, after this delete has been given to ekle, so those
    // reads depend on the statement being held back until later.
    ekle(u"DELETE FROM DS_ENVANTER"_s);
    ekle(u"DELETE FROM HAREKET WHERE 1=1"_s + m_devir.TarihKosulu(u"TARIHI"_s));
    ekle(u"DELETE FROM HESAP_OZETI"_s);
    ekle(u"DELETE FROM BEYANNAMELER"_s);
    ekle(u"DELETE FROM TEMP_HAREKET"_s);

    TNkAdConnection &db = m_devir.GenelDB();
    QString envanterTipi;
    double devredenKdv = 0;
    {
        auto ayar = nkDevirOku(db, u"SELECT ENVANTER_TIPI,DEVREDEN_KDV,PARA_HASSASIYETI FROM AYAR"_s);
        if (!ayar->Eof()) {
            envanterTipi = ayar->FieldByName(u"ENVANTER_TIPI"_s).AsString().trimmed();
            devredenKdv = ayar->FieldByName(u"DEVREDEN_KDV"_s).AsFloat();
            // Changes the precision on the shared object, not just here, and the rounding of the
            // inventory total below uses it. With no AYAR row the precision stays as it was, the
            // carried tax is 0 and the single-total branch runs.
            m_devir.ParaHassasiyeti = int(ayar->FieldByName(u"PARA_HASSASIYETI"_s).AsInteger());
        }
    }
    const QString kaynakYil = QString::number(m_devir.Sirket().KAYNAK_YIL);
    // Type 1 carries the inventory line by line and the tax as an entry of its own; any other type
    // carries one entry with the goods total and the tax together.
    if (envanterTipi == u"1"_s) {
        const qint64 toplam = nkDevirOku(db, u"SELECT COUNT(*) AS SAYI FROM DS_ENVANTER"_s)
                                  ->FieldByName(u"SAYI"_s)
                                  .AsLargeInt();
        auto envanter = nkDevirOku(db, u"SELECT HESAP_KODU,MIKTARI,FIYATI FROM DS_ENVANTER\nORDER BY SIRA_NO"_s);
        int konum = 0;
        for (; !envanter->Eof(); envanter->Next()) {
            m_devir.Gosterge(u"İşletme Defteri dönem sonu okunuyor..."_s, ++konum, int(toplam));
            auto hesap = nkDevirOku(db,
                                    u"SELECT HESAP_KODU,HESAP_ADI,UST_HESAP_KODU,HESAP_TIPI FROM HESAP_PLANI WHERE "
                                    "HESAP_KODU=:KOD"_s,
                                    {{u"KOD"_s, envanter->FieldByName(u"HESAP_KODU"_s).AsString()}});
            // an account missing from the chart gives empty account texts
            const auto alan = [&hesap](const QString &ad) {
                return hesap->Eof() ? QString() : hesap->FieldByName(ad).AsString();
            };
            ekle(HareketEkle(alan(u"HESAP_KODU"_s), alan(u"HESAP_ADI"_s), alan(u"UST_HESAP_KODU"_s),
                             hesap->Eof() ? 0 : hesap->FieldByName(u"HESAP_TIPI"_s).AsFloat(), 0,
                             envanter->FieldByName(u"FIYATI"_s).AsFloat(),
                             envanter->FieldByName(u"MIKTARI"_s).AsFloat(), kaynakYil + u" yılından devir"_s));
            if (m_devir.Ortam().OlaylariIsle)
                m_devir.Ortam().OlaylariIsle();
        }
        // Price and quantity are 0, so the entry's total is the tax alone.
        if (devredenKdv > 0)
            ekle(HareketEkle({}, {}, {}, 0, devredenKdv, 0, 0, kaynakYil + u" yılından KDV devri"_s));
    } else {
        auto toplam = nkDevirOku(db, u"SELECT SUM(SAYIYUVARLA(TUTARI,%1,0)) AS TOPLAM FROM DS_ENVANTER"_s.arg(
                                         m_devir.ParaHassasiyeti));
        // Quantity 0 makes HareketEkle take the sum as the amount: goods of 1000 and tax of 180
        // give a total of 1180. Unlike the line-by-line case, this entry is written even when both
        // are 0.
        ekle(HareketEkle({}, {}, {}, 0, devredenKdv, toplam->FieldByName(u"TOPLAM"_s).AsFloat(), 0,
                         kaynakYil + u" yılından mal ve KDV devri"_s));
    }
    // Clears DEVREDEN_KDV, which was read above for the opening entry; the read has to come before
    // this statement runs.
    ekle(u"UPDATE AYAR SET ID_SON_TARIH=NULL, ID_SIRANO=0, IDGL_SIRANO=0,IDGL_GELIR=0,IDGL_MAL=0,IDGL_KDV=0,"
         "IDGD_SIRANO=0,IDGD_GIDER=0,IDGD_MAL=0,IDGD_KDV=0,DEVREDEN_KDV=0"_s);
}

void NkDefterDevir::InsanKaynaklariDevir()
{
    for (const QString &tablo : {u"YSAYAR"_s, u"KIDEM"_s, u"IHBAR"_s, u"PERSONEL_IKRAMIYEHARCIRAH"_s, u"PUANTAJ"_s,
                                 u"PUANTAJ_CETVELI"_s, u"PUANTAJ_KESINTI"_s, u"PUANTAJ_YARDIM"_s, u"ICMAL"_s, u"OGI"_s,
                                 u"BORDRO_EVRAK_TAKIP"_s, u"AGI"_s})
        ekle(u"DELETE FROM "_s + tablo);
    // The year before the target year sets both cut-off days. With Yil 2025, entries before 1
    // November 2024 and visits before 1 December 2024 go, while rows on the cut-off day itself
    // stay.
    const int kaynakYil = m_devir.Secenekler().Yil - 1;
    const auto gun = [this](const QDate &tarih) {
        return nkSqlDateQuoted(m_devir.Ortam().layout.databaseType(), true, nkMoment(tarih, QTime(0, 0)));
    };
    // entries of the last two months and visits of the last month stay
    ekle(u"DELETE FROM GIRISCIKIS WHERE GIRISTARIHI<"_s + gun(QDate(kaynakYil, 11, 1)));
    ekle(u"DELETE FROM OFFLINE"_s);
    ekle(u"DELETE FROM ZIYARETCI WHERE GELISTARIHI<"_s + gun(QDate(kaynakYil, 12, 1)));
    ekle(u"DELETE FROM PERSONEL_AVANS WHERE 1=1 "_s + m_devir.TarihKosulu(u"TARIHI"_s));
    ekle(u"DELETE FROM PERSONEL_DEVREDEN_SPM"_s);
    ekle(u"DELETE FROM YEMEKHANEGIRIS"_s);
    ekle(u"UPDATE PERSONEL SET DEVR_GV_MATRAHI=0, DEVR_GV_TUTARI=0"_s);
}

// Takes what follows the last underscore: "PO_SRV1_45" gives "45". A code without an underscore
// comes back whole, and bagliKayitSayisi then rejects it unless it is a number.
QString NkDefterDevir::BagKodundanKod(const QString &bagKodu)
{
    const qsizetype son = bagKodu.lastIndexOf(u'_');
    return son < 0 ? bagKodu : bagKodu.mid(son + 1);
}

NkDefterDevir::BagKurali NkDefterDevir::BagKodunuCoz(const QString &bagKodu)
{
    using K = BagKurali;
    if (bagKodu.startsWith(u"PO_MRP1"_s))
        return {K::Silinir, {}, {}, {}};
    // the first prefix that matches decides
    static const QList<QPair<QString, QString>> tablolar{
        {u"PO_SRV1"_s, u"SERVIS"_s},        {u"PO_TEKLIF1"_s, u"TEKLIF"_s},     {u"PO_SIPARIS1"_s, u"SIPARIS"_s},
        {u"PO_CEKSEN1_"_s, u"CEK_SENET"_s}, {u"PO_CSTEM1_"_s, u"CEK_SENET"_s},  {u"PO_FATURA1"_s, u"FATURA"_s},
        {u"PO_IRSALIYE1_"_s, u"IRSALIYE"_s}, {u"PO_CARIHR1"_s, u"CARIHR"_s}};
    for (const auto &[onek, tablo] : tablolar)
        if (bagKodu.startsWith(onek))
            return {K::Sorgu, tablo, BagKodundanKod(bagKodu), {}};
    // Split at the underscores, "PO_MRPOPR_1_R_77" has R as its fourth part and 77 as the only
    // key. With another fourth part, as in "PO_MRPOPR_1_K_77_12", 77 is the operation and 12 the
    // card. A missing sixth part becomes "-", which fails the number test in bagliKayitSayisi, so
    // the document stays.
    if (bagKodu.startsWith(u"PO_MRPOPR"_s)) {
        const QStringList parcalar = bagKodu.split(u'_');
        const QString parca4 = parcalar.value(3), parca5 = parcalar.value(4);
        if (parca4 == u"R"_s)
            return {K::Sorgu, u"MRP_EMIRLERI_OPERASYON"_s, parca5, {}};
        // a missing card part is no key: the lookup is not asked
        return {K::Sorgu, u"MRP_EMIRLERI_OPERASYON"_s, parca5, parcalar.value(5, u"-"_s)};
    }
    if (bagKodu.startsWith(u"PO_BUR_"_s))
        return {K::Sorgu, u"BASIT_URETIM"_s, BagKodundanKod(bagKodu), {}};
    if (bagKodu.startsWith(u"PO_FIRSAT_"_s))
        return {K::Sorgu, u"FIRSAT"_s, BagKodundanKod(bagKodu), {}};
    if (bagKodu.startsWith(u"GM_BYN_"_s) || bagKodu.startsWith(u"IM_BYN_"_s))
        return {K::Silinir, {}, {}, {}};
    return {};
}

void NkDefterDevir::EkBaglantiAc()
{
    EkBaglantiKapat();
    auto baglanti = std::make_unique<TNkAdConnection>();
    TNkGenelCmp::ConnectDatabase(m_devir.Ortam().sirketDB, baglanti.get(), true,
                                 m_devir.ModulVeritabaniYolu(u"OM"_s, m_devir.Secenekler().Yil));
    // Stored only after the connect has succeeded. If it throws, the member stays empty and the
    // lookups answer -1.
    m_ekBaglanti = std::move(baglanti);
}

void NkDefterDevir::EkBaglantiKapat()
{
    // Makes a second close harmless, as happens when Dosya2Devir has closed the connection and the
    // destructor calls this again.
    if (!m_ekBaglanti)
        return;
    m_ekBaglanti->RollbackAfterFailure();
    m_ekBaglanti->Close();
    m_ekBaglanti.reset();
}

// Counts the linked records. 0 means that the record is gone, while -1 means that it could not be
// checked: no connection, a key that is not a number, or a failed query. Callers must keep the two
// apart, because 0 leads to a delete.
qint64 NkDefterDevir::bagliKayitSayisi(const BagKurali &kural)
{
    if (!m_ekBaglanti)
        return -1;
    bool sayi = false;
    const qint64 anahtar = kural.Anahtar.toLongLong(&sayi);
    bool ikinciSayi = true;
    const qint64 ikinci = kural.Ikinci.isEmpty() ? 0 : kural.Ikinci.toLongLong(&ikinciSayi);
    if (!sayi || !ikinciSayi)
        return -1;
    try {
        // A table name cannot be a query parameter, so it is put into the text; it comes from the
        // fixed names in BagKodunuCoz, while the keys are bound. A second key selects the join
        // over operation and card instead.
        std::unique_ptr<TNkAdQuery> sorgu =
            kural.Ikinci.isEmpty()
                ? nkDevirOku(*m_ekBaglanti, u"SELECT COUNT(*) AS SAYI FROM %1 WHERE BLKODU=:KOD"_s.arg(kural.Tablo),
                             {{u"KOD"_s, anahtar}})
                : nkDevirOku(*m_ekBaglanti,
                             u"SELECT COUNT(*) AS SAYI FROM MRP_EMIRLERI_OPERASYON O, MRP_EMIRLERI_DETAY D  WHERE "
                             "O.BLHRKODU=D.BLKODU AND O.BLOPERASYONKODU=:KOD AND D.BLSTKODU=:KART"_s,
                             {{u"KOD"_s, anahtar}, {u"KART"_s, ikinci}});
        return sorgu->FieldByName(u"SAYI"_s).AsLargeInt();
    } catch (const std::exception &) {
        // Ends the failed transaction, as the next document's lookup uses the same connection.
        m_ekBaglanti->RollbackAfterFailure();
        return -1;
    }
}

// Walks the documents and decides from each link code whether the document goes. Without the
// OnMuhasebeYuklu module, those that need a lookup stay and are not counted as unchecked.
void NkDefterDevir::Dosya2Devir()
{
    if (m_devir.Ortam().moduller.OnMuhasebeYuklu) {
        try {
            EkBaglantiAc();
        } catch (const std::exception &hata) {
            // every lookup fails: the documents that need one stay
            m_devir.UyariEkle(nkTranslate(u"DOSYA_2: ERP veritabanına bağlanılamadı: "_s) + nkMessageOf(hata));
        }
    }
    TNkAdConnection &db = m_devir.GenelDB();
    const qint64 toplam = nkDevirOku(db, u"SELECT COUNT(*) AS SAYI FROM DOSYA"_s)->FieldByName(u"SAYI"_s).AsLargeInt();
    // the stored files are never read
    auto belgeler = nkDevirOku(db, u"SELECT BLKODU,BAGKODU FROM DOSYA"_s);
    int konum = 0, denetlenemeyen = 0;
    for (; !belgeler->Eof(); belgeler->Next()) {
        m_devir.Gosterge(nkTranslate(u"DOSYA_2 Düzenleniyor"_s), ++konum, int(toplam));
        const qint64 belge = belgeler->FieldByName(u"BLKODU"_s).AsLargeInt();
        const BagKurali kural = BagKodunuCoz(belgeler->FieldByName(u"BAGKODU"_s).AsString().trimmed());
        bool sil = kural.tur == BagKurali::Silinir;
        if (kural.tur == BagKurali::Sorgu && m_devir.Ortam().moduller.OnMuhasebeYuklu) {
            const qint64 sayi = bagliKayitSayisi(kural);
            if (sayi < 0)
                ++denetlenemeyen;
            // Only a certain 0 deletes; -1 keeps the document and raises the count for the warning
            // at the end.
            sil = sayi == 0;
        }
        if (sil)
            ekle(u"DELETE FROM DOSYA WHERE BLKODU="_s + QString::number(belge));
        if (m_devir.Ortam().OlaylariIsle)
            m_devir.Ortam().OlaylariIsle();
    }
    if (denetlenemeyen > 0)
        m_devir.UyariEkle(nkTranslate(u"DOSYA_2: bağlı kaydı denetlenemeyen %s belge korundu."_s)
                              .replace(u"%s"_s, QString::number(denetlenemeyen)));
    EkBaglantiKapat();
}
