/*
 * Fills the target's STOKHR from three old tables, one phase after another. The old movements come
 * first and keep their old keys; then each DEPOHR transfer becomes an entry row and an exit row
 * that name each other, and each non-zero STOKDEPO carry-over becomes one entry row. The last two
 * phases share one row builder and draw new keys from STOKHR_GEN, so they can run only after the
 * generator has been moved past the copied keys. The index rebuild comes last, when the rows of
 * all three phases are written.
 */
#include "dblife/NkUpgradeOlderStock.h"

#include "core/genel/NkGenelCmp.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderTransfer.h"

#include <QDate>
#include <QSqlRecord>

using namespace Qt::StringLiterals;
using F = NkOlderForm;

namespace {

// Pairs each target column with its old column and the form its value takes. The five LookedUp
// columns depend on a second field of the old row (DEPOKUL or IS_TURU), so the movement phase sets
// them itself between Put and Write. BLDEPOTRS_KODU is left out because old movements have no
// partner row. The object has to stay at one address for the whole run, since Put remembers column
// places by the table's address.
const NkOlderTable Hareket{u"STOKHR"_s,
                           {{u"BLKODU"_s, u"BLSHKODU"_s, F::Key},
                            {u"BLSTKODU"_s, u"BLSTKODU"_s, F::Key},
                            {u"TUTAR_TURU"_s, u"IS_TURU"_s, F::TextOrNull},
                            {u"TARIHI"_s, u"TARIHI"_s, F::Date},
                            {u"EVRAK_NO"_s, u"EVRAK_NO"_s, F::TextOrNull},
                            {u"ACIKLAMA"_s, u"ACIKLAMA"_s, F::TextOrNull},
                            {u"MIKTARI"_s, u"MIKTARI"_s, F::Number},
                            {u"KPB_TUTARI"_s, u"KPB_TUTAR"_s, F::Number},
                            {u"KPB_FIYATI"_s, u"KPB_FIYAT"_s, F::Number},
                            {u"DOVIZ_TUTARI"_s, u"DOVIZ_TUTAR"_s, F::NumberOrNull},
                            {u"DOVIZ_FIYATI"_s, u"DOVIZ_FIYAT"_s, F::NumberOrNull},
                            {u"OZEL_KODU"_s, u"OZEL_KODU"_s, F::TextOrNull},
                            {u"CARIKODU"_s, u"CARIKODU"_s, F::TextOrNull},
                            {u"DOVIZ_KULLAN"_s, u"DVZKUL"_s, F::TextOrNull},
                            {u"KPBDVZ"_s, u"KPBDVZ"_s, F::TextOrNull},
                            {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::TextOrNull},
                            {u"DOVIZ_HES_ISLE"_s, u"DVZ_HSISLE"_s, F::TextOrNull},
                            {u"DOVIZ_ALIS"_s, u"DVZ_ALIS"_s, F::NumberOrNull},
                            {u"DOVIZ_SATIS"_s, u"DVZ_SATIS"_s, F::NumberOrNull},
                            {u"DEPO_ADI"_s, u"DEPOADI"_s, F::LookedUp},
                            {u"MIKTAR_2"_s, u"MIKTAR2"_s, F::NumberOrNull},
                            {u"KPB_GMIK"_s, u"MIKTARI"_s, F::LookedUp},
                            {u"KPB_CMIK"_s, u"MIKTARI"_s, F::LookedUp},
                            {u"KPB_GTUT"_s, u"KPB_TUTAR"_s, F::LookedUp},
                            {u"KPB_CTUT"_s, u"KPB_TUTAR"_s, F::LookedUp},
                            {u"DVZ_GMIK"_s, u"DVZ_GMIK"_s, F::NumberOrNull},
                            {u"DVZ_CMIK"_s, u"DVZ_CMIK"_s, F::NumberOrNull},
                            {u"DVZ_GTUT"_s, u"DVZ_GTUT"_s, F::NumberOrNull},
                            {u"DVZ_CTUT"_s, u"DVZ_CTUT"_s, F::NumberOrNull},
                            {u"DEVIR"_s, u"DEVIR"_s, F::TextOrNull},
                            {u"IADE"_s, u"IADE"_s, F::TextOrNull},
                            {u"SILINDI"_s, {}, F::Constant, 0},
                            {u"KAYDEDEN"_s, u"KAYDEDEN"_s, F::TextOrNull},
                            {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::TextOrNull},
                            {u"EKBILGI_1"_s, u"EKBILGI_1"_s, F::TextOrNull},
                            {u"EKBILGI_2"_s, u"EKBILGI_2"_s, F::TextOrNull},
                            {u"EKBILGI_3"_s, u"EKBILGI_3"_s, F::TextOrNull},
                            {u"EKBILGI_4"_s, u"EKBILGI_4"_s, F::TextOrNull},
                            {u"MALIYETE_EKLE"_s, {}, F::Constant, 1},
                            {u"BIRIM_2"_s, u"BIRIM2"_s, F::TextOrNull}}};

// A row the old product kept outside its movements: one half of a
// warehouse transfer, or a warehouse's carry-over.
struct WarehouseRow
{
    qint64 key;
    // Ends up in BLDEPOTRS_KODU; for half of a transfer it is the BLKODU of the other half.
    qint64 link;
    // True gives TUTAR_TURU 1 and the quantity in KPB_GMIK; false gives TUTAR_TURU 0 and the
    // quantity in KPB_CMIK.
    bool entry;
    bool carryOver;
    QVariant date;
    QVariant quantity;
    QVariant warehouse;
};

// Builds one complete STOKHR row by hand, without Put, because DEPOHR and STOKDEPO do not have the
// columns the mapping reads. Both do supply BLSTKODU, which is also the key the row is begun
// under. A column added to the mapping has to be added here too, or these rows will go without it.
void writeWarehouseRow(NkUpgradeOlderTransfer &transfer, const QSqlRecord &old, const WarehouseRow &row)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    const QVariant card = old.value(u"BLSTKODU"_s);
    writer.Begin(Hareket.target, card.toString());
    writer.Constant(u"BLKODU"_s, row.key);
    writer.Key(u"BLSTKODU"_s, card);
    writer.Constant(u"TUTAR_TURU"_s, row.entry ? 1 : 0);
    writer.Date(u"TARIHI"_s, row.date);
    writer.Constant(u"EVRAK_NO"_s, nkOlderNull());
    writer.Number(u"MIKTARI"_s, row.quantity);
    // These rows carry quantities but no money, so amounts, prices, rates and flags are written as
    // explicit zeros rather than left unset.
    for (const QString &zero : {u"KPB_TUTARI"_s, u"KPB_FIYATI"_s, u"DOVIZ_TUTARI"_s, u"DOVIZ_FIYATI"_s,
                                u"DOVIZ_HES_ISLE"_s, u"DOVIZ_ALIS"_s, u"DOVIZ_SATIS"_s, u"KPB_GTUT"_s, u"KPB_CTUT"_s,
                                u"DVZ_GMIK"_s, u"DVZ_CMIK"_s, u"DVZ_GTUT"_s, u"DVZ_CTUT"_s, u"IADE"_s, u"SILINDI"_s,
                                u"MALIYETE_EKLE"_s, u"DOVIZ_KULLAN"_s})
        writer.Constant(zero, 0);
    writer.Constant(u"CARIKODU"_s, nkOlderNull());
    writer.Constant(u"KPBDVZ"_s, 1);
    writer.Constant(u"DOVIZ_BIRIMI"_s, nkOlderNull());
    writer.UpperText(u"DEPO_ADI"_s, row.warehouse, 150, true);
    writer.NumberOrNull(u"MIKTAR_2"_s, row.quantity);
    // Only one side gets the quantity: 5 pieces entering give KPB_GMIK 5 and KPB_CMIK 0, and the
    // same 5 leaving give 0 and 5.
    writer.Number(u"KPB_GMIK"_s, row.entry ? row.quantity : 0);
    writer.Number(u"KPB_CMIK"_s, row.entry ? 0 : row.quantity);
    writer.Constant(u"DEVIR"_s, row.carryOver ? 1 : 0);
    // A carry-over has no texts of its own, so they become NULL and the database user stands as
    // its recorder; a transfer half keeps the texts and user names of its DEPOHR row.
    if (row.carryOver) {
        writer.Constant(u"ACIKLAMA"_s, nkOlderNull());
        writer.Constant(u"OZEL_KODU"_s, nkOlderNull());
        writer.Quoted(u"KAYDEDEN"_s, transfer.Copy().Genel().DBUserName);
        writer.Constant(u"DEGISTIREN"_s, nkOlderNull());
    } else {
        writer.Text(u"ACIKLAMA"_s, old.value(u"ACIKLAMA"_s), true);
        writer.Text(u"OZEL_KODU"_s, old.value(u"OZEL_KODU"_s), true);
        writer.Text(u"KAYDEDEN"_s, old.value(u"KAYDEDEN"_s), true);
        writer.Text(u"DEGISTIREN"_s, old.value(u"DUZENLEYEN"_s), true);
    }
    for (const QString &info : {u"EKBILGI_1"_s, u"EKBILGI_2"_s, u"EKBILGI_3"_s, u"EKBILGI_4"_s})
        writer.Constant(info, nkOlderNull());
    // The second unit is the card's own unit, to go with MIKTAR_2, which repeats the main
    // quantity. It is read from the target, so the cards have to be there before this routine
    // runs; a card not found leaves BIRIM_2 NULL.
    const QSqlRecord unit = transfer.TargetRow(u"SELECT BIRIMI FROM STOK WHERE BLKODU=?"_s, {nkOlderInteger(card)});
    writer.Constant(u"BIRIM_2"_s, unit.isEmpty() ? nkOlderNull() : unit.value(0));
    writer.Constant(u"BLDEPOTRS_KODU"_s, row.link);
    writer.Write();
}

} // namespace

NkOlderTable NkUpgradeOlderStock::StokHareketleri()
{
    // Works on a copy, so the shared mapping stays without BLDEPOTRS_KODU and the movement phase
    // does not try to put it.
    NkOlderTable table = Hareket;
    table.columns << NkOlderColumn{u"BLDEPOTRS_KODU"_s, {}, F::LookedUp};
    return table;
}

void NkUpgradeOlderStock::StokHareketAktar(NkUpgradeOlderTransfer &transfer)
{
    const QString routine = u"StokHareketAktar"_s;
    NkUpgradeRowWriter &writer = transfer.Writer();
    writer.AlanBoylariniYukle(Hareket.target);

    // movements without a stock card stay behind, counted
    const qint64 count = transfer.SourceValue(u"SELECT COUNT(BLSHKODU) FROM STOKHR"_s).toLongLong();
    // Counts the rows really written. The total above takes in the whole table while the query
    // below filters on BLSTKODU>0, so the difference is what was left behind: 1000 counted and 990
    // written report 10.
    qint64 written = 0;
    transfer.Rows(routine, u"Stok hareketleri aktarılıyor."_s, count, u"STOKHR"_s,
                  u"SELECT * FROM STOKHR WHERE BLSTKODU>0"_s, {}, [&](const QSqlRecord &old) {
                      transfer.Put(Hareket, old, old.value(u"BLSHKODU"_s).toString());
                      // The warehouse name counts only where DEPOKUL is 1; otherwise DEPO_ADI
                      // becomes NULL, even if the old row still holds a name.
                      if (old.value(u"DEPOKUL"_s).toString() == u"1"_s)
                          writer.UpperName(u"DEPO_ADI"_s, old.value(u"DEPOADI"_s), 100);
                      else
                          writer.Constant(u"DEPO_ADI"_s, nkOlderNull());
                      // IS_TURU 1 is an entry and everything else, NULL included, an exit. An
                      // entry of 5 pieces worth 100 gives KPB_GMIK 5 and KPB_GTUT 100, with 0 in
                      // KPB_CMIK and KPB_CTUT.
                      const bool entry = old.value(u"IS_TURU"_s).toString() == u"1"_s;
                      const QVariant quantity = old.value(u"MIKTARI"_s);
                      const QVariant amount = old.value(u"KPB_TUTAR"_s);
                      writer.Number(u"KPB_GMIK"_s, entry ? quantity : 0);
                      writer.Number(u"KPB_GTUT"_s, entry ? amount : 0);
                      writer.Number(u"KPB_CMIK"_s, entry ? 0 : quantity);
                      writer.Number(u"KPB_CTUT"_s, entry ? 0 : amount);
                      writer.Write();
                      ++written;
                  });
    if (count > written)
        transfer.Skip(u"stok kartı olmayan hareket"_s, count - written);
    // Has to come before the next phases: the copied rows brought their old keys along, and a
    // generator still behind them would hand out keys already taken. It also logs the skipped
    // count, so Skip has to be called first.
    transfer.Finish({{u"STOKHR"_s, u"STOKHR_GEN"_s}});

    // both halves' keys are drawn first, so each can point at the other
    const qint64 transfers = transfer.SourceValue(u"SELECT COUNT(*) FROM DEPOHR WHERE BLSTKODU>0"_s).toLongLong();
    transfer.Rows(routine, u"Depo transferleri aktarılıyor."_s, transfers, u"DEPOHR"_s,
                  u"SELECT * FROM DEPOHR WHERE BLSTKODU>0 ORDER BY BLDHKODU"_s, {}, [&](const QSqlRecord &old) {
                      // With keys 501 and 502 drawn, the entry row is 501 linked to 502 and the
                      // exit row is 502 linked to 501. Both get the same date and quantity and
                      // differ only in side and warehouse.
                      const qint64 entry = transfer.DrawKey(u"STOKHR_GEN"_s);
                      const qint64 exit = transfer.DrawKey(u"STOKHR_GEN"_s);
                      const QVariant date = old.value(u"KAYIT_TARIHI"_s);
                      const QVariant quantity = old.value(u"MIKTARI"_s);
                      writeWarehouseRow(transfer, old,
                                        {entry, exit, true, false, date, quantity, old.value(u"DEPOADI_GIREN"_s)});
                      writeWarehouseRow(transfer, old,
                                        {exit, entry, false, false, date, quantity, old.value(u"DEPOADI_CIKAN"_s)});
                  });

    const qint64 carryOvers =
        transfer.SourceValue(u"SELECT COUNT(*) FROM STOKDEPO WHERE DEVIR_MIKTAR<>0"_s).toLongLong();
    // STOKDEPO rows are dated 1 January of the company year being transferred, so the carry-over
    // stands at the start of that year's movements.
    const QDate yearStart(transfer.Copy().row.cYili.toInt(), 1, 1);
    // The filter is <>0, so negative carry-overs come along too, as entries with their sign kept.
    transfer.Rows(routine, u"Depo devirleri aktarılıyor."_s, carryOvers, u"STOKDEPO"_s,
                  u"SELECT * FROM STOKDEPO WHERE DEVIR_MIKTAR<>0 ORDER BY BLSDKODU"_s, {}, [&](const QSqlRecord &old) {
                      const qint64 key = transfer.DrawKey(u"STOKHR_GEN"_s);
                      writeWarehouseRow(transfer, old,
                                        {key, key + 1, true, true, yearStart, old.value(u"DEVIR_MIKTAR"_s),
                                         old.value(u"DEPOADI"_s)});
                  });
    // No generator is named here, because the rows since the last Finish took their BLKODU from
    // STOKHR_GEN itself.
    transfer.Finish();
    transfer.Copy().Genel().ReBuildIndexInFB(&transfer.Target());
}
