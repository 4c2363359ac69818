/*
 * Transfers the stock side of the old database: cards with their prices, the groups of several
 * modules, warehouses, units, packages and serial numbers. The routines read old rows through the
 * transfer, let a column list put the plain columns and fill the LookedUp ones themselves;
 * GrupAktar and StokFiyatEkle draw new keys instead of keeping old ones. The rows go through the
 * transfer's one writer, so a row must be written before the next begins, for example a card
 * before its prices. StokKarti reads STOK in the target database and therefore needs StokAktar to
 * have run.
 */
#include "dblife/NkUpgradeOlderStock.h"

#include "core/genel/NkGenelCmp.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderTransfer.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;
using F = NkOlderForm;

namespace {

// The old key stays the card's key, so rows of other tables that refer to it still match. DEPO_ADI
// names its old column but is LookedUp, so nkPutOlderColumns leaves it alone and StokAktar puts it
// through UpperText; BIRIMLER is put together by ikinciBirim.
const NkOlderTable Kart{u"STOK"_s,
                        {{u"BLKODU"_s, u"BLSTKODU"_s, F::Key},
                         {u"STOKKODU"_s, u"STOKKODU"_s, F::Text},
                         {u"STOK_ADI"_s, u"CINSI"_s, F::Text},
                         {u"OZEL_KODU1"_s, u"OZEL_KODU"_s, F::Text},
                         {u"GRUBU"_s, u"GRUP_ADI"_s, F::Text},
                         {u"ARA_GRUBU"_s, u"ALTGRUP"_s, F::Text},
                         {u"BIRIMI"_s, u"BIRIMI"_s, F::Text},
                         {u"BIRIMI_2"_s, u"BIRIM_2"_s, F::Text},
                         {u"KDV_ORANI"_s, u"KDV"_s, F::NumberOrNull},
                         {u"ALIS_ISKONTO_KULLAN"_s, u"ALIS_ISK_KUL"_s, F::Text},
                         {u"SATIS_ISKONTO_KULLAN"_s, u"SATIS_ISK_KUL"_s, F::Text},
                         {u"ALIS_ISKONTO_ORANI"_s, u"ALIS_ISK_ORANI"_s, F::NumberOrNull},
                         {u"SATIS_ISKONTO_ORANI"_s, u"SATIS_ISK_ORANI"_s, F::NumberOrNull},
                         {u"KAYIT_TARIHI"_s, u"KAYIT_TARIHI"_s, F::Date},
                         {u"DOVIZ_KULLAN"_s, u"DVZKUL"_s, F::Text},
                         {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::Text},
                         {u"BAKIYE_UYARI"_s, u"UYARI"_s, F::Text},
                         {u"MIKTAR_MINIMUM"_s, u"MIN_STOK"_s, F::NumberOrNull},
                         {u"MIKTAR_MAXIMUM"_s, u"MAX_STOK"_s, F::NumberOrNull},
                         {u"KALITE"_s, u"KALITE"_s, F::Text},
                         {u"URETICI_FIRMA"_s, u"URETICI_FRM"_s, F::Text},
                         {u"ACIKLAMA1"_s, u"ACIKLAMA1"_s, F::Text},
                         {u"ACIKLAMA2"_s, u"ACIKLAMA2"_s, F::Text},
                         {u"ACIKLAMA3"_s, u"ACIKLAMA3"_s, F::Text},
                         {u"DEPO_ADI"_s, u"DEPOADI"_s, F::LookedUp},
                         {u"SIPARIS_EKLE"_s, u"SIP_EKLE"_s, F::Integer},
                         {u"SIPARIS_MINIMUM_MIKTAR"_s, u"SIP_MIN_ADET"_s, F::NumberOrNull},
                         {u"SIPARIS_EKLENECEK_MIKTAR"_s, u"SIP_EKLE_ADET"_s, F::NumberOrNull},
                         {u"MUH_ALIS"_s, u"MUH_ALIS"_s, F::Text},
                         {u"MUH_SATIS_YI"_s, u"MUH_SATIS"_s, F::Text},
                         {u"MUH_SATIS_YD"_s, u"MUH_SATIS2"_s, F::Text},
                         {u"MUH_IADE_YI"_s, u"MUH_IADE"_s, F::Text},
                         {u"MUH_IADE_YD"_s, u"MUH_IADE2"_s, F::Text},
                         {u"KAYDEDEN"_s, u"KAYDEDEN"_s, F::Text},
                         {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text},
                         {u"BARKODU"_s, u"BARKODU"_s, F::Text},
                         {u"ANA_STOK"_s, {}, F::Constant, 0},
                         {u"MARKASI"_s, u"MARKA"_s, F::Text},
                         {u"MODELI"_s, u"MODEL"_s, F::Text},
                         {u"BIRIMLER"_s, {}, F::LookedUp},
                         {u"AKTIF"_s, {}, F::Constant, 1}}};

// One old record spreads over up to eight rows here, so no column maps straight across and
// StokFiyatEkle fills them all.
const NkOlderTable Fiyat{u"STOK_FIYAT"_s,
                         {{u"BLKODU"_s, {}, F::LookedUp},
                          {u"BLSTKODU"_s, {}, F::LookedUp},
                          {u"TANIMI"_s, {}, F::LookedUp},
                          {u"HESAP"_s, {}, F::LookedUp},
                          {u"FIYATI"_s, {}, F::LookedUp},
                          {u"ALIS_SATIS"_s, {}, F::LookedUp},
                          {u"KPB_MI"_s, {}, F::LookedUp},
                          {u"FIYAT_NO"_s, {}, F::LookedUp}}};

// The four purchase and four sale prices of a card (or of one of its currencies).
struct Price
{
    QString column;
    QString label;
    // "1" for a purchase price and "2" for a sale price, as ALIS_SATIS stores it.
    QString purchaseOrSale;
    // Starts again at 1 for the sale prices, so FIYAT_NO identifies a price only together with
    // ALIS_SATIS.
    int number;
};
const QList<Price> Prices{
    {u"FIYAT_ALIS"_s, u"ALIŞ FİYATI -1"_s, u"1"_s, 1},   {u"FIYAT_ALIS2"_s, u"ALIŞ FİYATI -2"_s, u"1"_s, 2},
    {u"FIYAT_ALIS3"_s, u"ALIŞ FİYATI -3"_s, u"1"_s, 3},  {u"FIYAT_ALIS4"_s, u"ALIŞ FİYATI -4"_s, u"1"_s, 4},
    {u"FIYAT_SATIS1"_s, u"SATIŞ FİYATI -1"_s, u"2"_s, 1}, {u"FIYAT_SATIS2"_s, u"SATIŞ FİYATI -2"_s, u"2"_s, 2},
    {u"FIYAT_SATIS3"_s, u"SATIŞ FİYATI -3"_s, u"2"_s, 3}, {u"FIYAT_SATIS4"_s, u"SATIŞ FİYATI -4"_s, u"2"_s, 4}};

// The first-level tables in GroupTables share this one target, where MODUL tells their rows apart.
// Only ACIKLAMA is copied by the mapping; writeGroup fills the rest.
const NkOlderTable Grup{u"GRUP"_s,
                        {{u"BLKODU"_s, {}, F::LookedUp},
                         {u"GRUP_ADI"_s, {}, F::LookedUp},
                         {u"ACIKLAMA"_s, u"ACIKLAMA"_s, F::Quoted},
                         {u"MODUL"_s, {}, F::LookedUp}}};
// Grup has to be defined above this line, because namespace-scope objects of one source file are
// initialised in the order of their definitions.
const NkOlderTable AraGrup{u"GRUP_ARA"_s, Grup.columns + QList<NkOlderColumn>{{u"UST_GRUP_ADI"_s, {}, F::LookedUp}}};

// One module's old group table; the two-level ones have their sub-groups
// in a second table keyed by the group's own key column.
struct GroupTable
{
    QString table;
    QString module;
    // Empty for a one-level table; groupCount and GrupAktar test it before they touch the second
    // table.
    QString subTable = {};
    // The column has the same name in both tables: its value in the group's row selects the
    // sub-groups.
    QString key = {};
};
const QList<GroupTable> GroupTables{{u"CARIGRUP"_s, u"CARI"_s, u"CARIGRUP2"_s, u"BLCGKODU"_s},
                                    {u"FATURAGRUP"_s, u"FATURA"_s},
                                    {u"IRSALIYEGRUP"_s, u"IRSALIYE"_s},
                                    {u"KASAGRUP"_s, u"KASA"_s, u"KASAGRUP2"_s, u"BLKGKODU"_s},
                                    {u"SIPARIS_GRUP"_s, u"SIPARIS"_s},
                                    {u"STOKGRUP"_s, u"STOK"_s, u"STOKGRUP2"_s, u"BLSGKODU"_s},
                                    {u"TEKLIF_GRUP"_s, u"TEKLIF"_s}};

const NkOlderTable Depo{u"DEPO"_s,
                        {{u"BLKODU"_s, u"BLDPKODU"_s, F::Key},
                         {u"DEPO_ADI"_s, u"DEPOADI"_s, F::LookedUp},
                         {u"YETKILISI"_s, u"YETKILI"_s, F::Quoted},
                         {u"TELEFON"_s, u"TEL"_s, F::Quoted},
                         {u"FAKS"_s, u"FAX"_s, F::Quoted},
                         {u"ADRESI"_s, u"ADRES1"_s, F::Joined, {}, u"ADRES2"_s},
                         {u"KAYDEDEN"_s, u"KAYDEDEN"_s, F::Quoted},
                         {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Quoted}}};

const NkOlderTable Birim{u"STOK_BIRIMLERI"_s,
                         {{u"BLKODU"_s, u"BLKODU"_s, F::Key},
                          {u"BIRIMI"_s, u"BIRIMI"_s, F::LookedUp},
                          {u"HASSASIYET"_s, u"HASSASIYET"_s, F::LookedUp}}};

const NkOlderTable Paket{u"STOK_PAKET"_s,
                         {{u"BLKODU"_s, u"BLST_PKKODU"_s, F::Key},
                          {u"PAKET_KODU"_s, u"KODU"_s, F::TextBreaksKept},
                          {u"PAKET_ADI"_s, u"ADI"_s, F::TextBreaksKept},
                          {u"BARKODU"_s, u"BARKODU"_s, F::TextBreaksKept}}};

// BLMASKODU repeats the old package key that Paket keeps as its BLKODU, which ties a line to its
// package.
const NkOlderTable PaketIcerigi{u"STOK_PAKET_DT"_s,
                                {{u"BLKODU"_s, u"BLST_PDKODU"_s, F::Key},
                                 {u"BLMASKODU"_s, u"BLST_PKKODU"_s, F::Key},
                                 {u"STOKKODU"_s, u"STOKKODU"_s, F::Quoted},
                                 {u"STOK_ADI"_s, u"CINSI"_s, F::Quoted},
                                 {u"MIKTARI"_s, u"MIKTARI"_s, F::NumberOrNull},
                                 {u"FIYATI"_s, u"FIYATI"_s, F::NumberOrNull}}};

// BLSTKODU starts from a stock code and not from a key, so StokKarti has to look the key up. A
// BLFHKODU of 0 becomes NULL.
const NkOlderTable SeriNo{u"SERI_NO"_s,
                          {{u"BLKODU"_s, u"BLSRKODU"_s, F::Key},
                           {u"BLSTKODU"_s, u"STOKKODU"_s, F::LookedUp},
                           {u"BLFHKODU"_s, u"BLFHKODU"_s, F::NumberOrNull},
                           {u"ISLEM_TURU"_s, u"IS_TURU"_s, F::Integer},
                           {u"SERINO"_s, u"SERINO"_s, F::Text},
                           {u"ANA_SERINO"_s, u"ANASERINO"_s, F::Text},
                           {u"CARIKODU"_s, u"CARIKODU"_s, F::Text},
                           {u"TARIHI"_s, u"TARIHI"_s, F::Date},
                           {u"OZEL_KODU"_s, u"OZEL_KODU"_s, F::Text},
                           {u"ACIKLAMA"_s, u"ACIKLAMA"_s, F::Text},
                           {u"GARANTI_TARIHI"_s, u"GRN_TRH"_s, F::Date},
                           {u"SERVIS_NO"_s, u"SERVIS_NO"_s, F::Text},
                           {u"FATURA_NO"_s, u"FATURA_NO"_s, F::Text},
                           {u"SILINDI"_s, {}, F::Constant, 0},
                           {u"KAYDEDEN"_s, {}, F::LookedUp},
                           {u"BAG_NO"_s, {}, F::LookedUp}}};

// The card's (or currency row's) prices above 0, one STOK_FIYAT row each.
void StokFiyatEkle(NkUpgradeOlderTransfer &transfer, const QSqlRecord &prices, const QVariant &card,
                   const QString &hesap, const QString &kpbMi)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    for (const Price &price : Prices) {
        // NULL, text that is no number and a column the record lacks read as 0 and give no row. A
        // card with FIYAT_ALIS 10, FIYAT_SATIS1 15 and no other price gets two rows, both with
        // FIYAT_NO 1, one with ALIS_SATIS 1 and one with 2.
        const double value = prices.value(price.column).toDouble();
        if (value <= 0)
            continue;
        writer.Begin(Fiyat.target, card.toString());
        // Drawn only after the test above, so a price that is passed over uses up no key.
        writer.Constant(u"BLKODU"_s, transfer.DrawKey(u"STOK_FIYAT_GEN"_s));
        writer.NumberOrNull(u"BLSTKODU"_s, card);
        writer.Quoted(u"TANIMI"_s, price.label);
        writer.Quoted(u"HESAP"_s, hesap);
        writer.NumberOrNull(u"FIYATI"_s, value);
        writer.Quoted(u"ALIS_SATIS"_s, price.purchaseOrSale);
        writer.Quoted(u"KPB_MI"_s, kpbMi);
        writer.Constant(u"FIYAT_NO"_s, price.number);
        writer.Write();
    }
}

// "V01BR=<unit>|KS=<factor>|IS=1" and a carriage return; empty without a second unit.
QString ikinciBirim(const QSqlRecord &old)
{
    const QString unit = old.value(u"BIRIM_2"_s).toString();
    const double factor = old.value(u"BIRIM_CARPAN"_s).toDouble();
    // Both parts are needed. The trim serves only this test: the unit is written with its blanks.
    if (unit.trimmed().isEmpty() || factor <= 0)
        return u""_s;
    // For the unit KOLI and a factor of 12 this gives V01BR=KOLI, then |KS= with SayiMetni's text
    // for 12, then |IS=1 and the carriage return.
    return u"V01BR="_s + unit + u"|KS="_s + NkUpgradeRowWriter::SayiMetni(factor) + u"|IS=1\r"_s;
}

qint64 groupCount(NkUpgradeOlderTransfer &transfer)
{
    // Both levels are counted, because GrupAktar moves its position by one for a group and by one
    // for each sub-group.
    qint64 count = 0;
    for (const GroupTable &group : GroupTables) {
        // Table names cannot be bound as parameters, so they are joined into the text from the
        // constants in GroupTables.
        count += transfer.SourceValue(u"SELECT COUNT(*) FROM "_s + group.table).toLongLong();
        if (!group.subTable.isEmpty())
            count += transfer.SourceValue(u"SELECT COUNT(*) FROM "_s + group.subTable).toLongLong();
    }
    return count;
}

// Fills the columns a group and a sub-group have in common, in a row the caller has begun and will
// write. `module` comes from the GroupTables entry and not from the old record.
void writeGroup(NkUpgradeRowWriter &writer, const NkOlderTable &table, qint64 key, const QSqlRecord &old,
                const QString &module)
{
    writer.Constant(u"BLKODU"_s, key);
    writer.UpperName(u"GRUP_ADI"_s, old.value(u"GRUP_ADI"_s), 100);
    nkPutOlderColumns(writer, old, table.columns);
    writer.Quoted(u"MODUL"_s, module);
}

} // namespace

void NkUpgradeOlderStock::StokAktar(NkUpgradeOlderTransfer &transfer)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    writer.AlanBoylariniYukle(Kart.target);
    const qint64 count = transfer.SourceValue(u"SELECT COUNT(BLSTKODU) FROM STOK"_s).toLongLong();
    transfer.Rows(u"StokAktar"_s, u"Stok kartları aktarılıyor."_s, count, u"STOK"_s, u"SELECT * FROM STOK"_s, {},
                  [&](const QSqlRecord &old) {
                      const QVariant card = old.value(u"BLSTKODU"_s);
                      transfer.Put(Kart, old, card.toString());
                      writer.UpperText(u"DEPO_ADI"_s, old.value(u"DEPOADI"_s), 100);
                      writer.Quoted(u"BIRIMLER"_s, ikinciBirim(old));
                      writer.Write();
                      // Must follow Write, since the price rows use the same writer. The card's
                      // own price columns go under KPBSimgesi and are marked "1" in KPB_MI; the
                      // STOKDVZ prices below are marked "0". A STOKDVZ row in a currency other
                      // than the card's DVZBRM is not read.
                      StokFiyatEkle(transfer, old, card, transfer.KPBSimgesi(), u"1"_s);
                      // foreign prices are kept in the card's own currency
                      transfer.SubRows(u"STOKDVZ"_s,
                                       u"SELECT * FROM STOKDVZ WHERE BLSTKODU=? AND SIMGE=? ORDER BY SIMGE"_s,
                                       {card, old.value(u"DVZBRM"_s)}, [&](const QSqlRecord &currency) {
                                           StokFiyatEkle(transfer, currency, card,
                                                         currency.value(u"SIMGE"_s).toString(), u"0"_s);
                                       });
                  });
    // STOK keeps its old keys and is named here with its generator; STOK_FIYAT is not, as its keys
    // were drawn from STOK_FIYAT_GEN.
    transfer.Finish({{u"STOK"_s, u"STOK_GEN"_s}});
}

// Does its own looping and gauge updates, because one count spans several source tables.
// Sub-groups are written right after their group, while its row is still at hand for the key and
// the name.
void NkUpgradeOlderStock::GrupAktar(NkUpgradeOlderTransfer &transfer)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    const QString caption = u"Gruplar aktarılıyor."_s;
    const qint64 count = groupCount(transfer);
    NkUpgradeCopy &copy = transfer.Copy();
    qint64 position = 0;
    copy.Gosterge(NkUpgradeGauge::Tablo, position, count, caption);
    for (const GroupTable &group : GroupTables) {
        transfer.SubRows(group.table, u"SELECT * FROM "_s + group.table, {}, [&](const QSqlRecord &old) {
            writer.Begin(Grup.target, old.value(group.key).toString());
            writeGroup(writer, Grup, transfer.DrawKey(u"GRUP_GEN"_s), old, group.module);
            writer.Write();
            ++position;
            if (!group.subTable.isEmpty())
                transfer.SubRows(group.subTable, u"SELECT * FROM %1\r\nWHERE %2=?"_s.arg(group.subTable, group.key),
                                 {old.value(group.key)}, [&](const QSqlRecord &sub) {
                                     writer.Begin(AraGrup.target, old.value(group.key).toString());
                                     // Passing Grup is enough for a sub-group: the one column
                                     // AraGrup adds is LookedUp, which nkPutOlderColumns would
                                     // skip, and it is filled separately just after.
                                     writeGroup(writer, Grup, transfer.DrawKey(u"GRUP_ARA_GEN"_s), sub, group.module);
                                     // The link to the parent is its name and not its key, so it
                                     // is read from `old` and goes through UpperName as the
                                     // group's own GRUP_ADI did.
                                     writer.UpperName(u"UST_GRUP_ADI"_s, old.value(u"GRUP_ADI"_s), 150);
                                     writer.Write();
                                     ++position;
                                 });
            // Shown once per group, after its sub-groups: a group with three of them moves the
            // gauge by 4.
            copy.Gosterge(NkUpgradeGauge::Tablo, position, count, caption);
        });
    }
    // No table and generator pair is passed: the keys here were drawn from GRUP_GEN and
    // GRUP_ARA_GEN and do not come from old rows.
    transfer.Finish();
}

void NkUpgradeOlderStock::DepoAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.OneToOne(u"DepoAktar"_s, u"Depo kartları aktarılıyor."_s, u"DEPO"_s, u"BLDPKODU"_s, Depo,
                      {{u"DEPO"_s, u"DEPO_GEN"_s}}, [](NkUpgradeRowWriter &writer, const QSqlRecord &old) {
                          writer.UpperName(u"DEPO_ADI"_s, old.value(u"DEPOADI"_s), 150);
                      });
}

void NkUpgradeOlderStock::StokBirimAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.OneToOne(u"StokBirimAktar"_s, u"Stok birim tanımları aktarılıyor."_s, u"STOK_BIRIM_TANIM"_s,
                      u"BLKODU"_s, Birim, {{u"STOK_BIRIMLERI"_s, u"STOK_BIRIMLERI_GEN"_s}},
                      [](NkUpgradeRowWriter &writer, const QSqlRecord &old) {
                          writer.UpperText(u"BIRIMI"_s, old.value(u"BIRIMI"_s), 150);
                          // the precision is a whole number of decimals; anything else is no precision
                          bool number = false;
                          // " 2 " and "02" both give 2; "2,5", a blank text and NULL fail the
                          // conversion and take the other branch.
                          const int precision = old.value(u"HASSASIYET"_s).toString().trimmed().toInt(&number);
                          if (number) {
                              writer.Constant(u"HASSASIYET"_s, QString::number(precision));
                          } else {
                              writer.Constant(u"HASSASIYET"_s, nkOlderNull());
                              writer.List(u"HASSASIYET"_s, u"hassasiyet bir tam sayı değil"_s);
                          }
                      });
}

void NkUpgradeOlderStock::StokPaketAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.Writer().AlanBoylariniYukle(Paket.target);
    transfer.TableRows(u"StokPaketAktar"_s, u"Stok paket tanımları aktarılıyor."_s, u"STOK_PAKET"_s,
                       u"BLST_PKKODU"_s, [&](const QSqlRecord &old) {
                           const QVariant key = old.value(u"BLST_PKKODU"_s);
                           // The package goes before its lines, and WriteRow is enough for both
                           // because neither list has a LookedUp column.
                           transfer.WriteRow(Paket, old, key.toString());
                           transfer.SubRows(u"STOK_PAKETDT"_s,
                                            u"SELECT * FROM STOK_PAKETDT WHERE BLST_PKKODU=? ORDER BY BLST_PDKODU"_s,
                                            {key}, [&](const QSqlRecord &line) {
                                                transfer.WriteRow(PaketIcerigi, line,
                                                                  line.value(u"BLST_PDKODU"_s).toString());
                                            });
                       });
    transfer.Finish({{u"STOK_PAKET"_s, u"STOK_PAKET_GEN"_s}, {u"STOK_PAKET_DT"_s, u"STOK_PAKET_DT_GEN"_s}});
}

void NkUpgradeOlderStock::SeriNoAktar(NkUpgradeOlderTransfer &transfer)
{
    const QString user = transfer.Copy().Genel().DBUserName;
    transfer.OneToOne(
        u"SeriNoAktar"_s, u"Serino hareketleri aktarılıyor."_s, u"SERINO"_s, u"BLSRKODU"_s, SeriNo,
        {{u"SERI_NO"_s, u"SERI_NO_GEN"_s}}, [&](NkUpgradeRowWriter &writer, const QSqlRecord &old) {
            StokKarti(transfer, old.value(u"STOKKODU"_s));
            writer.Quoted(u"KAYDEDEN"_s, user);
            // MODUL FAT and BLFTKODU 12 give FAT_12.
            writer.Quoted(u"BAG_NO"_s, old.value(u"MODUL"_s).toString() + u'_' + old.value(u"BLFTKODU"_s).toString());
        });
}

// Works on the row the writer has open, so the caller begins it before the call and writes it
// afterwards.
void NkUpgradeOlderStock::StokKarti(NkUpgradeOlderTransfer &transfer, const QVariant &stokKodu)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    // MIN and COUNT give one row even when nothing matches: the key is then NULL and the count 0.
    // Cards 7 and 12 with the same code give key 7 and a count of 2, so the row takes 7 and the
    // ambiguity is listed.
    const QSqlRecord card =
        transfer.TargetRow(u"SELECT MIN(BLKODU), COUNT(*) FROM STOK WHERE STOKKODU=?"_s, {stokKodu.toString()});
    writer.Key(u"BLSTKODU"_s, card.value(0));
    if (card.value(1).toInt() > 1)
        writer.List(u"BLSTKODU"_s, u"stok kodu birden çok stok kartında"_s);
}

QList<NkOlderTable> NkUpgradeOlderStock::Mappings()
{
    // A new column list has to be added here by hand, since nothing collects them by itself.
    return {Kart, Fiyat, Grup, AraGrup, Depo, Birim, Paket, PaketIcerigi, SeriNo, StokHareketleri()};
}
