/*
 * Carries out the shop-floor commands on the operation rows of MRP_EMIRLERI_IS_EMRI_DETAY: start,
 * stop, resume, enter an amount, finish, put on hold and assign a person. A caller reads a row
 * with Oku and hands it to a command, which, PersonelAta apart, writes only while the row's state
 * is still the one read. A write that hits no operation row throws TKayitDegisti before the
 * transaction's Commit. Baslat and Bitir work out their durations before they open the
 * transaction, and Bitir also carries the result into the plan tables.
 */
#include "web/OIIWIsMerkeziIslemleri.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMemTable.h"
#include "core/db/NkTransactionGuard.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkNumbers.h"
#include "web/gantt/GanttCalc.h"

#include <QRegularExpression>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Returns the query prepared but neither opened nor executed; the caller owns it and chooses. The
// map's keys are the SQL's parameter names without the colon.
std::unique_ptr<TNkAdQuery> sorgu(TNkAdConnection &erp, const QString &sql, const QVariantMap &values)
{
    auto query = std::make_unique<TNkAdQuery>();
    query->setObjectName(u"IsMerkezi_Q"_s);
    query->SetConnection(&erp);
    query->SetSQL(sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        query->ParamByName(it.key()).SetValue(it.value());
    return query;
}

// The lost times of a planning run: none, in the columns the calendar reads.
std::unique_ptr<TNkMemTable> bosKayipZamanlar()
{
    // The table is open but has no rows, so a loader finds its columns and nothing to walk
    // through.
    auto table = std::make_unique<TNkMemTable>();
    table->CreateField(u"BASLAMA_ZAMANI"_s, NkDataType::DateTime);
    table->CreateField(u"BITIS_ZAMANI"_s, NkDataType::DateTime);
    table->CreateField(u"ISLEM_TIPI"_s, NkDataType::Integer);
    table->CreateField(u"BLKODU"_s, NkDataType::LargeInt);
    table->CreateField(u"ETKILENEN_MAKINELER"_s, NkDataType::String, 200);
    table->Open();
    return table;
}

// Rounds to a whole number, halves upward: 12.5 becomes 13.
double tam(double value) { return NkNumbers::SayiYuvarla(NkNumbers::RoundHalfUp, 0, value); }

// Begins with a comma because it continues a SET list. Its four parameters are the ones
// sureDegerleri fills, so the two must change together.
QString sureParcalari() { return u", CALISMA_SURESI = :CS, NET_CALISMA = :NC, KAYIP_ZAMAN = :KZ, MOLA_SURESI = :MS"_s; }

void sureDegerleri(QVariantMap &values, const SureSonucu &sure)
{
    values.insert(u"CS"_s, sure.CalismaSuresi);
    values.insert(u"NC"_s, sure.NetCalisma);
    values.insert(u"KZ"_s, sure.KayipZaman);
    values.insert(u"MS"_s, sure.MolaSuresi);
}

QString bitisKucukMesaji(const QString &baslama)
{
    return nkTranslate(u"Bitiş Tarihi Başlama Tarihinden Küçük Olamaz !"_s) + u"\r\n"_s + nkTranslate(u"Başlama Tarihi"_s) +
           u" : "_s + baslama;
}

} // namespace

// Also raised when the row is gone: an UPDATE that hits nothing cannot tell a changed row from a
// deleted one.
TKayitDegisti::TKayitDegisti() : NkError(nkTranslate(u"Kayıt başka bir kullanıcı tarafından değiştirildi."_s)) {}

TIsMerkeziIslemleri::TIsMerkeziIslemleri(TNkGenelCmp &genel, TNkAdConnection &erp, int miktarOndalik)
    : m_genel(genel), m_erp(erp), m_miktarOndalik(miktarOndalik)
{
}

// Only builds the text; the caller binds PARAM1 to PARAM5. For the waiting list the rows are
// limited: with kayitSayisi 20 it begins "SELECT TOP 20 *" on SQL Server and "SELECT FIRST 20 *"
// otherwise.
QString TIsMerkeziIslemleri::ListeSorgusu(bool bekleyenler, TDatabaseType engine, int kayitSayisi)
{
    QString secim = u"*"_s;
    if (bekleyenler)
        secim = u"%1 %2 *"_s.arg(engine == dbtSQLServer ? u"TOP"_s : u"FIRST"_s).arg(kayitSayisi);
    // PARAM2 and PARAM3 are two accepted states and may be equal when one is wanted. PARAM5 = 1
    // switches the person filter off; with another value only the rows of PARAM4 remain. The LEFT
    // JOIN keeps operations without a matching MRP_EMIRLERI_DETAY row, while the inner joins drop
    // those lacking an order, operation or machine record.
    return u"SELECT |*| FROM MRP_EMIRLERI_IS_EMRI_DETAY DT "
           "INNER JOIN MRP_EMIRLERI MEM ON MEM.BLKODU = DT.BLURKODU "
           "INNER JOIN MRP_EMIRLERI_OPERASYON MEMO ON MEMO.BLKODU = DT.BLOPRKODU "
           "INNER JOIN MRP_MAKINE MKN ON MKN.BLKODU = DT.BLMAKINEKODU AND MKN.IM_BLKODU = :PARAM1 "
           "LEFT JOIN MRP_EMIRLERI_DETAY MED ON MED.BLKODU = DT.BLURHRKODU "
           "WHERE (DT.TEDARIKCI IN ('0', '2') OR DT.TEDARIKCI IS NULL) "
           "AND (DT.SONUCLANDI = :PARAM2 OR DT.SONUCLANDI = :PARAM3) "
           "AND (DT.PERSONEL = :PARAM4 OR 1 = :PARAM5) AND MEM.DURUMU = 2 "
           "ORDER BY DT.BASLAMA_ZAMANI, DT.BITIS_ZAMANI"_s.replace(u"|*|"_s, secim);
}

// The number of rows hit is how the commands notice that a row has changed or gone.
qint64 TIsMerkeziIslemleri::calistir(const QString &sql, const QVariantMap &values)
{
    auto query = sorgu(m_erp, sql, values);
    query->ExecSQL();
    return query->RowsAffected();
}

// Gives the first field of the first row. No row gives an invalid QVariant, which the callers'
// conversions turn into 0, an empty text or an invalid time.
QVariant TIsMerkeziIslemleri::deger(const QString &sql, const QVariantMap &values)
{
    auto query = sorgu(m_erp, sql, values);
    query->Open();
    return query->Eof() ? QVariant() : query->Fields(0)->Value();
}

TOperasyonSatiri TIsMerkeziIslemleri::Oku(qint64 blKodu)
{
    // The order and operation records are joined with LEFT JOIN, so the row is still read when one
    // of them is missing.
    auto query = sorgu(m_erp,
                       u"SELECT DT.BLKODU, DT.BLURKODU, DT.BLOPRKODU, DT.BLMAKINEKODU, DT.BLURHRKODU, DT.BLSTKODU, DT.BLMKZKODU, "
                       "DT.PARTI_NO, DT.SONUCLANDI, DT.BASLAMA_ZAMANI, DT.URETIM_MIKTARI, DT.URETILEN_MIKTAR, DT.BIRIM_SURE, "
                       "DT.TEDARIKCI, DT.MAKINE_ADI, DT.STOKKODU, DT.STOK_ADI, MEM.URETIM_KODU, MEM.URETIM_ADI, MEMO.TANIMI, "
                       "MEMO.HAMMADDE_BLKODU FROM MRP_EMIRLERI_IS_EMRI_DETAY DT "
                       "LEFT JOIN MRP_EMIRLERI MEM ON MEM.BLKODU = DT.BLURKODU "
                       "LEFT JOIN MRP_EMIRLERI_OPERASYON MEMO ON MEMO.BLKODU = DT.BLOPRKODU WHERE DT.BLKODU = :K"_s,
                       {{u"K"_s, blKodu}});
    query->Open();
    if (query->Eof())
        throw TKayitDegisti();
    const auto f = [&query](const char *name) -> NkField & { return query->FieldByName(QString::fromLatin1(name)); };
    TOperasyonSatiri satir;
    satir.BlKodu = f("BLKODU").AsLargeInt();
    satir.BlUrKodu = f("BLURKODU").AsLargeInt();
    satir.BlOprKodu = f("BLOPRKODU").AsLargeInt();
    satir.BlMakineKodu = f("BLMAKINEKODU").AsLargeInt();
    satir.BlUrHrKodu = f("BLURHRKODU").AsLargeInt();
    satir.BlStKodu = f("BLSTKODU").AsLargeInt();
    satir.BlMkzKodu = f("BLMKZKODU").AsLargeInt();
    satir.PartiNo = f("PARTI_NO").AsInteger();
    // This is the state that durumYaz and MiktarGir hold their writes to, so it must reach them as
    // it was read.
    satir.Sonuclandi = f("SONUCLANDI").AsInteger();
    satir.BaslamaZamani = f("BASLAMA_ZAMANI").AsDateTime();
    satir.UretimMiktari = f("URETIM_MIKTARI").AsFloat();
    satir.UretilenMiktar = f("URETILEN_MIKTAR").AsFloat();
    satir.BirimSure = f("BIRIM_SURE").AsFloat();
    // Empty or non-numeric text becomes 0, the same as a stored "0".
    satir.Tedarikci = quint8(f("TEDARIKCI").AsString().trimmed().toUInt());
    satir.MakineAdi = f("MAKINE_ADI").AsString();
    satir.StokKodu = f("STOKKODU").AsString().trimmed();
    satir.StokAdi = f("STOK_ADI").AsString().trimmed();
    satir.UretimKodu = f("URETIM_KODU").AsString().trimmed();
    satir.UretimAdi = f("URETIM_ADI").AsString();
    satir.Tanimi = f("TANIMI").AsString();
    satir.HammaddeBlKodu = f("HAMMADDE_BLKODU").AsString();
    return satir;
}

int TIsMerkeziIslemleri::MakinedeDurumSayisi(int durum, qint64 makineKodu)
{
    // Counts the machine's rows across all orders, without the order state and supplier conditions
    // of ListeSorgusu.
    return deger(u"SELECT COUNT(BLKODU) FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE SONUCLANDI = %1 AND BLMAKINEKODU = :M"_s.arg(durum),
                 {{u"M"_s, makineKodu}})
        .toInt();
}

// The state change holds only while the state read stands. The new state is
// the command's own number, written as the literal it is.
void TIsMerkeziIslemleri::durumYaz(const TOperasyonSatiri &satir, int yeniDurum, const QString &ekler, QVariantMap values)
{
    // K and DURUM are added here, so a caller's own values must not use these names, and each
    // addition in ekler must begin with a comma. If row 7 was read in state 1 and someone has
    // since moved it to 3, "BLKODU = 7 AND SONUCLANDI = 1" hits nothing and the command fails
    // instead of overwriting the newer state.
    values.insert(u"K"_s, satir.BlKodu);
    values.insert(u"DURUM"_s, satir.Sonuclandi);
    if (calistir(u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET SONUCLANDI = %1"_s.arg(yeniDurum) + ekler +
                     u" WHERE BLKODU = :K AND SONUCLANDI = :DURUM"_s,
                 values) == 0)
        throw TKayitDegisti();
}

// Plans this one operation from the given start and stores the planned end and durations together
// with the new state. The returned text is the calendar loader's warning; the operation is started
// even when there is one.
QString TIsMerkeziIslemleri::Baslat(const TOperasyonSatiri &satir, const QDateTime &baslama)
{
    auto donemler = sorgu(m_erp, u"SELECT * FROM MRP_MESAI_TAKVIMI ORDER BY BASLAMA_TARIHI"_s, {});
    auto molalar = sorgu(m_erp, u"SELECT * FROM MRP_MOLA ORDER BY BASLAMA_SAATI"_s, {});
    donemler->Open();
    molalar->Open();
    const auto kayipZamanlar = bosKayipZamanlar();
    TGanttCalc calc;
    calc.StartDate = baslama;
    calc.CalcType = TGanttCalc::ctSP;
    calc.Method3 = true;
    const QString uyari = calc.MesaiTakvimiYukle(*donemler);
    calc.MolaListesiYukle(*molalar, *kayipZamanlar, true);
    // The plan holds a single production with a single machine, so the result can be read straight
    // from that machine after PlanlamaYap.
    TGanttMakine *makine = calc.AddGanttUretim(satir.BlUrKodu, 0, 0)->AddGanttMakine();
    ACalcItemRecord &kayit = makine->CalcItem;
    kayit.BlOprKodu = satir.BlOprKodu;
    kayit.BlMakineKodu = satir.BlMakineKodu;
    kayit.BlUrHrKodu = satir.BlUrHrKodu;
    // The planner gets whole amounts. The batch size below is the full amount to produce, so that
    // it fits into one batch, the one read back as number 0.
    kayit.UretilecekMiktar = tam(satir.UretimMiktari);
    kayit.UretilenMiktar = tam(satir.UretilenMiktar);
    // The unit time goes from minutes to milliseconds, rounded up: 1.5 becomes 90000, and 0.00001,
    // which is 0.6 ms, becomes 1 rather than 0.
    kayit.BirimSureMs = qint64(NkNumbers::SayiYuvarla(NkNumbers::RoundCeiling, 0, satir.BirimSure * 60 * 1000));
    kayit.PartiBuyuklugu = tam(satir.UretimMiktari);
    kayit.Oran = 1.0;
    kayit.Aciklama = satir.Tanimi + u" - "_s + satir.StokAdi;
    kayit.Tedarikci = satir.Tedarikci;
    kayit.BlStKodu = satir.BlStKodu;
    makine->MolayiIsle = true;
    calc.PlanlamaYap();

    QString ekler = u", BASLAMA_ZAMANI = :BAS"_s;
    QVariantMap values{{u"BAS"_s, baslama}};
    // Without a batch there is no planned end: the start is written alone.
    if (const TGanttMakineParti *parti = makine->GetMakineParti(0)) {
        ekler += u", BITIS_ZAMANI = :BIT"_s + sureParcalari();
        values.insert(u"BIT"_s, parti->BitisTarihi());
        // The durations run from the batch's own planned start, which may differ from the start
        // entered, while BASLAMA_ZAMANI keeps the entered one.
        sureDegerleri(values, calc.CalismaSuresiHesapla(true, 0, 0, parti->BaslamaTarihi(), parti->BitisTarihi()));
    }
    NkTransactionGuard islem(m_erp);
    durumYaz(satir, DevamEdiyor, ekler, values);
    islem.Commit();
    return uyari;
}

// Opens a stop: a MRP_KAYIP_ZAMAN row without an end, whose key is put into the operation's
// BLMKZKODU so that KayipZamanKapat can find it. Both writes share one transaction, so the stop is
// committed only along with the state change.
void TIsMerkeziIslemleri::KayipZamanAc(const TOperasyonSatiri &satir, int yeniDurum, const QDateTime &baslama,
                                      const QString &aciklama, int islemTipi)
{
    const qint64 anahtar = m_genel.NewKodu(&m_erp, u"MRP_KAYIP_ZAMAN_GEN"_s, 1);
    NkTransactionGuard islem(m_erp);
    // The machine is stored as "(12)Press|". OlculenSureler searches for "(12)", and the brackets
    // keep machine 12 from matching 112.
    calistir(u"INSERT INTO MRP_KAYIP_ZAMAN (BLKODU, BASLAMA_ZAMANI, ACIKLAMA, ISLEM_TIPI, ETKILENEN_MAKINELER) "
             "VALUES (:K, :B, :A, :T, :M)"_s,
             {{u"K"_s, anahtar},
              {u"B"_s, baslama},
              {u"A"_s, aciklama},
              {u"T"_s, islemTipi},
              {u"M"_s, u"(%1)%2|"_s.arg(satir.BlMakineKodu).arg(satir.MakineAdi)}});
    durumYaz(satir, yeniDurum, u", BLMKZKODU = :MKZ"_s, {{u"MKZ"_s, anahtar}});
    islem.Commit();
}

// Ends the stop that the operation points to and sets the pointer back to 0. An end equal to the
// start is accepted.
void TIsMerkeziIslemleri::KayipZamanKapat(const TOperasyonSatiri &satir, int yeniDurum, const QDateTime &bitis)
{
    const QDateTime baslama = KayipZamanBaslangici(satir.BlMkzKodu);
    if (bitis < baslama)
        throw NkError(nkTranslate(u"Bitiş Tarihi Başlama Tarihinden Küçük Olamaz !\r\nBaşlama Tarihi: \""_s +
                                  baslama.toString(u"dd.MM.yyyy HH:mm:ss"_s) + u'"'));
    NkTransactionGuard islem(m_erp);
    // This UPDATE does not check the operation's state itself. It relies on durumYaz, whose
    // exception comes before the Commit.
    calistir(u"UPDATE MRP_KAYIP_ZAMAN SET BITIS_ZAMANI = :B WHERE BLKODU = :K"_s, {{u"B"_s, bitis}, {u"K"_s, satir.BlMkzKodu}});
    durumYaz(satir, yeniDurum, u", BLMKZKODU = 0"_s, {});
    islem.Commit();
}

QDateTime TIsMerkeziIslemleri::KayipZamanBaslangici(qint64 blKodu)
{
    // The time is invalid when there is no such stop.
    return deger(u"SELECT BASLAMA_ZAMANI FROM MRP_KAYIP_ZAMAN WHERE BLKODU = :K"_s, {{u"K"_s, blKodu}}).toDateTime();
}

QString TIsMerkeziIslemleri::KayipZamanAciklamasi(qint64 blKodu)
{
    return deger(u"SELECT ACIKLAMA FROM MRP_KAYIP_ZAMAN WHERE BLKODU = :K"_s, {{u"K"_s, blKodu}}).toString();
}

// The amount is added to the column's current value, not to the one in satir. Since the state
// stays the same, two entries made from the same reading both count: 10 in the table, then 5 and
// 3, gives 18.
void TIsMerkeziIslemleri::MiktarGir(const TOperasyonSatiri &satir, double miktar)
{
    NkTransactionGuard islem(m_erp);
    if (calistir(u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET URETILEN_MIKTAR = COALESCE(URETILEN_MIKTAR, 0) + :M "
                 "WHERE BLKODU = :K AND SONUCLANDI = :DURUM"_s,
                 {{u"M"_s, miktar}, {u"K"_s, satir.BlKodu}, {u"DURUM"_s, satir.Sonuclandi}}) == 0)
        throw TKayitDegisti();
    islem.Commit();
}

// Measures an actual run with the same calendar code that planning uses, but fed with different
// tables: a made-up working period and the stops recorded in the database.
SureSonucu TIsMerkeziIslemleri::OlculenSureler(qint64 makineKodu, const QDateTime &baslama, const QDateTime &bitis)
{
    TNkMemTable donem;
    donem.CreateField(u"BASLAMA_TARIHI"_s, NkDataType::DateTime);
    donem.CreateField(u"BITIS_TARIHI"_s, NkDataType::DateTime);
    donem.Open();
    donem.Append();
    // The single working period reaches a day beyond the run on both sides, so the whole run lies
    // inside it. A run from 08:00 to 12:00 on the 10th gets a period from 08:00 on the 9th to
    // 12:00 on the 11th.
    donem.FieldByName(u"BASLAMA_TARIHI"_s).SetAsDateTime(baslama.addDays(-1));
    donem.FieldByName(u"BITIS_TARIHI"_s).SetAsDateTime(bitis.addDays(1));
    donem.Post();
    // A stop still open has no end to measure by.
    auto kayipZamanlar = sorgu(m_erp,
                               u"SELECT * FROM MRP_KAYIP_ZAMAN WHERE (COALESCE(ETKILENEN_MAKINELER, '') = '' "
                               "OR ETKILENEN_MAKINELER LIKE :M) AND BITIS_ZAMANI IS NOT NULL ORDER BY BASLAMA_ZAMANI"_s,
                               {{u"M"_s, u"%(%1)%"_s.arg(makineKodu)}});
    // A stop with an empty machine list counts for whichever machine is measured; one with a list
    // counts only if the machine's bracketed key is in it.
    kayipZamanlar->Open();
    // The break table handed over here is empty, whereas Baslat passes MRP_MOLA: a plan is given
    // the breaks, a measured run is not.
    const auto molalar = bosKayipZamanlar();
    GanttTakvim takvim;
    takvim.MesaiTakvimiYukle(donem);
    takvim.MolaListesiYukle(*molalar, *kayipZamanlar, false);
    return takvim.CalismaSuresiHesapla(true, makineKodu, 0, baslama, bitis);
}

double TIsMerkeziIslemleri::BirimSureHesapla(double netCalisma, double uretilenMiktar)
{
    // Net time per piece to two decimals: 100 for 3 pieces gives 33.33. With nothing produced the
    // result is 0, which avoids the division.
    return uretilenMiktar > 0 ? NkNumbers::SayiYuvarla(NkNumbers::RoundHalfUp, 2, netCalisma / uretilenMiktar) : 0;
}

// Finishes the operation: the end is checked and the run measured first, then the row, its new
// unit time and the plan are written in one transaction.
void TIsMerkeziIslemleri::Bitir(const TOperasyonSatiri &satir, const QDateTime &bitis, double miktar)
{
    if (bitis < satir.BaslamaZamani)
        throw NkError(bitisKucukMesaji(satir.BaslamaZamani.toString(u"dd.MM.yyyy HH:mm:ss"_s)));
    QString ekler = u", BITIS_ZAMANI = :BIT"_s + sureParcalari();
    QVariantMap values{{u"BIT"_s, bitis}};
    // Without a positive amount the produced quantity stays as it is. The addition goes in front
    // and has its own leading comma, so the SET list stays valid either way.
    if (miktar > 0) {
        ekler.prepend(u", URETILEN_MIKTAR = COALESCE(URETILEN_MIKTAR, 0) + :M"_s);
        values.insert(u"M"_s, miktar);
    }
    sureDegerleri(values, OlculenSureler(satir.BlMakineKodu, satir.BaslamaZamani, bitis));
    NkTransactionGuard islem(m_erp);
    durumYaz(satir, Bitti, ekler, values);
    // Read back inside the transaction because the database did the adding, and the unit time
    // needs the total. With 40 in the table, 10 entered now and a net time of 100, it is 100 / 50
    // = 2, not 100 / 10.
    auto yazilan = sorgu(m_erp, u"SELECT NET_CALISMA, URETILEN_MIKTAR FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = :K"_s,
                         {{u"K"_s, satir.BlKodu}});
    yazilan->Open();
    // The approved amount becomes the whole amount produced. ganttDetayYaz copies that column into
    // the plan, so this has to run before it.
    calistir(u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET BIRIM_SURE_YENI = :BS, KK_ONAY_MIKTARI = URETILEN_MIKTAR WHERE BLKODU = :K"_s,
             {{u"BS"_s, BirimSureHesapla(yazilan->Fields(0)->AsFloat(), yazilan->Fields(1)->AsFloat())}, {u"K"_s, satir.BlKodu}});
    ganttDetayYaz(satir.BlKodu);
    islem.Commit();
}

// The planned batch of the finished operation gets its measured run and its sums.
void TIsMerkeziIslemleri::ganttDetayYaz(qint64 blKodu)
{
    // The row is read again on the same connection to pick up the state, times and approved amount
    // that Bitir has just written but not yet committed.
    auto dt = sorgu(m_erp, u"SELECT * FROM MRP_EMIRLERI_IS_EMRI_DETAY DT\r\nWHERE BLKODU=:PARAM1"_s, {{u"PARAM1"_s, blKodu}});
    dt->Open();
    const auto f = [&dt](const QString &name) { return dt->FieldByName(name).Value(); };
    // The planned batch is found by order, operation, machine and batch number. If several match,
    // the first one returned is used; if none does, the key becomes 0.
    const qint64 plan = deger(u"SELECT BLKODU FROM MRP_EMIRLERI_GANTT WHERE BLURKODU = :U AND BLOPRKODU = :O "
                              "AND BLMAKINEKODU = :M AND PARTI_NO = :P AND DURUMU = 2"_s,
                              {{u"U"_s, f(u"BLURKODU"_s)}, {u"O"_s, f(u"BLOPRKODU"_s)}, {u"M"_s, f(u"BLMAKINEKODU"_s)},
                               {u"P"_s, f(u"PARTI_NO"_s)}})
                            .toLongLong();
    // Without a planned batch there is nothing of the plan to write to.
    if (plan == 0)
        return;
    // Uses the same formula and stored figures as BIRIM_SURE_YENI in Bitir, so plan and operation
    // show the same unit time.
    const double birimSure =
        BirimSureHesapla(dt->FieldByName(u"NET_CALISMA"_s).AsFloat(), dt->FieldByName(u"URETILEN_MIKTAR"_s).AsFloat());
    // Writes to all detail rows under the planned batch. This comes before the sums below, which
    // read these rows.
    calistir(u"UPDATE MRP_EMIRLERI_GANTT_DETAY SET CALISMA_SURESI = :CS, KAYIP_ZAMAN = :KZ, MOLA_SURESI = :MS, "
             "NET_CALISMA = :NC, URETILEN_MIKTAR = :UM, ONAYLANAN_MIKTAR = :OM, IEDURUMU = :IE, BLISEMRIKODU = :IS, "
             "BASLAMA_ZAMANI = :BAS, BITIS_ZAMANI = :BIT, BIRIM_SURE = :BS WHERE BLMASKODU = :G"_s,
             {{u"CS"_s, f(u"CALISMA_SURESI"_s)}, {u"KZ"_s, f(u"KAYIP_ZAMAN"_s)}, {u"MS"_s, f(u"MOLA_SURESI"_s)},
              {u"NC"_s, f(u"NET_CALISMA"_s)}, {u"UM"_s, f(u"URETILEN_MIKTAR"_s)}, {u"OM"_s, f(u"KK_ONAY_MIKTARI"_s)},
              {u"IE"_s, f(u"SONUCLANDI"_s)}, {u"IS"_s, blKodu}, {u"BAS"_s, f(u"BASLAMA_ZAMANI"_s)},
              {u"BIT"_s, f(u"BITIS_ZAMANI"_s)}, {u"BS"_s, birimSure}, {u"G"_s, plan}});
    // A subquery with a column for %1 and a number of decimals for %2. Each detail amount is
    // rounded before it is summed, so the total agrees with the rounded parts.
    const QString toplam = u"(SELECT SUM(SAYIYUVARLA(%1, %2, 0)) FROM MRP_EMIRLERI_GANTT_DETAY "
                           "WHERE BLMASKODU = MRP_EMIRLERI_GANTT.BLKODU)"_s;
    // If the planned batch has no detail rows, SUM gives NULL and the three amounts become NULL.
    calistir(u"UPDATE MRP_EMIRLERI_GANTT SET BIRIM_SURE = :BS, URETILEN_MIKTAR = "_s +
                 toplam.arg(u"URETILEN_MIKTAR"_s).arg(m_miktarOndalik) + u", ONAYLANAN_MIKTAR = "_s +
                 toplam.arg(u"ONAYLANAN_MIKTAR"_s).arg(m_miktarOndalik) + u", FIRE_MIKTARI = "_s +
                 toplam.arg(u"FIRE_MIKTARI"_s).arg(m_miktarOndalik) + u" WHERE BLKODU = :G"_s,
             {{u"BS"_s, birimSure}, {u"G"_s, plan}});
}

// Putting an operation on hold discards the amount entered so far. The start, end and duration
// columns keep their values.
void TIsMerkeziIslemleri::BeklemeyeAl(const TOperasyonSatiri &satir)
{
    NkTransactionGuard islem(m_erp);
    durumYaz(satir, Beklemede, u", URETILEN_MIKTAR = 0"_s, {});
    islem.Commit();
}

// Cleared is an empty name, not NULL: the list compares names.
void TIsMerkeziIslemleri::PersonelAta(const TOperasyonSatiri &satir, const QString &personel)
{
    // Unlike the other commands this one does not check the state, so a person can be assigned
    // whatever state the row is in; no row hit means that it is gone.
    NkTransactionGuard islem(m_erp);
    if (calistir(u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET PERSONEL = :P WHERE BLKODU = :K"_s,
                 {{u"P"_s, personel.isNull() ? QString(u""_s) : personel}, {u"K"_s, satir.BlKodu}}) == 0)
        throw TKayitDegisti();
    islem.Commit();
}

// Keys keep their order and duplicates, and parts that are not numbers are skipped: "12, 7,,x"
// gives 12 and 7, and an empty text gives an empty list.
QList<qint64> TIsMerkeziIslemleri::HammaddeAnahtarlari(const QString &memo)
{
    QList<qint64> anahtarlar;
    for (const QString &parca : memo.split(u',')) {
        bool sayi = false;
        const qint64 anahtar = parca.trimmed().toLongLong(&sayi);
        if (sayi)
            anahtarlar << anahtar;
    }
    return anahtarlar;
}
