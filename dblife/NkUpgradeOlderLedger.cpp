/*
 * Copies the older products' general ledger and business book into the target tables, mostly one
 * old table to one target table. The constant tables pair target columns with old columns and a
 * conversion form, and the routines hand them to the transfer object, which reads the old rows and
 * writes the new ones. Columns that no single old column can fill are marked as looked up, and a
 * callback supplies them for the row being written. Rows either keep their old key or draw a new
 * one from a generator. The account plan of the ledger has to be written before its voucher lines,
 * because those read it back from the target. Fixed assets are handed to a shared routine that is
 * given a different set of tables for the ledger and for the book.
 */
#include "dblife/NkUpgradeOlderLedger.h"

#include "dblife/NkUpgradeOlderAssets.h"
#include "dblife/NkUpgradeOlderCodes.h"
#include "dblife/NkUpgradeOlderTransfer.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;
using F = NkOlderForm;

namespace {

using NkOlderColumns::cut;
using NkOlderColumns::number;

// Like cut, this limits the text to a width, but under the CutTrimmed form. The business book's
// movements and account plan use it for their text columns, account codes included, so codes in
// both tables go through the same conversion and still match.
NkOlderColumn trimmed(const QString &target, const QString &old, int width)
{
    return {target, old, F::CutTrimmed, width};
}

// Declares a target column without an old source. The value has to come from the callback passed
// along with the table, so a column added this way also needs a writer call there or a key from
// NewKey. Keeping it in the mapping also makes it appear in the list that Mappings returns.
NkOlderColumn lookedUp(const QString &target)
{
    return {target, {}, F::LookedUp};
}

// HESAP_KODU is cut to 20 characters here and in YEVMIYEHR, both from MUHKODU. The two widths must
// stay equal, as voucher lines find their account by this code. UST_HESAP_KODU is left to the
// callback because it is worked out from two old columns.
const NkOlderTable GmHesapPlani{u"HESAP_PLANI"_s,
                                {{u"BLKODU"_s, u"BLMKKODU"_s, F::Key},
                                 cut(u"HESAP_KODU"_s, u"MUHKODU"_s, 20),
                                 cut(u"HESAP_ADI"_s, u"HESAP"_s, 60),
                                 cut(u"BIRIMI"_s, u"BIRIMI"_s, 15),
                                 cut(u"STOKKODU"_s, u"STOKKODU"_s, 30),
                                 cut(u"AKPS"_s, u"AKPS"_s, 1),
                                 cut(u"BILANCO_DURUM"_s, u"B_DURUM"_s, 1),
                                 cut(u"BAS"_s, u"BAS"_s, 1),
                                 lookedUp(u"UST_HESAP_KODU"_s),
                                 cut(u"OZEL_KODU"_s, u"OZEL_KODU"_s, 15)}};

// The old number pair is split: FIS_NO1 becomes FIS_TIPI and FIS_NO2 becomes FIS_NO. SILINDI has
// no old column and takes the constant in the fourth place, where the cut forms have their width,
// so vouchers arrive with 0 there.
const NkOlderTable GmFis{u"YEVMIYE"_s,
                         {{u"BLKODU"_s, u"BLYVKODU"_s, F::Key},
                          {u"TARIHI"_s, u"TARIHI"_s, F::Date},
                          cut(u"OZEL_KODU"_s, u"OZELKODU"_s, 20),
                          cut(u"ACIKLAMA"_s, u"ACIKLAMA"_s, 100),
                          {u"FIS_TIPI"_s, u"FIS_NO1"_s, F::Integer},
                          {u"FIS_NO"_s, u"FIS_NO2"_s, F::Integer},
                          cut(u"EVRAK_NO"_s, u"EVRAK_NO"_s, 30),
                          number(u"TOPLAM_BORC"_s, u"TPL_BORC"_s),
                          number(u"TOPLAM_ALACAK"_s, u"TPL_ALACAK"_s),
                          number(u"TOPLAM_BAKIYE"_s, u"TPL_BAKIYE"_s),
                          cut(u"TOPLAM_BTR"_s, u"TPL_BTR"_s, 6),
                          cut(u"ZAMANLANMIS"_s, u"OTO_ZAMAN"_s, 1),
                          cut(u"KAYDEDEN"_s, u"KAYDEDEN"_s, 20),
                          cut(u"DEGISTIREN"_s, u"DUZENLEYEN"_s, 20),
                          lookedUp(u"DISHRKODU"_s),
                          cut(u"IPTAL"_s, u"IPTAL"_s, 1),
                          {u"SILINDI"_s, {}, F::Constant, 0},
                          number(u"MADDE_NO"_s, u"MADDE_NO"_s)}};

// BLMASKODU ties a line to its voucher. It takes the old BLYVKODU, the same value GmFis writes as
// the voucher's BLKODU: a voucher with key 57 stays 57, and its lines carry 57 as BLMASKODU.
// Giving vouchers new keys would therefore cut the lines loose.
const NkOlderTable GmFisHareket{u"YEVMIYEHR"_s,
                                {{u"BLKODU"_s, u"BLYHKODU"_s, F::Key},
                                 {u"BLMASKODU"_s, u"BLYVKODU"_s, F::Key},
                                 cut(u"HESAP_KODU"_s, u"MUHKODU"_s, 20),
                                 cut(u"HESAP_ADI"_s, u"HESAP"_s, 60),
                                 number(u"BORC"_s, u"BORC"_s),
                                 number(u"ALACAK"_s, u"ALACAK"_s),
                                 {u"SIRA"_s, u"SIRA"_s, F::IntegerOrNull},
                                 cut(u"ACIKLAMA"_s, u"ACIKLAMA"_s, 60),
                                 number(u"MIKTARI"_s, u"MIKTARI"_s),
                                 lookedUp(u"UST_HESAP_KODU"_s),
                                 number(u"MIKTAR_G"_s, u"MIKTAR_G"_s),
                                 number(u"MIKTAR_C"_s, u"MIKTAR_C"_s)}};

// The ledger's ACIKLAMA keeps 100 characters and the book's table of the same name 80, so the two
// mappings cannot be shared.
const NkOlderTable GmAciklama{u"ACIKLAMA"_s, {lookedUp(u"BLKODU"_s), cut(u"ACIKLAMA"_s, u"ACIKLAMA"_s, 100)}};

const NkOlderTable GmKdv{u"KDV_TANIM"_s,
                         {lookedUp(u"BLKODU"_s), {u"KDV_ORANI"_s, u"KDV_ORAN"_s, F::Number},
                          cut(u"ALIS_KODU"_s, u"MUH_ALIS"_s, 20), cut(u"SATIS_KODU"_s, u"MUH_SATIS"_s, 20),
                          cut(u"KISAYOL"_s, u"KISAYOL"_s, 10), cut(u"IADE_HESABI"_s, u"IADE"_s, 1)}};

const NkOlderTable ImAciklama{u"ACIKLAMA"_s, {lookedUp(u"BLKODU"_s), cut(u"ACIKLAMA"_s, u"ACIKLAMA"_s, 80)}};

const NkOlderTable ImEnvanter{u"DS_ENVANTER"_s,
                              {lookedUp(u"BLKODU"_s), {u"SIRA_NO"_s, u"SIRA_NO"_s, F::IntegerOrNull},
                               cut(u"HESAP_KODU"_s, u"HESAP_KODU"_s, 20), cut(u"HESAP_ADI"_s, u"HESAP_ADI"_s, 60),
                               cut(u"BIRIMI"_s, u"BIRIMI"_s, 20), number(u"MIKTARI"_s, u"MIKTARI"_s),
                               number(u"FIYATI"_s, u"FIYATI"_s), number(u"TUTARI"_s, u"TUTARI"_s)}};

// Unlike in the ledger, the parent account is copied straight from ANA_HESAP_KODU and needs no
// lookup. The two looked-up columns, HRK_TIPI and HRK_TIPI2, are each derived from a pair of old
// columns in IMHareketAktar.
const NkOlderTable ImHareket{u"HAREKET"_s,
                             {{u"BLKODU"_s, u"BLIM_HRKODU"_s, F::Number},
                              lookedUp(u"HRK_TIPI"_s),
                              {u"TARIHI"_s, u"TARIHI"_s, F::Date},
                              {u"EVRAK_TARIHI"_s, u"EVR_TARIHI"_s, F::Date},
                              trimmed(u"EVRAK_NO"_s, u"EVR_NO"_s, 30),
                              trimmed(u"HESAP_KODU"_s, u"HESAP_KODU"_s, 20),
                              trimmed(u"HESAP_ADI"_s, u"HESAP_ADI"_s, 60),
                              trimmed(u"UST_HESAP_KODU"_s, u"ANA_HESAP_KODU"_s, 20),
                              trimmed(u"ACIKLAMA"_s, u"ACIKLAMA"_s, 80),
                              number(u"MASRAF_FIYATI"_s, u"MASRAF_FIYATI"_s),
                              number(u"MIKTARI"_s, u"MIKTARI"_s),
                              number(u"MAL_FIYATI"_s, u"MAL_FIYATI"_s),
                              trimmed(u"KDV_DAHIL"_s, u"KDV_DH"_s, 1),
                              number(u"KDV_ORANI"_s, u"KDV_ORANI"_s),
                              number(u"KDV_TUTARI"_s, u"KDV_TUTARI"_s),
                              number(u"TOPLAM_TUTAR"_s, u"TUTAR"_s),
                              {u"OTOMATIK_KDV_HESAPLA"_s, u"OTOKDV_HES"_s, F::Integer},
                              trimmed(u"ISTISNA_KODU"_s, u"ISTISNA_KODU"_s, 3),
                              number(u"TEVKIFAT_ORANI_1"_s, u"TEVKIFAT_ORANI_1"_s),
                              number(u"TEVKIFAT_ORANI_2"_s, u"TEVKIFAT_ORANI_2"_s),
                              number(u"KK_TAHSILAT"_s, u"KK_TAHSILAT"_s),
                              number(u"OZEL_MATRAH"_s, u"OZEL_MATRAH"_s),
                              {u"IHRAC_TESLIMI"_s, u"IHRAC_TESLIMI"_s, F::Integer},
                              {u"DETAY_BILGILER"_s, u"DETAY_BILGILER"_s, F::Integer},
                              {u"HESAP_KODU_TIPI"_s, u"HESAP_TIPI"_s, F::IntegerOrNull},
                              lookedUp(u"HRK_TIPI2"_s)}};

const NkOlderTable ImKdv{u"KDV_TANIM"_s, {lookedUp(u"BLKODU"_s), {u"KDV_ORANI"_s, u"KDV"_s, F::IntegerOrNull}}};

// Movements refer to an account by HESAP_KODU and not by BLKODU, so the plan can take new keys
// without breaking that reference. Both tables trim and cut the code to 20 characters.
const NkOlderTable ImHesapPlani{u"HESAP_PLANI"_s,
                                {lookedUp(u"BLKODU"_s), trimmed(u"HESAP_KODU"_s, u"HESAP_KODU"_s, 20),
                                 trimmed(u"HESAP_ADI"_s, u"HESAP_ADI"_s, 60),
                                 {u"HESAP_TIPI"_s, u"HESAP_TIPI"_s, F::IntegerOrNull},
                                 trimmed(u"UST_HESAP_KODU"_s, u"ANA_HSKD"_s, 20), trimmed(u"BIRIMI"_s, u"BIRIMI"_s, 20),
                                 number(u"OKH"_s, u"OKH"_s), number(u"KDV_ORANI"_s, u"KDV_ORANI"_s),
                                 trimmed(u"KDV_DAHIL"_s, u"KDV_DAHIL"_s, 1)}};

} // namespace

void NkUpgradeOlderLedger::GMHesapPlaniAktar(NkUpgradeOlderTransfer &transfer)
{
    // Routines that keep the old key name the target table together with its generator, as here.
    // Those that draw keys through NewKey pass an empty list instead.
    transfer.OneToOne(u"GMHesapPlaniAktar"_s, u"Hesap planı aktarılıyor."_s, u"MUHASEBE_KODU"_s, u"BLMKKODU"_s,
          GmHesapPlani, {{u"HESAP_PLANI"_s, u"HESAP_PLANI_GEN"_s}}, [](NkUpgradeRowWriter &writer, const QSqlRecord &old) {
              writer.Quoted(u"UST_HESAP_KODU"_s,
                            NkUpgradeOlderCodes::UstHesapKodu(old.value(u"MUHKODU"_s).toString(),
                                                              old.value(u"ANA_HESAP_KODU"_s).toString()));
          });
}

void NkUpgradeOlderLedger::GMFisAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.OneToOne(u"GMFisAktar"_s, u"Yevmiye fişleri aktarılıyor."_s, u"YEVMIYE"_s, u"BLYVKODU"_s, GmFis,
          {{u"YEVMIYE"_s, u"YEVMIYE_GEN"_s}}, [](NkUpgradeRowWriter &writer, const QSqlRecord &old) {
              writer.Quoted(u"DISHRKODU"_s, NkUpgradeOlderCodes::DisHrKodu(old.value(u"DISHRKODU"_s).toString()));
          });
}

void NkUpgradeOlderLedger::GMFisHareketAktar(NkUpgradeOlderTransfer &transfer)
{
    // Needs GMHesapPlaniAktar to have run first. With an empty account plan in the target, no
    // lookup would succeed and the lines would be written without a parent account.
    transfer.OneToOne(u"GMFisHareketAktar"_s, u"Yevmiye hareketleri aktarılıyor."_s, u"YEVMIYEHR"_s, u"BLYHKODU"_s,
          GmFisHareket, {{u"YEVMIYEHR"_s, u"YEVMIYEHR_GEN"_s}},
          [&transfer](NkUpgradeRowWriter &writer, const QSqlRecord &old) {
              // the parent the chart written before holds for the account
              const QSqlRecord account =
                  transfer.TargetRow(u"SELECT UST_HESAP_KODU FROM HESAP_PLANI WHERE HESAP_KODU=?"_s,
                                     {old.value(u"MUHKODU"_s).toString().left(20)});
              // An empty record means no such account was found, while an account whose parent is
              // null still returns a record with one field and is not listed. Listing does not
              // drop the line; it goes on to be written with a null parent, so its amounts are
              // kept.
              if (account.isEmpty())
                  writer.List(u"UST_HESAP_KODU"_s, u"hesap planında yok"_s);
              writer.Constant(u"UST_HESAP_KODU"_s,
                              account.isEmpty() ? nkOlderNull() : account.value(0));
          });
}

void NkUpgradeOlderLedger::GMAciklamaAktar(NkUpgradeOlderTransfer &transfer)
{
    // NewKey takes the place of the row callback and fills BLKODU, the one looked-up column of
    // this table. The old key BLACKODU still names the source row but is not carried over.
    transfer.OneToOne(u"GMAciklamaAktar"_s, u"Muhasebe açıklamaları aktarılıyor."_s, u"GM_ACIKLAMA"_s, u"BLACKODU"_s,
          GmAciklama, {}, transfer.NewKey(u"ACIKLAMA_GEN"_s));
}

void NkUpgradeOlderLedger::GMKDVAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.OneToOne(u"GMKDVAktar"_s, u"Muhasebe kdv tanımları aktarılıyor."_s, u"MUHASEBE_KDV"_s, u"BLMKKODU"_s, GmKdv,
          {}, transfer.NewKey(u"KDV_TANIM_GEN"_s));
}

void NkUpgradeOlderLedger::GMDemirbasAktar(NkUpgradeOlderTransfer &transfer)
{
    // The table set passed here is the one Mappings reports for the ledger, so what is written and
    // what is listed come from the same source.
    NkUpgradeOlderAssets::Aktar(transfer, NkUpgradeOlderAssets::GeneralLedger());
}

void NkUpgradeOlderLedger::IMAciklamaAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.OneToOne(u"IMAciklamaAktar"_s, u"İ.D. Açıklama tanımları aktarılıyor."_s, u"IM_ACIKLAMA"_s, u"BLACKODU"_s,
          ImAciklama, {}, transfer.NewKey(u"ACIKLAMA_GEN"_s));
}

void NkUpgradeOlderLedger::IMEnvanterAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.OneToOne(u"IMEnvanterAktar"_s, u"İ.D. Dönem sonu envanteri aktarılıyor."_s, u"IM_ENVANTER"_s,
          u"BLIM_ENKODU"_s, ImEnvanter, {}, transfer.NewKey(u"DS_ENVANTER_GEN"_s));
}

void NkUpgradeOlderLedger::IMHareketAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.OneToOne(u"IMHareketAktar"_s, u"İ.D. hareket kayırtları aktarılıyor."_s, u"IM_HR"_s, u"BLIM_HRKODU"_s,
          ImHareket, {{u"HAREKET"_s, u"HAREKET_GEN"_s}}, [](NkUpgradeRowWriter &writer, const QSqlRecord &old) {
              // The movement type depends on two old columns together, GELIR_GIDER as text and
              // DURUM as an integer, so a plain column mapping could not express it.
              writer.Code(u"HRK_TIPI"_s, NkUpgradeOlderCodes::HrkTipi(old.value(u"GELIR_GIDER"_s).toString(),
                                                                      nkOlderInteger(old.value(u"DURUM"_s))));
              writer.Constant(u"HRK_TIPI2"_s, NkUpgradeOlderCodes::HrkTipi2(old.value(u"DEMIRBAS"_s).toString(),
                                                                          old.value(u"AMORT"_s).toString()));
          });
}

void NkUpgradeOlderLedger::IMKDVAktar(NkUpgradeOlderTransfer &transfer)
{
    // Goes row by row instead of using OneToOne because some rows must be left out. The ledger's
    // rates in GMKDVAktar have no such filter.
    transfer.TableRows(u"IMKDVAktar"_s, u"İ.D. KDV tanımları aktarılıyor."_s, u"IM_KDV"_s, u"BLIM_KDKODU"_s,
                       [&](const QSqlRecord &old) {
                           // Zero and negative rates are both skipped under the same reason: 18 is
                           // written, while 0 and -1 are not. The return keeps a skipped row from
                           // also being written and from drawing a key.
                           if (nkOlderInteger(old.value(u"KDV"_s)) <= 0) {
                               transfer.Skip(u"KDV oranı 0"_s);
                               return;
                           }
                           transfer.WriteRow(ImKdv, old, old.value(u"BLIM_KDKODU"_s).toString(),
                                             transfer.NewKey(u"KDV_TANIM_GEN"_s));
                       });
    // Closes the run after the last row. The OneToOne routines here make no such call themselves,
    // but a routine built on TableRows does.
    transfer.Finish();
}

void NkUpgradeOlderLedger::IMHesapPlaniAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.OneToOne(u"IMHesapPlaniAktar"_s, u"İ.D. Hesap planı aktarılıyor."_s, u"IM_MUHKODU"_s, u"BLIM_MHKODU"_s,
          ImHesapPlani, {}, transfer.NewKey(u"HESAP_PLANI_GEN"_s));
}

void NkUpgradeOlderLedger::IMDemirbasAktar(NkUpgradeOlderTransfer &transfer)
{
    NkUpgradeOlderAssets::Aktar(transfer, NkUpgradeOlderAssets::BusinessBook());
}

// Must name each table the routines above write, so a new mapping has to be added here too. The
// modules are kept apart because both have tables such as HESAP_PLANI and KDV_TANIM with different
// columns.
QList<NkOlderTable> NkUpgradeOlderLedger::Mappings(const QString &module)
{
    // The comparison is exact and case-sensitive. Any value other than "GM", not just "IM", gets
    // the business book's tables.
    if (module == u"GM"_s) {
        const NkOlderAssetTables assets = NkUpgradeOlderAssets::GeneralLedger();
        return {GmHesapPlani, GmFis, GmFisHareket, GmAciklama, GmKdv, assets.demirbas, assets.yil, assets.donem};
    }
    const NkOlderAssetTables assets = NkUpgradeOlderAssets::BusinessBook();
    return {ImAciklama, ImEnvanter, ImHareket, ImKdv, ImHesapPlani, assets.demirbas, assets.yil, assets.donem};
}
