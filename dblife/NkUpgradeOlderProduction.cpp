/*
 * Carries the old recipes from URETIM to BASIT_URETIM and their lines from URT_HAR to
 * BASIT_URETIMHR, keeping the old keys. Each routine puts the mapped columns of a row, then the
 * looked-up ones it works out itself, and writes the row. The rows of URT_HAR are split between
 * the two: those with a stock card become recipe lines, and the others are summed into the
 * recipe's DIGER_MALIYETLER.
 */
#include "dblife/NkUpgradeOlderProduction.h"

#include "dblife/NkUpgradeOlderTransfer.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;
using F = NkOlderForm;

namespace {

// HESAP and DIGER_MALIYETLER depend on KPBDVZ, so BasitUretimAktar fills them. DIGMLY_HESAP_KODU
// is a constant with no `extra`, so an invalid QVariant is what reaches the writer.
const NkOlderTable Recete{u"BASIT_URETIM"_s,
                          {{u"BLKODU"_s, u"BLURKODU"_s, F::Key},
                           {u"BLSTKODU"_s, u"BLSTKODU"_s, F::Key},
                           {u"URETIM_KODU"_s, u"URTKODU"_s, F::Text},
                           {u"MIKTARI"_s, {}, F::Constant, 1},
                           {u"HESAP"_s, {}, F::LookedUp},
                           {u"KAYIT_TARIHI"_s, u"KAYIT_TARIHI"_s, F::Date},
                           {u"ACIKLAMA"_s, u"ACIKLAMA"_s, F::Text},
                           {u"OZEL_KODU"_s, u"OZEL_KODU"_s, F::Text},
                           {u"DEPO_ADI"_s, u"DEPO_ADI"_s, F::Text},
                           {u"DIGER_MALIYETLER"_s, {}, F::LookedUp},
                           {u"GM_ENTEGRASYON"_s, {}, F::Constant, 0},
                           {u"DIGMLY_HESAP_KODU"_s, {}, F::Constant}}};

// BLMASKODU takes the old recipe key, which is also the BLKODU of BASIT_URETIM, so a line finds
// its recipe without a lookup.
const NkOlderTable ReceteSatiri{u"BASIT_URETIMHR"_s,
                                {{u"BLKODU"_s, u"BLUR_HRKODU"_s, F::Key},
                                 {u"BLMASKODU"_s, u"BLURKODU"_s, F::Key},
                                 {u"BLSTKODU"_s, u"BLSTKODU"_s, F::Key},
                                 {u"STOKKODU"_s, u"STOKKODU"_s, F::Text},
                                 {u"STOK_ADI"_s, u"CINSI"_s, F::Text},
                                 {u"MIKTARI"_s, u"MIKTARI"_s, F::Number},
                                 {u"FIRE_MIKTARI"_s, u"FIRE"_s, F::Number},
                                 {u"TOPLAM_MIKTAR"_s, {}, F::LookedUp},
                                 {u"MALIYET_TIPI"_s, {}, F::Constant, 100},
                                 {u"DEPO_ADI"_s, u"DEPO_ADI"_s, F::Text},
                                 {u"FIYATI"_s, {}, F::LookedUp},
                                 {u"MUH_KODU_GENEL"_s, {}, F::Constant}}};

} // namespace

void NkUpgradeOlderProduction::BasitUretimAktar(NkUpgradeOlderTransfer &transfer)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    writer.AlanBoylariniYukle(Recete.target);
    transfer.TableRows(u"BasitUretimAktar"_s, u"Basit üretim reçeteleri aktarılıyor."_s, u"URETIM"_s, u"BLURKODU"_s,
                       [&](const QSqlRecord &old) {
                           const bool local = old.value(u"KPBDVZ"_s).toString() == u"1"_s;
                           // the lines without a stock card are the recipe's other costs
                           QVariant other;
                           // A SUM without GROUP BY gives one row even when no line matches, and
                           // its sums are then NULL. COALESCE takes in the lines whose BLSTKODU is
                           // NULL. Local recipes use the first sum, the others the second.
                           transfer.SubRows(u"URT_HAR"_s,
                                            u"SELECT SUM(KPB_TUTAR), SUM(DVZ_FIYAT) FROM URT_HAR WHERE BLURKODU=? AND "
                                            "COALESCE(BLSTKODU,0)<1"_s,
                                            {old.value(u"BLURKODU"_s)},
                                            [&](const QSqlRecord &sums) { other = sums.value(local ? 0 : 1); });
                           transfer.Put(Recete, old, old.value(u"BLURKODU"_s).toString());
                           if (local)
                               writer.Constant(u"HESAP"_s, transfer.KPBSimgesi());
                           else
                               writer.Text(u"HESAP"_s, old.value(u"DVZBRM"_s));
                           // A sum of 0 is stored as NULL.
                           writer.NumberOrNull(u"DIGER_MALIYETLER"_s, other);
                           writer.Write();
                       });
    transfer.Finish({{u"BASIT_URETIM"_s, u"BASIT_URETIM_GEN"_s}});
}

void NkUpgradeOlderProduction::BasitUretimHareketAktar(NkUpgradeOlderTransfer &transfer)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    writer.AlanBoylariniYukle(ReceteSatiri.target);
    transfer.TableRows(u"BasitUretimHareketAktar"_s, u"Basit üretim reçete detayları aktarılıyor."_s, u"URT_HAR"_s,
                       u"BLUR_HRKODU"_s, [&](const QSqlRecord &old) {
                           // A NULL key reads as 0 and is skipped too. These are the lines
                           // BasitUretimAktar has summed, so the two tests must stay matched, or a
                           // cost would be carried twice or lost.
                           if (old.value(u"BLSTKODU"_s).toLongLong() <= 0) {
                               transfer.Skip(u"stok kartı olmayan reçete satırı"_s);
                               return;
                           }
                           transfer.Put(ReceteSatiri, old, old.value(u"BLUR_HRKODU"_s).toString());
                           const double miktari = old.value(u"MIKTARI"_s).toDouble();
                           // With MIKTARI 10 and FIRE 0.5 the total is 10.5; a NULL in either
                           // counts as 0.
                           writer.Number(u"TOPLAM_MIKTAR"_s, miktari + old.value(u"FIRE"_s).toDouble());
                           const double dvzFiyat = old.value(u"DVZ_FIYAT"_s).toDouble();
                           // DVZ_FIYAT wins when it is above 0: 4 and a KPB_FIYAT of 120 give 4,
                           // while 0 and 120 give 120.
                           writer.Number(u"FIYATI"_s, dvzFiyat > 0 ? dvzFiyat : old.value(u"KPB_FIYAT"_s).toDouble());
                           writer.Write();
                       });
    transfer.Finish({{u"BASIT_URETIMHR"_s, u"BASIT_URETIMHR_GEN"_s}});
}

QList<NkOlderTable> NkUpgradeOlderProduction::Mappings()
{
    return {Recete, ReceteSatiri};
}
