/*
 * Moves current accounts, currencies, cash desks, banks and their movements from the older
 * database into the target. The tables at the top pair target columns with old ones. OneToOne
 * takes such a table as it stands, while routines with columns marked LookedUp call Put, fill
 * those columns and then Write. Old keys are kept as BLKODU, except for bank accounts and local
 * credit limits, which draw new ones. Bank movements search BANKA_HESAP for their account, so
 * BankaAktar has to run before BankaHareketAktar.
 */
#include "dblife/NkUpgradeOlderFinance.h"

#include "core/NkTranslation.h"
#include "dblife/NkUpgradeOlderBank.h"
#include "dblife/NkUpgradeOlderCodes.h"
#include "dblife/NkUpgradeOlderTransfer.h"

#include <QSqlRecord>
#include <QStringList>
#include <utility>

using namespace Qt::StringLiterals;
using F = NkOlderForm;

namespace {

// Stands in for an empty slip or card detail, both in current-account movements and in the
// POS_TANIMI of bank movements. It is stored as data, so it is not passed through nkTranslate as
// the captions are.
const QString Varsayilan = u"Varsayılan"_s;

// A column of the same name on both sides.
NkOlderColumn same(const QString &name, F form = F::Text)
{
    // The form defaults to text, so dates, numbers, keys and looked-up columns have to name
    // theirs.
    return {name, name, form};
}

// The account card. Its local credit limit is not here: CariAktar writes it as a CARI_DOVIZ row of
// its own, while the limit warning stays on the card. STOK_FIYATI is looked up because the routine
// raises it to at least 1. SILINDI 0 and AKTIF 1 are constants, so each card arrives undeleted and
// active whatever the old one held.
const NkOlderTable Cari{
    u"CARI"_s,
    {{u"BLKODU"_s, u"BLCRKODU"_s, F::Key},
     same(u"CARIKODU"_s),
     same(u"GRUBU"_s),
     {u"ARA_GRUBU"_s, u"ALTGRUP"_s, F::Text},
     {u"OZEL_KODU1"_s, u"OZEL_KOD"_s, F::Text},
     same(u"OZEL_KODU2"_s),
     same(u"OZEL_KODU3"_s),
     same(u"KAYIT_TARIHI"_s, F::Date),
     same(u"ADI"_s),
     same(u"SOYADI"_s),
     {u"TICARI_UNVANI"_s, u"UNVANI"_s, F::Text},
     {u"VERGI_DAIRESI"_s, u"VERGI_DR"_s, F::Text},
     same(u"VERGI_NO"_s),
     same(u"ISKONTO"_s, F::Integer),
     {u"ISKONTO_ORAN"_s, u"ISK_ORAN"_s, F::NumberOrNull},
     same(u"TEL1"_s),
     same(u"TEL2"_s),
     {u"EV_TEL"_s, u"EVTEL"_s, F::Text},
     {u"CEP_TEL"_s, u"CEPTEL"_s, F::Text},
     {u"FAKS"_s, u"FAX"_s, F::Text},
     {u"E_MAIL"_s, u"EMAIL"_s, F::Text},
     same(u"ICQ"_s),
     same(u"WEB"_s),
     {u"DOVIZ_KULLAN"_s, u"DVZKUL"_s, F::Integer},
     {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::Text},
     {u"KREDI_LIMIT_UYARI"_s, u"KPB_KLIMUYAR"_s, F::Integer},
     {u"KREDI_LIMITI_CEKSENET"_s, {}, F::Constant, 0},
     {u"VADE_KULLAN"_s, u"VADE_KUL"_s, F::Integer},
     same(u"VADE_GUN"_s, F::IntegerOrNull),
     same(u"VADE_AY"_s, F::IntegerOrNull),
     {u"VADE_ORANI"_s, u"VADE_ORAN"_s, F::NumberOrNull},
     {u"PAZARLAMA_KULLAN"_s, u"PAZ_KULLAN"_s, F::Integer},
     {u"PAZARLAMA_ORAN_URUN"_s, u"PAZ_URUN"_s, F::NumberOrNull},
     {u"PAZARLAMA_ORAN_ISCILIK"_s, u"PAZ_ISCILIK"_s, F::NumberOrNull},
     same(u"MUHKODU_ALIS"_s),
     same(u"MUHKODU_SATIS"_s),
     {u"ADRESI_1"_s, u"ADRES1"_s, F::Text},
     {u"ILI_1"_s, u"IL1"_s, F::Text},
     {u"ILCESI_1"_s, u"ILCE1"_s, F::Text},
     same(u"KEFIL_ADISOYADI"_s),
     same(u"KEFIL_TEL1"_s),
     same(u"KEFIL_TEL2"_s),
     same(u"KEFIL_ADRES"_s),
     {u"ADRESI_2"_s, u"ADRES2"_s, F::Text},
     {u"ILI_2"_s, u"IL2"_s, F::Text},
     {u"ILCESI_2"_s, u"ILCE2"_s, F::Text},
     same(u"STOK_FIYATI"_s, F::LookedUp),
     {u"YASLANDIRMA_GRUBU"_s, u"YASLANDIRMA_ALST"_s, F::Integer},
     same(u"RISKLI_MUSTERI"_s, F::Integer),
     same(u"RISK_NOTU"_s),
     same(u"K_KARTI1"_s),
     same(u"K_KARTI2"_s),
     same(u"DOGUM_TARIHI"_s, F::Date),
     same(u"KAYDEDEN"_s),
     {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text},
     {u"SILINDI"_s, {}, F::Constant, 0},
     {u"NOT_1"_s, u"NOT1"_s, F::Text},
     {u"NOT_2"_s, u"NOT2"_s, F::Text},
     {u"NOT_3"_s, u"NOT3"_s, F::Text},
     {u"AKTIF"_s, {}, F::Constant, 1}}};

// CariAktar's row of the local-currency credit limit.
const NkOlderTable CariKredi{u"CARI_DOVIZ"_s,
                             {same(u"BLKODU"_s, F::LookedUp), same(u"BLCRKODU"_s, F::Key),
                              {u"KREDI_LIMITI"_s, u"KPB_KLIM"_s, F::Number}, same(u"DOVIZ_BIRIMI"_s, F::LookedUp)}};

// The second source of CARI_DOVIZ, beside CariKredi. These rows keep their old BLBKKODU as the
// key, which is why the limit rows must draw theirs from a higher range.
const NkOlderTable CariDoviz{u"CARI_DOVIZ"_s,
                             {{u"BLKODU"_s, u"BLBKKODU"_s, F::Key},
                              same(u"BLCRKODU"_s, F::Key),
                              {u"KREDI_LIMITI"_s, u"KR_LIMITI"_s, F::NumberOrNull},
                              {u"KREDI_LMUYAR"_s, u"KR_LIMUYAR"_s, F::Text},
                              {u"DOVIZ_BIRIMI"_s, u"DOVIZ_SIMGE"_s, F::Text}}};

// The currency cards. DOVIZ_BIRIMI is read from DOVIZ here, while DovizHareket reads the target
// column of that name from SIMGE, so the two tables cannot share one column entry.
const NkOlderTable Doviz{u"DOVIZ"_s,
                         {{u"BLKODU"_s, u"BLDVKODU"_s, F::Key},
                          {u"DOVIZ_BIRIMI"_s, u"DOVIZ"_s, F::TextOrNull},
                          {u"DOVIZ_SIMGESI"_s, u"SIMGE"_s, F::TextOrNull},
                          {u"TARIHI"_s, u"TARIH"_s, F::Date},
                          {u"GUNLUK_KUR_UYARISI"_s, u"GUNLUKKUR"_s, F::TextOrNull},
                          {u"ALIS_FIYATI"_s, u"ALIS"_s, F::NumberOrNull},
                          {u"SATIS_FIYATI"_s, u"SATIS"_s, F::NumberOrNull},
                          same(u"OZEL_KODU"_s, F::TextOrNull),
                          {u"KUR_HASSASIYETI"_s, u"KUR_HASSASIYET"_s, F::TextOrNull, 4},
                          {u"KUCUK_BIRIMI"_s, u"KCBIRIM"_s, F::TextOrNull},
                          {u"KUCUK_SIMGESI"_s, u"KCSIMGE"_s, F::TextOrNull},
                          {u"PARA_ORANI"_s, u"ORAN"_s, F::TextOrNull, 2},
                          {u"NOT_1"_s, u"ACIKLAMA1"_s, F::TextOrNull},
                          {u"NOT_2"_s, u"ACIKLAMA2"_s, F::TextOrNull},
                          same(u"KAYDEDEN"_s, F::TextOrNull),
                          {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::TextOrNull}}};

// The daily rates. The old table keeps date and time in two columns, TARIH and SAAT, and the
// target takes both in TARIHI.
const NkOlderTable DovizHareket{u"DOVIZ_HAREKET"_s,
                                {{u"BLKODU"_s, u"BLDHKODU"_s, F::Key},
                                 {u"DOVIZ_BIRIMI"_s, u"SIMGE"_s, F::Text},
                                 {u"ALIS_FIYATI"_s, u"ALIS"_s, F::Number},
                                 {u"SATIS_FIYATI"_s, u"SATIS"_s, F::Number},
                                 {u"TARIHI"_s, u"TARIH"_s, F::DateAndTime, {}, u"SAAT"_s},
                                 same(u"OZEL_KODU"_s),
                                 same(u"ACIKLAMA"_s),
                                 same(u"KAYDEDEN"_s),
                                 {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text}}};

// No column is looked up, so OneToOne can move the table without a routine of its own.
const NkOlderTable Kasa{u"KASA"_s,
                        {{u"BLKODU"_s, u"BLKSKODU"_s, F::Key},
                         same(u"KAYIT_TARIHI"_s, F::Date),
                         same(u"YETKILISI"_s),
                         same(u"KASA_ADI"_s),
                         same(u"OZEL_KODU"_s),
                         same(u"ACIKLAMA1"_s),
                         same(u"ACIKLAMA2"_s),
                         same(u"ACIKLAMA3"_s),
                         same(u"MUH_KODU"_s),
                         same(u"KAYDEDEN"_s),
                         {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text}}};

// The bank's own half of an old BANKA row; BankaHesap takes the account half from the same record.
// The two old address columns are joined into one ADRESI.
const NkOlderTable BankaAdi{u"BANKA_ADI"_s,
                            {{u"BLKODU"_s, u"BLBKKODU"_s, F::Key},
                             same(u"SUBESI"_s),
                             same(u"YETKILISI"_s),
                             {u"TELEFON_1"_s, u"TEL1"_s, F::Text},
                             {u"TELEFON_2"_s, u"TEL2"_s, F::Text},
                             {u"FAKS"_s, u"FAX"_s, F::Text},
                             {u"E_MAIL"_s, u"EMAIL"_s, F::Text},
                             same(u"WEB"_s),
                             {u"ADRESI"_s, u"ADRES1"_s, F::Joined, {}, u"ADRES2"_s},
                             {u"NOT_1"_s, u"NOT1"_s, F::Text},
                             {u"NOT_2"_s, u"NOT2"_s, F::Text},
                             same(u"POS_KULLAN"_s),
                             {u"KK_KULLAN"_s, u"K_KARTI_KULLAN"_s, F::Text},
                             same(u"MUH_KODUSLIP"_s),
                             same(u"MUH_KODUKREDI"_s),
                             same(u"MUH_KODUSLIP2"_s),
                             same(u"CEK_KULLAN"_s),
                             same(u"MUH_KODUCEK"_s),
                             same(u"KAYDEDEN"_s),
                             {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text},
                             same(u"BANKA_ADI"_s)}};

// The old product keeps one account per bank.
const NkOlderTable BankaHesap{u"BANKA_HESAP"_s,
                              {same(u"BLKODU"_s, F::LookedUp),
                               {u"BLBNKODU"_s, u"BLBKKODU"_s, F::Key},
                               same(u"HESAP_NO"_s, F::Quoted),
                               same(u"HESAP_TURU"_s, F::Quoted),
                               same(u"MUH_KODU"_s, F::Quoted),
                               {u"VADELI"_s, {}, F::Constant, 0},
                               {u"TANIMI"_s, {}, F::Constant, u"GENEL"_s}}};

// BLKODU keeps the old BLCHKODU, and this must stay so: the document routines later find a
// movement by that key to write its ENTEGRASYON. The five looked-up columns are filled in
// CariHareketAktar, two of them, BANKA_ADI and BLBNHSKODU, through NkOlderBank.
const NkOlderTable CariHareket{u"CARIHR"_s,
                               {{u"BLKODU"_s, u"BLCHKODU"_s, F::Key},
                                same(u"BLCRKODU"_s, F::Key),
                                {u"OZEL_KODU"_s, u"OZEL_KOD"_s, F::Text},
                                {u"EVRAK_NO"_s, u"EVRAKNO"_s, F::Text},
                                same(u"TARIHI"_s, F::Date),
                                {u"VADESI"_s, u"VADE"_s, F::Date},
                                same(u"MUH_DURUM"_s, F::Integer),
                                same(u"MUH_HESKODU"_s),
                                {u"DOVIZ_KULLAN"_s, u"DVZKUL"_s, F::Integer},
                                {u"DOVIZ_ALIS"_s, u"DVZ_ALIS"_s, F::NumberOrNull},
                                {u"DOVIZ_SATIS"_s, u"DVZ_SATIS"_s, F::NumberOrNull},
                                same(u"KPBDVZ"_s, F::Integer),
                                {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::Text},
                                {u"DOVIZ_HES_ISLE"_s, u"DVZ_HSISLE"_s, F::Integer},
                                same(u"ACIKLAMA"_s),
                                same(u"KASA_ADI"_s),
                                same(u"BANKA_ADI"_s, F::LookedUp),
                                same(u"BLBNHSKODU"_s, F::LookedUp),
                                same(u"KKARTI_DETAY"_s, F::LookedUp),
                                same(u"KPB_BTUT"_s, F::NumberOrNull),
                                same(u"KPB_ATUT"_s, F::NumberOrNull),
                                same(u"DVZ_BTUT"_s, F::NumberOrNull),
                                same(u"DVZ_ATUT"_s, F::NumberOrNull),
                                {u"BLTRANSFERKODU"_s, u"BLTRKODU"_s, F::NumberOrNull},
                                same(u"TEMINAT_BLKODU"_s, F::NumberOrNull),
                                {u"SILINDI"_s, {}, F::Constant, 0},
                                same(u"KAYDEDEN"_s),
                                {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text},
                                {u"CEK_ODENDI"_s, {}, F::Constant, 0},
                                same(u"ISLEM_TURU"_s, F::LookedUp),
                                same(u"POS_DETAY"_s, F::LookedUp),
                                {u"GM_ENTEGRASYON"_s, {}, F::Constant, 1},
                                {u"PROVIZYON_TUTARI"_s, {}, F::Constant, 0}}};

// The old row has one amount with a direction flag, and the target has separate TUTAR_BORC and
// TUTAR_ALACAK columns, so both are looked up. The key column need not come first, since the
// routine passes the key text to Put itself.
const NkOlderTable BankaHareket{u"BANKAHR"_s,
                                {same(u"EVRAK_NO"_s),
                                 same(u"OZEL_KODU"_s),
                                 same(u"TARIHI"_s, F::Date),
                                 {u"VADESI"_s, u"VADE"_s, F::Date},
                                 same(u"ISLEM_TURU"_s, F::LookedUp),
                                 same(u"ACIKLAMA"_s),
                                 same(u"MUH_HESKODU"_s),
                                 same(u"BLTRSKODU"_s, F::NumberOrNull),
                                 {u"SILINDI"_s, {}, F::Constant, 0},
                                 same(u"KAYDEDEN"_s),
                                 {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text},
                                 same(u"BAG_NO"_s, F::LookedUp),
                                 same(u"TUTAR_BORC"_s, F::LookedUp),
                                 same(u"TUTAR_ALACAK"_s, F::LookedUp),
                                 same(u"BLHSKODU"_s, F::LookedUp),
                                 same(u"POS_TANIMI"_s, F::LookedUp),
                                 {u"KPB_TUTARI"_s, u"KPB_TUTAR"_s, F::NumberOrNull},
                                 {u"BLKODU"_s, u"BLBHKODU"_s, F::Key},
                                 // written by the provision deduction
                                 same(u"PROVIZYON_TUTARI"_s, F::LookedUp),
                                 same(u"ISLEM_TUTARI"_s, F::LookedUp)}};

// The old row keeps one local and one foreign amount, and the target has two columns for each, so
// the four amount columns are left to KasaHareketAktar. The bank columns are looked up as in
// CariHareket.
const NkOlderTable KasaHareket{u"KASAHR"_s,
                               {{u"BLKODU"_s, u"BLKHKODU"_s, F::Key},
                                same(u"TARIHI"_s, F::Date),
                                same(u"EVRAK_NO"_s),
                                same(u"OZEL_KODU"_s),
                                same(u"GRUBU"_s),
                                {u"ARA_GRUBU"_s, u"ALTGRUBU"_s, F::Text},
                                {u"DOVIZ_KULLAN"_s, u"DVZKUL"_s, F::Integer},
                                {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::Text},
                                {u"DOVIZ_ALIS"_s, u"DVZ_ALIS"_s, F::NumberOrNull},
                                {u"DOVIZ_SATIS"_s, u"DVZ_SATIS"_s, F::NumberOrNull},
                                same(u"KPBDVZ"_s),
                                same(u"KASA_ADI"_s),
                                same(u"ACIKLAMA"_s),
                                same(u"BANKA_ADI"_s, F::LookedUp),
                                same(u"BLBNHSKODU"_s, F::LookedUp),
                                same(u"MUH_KODU"_s),
                                same(u"BLCHKODU"_s, F::NumberOrNull),
                                same(u"BLCSKODU"_s, F::NumberOrNull),
                                {u"BLTRANSFERKODU"_s, u"TR_BLKHKODU"_s, F::NumberOrNull},
                                same(u"KPB_GLTUT"_s, F::LookedUp),
                                same(u"KPB_GDTUT"_s, F::LookedUp),
                                same(u"DVZ_GLTUT"_s, F::LookedUp),
                                same(u"DVZ_GDTUT"_s, F::LookedUp),
                                same(u"KAYDEDEN"_s),
                                {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text},
                                {u"SILINDI"_s, {}, F::Constant, 0},
                                {u"GM_ENTEGRASYON"_s, {}, F::Constant, 1}}};

// The key as text, passed to Put and WriteRow to name the row being written.
QString recordKeyText(const QSqlRecord &old, const QString &column)
{
    return old.value(column).toString();
}

// The detail text of a slip or card, "Varsayılan" when the old one is empty.
QVariant detail(const NkOlderBank &bank, const QSqlRecord &old, const QString &column)
{
    // Without a named bank there is no slip or card to describe, so the column is null and not
    // "Varsayılan". With a named bank an empty old text gives "Varsayılan" and any other text is
    // kept.
    if (!bank.named)
        return nkOlderNull();
    const QString text = old.value(column).toString();
    return text.isEmpty() ? Varsayilan : text;
}

} // namespace

// Writes one CARI row for each old card and, where the card has a local credit limit, a CARI_DOVIZ
// row behind it. An empty CARIBK makes MAX null, which reads as 0. With 40 as the highest old key,
// the limit rows start above 40 and CariDovizAktar can later keep 1 to 40 without a clash.
void NkUpgradeOlderFinance::CariAktar(NkUpgradeOlderTransfer &transfer)
{
    // the limit rows draw their keys above every old CARIBK key, which CariDovizAktar keeps
    transfer.GrowGenerator(u"CARI_DOVIZ_GEN"_s, transfer.SourceValue(u"SELECT MAX(BLBKKODU) FROM CARIBK"_s).toLongLong());
    NkUpgradeRowWriter &writer = transfer.Writer();
    transfer.TableRows(u"CariAktar"_s, nkTranslate(u"Cari kartları aktarılıyor."_s), u"CARI"_s, u"BLCRKODU"_s,
                       [&](const QSqlRecord &old) {
                           const QString key = recordKeyText(old, u"BLCRKODU"_s);
                           transfer.Put(Cari, old, key);
                           // Values below 1 are raised to 1: an old 0 becomes 1 and an old 2 stays
                           // 2.
                           writer.Constant(u"STOK_FIYATI"_s, qMax<qint64>(1, nkOlderInteger(old.value(u"STOK_FIYATI"_s))));
                           writer.Write();
                           // A null, zero or negative limit leaves the account with its card
                           // alone. A limit of 5000 goes on to give a second row with KREDI_LIMITI
                           // 5000.
                           if (old.value(u"KPB_KLIM"_s).toDouble() <= 0)
                               return;
                           // The card's row is already written here, so the same writer can take
                           // up the next one. BLCRKODU ties the limit to the card through the old
                           // key.
                           transfer.Put(CariKredi, old, key);
                           // The old limit was only a column of the card and has no key to keep,
                           // so one is drawn from the generator raised at the start.
                           writer.Constant(u"BLKODU"_s, transfer.DrawKey(u"CARI_DOVIZ_GEN"_s));
                           writer.Constant(u"DOVIZ_BIRIMI"_s, transfer.KPBSimgesi());
                           writer.Write();
                           // saved at once, with the statements before it
                           writer.Finish();
                       });
    // Only CARI is named, as CARI_DOVIZ is closed with its generator by CariDovizAktar.
    transfer.Finish({{u"CARI"_s, u"CARI_GEN"_s}});
}

void NkUpgradeOlderFinance::CariDovizAktar(NkUpgradeOlderTransfer &transfer)
{
    // Each CARIBK row gives one CARI_DOVIZ row under its old key, in the range CariAktar left
    // free.
    transfer.OneToOne(u"CariDovizAktar"_s, nkTranslate(u"Cari döviz bilgileri aktarılıyor."_s),
                      u"CARIBK"_s, u"BLBKKODU"_s, CariDoviz, {{u"CARI_DOVIZ"_s, u"CARI_DOVIZ_GEN"_s}});
}

void NkUpgradeOlderFinance::DovizAktar(NkUpgradeOlderTransfer &transfer)
{
    // A plain copy: the description covers each column, so nothing is filled between reading and
    // writing.
    transfer.OneToOne(u"DovizAktar"_s, nkTranslate(u"Döviz birimleri aktarılıyor."_s),
                      u"DOVIZ"_s, u"BLDVKODU"_s, Doviz, {{u"DOVIZ"_s, u"DOVIZ_GEN"_s}});
}

void NkUpgradeOlderFinance::DovizHareketAktar(NkUpgradeOlderTransfer &transfer)
{
    // The source is named DOVIZHR and the target DOVIZ_HAREKET, and the key passed is the old
    // table's column.
    transfer.OneToOne(u"DovizHareketAktar"_s, nkTranslate(u"Döviz hareketleri aktarılıyor."_s),
                      u"DOVIZHR"_s, u"BLDHKODU"_s, DovizHareket, {{u"DOVIZ_HAREKET"_s, u"DOVIZ_HAREKET_GEN"_s}});
}

void NkUpgradeOlderFinance::KasaAktar(NkUpgradeOlderTransfer &transfer)
{
    // The generator is handed over with the table because the rows bring their old keys and do not
    // draw from it.
    transfer.OneToOne(u"KasaAktar"_s, nkTranslate(u"Kasa kartları aktarılıyor."_s),
                      u"KASA"_s, u"BLKSKODU"_s, Kasa, {{u"KASA"_s, u"KASA_GEN"_s}});
}

// Splits each old BANKA row into a bank and one account. Old bank 7 becomes BANKA_ADI 7 and a
// BANKA_HESAP row whose BLBNKODU is 7 and whose own key is new.
void NkUpgradeOlderFinance::BankaAktar(NkUpgradeOlderTransfer &transfer)
{
    transfer.TableRows(u"BankaAktar"_s, nkTranslate(u"Banka kartları aktarılıyor."_s), u"BANKA"_s, u"BLBKKODU"_s,
                       [&](const QSqlRecord &old) {
                           const QString key = recordKeyText(old, u"BLBKKODU"_s);
                           transfer.WriteRow(BankaAdi, old, key);
                           // The extra argument supplies BLKODU, the one column that BankaHesap
                           // leaves to be looked up.
                           transfer.WriteRow(BankaHesap, old, key, transfer.NewKey(u"BANKA_HESAP_GEN"_s));
                       });
    // BANKA_HESAP is left out because its keys come from its own generator and not from old rows.
    transfer.Finish({{u"BANKA_ADI"_s, u"BANKA_ADI_GEN"_s}});
}

// Moves the current-account movements except instalments, which are counted and reported as
// skipped. Each old row is therefore either moved or in that count.
void NkUpgradeOlderFinance::CariHareketAktar(NkUpgradeOlderTransfer &transfer)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    const QString taksit = u"Taksit"_s;
    // a movement without a kind is no instalment: it comes, listed for its kind
    const QString moved = u"IS_TURU IS NULL OR IS_TURU<>?"_s;
    // The null test in the condition is needed because in SQL a null compared with <> is not true,
    // and such rows would fall out of both counts. Of 1000 rows with 120 instalments, 880 are
    // moved, those without a kind among them.
    const qint64 count = transfer.SourceValue(u"SELECT COUNT(BLCHKODU) FROM CARIHR WHERE "_s + moved, {taksit}).toLongLong();
    const qint64 instalments = transfer.SourceValue(u"SELECT COUNT(*) FROM CARIHR WHERE IS_TURU=?"_s, {taksit}).toLongLong();
    // Uses the same condition and bound value as the count, so that the total given matches the
    // rows read. Change them together.
    transfer.Rows(u"CariHareketAktar"_s, nkTranslate(u"Cari hareketleri aktarılıyor."_s), count, u"CARIHR"_s,
                  u"SELECT * FROM CARIHR WHERE "_s + moved, {taksit}, [&](const QSqlRecord &old) {
                      transfer.Put(CariHareket, old, recordKeyText(old, u"BLCHKODU"_s));
                      // The bank is resolved once for each movement and then serves three
                      // purposes: its own columns and whether the slip and card details may be
                      // filled.
                      const NkOlderBank bank = NkOlderBank::Named(transfer, old.value(u"BANKA_ADI"_s).toString());
                      bank.Put(writer);
                      writer.Constant(u"POS_DETAY"_s, detail(bank, old, u"SLIP_DETAY"_s));
                      writer.Constant(u"KKARTI_DETAY"_s, detail(bank, old, u"KKARTI_DETAY"_s));
                      // The old kind is a text and the target wants a code, so it goes through the
                      // code table.
                      writer.Code(u"ISLEM_TURU"_s,
                                  NkUpgradeOlderCodes::CariIslemTuru(old.value(u"IS_TURU"_s).toString()));
                      writer.Write();
                  });
    // Nothing is reported when there were no instalments.
    if (instalments > 0)
        transfer.Skip(u"taksit hareketi"_s, instalments);
    transfer.Finish({{u"CARIHR"_s, u"CARIHR_GEN"_s}});
}

// Sorts each old bank movement into one of three ways: a provision deduction changes a row already
// moved, an unpaid cheque or bill or an unlisted kind is skipped with a reason, and the rest
// become BANKAHR rows. The routine depends on the accounts that BankaAktar wrote.
void NkUpgradeOlderFinance::BankaHareketAktar(NkUpgradeOlderTransfer &transfer)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    // Kinds that move without a further condition. The texts are compared exactly, so a kind has
    // to be spelled here as the old database stores it.
    static const QStringList plain{u"Nakit"_s, u"Slip"_s,   u"Devir"_s,   u"Havale"_s,
                                   u"EFT"_s,   u"Dekont"_s, u"Tahakkuk"_s};
    // The only states in which a cheque or bill counts as a bank movement.
    static const QStringList paid{u"Ödendi"_s, u"Tahsil Edildi"_s};
    transfer.TableRows(
        u"BankaHareketAktar"_s, nkTranslate(u"Banka hareketleri aktarılıyor."_s), u"BANKAHR"_s, u"BLBHKODU"_s,
        [&](const QSqlRecord &old) {
            const QString isTuru = old.value(u"IS_TURU"_s).toString();
            const QString key = recordKeyText(old, u"BLBHKODU"_s);
            const double tutari = old.value(u"TUTARI"_s).toDouble();
            // A deduction gets no row of its own. With a debit movement of 100 linked as CH57, a
            // deduction of 3 whose BLPRKODU is 57 leaves PROVIZYON_TUTARI 3, ISLEM_TUTARI 100 and
            // TUTAR_BORC 97.
            if (isTuru == u"Prvz.Kesinti"_s) {
                const QVariant provision = NkUpgradeRowWriter::SayiVeyaNull(tutari);
                // ISLEM_TUTARI stands before TUTAR_BORC in the statement, so it takes the full
                // amount even where assignments are applied one after the other.
                const int touched = writer.UpgradeSQLCalistir(
                    u"UPDATE BANKAHR SET PROVIZYON_TUTARI=?, ISLEM_TUTARI=TUTAR_BORC, TUTAR_BORC=TUTAR_BORC-? WHERE "
                    "BAG_NO=?"_s,
                    {provision, tutari, u"CH"_s + old.value(u"BLPRKODU"_s).toString()});
                // No row touched means that no movement with that link is in BANKAHR, so the
                // deduction is reported and not lost silently.
                if (touched == 0)
                    transfer.Skip(u"ait olduğu hareket aktarılmamış provizyon kesintisi"_s);
                return;
            }
            const bool cheque = isTuru == u"Çek"_s || isTuru == u"Senet"_s;
            // An empty or unknown state is treated as unpaid, so the movement stays out unless
            // CS_DURUMU is one of the two listed texts.
            if (cheque && !paid.contains(old.value(u"CS_DURUMU"_s).toString())) {
                transfer.Skip(u"ödenmemiş ya da tahsil edilmemiş çek/senet"_s);
                return;
            }
            // An empty kind ends here too, unlike in CariHareketAktar, where a movement without a
            // kind is still moved.
            if (!cheque && !plain.contains(isTuru)) {
                transfer.Skip(u"aktarılmayan hareket türü"_s);
                return;
            }
            // The row is begun only after all the skips, so an early return never leaves a
            // half-filled one in the writer.
            transfer.Put(BankaHareket, old, key);
            writer.Code(u"ISLEM_TURU"_s, NkUpgradeOlderCodes::BankaIslemTuru(isTuru));
            QVariant bagNo = nkOlderNull();
            // The first positive key wins, in this order. With BLCHKODU 57 and BLKHKODU 12 the
            // link is CH57, and with BLKHKODU 12 alone it is KH12. The current-account key must
            // stay first, because the deductions above search for CH links and would miss a
            // movement linked in another way.
            for (const auto &[column, prefix] : {std::pair{u"BLCHKODU"_s, u"CH"_s}, std::pair{u"BLCSKODU"_s, u"CS"_s},
                                                 std::pair{u"BLKHKODU"_s, u"KH"_s}}) {
                if (old.value(column).toLongLong() > 0) {
                    bagNo = prefix + old.value(column).toString();
                    break;
                }
            }
            // Null when none of the three keys is positive.
            writer.Constant(u"BAG_NO"_s, bagNo);
            // Only the text "0" is debit; any other value, an empty one included, is credit. An
            // amount of 250 with "0" goes to TUTAR_BORC and leaves TUTAR_ALACAK null.
            const bool debit = old.value(u"TUTAR_TURU"_s).toString() == u"0"_s;
            const QVariant none = nkOlderNull();
            if (debit) {
                writer.NumberOrNull(u"TUTAR_BORC"_s, tutari);
                writer.Constant(u"TUTAR_ALACAK"_s, none);
            } else {
                writer.Constant(u"TUTAR_BORC"_s, none);
                writer.NumberOrNull(u"TUTAR_ALACAK"_s, tutari);
            }
            // The old movement knows only its bank, while the target wants an account. If a bank
            // has several accounts, the one with the lowest key is taken.
            const QSqlRecord account = transfer.TargetRow(
                u"SELECT BLKODU FROM BANKA_HESAP WHERE BLBNKODU=? ORDER BY BLKODU"_s, {old.value(u"BLBKKODU"_s)});
            // A bank without an account does not stop the movement: the gap is listed and BLHSKODU
            // is written as null.
            if (account.isEmpty())
                writer.List(u"BLHSKODU"_s, u"hedefte bankanın hesabı yok"_s);
            // BLKODU is the only column selected, so it is value 0 of the record.
            writer.Constant(u"BLHSKODU"_s, account.isEmpty() ? nkOlderNull<qint64>() : account.value(0));
            // Only slips carry a POS definition, with "Varsayılan" for an empty one; other kinds
            // get null.
            if (isTuru == u"Slip"_s) {
                const QString slip = old.value(u"SLIP_DETAY"_s).toString();
                writer.Constant(u"POS_TANIMI"_s, slip.isEmpty() ? Varsayilan : slip);
            } else {
                writer.Constant(u"POS_TANIMI"_s, none);
            }
            writer.Write();
        });
    transfer.Finish({{u"BANKAHR"_s, u"BANKAHR_GEN"_s}});
}

// Moves every old cash movement, with no kind left out, and spreads its two amounts over the four
// target columns.
void NkUpgradeOlderFinance::KasaHareketAktar(NkUpgradeOlderTransfer &transfer)
{
    NkUpgradeRowWriter &writer = transfer.Writer();
    transfer.TableRows(u"KasaHareketAktar"_s, nkTranslate(u"Kasa hareketleri aktarılıyor."_s), u"KASAHR"_s,
                       u"BLKHKODU"_s, [&](const QSqlRecord &old) {
                           transfer.Put(KasaHareket, old, recordKeyText(old, u"BLKHKODU"_s));
                           // Fills the two bank columns that the mapping leaves open.
                           NkOlderBank::Named(transfer, old.value(u"BANKA_ADI"_s).toString()).Put(writer);
                           // "1" is money in, anything else money out
                           const bool in = old.value(u"IS_TURU"_s).toString() == u"1"_s;
                           const QString chosen = in ? u"GD"_s : u"GL"_s;
                           const QString other = in ? u"GL"_s : u"GD"_s;
                           // The column names are put together from three pieces and have to match
                           // the four amount columns in KasaHareket, so renaming one there means
                           // changing it here.
                           writer.NumberOrNull(u"KPB_"_s + chosen + u"TUT"_s, old.value(u"KPB_TUTAR"_s));
                           writer.NumberOrNull(u"DVZ_"_s + chosen + u"TUT"_s, old.value(u"DOVIZ_TUTAR"_s));
                           // The opposite pair is set to null explicitly, so a row holds amounts
                           // on one side only and each looked-up column gets a value.
                           writer.Constant(u"KPB_"_s + other + u"TUT"_s, nkOlderNull());
                           writer.Constant(u"DVZ_"_s + other + u"TUT"_s, nkOlderNull());
                           writer.Write();
                       });
    transfer.Finish({{u"KASAHR"_s, u"KASAHR_GEN"_s}});
}

// Lists each table used above, in the order they are declared. CARI_DOVIZ appears twice, once for
// each of its sources, so a target name does not identify a single entry. A table added to this
// group has to be added here as well.
QList<NkOlderTable> NkUpgradeOlderFinance::Mappings()
{
    return {Cari, CariKredi, CariDoviz, Doviz, DovizHareket, Kasa, BankaAdi, BankaHesap, CariHareket, BankaHareket,
            KasaHareket};
}
