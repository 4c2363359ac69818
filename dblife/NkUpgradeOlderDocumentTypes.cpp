/*
 * Describes how the older products' invoices, dispatch notes, orders and quotations map onto the
 * new tables, as data and without running any statement. Each kind has one static description with
 * its mark letter, key names, code conversions and phases for headers, rates, lines, VAT and a
 * closing table. The column lists are shared between the kinds, and a builder picks from them the
 * entries carrying the kind's letter, after putting the key columns first. A new column therefore
 * normally needs just one marked entry, while a new kind needs a description, a letter in the
 * lists and a place in All.
 */
#include "dblife/NkUpgradeOlderDocumentTypes.h"

#include "dblife/NkUpgradeOlderCodes.h"

using namespace Qt::StringLiterals;
using F = NkOlderForm;

namespace {

// A column of the kinds its marks name (F invoice, I dispatch note, S order, T quotation).
// Flags the target keeps in SMALLINT columns are read as integers (an empty
// flag as 0), never as texts the column would refuse.
struct Marked
{
    // A set of letters, not a word: "FI" means invoice or dispatch note. A kind whose letter is
    // absent does not get the column at all.
    QString marks;
    // Target name, old name and form, then where needed the constant's value or the old column
    // holding the time of day. Constants leave the old name empty.
    NkOlderColumn column;
};

// A target may be listed more than once as long as the marks do not overlap, otherwise one kind
// would name the same column twice. VADESI, for example, comes from VADE for invoices and dispatch
// notes, from VADESI for orders, and is left out for quotations. The kind and state columns, such
// as SIPARIS_DURUMU, are missing here on purpose, because Headers adds them from the description's
// codes. Some old columns feed two targets: TOPLAM_IS_ALT fills both ISK_TUTAR_ALT2 and
// TOPLAM_ISK_FAT.
const QList<Marked> HeaderColumns{
    {u"FIST"_s, {u"BLCRKODU"_s, u"BLCRKODU"_s, F::Key}},
    {u"FIST"_s, {u"CARIKODU"_s, u"CARIKODU"_s, F::Text}},
    {u"FIST"_s, {u"TICARI_UNVANI"_s, u"UNVANI"_s, F::Text}},
    {u"FIST"_s, {u"ADI_SOYADI"_s, u"ADISOYADI"_s, F::Text}},
    {u"FIST"_s, {u"VERGI_NO"_s, u"VERGI_NO"_s, F::Text}},
    {u"FIST"_s, {u"VERGI_DAIRESI"_s, u"VERGI_DAIRE"_s, F::Text}},
    {u"FIST"_s, {u"TEL1"_s, u"TEL1"_s, F::Text}},
    {u"FIST"_s, {u"FAKS"_s, u"FAX"_s, F::Text}},
    {u"FIST"_s, {u"ADRESI"_s, u"ADRES1"_s, F::Text}},
    {u"FIST"_s, {u"ILI"_s, u"IL1"_s, F::Text}},
    {u"FIST"_s, {u"ILCESI"_s, u"ILCE1"_s, F::Text}},
    {u"FIST"_s, {u"OZEL_KODU"_s, u"OZEL_KODU"_s, F::Text}},
    {u"FIST"_s, {u"KUL_STOK_FIYATI"_s, u"STOK_FIYAT"_s, F::LookedUp}},
    {u"F"_s, {u"FATURA_NO"_s, u"FATURA_NO"_s, F::Text}},
    {u"I"_s, {u"IRSALIYE_NO"_s, u"IRSALIYE_NO"_s, F::Text}},
    {u"S"_s, {u"SIPARIS_NO"_s, u"SIPARIS_NO"_s, F::Text}},
    {u"T"_s, {u"TEKLIF_NO"_s, u"TEKLIF_NO"_s, F::Text}},
    {u"FIST"_s, {u"TARIHI"_s, u"TARIHI"_s, F::DateAndTime, {}, u"SAATI"_s}},
    {u"FI"_s, {u"VADESI"_s, u"VADE"_s, F::Date}},
    {u"S"_s, {u"VADESI"_s, u"VADESI"_s, F::Date}},
    {u"I"_s, {u"FATURA_TARIHI"_s, u"FAT_TARIHI"_s, F::Date}},
    {u"FIST"_s, {u"GRUBU"_s, u"GRUBU"_s, F::Text}},
    {u"FIST"_s, {u"ACIKLAMA"_s, u"ACIKLAMA"_s, F::Text}},
    {u"FIST"_s, {u"KDV_DURUMU"_s, u"KDVDH"_s, F::Integer}},
    {u"FIST"_s, {u"KDV_ORANI"_s, u"KDV_ORAN"_s, F::Number}},
    {u"FIST"_s, {u"EKBILGI_1"_s, u"NOT1"_s, F::Text}},
    {u"FIST"_s, {u"EKBILGI_2"_s, u"NOT2"_s, F::Text}},
    {u"F"_s, {u"OTV_KULLAN"_s, u"OTV_KULLAN"_s, F::Text}},
    {u"FIST"_s, {u"ISK_KUL_CARI"_s, u"CARI_ISK_KUL"_s, F::Text}},
    {u"FIST"_s, {u"ISK_ORAN_CARI"_s, u"CARI_ISK_ORAN"_s, F::Number}},
    {u"FIST"_s, {u"ISK_TUTAR_CARI"_s, u"TPL_CR_ISK"_s, F::Number}},
    {u"FIST"_s, {u"ISK_KUL_1"_s, u"ISK_KUL1"_s, F::Text}},
    {u"FIST"_s, {u"ISK_KUL_2"_s, u"ISK_KUL2"_s, F::Text}},
    {u"FIST"_s, {u"ISK_KUL_3"_s, u"ISK_KUL3"_s, F::Text}},
    {u"FIST"_s, {u"ISK_ORAN_1"_s, u"ISK_ORAN1"_s, F::Number}},
    {u"FIST"_s, {u"ISK_ORAN_2"_s, u"ISK_ORAN2"_s, F::Number}},
    {u"FIST"_s, {u"ISK_ORAN_3"_s, u"ISK_ORAN3"_s, F::Number}},
    {u"FIST"_s, {u"ISK_TUTAR_1"_s, u"TPL_ISK1"_s, F::Number}},
    {u"FIST"_s, {u"ISK_TUTAR_2"_s, u"TPL_ISK2"_s, F::Number}},
    {u"FIST"_s, {u"ISK_TUTAR_3"_s, u"TPL_ISK3"_s, F::Number}},
    {u"FIST"_s, {u"ISK_KUL_STOK"_s, u"STOK_ISK_KUL"_s, F::Text}},
    {u"FIST"_s, {u"ISK_TUTAR_STOK"_s, u"TPL_ST_ISK"_s, F::Number}},
    {u"F"_s, {u"ISK_KUL_OZEL"_s, u"ISKONTO_OZELKUL"_s, F::Integer}},
    {u"S"_s, {u"ISK_KUL_OZEL"_s, {}, F::Constant, 0}},
    {u"F"_s, {u"ISK_TUTAR_OZEL"_s, u"ISKONTO_OZEL"_s, F::Number}},
    {u"FIST"_s, {u"ISK_KUL_ALT"_s, u"ISK_KUL"_s, F::Text}},
    {u"FIST"_s, {u"ISK_ORAN_ALT"_s, u"ISK_ORANI"_s, F::Number}},
    {u"FIST"_s, {u"ISK_TUTAR_ALT1"_s, u"TOPLAM_ISK_YZ"_s, F::Number}},
    {u"FIST"_s, {u"ISK_TUTAR_ALT2"_s, u"TOPLAM_IS_ALT"_s, F::Number}},
    {u"FI"_s, {u"CARIHRK_ISLE"_s, u"CARIHR_ISLE"_s, F::Text}},
    {u"FI"_s, {u"STOKHRK_ISLE"_s, u"STOKHR_ISLE"_s, F::Text}},
    {u"FIST"_s, {u"DOVIZ_KULLAN"_s, u"DVZKUL"_s, F::Text}},
    {u"FIST"_s, {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::Text}},
    {u"FI"_s, {u"KPBDVZ_CARI"_s, u"KPBDVZ_CR"_s, F::Text}},
    {u"FI"_s, {u"DVZ_HSISLE_STOK"_s, u"DVZ_HSISLE_ST"_s, F::Text}},
    {u"FI"_s, {u"DVZ_HSISLE_CARI"_s, u"DVZ_HSISLE_CR"_s, F::Text}},
    {u"S"_s, {u"KPBDVZ"_s, u"KPBDVZ"_s, F::Integer}},
    {u"T"_s, {u"KPBDVZ"_s, {}, F::Constant, 1}},
    {u"F"_s, {u"PAZ_DURUMU"_s, u"PAZ_KULLAN"_s, F::Integer}},
    {u"ST"_s, {u"PAZ_DURUMU"_s, {}, F::Constant, 1}},
    {u"FS"_s, {u"PAZ_PERSONEL"_s, u"PAZ_PERSONEL"_s, F::Text}},
    {u"F"_s, {u"PAZ_PERS_BLKODU"_s, u"PAZ_PERSONELK"_s, F::Number}},
    {u"S"_s, {u"PAZ_PERS_BLKODU"_s, u"PAZ_PERSONELK"_s, F::NumberOrNull}},
    {u"F"_s, {u"PAZ_URUN_TUTARI"_s, u"PAZ_URUNTUTAR"_s, F::Number}},
    {u"F"_s, {u"PAZ_URUN_ORANI"_s, u"PAZ_URUNORAN"_s, F::Number}},
    {u"F"_s, {u"PAZ_ISC_ORANI"_s, u"PAZ_ISCORAN"_s, F::Number}},
    {u"F"_s, {u"PAZ_ISC_TUTARI"_s, u"PAZ_ISCTUTAR"_s, F::Number}},
    {u"FI"_s, {u"SEVK_ADRESI"_s, u"SEVK_ADRESI"_s, F::Text}},
    {u"FI"_s, {u"SEVK_ILI"_s, u"SEVK_ILI"_s, F::Text}},
    {u"FI"_s, {u"SEVK_ILCESI"_s, u"SEVK_ILCESI"_s, F::Text}},
    {u"I"_s, {u"SEVK_TARIHI"_s, u"SEVK_TARIHI"_s, F::Date}},
    {u"FIST"_s, {u"TOPLAM_ALT_KPB"_s, u"TOPLAM"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_ISK_KPB"_s, u"TOPLAM_ISKONTO"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_ARA_KPB"_s, u"TOPLAM_ARA"_s, F::Number}},
    {u"FIST"_s, {u"YUVARLAMA_KPB"_s, u"YUVARLAMA"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_KDV_KPB"_s, u"TOPLAM_KDV"_s, F::Number}},
    {u"F"_s, {u"TOPLAM_OTV_KPB"_s, u"TOPLAM_OTV"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_GENEL_KPB"_s, u"TOPLAM_GENEL"_s, F::Number}},
    {u"FIS"_s, {u"MIKTAR1_TOPLAM"_s, u"MIKTAR1_TOPLAM"_s, F::LookedUp}},
    {u"FIS"_s, {u"MIKTAR2_TOPLAM"_s, u"MIKTAR1_TOPLAM"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_ALT_DVZ"_s, u"DVZ_TOPLAM"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_ISK_DVZ"_s, u"DVZ_TOPISK"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_ARA_DVZ"_s, u"DVZ_TOPARA"_s, F::Number}},
    {u"FIST"_s, {u"YUVARLAMA_DVZ"_s, u"YUVARLAMA_DVZ"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_KDV_DVZ"_s, u"DVZ_TOPKDV"_s, F::Number}},
    {u"F"_s, {u"TOPLAM_OTV_DVZ"_s, u"DVZ_TOPOTV"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_GENEL_DVZ"_s, u"TOPLAM_DOVIZ"_s, F::Number}},
    {u"F"_s, {u"FATURA_KESILDI"_s, u"FATURA_KESILDI"_s, F::Text}},
    {u"I"_s, {u"IRSALIYE_KESILDI"_s, u"IRSALIYE_KESILDI"_s, F::Text}},
    {u"FIST"_s, {u"TOPLAM_ISK_STOK"_s, u"TOPLAM_ISK_ST"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_ISK_FAT"_s, u"TOPLAM_IS_ALT"_s, F::Number}},
    {u"FIST"_s, {u"TOPLAM_ISK_YUZDESI"_s, u"TOPLAM_ISKYUZDESI"_s, F::Number}},
    {u"FIST"_s, {u"KAYDEDEN"_s, u"KAYDEDEN"_s, F::Text}},
    {u"FIST"_s, {u"DEGISTIREN"_s, u"DUZENLEYEN"_s, F::Text}},
    {u"FIS"_s, {u"VADE_DURUMU"_s, {}, F::Constant, 0}},
    {u"I"_s, {u"FATURALANDI"_s, u"FATURALANDI"_s, F::Text}},
    {u"F"_s, {u"IPTAL"_s, u"IPTAL"_s, F::Integer}},
    {u"I"_s, {u"IPTAL"_s, {}, F::Constant, 0}},
    {u"FIST"_s, {u"SILINDI"_s, {}, F::Constant, 0}},
    // the dispatch note's invoice number
    {u"I"_s, {u"FATURA_NO"_s, u"FAT_NO"_s, F::Text}},
    {u"F"_s, {u"HESAPLANAN_KDV_DVZ"_s, u"HESAPLANAN_KDV_DVZ"_s, F::Number}},
    {u"F"_s, {u"HESAPLANAN_KDV_KPB"_s, u"HESAPLANAN_KDV_KPB"_s, F::Number}},
    {u"F"_s, {u"TEVKIFAT_ORANI_1"_s, u"TEVKIFAT_ORANI_1"_s, F::Number}},
    {u"F"_s, {u"TEVKIFAT_ORANI_2"_s, u"TEVKIFAT_ORANI_2"_s, F::Number}},
    {u"F"_s, {u"TEVKIFAT_TUTARI_DVZ"_s, u"TEVKIFAT_TUTARI_DVZ"_s, F::Number}},
    {u"F"_s, {u"TEVKIFAT_TUTARI_KPB"_s, u"TEVKIFAT_TUTARI_KPB"_s, F::Number}},
    {u"F"_s, {u"FATURA_TIPI"_s, {}, F::Constant, 1}},
    {u"F"_s, {u"GM_ENTEGRASYON"_s, {}, F::Constant, 1}},
    {u"F"_s, {u"TOPLAM_OIV_KPB"_s, {}, F::Constant, 0}},
    {u"F"_s, {u"TOPLAM_OIV_DVZ"_s, {}, F::Constant, 0}},
    {u"F"_s, {u"OIV_KULLAN"_s, {}, F::Constant, 0}},
    {u"S"_s, {u"TESLIM_TARIHI"_s, u"TES_TARIHI"_s, F::Date}},
    {u"ST"_s, {u"STOK_BLOKE"_s, {}, F::Constant, 0}},
    {u"T"_s, {u"TEKLIF_SURESI"_s, u"TEK_SURESI"_s, F::IntegerOrNull}},
    {u"T"_s, {u"GECERLILIK_TARIHI"_s, u"GECER_TARIH"_s, F::Date}},
};

// The row's own key and the key of its document are not listed, since the builder puts them in
// front. Discount and tax amounts mostly use the form that allows NULL, while quantities and
// prices use the plain number form, so changing a form also changes what an empty old value turns
// into. KPB_ARATUTAR is used three times for invoices: as KPB_ARA_TUTAR, as KPB_IND_TUTAR and as
// the source named for the looked-up KPB_IND_FIYAT.
const QList<Marked> LineColumns{
    {u"FIST"_s, {u"BLSTKODU"_s, u"BLSTKODU"_s, F::Number}},
    {u"FIST"_s, {u"STOKKODU"_s, u"STOKKODU"_s, F::Text}},
    {u"FIST"_s, {u"STOK_ADI"_s, u"CINSI"_s, F::Text}},
    {u"FIST"_s, {u"BIRIMI"_s, u"BIRIMI"_s, F::Text}},
    {u"FIST"_s, {u"BIRIMI_2"_s, u"BIRIM2"_s, F::LookedUp}},
    {u"FIST"_s, {u"MIKTARI"_s, u"MIKTARI"_s, F::Number}},
    {u"FIST"_s, {u"MIKTARI_2"_s, u"MIKTARI2"_s, F::LookedUp}},
    {u"FIST"_s, {u"KPB_FIYATI"_s, u"KPB_FIYAT"_s, F::Number}},
    {u"F"_s, {u"KPB_KDV_HARICFY"_s, u"KDVHR_FIYAT"_s, F::Number}},
    {u"FIST"_s, {u"KPB_ARA_TUTAR"_s, u"KPB_ARATUTAR"_s, F::Number}},
    {u"FIST"_s, {u"DVZ_FIYATI"_s, u"DVZ_FIYAT"_s, F::Number}},
    {u"FIST"_s, {u"DVZ_ARA_TUTAR"_s, u"DVZ_ARATUTAR"_s, F::Number}},
    {u"FIST"_s, {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::Text}},
    {u"FIST"_s, {u"BIRIM_CARPANI"_s, u"BIRIM_CARPAN"_s, F::LookedUp}},
    {u"FIST"_s, {u"ISK_ORAN_CARI"_s, u"CARI_ISK_ORAN"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"ISK_TUTAR_CARI"_s, u"CARI_ISK_TUTAR"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"ISK_ORAN_1"_s, u"ISK_ORAN_1"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"ISK_TUTAR_1"_s, u"ISK_TUTAR1"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"ISK_ORAN_2"_s, u"ISK_ORAN_2"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"ISK_TUTAR_2"_s, u"ISK_TUTAR2"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"ISK_ORAN_3"_s, u"ISK_ORAN_3"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"ISK_TUTAR_3"_s, u"ISK_TUTAR3"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"ISK_ORAN_STOK"_s, u"STOK_ISK_ORAN"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"ISK_TUTAR_STOK"_s, u"STOK_ISK_TUTAR"_s, F::NumberOrNull}},
    {u"F"_s, {u"ISK_OZEL"_s, u"ISKONTO_OZEL"_s, F::NumberOrNull}},
    {u"F"_s, {u"OTV_ORANI"_s, u"OTV_ORAN"_s, F::NumberOrNull}},
    {u"F"_s, {u"OTV_TUTARI"_s, u"OTV_TUTARI"_s, F::NumberOrNull}},
    {u"F"_s, {u"OTVLI_TOPLAM"_s, u"OTVLI_TOP"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"KDV_ORANI"_s, u"KDV_ORANI"_s, F::Number}},
    {u"FIST"_s, {u"KDV_TUTARI"_s, u"KDV_TUTAR"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"KPB_TOPLAM_TUTAR"_s, u"KPB_TOPTUTAR"_s, F::NumberOrNull}},
    {u"F"_s, {u"KPB_KDVLI_TUTAR"_s, u"KDVDH_TOPLAM"_s, F::NumberOrNull}},
    {u"FIST"_s, {u"DVZ_TOPLAM_TUTAR"_s, u"DVZ_TOPTUTAR"_s, F::NumberOrNull}},
    {u"FI"_s, {u"DEPO_ADI"_s, u"DEPOADI"_s, F::LookedUp}},
    {u"F"_s, {u"MUH_KODU_GENEL"_s, u"MUH_GNKODU"_s, F::Text}},
    {u"FIST"_s, {u"OZEL_KODU"_s, u"OZEL_KODU"_s, F::Text}},
    {u"FIST"_s, {u"EKBILGI_1"_s, u"EKBILGI_1"_s, F::Text}},
    {u"FIST"_s, {u"EKBILGI_2"_s, u"EKBILGI_2"_s, F::Text}},
    {u"FIST"_s, {u"EKBILGI_3"_s, u"EKBILGI_3"_s, F::Text}},
    {u"FIST"_s, {u"EKBILGI_4"_s, u"EKBILGI_4"_s, F::Text}},
    {u"FIST"_s, {u"BARKODU"_s, u"BARKODU"_s, F::Text}},
    {u"FIST"_s, {u"KPBDVZ"_s, {}, F::Constant, 1}},
    {u"F"_s, {u"KPB_IND_TUTAR"_s, u"KPB_ARATUTAR"_s, F::Number}},
    {u"F"_s, {u"KPB_IND_FIYAT"_s, u"KPB_ARATUTAR"_s, F::LookedUp}},
};

// The same for all four kinds; what differs between them is only the table and key names taken
// from the description.
const QList<Marked> RateColumns{
    {u"FIST"_s, {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::Text}},
    {u"FIST"_s, {u"DOVIZ_ALIS"_s, u"DVZ_ALIS"_s, F::Number}},
    {u"FIST"_s, {u"DOVIZ_SATIS"_s, u"DVZ_SATIS"_s, F::Number}},
};

// Invoices carry two more amounts than the other kinds, so their old VAT table must have
// TEVKIFAT_TUTARI and SON_KDV.
const QList<Marked> VatColumns{
    {u"FIST"_s, {u"KDV_ORANI"_s, u"KDV_ORANI"_s, F::Number}},
    {u"FIST"_s, {u"KDV_MATRAHI"_s, u"KDV_MATRAHI"_s, F::Number}},
    {u"FIST"_s, {u"KDV_TUTARI"_s, u"KDV_TUTARI"_s, F::Number}},
    {u"F"_s, {u"TEVKIFAT_TUTARI"_s, u"TEVKIFAT_TUTARI"_s, F::Number}},
    {u"F"_s, {u"SON_KDV"_s, u"SON_KDV"_s, F::Number}},
};

// Has no quotation entries, because a quotation closes with payments instead. BLSTKODU is looked
// up rather than copied, as the old row offers STOKKODU in its place.
const QList<Marked> SerialColumns{
    {u"FIS"_s, {u"BLSTKODU"_s, u"STOKKODU"_s, F::LookedUp}},
    {u"FIS"_s, {u"TUTAR_TURU"_s, u"IS_TURU"_s, F::Integer}},
    {u"FIS"_s, {u"SERINO"_s, u"SERINO"_s, F::Text}},
    {u"FIS"_s, {u"ANA_SERINO"_s, u"ANASERINO"_s, F::Text}},
    {u"FIS"_s, {u"TARIHI"_s, u"TARIHI"_s, F::Date}},
    {u"FIS"_s, {u"OZEL_KODU"_s, u"OZEL_KODU"_s, F::Text}},
    {u"FIS"_s, {u"ACIKLAMA"_s, u"ACIKLAMA"_s, F::Text}},
    {u"FIS"_s, {u"GARANTI_TARIHI"_s, u"GRN_TRH"_s, F::Date}},
    {u"F"_s, {u"SERVIS_NO"_s, u"SERVIS_NO"_s, F::Text}},
};

// Carries the quotation's letter only. A further kind with an empty serialLine would also reach
// this list through Closing, and would get nothing but its keys until its letter is added.
const QList<Marked> PaymentColumns{
    {u"T"_s, {u"VADESI"_s, u"VADE"_s, F::Date}},
    {u"T"_s, {u"TURU"_s, u"TURU"_s, F::Text}},
    {u"T"_s, {u"KPB_FIYATI"_s, u"KPB_FIYATI"_s, F::Number}},
    {u"T"_s, {u"DVZ_FIYATI"_s, u"DVZ_FIYATI"_s, F::Number}},
    {u"T"_s, {u"DOVIZ_BIRIMI"_s, u"DVZBRM"_s, F::Text}},
};

// The phase's target under its key (and the master key), then the kind's marked columns.
NkOlderTable table(const NkOlderDocumentType &type, const NkOlderDocumentPhase &phase,
                   const QList<NkOlderColumn> &keys, const QList<Marked> &columns)
{
    // For an order's rates the target is SIPARIS_KUR: BLKODU comes from BLSKKODU, BLMASKODU from
    // BLSPKODU, and the three rate columns follow.
    NkOlderTable result{phase.target, {{u"BLKODU"_s, phase.oldKey, F::Key}}};
    result.columns << keys;
    // The list's order is kept, so the columns of a kind stand in the same sequence as in the
    // shared list.
    for (const Marked &marked : columns)
        if (marked.marks.contains(type.mark))
            result.columns << marked.column;
    return result;
}

// Links a rate, line, VAT or payment row to its document. The two names differ for orders, where
// BLSPKODU becomes BLMASKODU, and are equal for the other kinds.
NkOlderColumn masterKey(const NkOlderDocumentType &type)
{
    return {type.master, type.oldMaster, F::Key};
}

} // namespace

// Pairs each target table with the generator that numbers it, building the names from the table
// names. The header table appears twice because it has two generators: for invoices, FATURA_GEN
// and FATURAMS_GEN.
QList<QPair<QString, QString>> NkOlderDocumentType::Generators() const
{
    QList<QPair<QString, QString>> generators{{headers.target, headers.target + u"_GEN"_s},
                                              {headers.target, headers.target + u"MS_GEN"_s}};
    // The other four phases have one generator each, such as FATURAHR_GEN for the invoice lines. A
    // target whose generator does not follow this naming would need its own entry.
    for (const NkOlderDocumentPhase *phase : {&lines, &vat, &rates, &closing})
        generators.append({phase->target, phase->target + u"_GEN"_s});
    return generators;
}

const NkOlderDocumentType &NkUpgradeOlderDocumentTypes::Fatura()
{
    // Built once on the first call and never moved, so references and pointers to it stay valid
    // for the whole run. The fields are filled by position: the phases must stand in the order
    // headers, rates, lines, VAT, closing, and a swap of two would still compile. Invoices are the
    // only kind with three current-account links, two of which share the prefix FTO_ and name
    // FATURA_DURUMU, while the FTK_ one leaves that column empty.
    static const NkOlderDocumentType type{
        u'F',
        u"FaturaAktar"_s,
        u"BLFTKODU"_s,
        u"BLFTKODU"_s,
        {u"FATURA"_s, u"BLFTKODU"_s, u"FATURA"_s, u"Fatura kayıtları aktarılıyor."_s, false},
        {u"FATURAKUR"_s, u"BLFKKODU"_s, u"FATURA_KUR"_s, u"Fatura kurları aktarılıyor."_s, false},
        {u"FATURAHR"_s, u"BLFHKODU"_s, u"FATURAHR"_s, u"Fatura hareketleri aktarılıyor."_s, false},
        {u"FATURA_KDV"_s, u"BLKDVKODU"_s, u"FATURA_KDV"_s, u"Fatura KDV leri aktarılıyor."_s, false},
        {u"SERINO_FATURA"_s, u"BLKODU"_s, u"FATURA_SERINO"_s, u"Fatura serino bilgileri aktarılıyor."_s, false},
        {{u"FATURA_DURUMU"_s, u"FATDURUM"_s, NkUpgradeOlderCodes::FaturaDurumu}},
        {{u"BLCHKODU1"_s, u"FTO_"_s, u"FATURA_DURUMU"_s},
         {u"BLCHKODU2"_s, u"FTK_"_s, {}, true},
         {u"BLCHKODU3"_s, u"FTO_"_s, u"FATURA_DURUMU"_s}},
        u"FT_"_s,
        // every statement runs as soon as it is pending
        1,
        u"BLFHKODU"_s,
        u"BLSRKODU"_s};
    return type;
}

const NkOlderDocumentType &NkUpgradeOlderDocumentTypes::Irsaliye()
{
    // Has a single current-account link that names no state column. Despite its name,
    // IRSALIYE_DURUMU is filled from the old direction flag GELEN_GIDEN, giving 2 for "1" and 1
    // for anything else. The limit of 1000 lets statements gather, where the invoices use 1.
    static const NkOlderDocumentType type{
        u'I',
        u"IrsaliyeAktar"_s,
        u"BLIRKODU"_s,
        u"BLIRKODU"_s,
        {u"IRSALIYE"_s, u"BLIRKODU"_s, u"IRSALIYE"_s, u"İrsaliye kayıtları aktarılıyor."_s},
        {u"IRSALIYEKUR"_s, u"BLIKKODU"_s, u"IRSALIYE_KUR"_s, u"İrsaliye kurları aktarılıyor."_s},
        {u"IRSALIYEHR"_s, u"BLIHKODU"_s, u"IRSALIYEHR"_s, u"İrsaliye hareketleri aktarılıyor."_s},
        {u"IRSALIYE_KDV"_s, u"BLKDVKODU"_s, u"IRSALIYE_KDV"_s, u"İrsaliye KDV leri aktarılıyor."_s},
        {u"SERINO_IRSALIYE"_s, u"BLKODU"_s, u"IRSALIYE_SERINO"_s, u"İrsaliye serino bilgileri aktarılıyor."_s},
        {{u"IRSALIYE_DURUMU"_s, u"GELEN_GIDEN"_s, NkUpgradeOlderCodes::IrsaliyeDurumu}},
        {{u"BLCHKODU1"_s, u"IRS_"_s}},
        u"IRS_"_s,
        1000,
        u"BLIHKODU"_s,
        u"BLSRKODU"_s};
    return type;
}

const NkOlderDocumentType &NkUpgradeOlderDocumentTypes::Siparis()
{
    // BLMASKODU has two meanings among the order's tables. In the rate, line and VAT tables it
    // holds the order's key, but in the serial table it is the serialLine column and holds the key
    // of the order line, with BLSPKODU naming the order there. Orders have no current-account
    // links, and both their kind and their state are converted by functions.
    static const NkOlderDocumentType type{
        u'S',
        u"SiparisAktar"_s,
        u"BLMASKODU"_s,
        u"BLSPKODU"_s,
        {u"SIPARIS"_s, u"BLSPKODU"_s, u"SIPARIS"_s, u"Sipariş kayıtları aktarılıyor."_s},
        {u"SIPARISKUR"_s, u"BLSKKODU"_s, u"SIPARIS_KUR"_s, u"Sipariş kurları aktarılıyor."_s},
        {u"SIPARISHR"_s, u"BLSHKODU"_s, u"SIPARISHR"_s, u"Sipariş hareketleri aktarılıyor."_s},
        {u"SIPARIS_KDV"_s, u"BLKDVKODU"_s, u"SIPARIS_KDV"_s, u"Sipariş KDV leri aktarılıyor."_s},
        {u"SERINO_SIPARIS"_s, u"BLSSKODU"_s, u"SIPARIS_SERINO"_s, u"Sipariş serino bilgileri aktarılıyor."_s},
        {{u"SIPARIS_TURU"_s, u"GELEN_GIDEN"_s, NkUpgradeOlderCodes::SiparisTuru},
         {u"SIPARIS_DURUMU"_s, u"FATURALANDI"_s, NkUpgradeOlderCodes::SiparisDurumu}},
        {},
        {},
        0,
        u"BLMASKODU"_s,
        u"BLSNKODU"_s};
    return type;
}

const NkOlderDocumentType &NkUpgradeOlderDocumentTypes::Teklif()
{
    // The closing phase holds payment terms instead of serial numbers. The two empty names at the
    // end are what tells Closing so; filling in the first would switch it to the serial columns,
    // none of which carries the quotation's letter.
    static const NkOlderDocumentType type{
        u'T',
        u"TeklifAktar"_s,
        u"BLTKKODU"_s,
        u"BLTKKODU"_s,
        {u"TEKLIF"_s, u"BLTKKODU"_s, u"TEKLIF"_s, u"Teklif kayıtları aktarılıyor."_s},
        {u"TEKLIFKUR"_s, u"BLTHKODU"_s, u"TEKLIF_KUR"_s, u"Teklif kurları aktarılıyor."_s},
        {u"TEKLIFHR"_s, u"BLTHKODU"_s, u"TEKLIFHR"_s, u"Teklif hareketleri aktarılıyor."_s},
        {u"TEKLIF_KDV"_s, u"BLKDVKODU"_s, u"TEKLIF_KDV"_s, u"Teklif KDV leri aktarılıyor."_s},
        {u"TEKLIF_ODEME"_s, u"BLTK_ODKODU"_s, u"TEKLIF_ODEME"_s, u"Teklif ödeme bilgileri aktarılıyor."_s},
        {{u"TEKLIF_TURU"_s, u"GELEN_GIDEN"_s, NkUpgradeOlderCodes::TeklifTuru},
         {u"TEKLIF_DURUMU"_s, u"FATURALANDI"_s, NkUpgradeOlderCodes::TeklifDurumu}},
        {},
        {},
        0,
        {},
        {}};
    return type;
}

const QList<const NkOlderDocumentType *> &NkUpgradeOlderDocumentTypes::All()
{
    // Holds the addresses of the static descriptions, which is sound because each function returns
    // the same object on every call. The list runs invoices, dispatch notes, orders, quotations; a
    // new kind is not seen by users of this list until it is added here.
    static const QList<const NkOlderDocumentType *> all{&Fatura(), &Irsaliye(), &Siparis(), &Teklif()};
    return all;
}

NkOlderTable NkUpgradeOlderDocumentTypes::Headers(const NkOlderDocumentType &type)
{
    // These columns are marked as looked up because their values come from the description's
    // conversion functions and not straight from the old column. For an order they are
    // SIPARIS_TURU from GELEN_GIDEN and SIPARIS_DURUMU from FATURALANDI. No master key is passed,
    // since the header is itself the master.
    QList<NkOlderColumn> codes;
    for (const NkOlderDocumentCode &code : type.codes)
        codes << NkOlderColumn{code.target, code.old, F::LookedUp};
    return table(type, type.headers, codes, HeaderColumns);
}

NkOlderTable NkUpgradeOlderDocumentTypes::Rates(const NkOlderDocumentType &type)
{
    // The old master key goes in as a key column, so that each rate row stays tied to its document
    // after renumbering.
    return table(type, type.rates, {masterKey(type)}, RateColumns);
}

NkOlderTable NkUpgradeOlderDocumentTypes::Lines(const NkOlderDocumentType &type)
{
    return table(type, type.lines, {masterKey(type)}, LineColumns);
}

NkOlderTable NkUpgradeOlderDocumentTypes::Vat(const NkOlderDocumentType &type)
{
    return table(type, type.vat, {masterKey(type)}, VatColumns);
}

NkOlderTable NkUpgradeOlderDocumentTypes::Closing(const NkOlderDocumentType &type)
{
    // An empty serialLine selects the payment table, whose rows hang on the document like any
    // other detail. Serial rows need two links instead: for an order, BLMASKODU is looked up from
    // the old line key BLSHKODU, and BLSPKODU is carried over as the document's key.
    if (type.serialLine.isEmpty())
        return table(type, type.closing, {masterKey(type)}, PaymentColumns);
    // the serial row names its document by the old master's own name
    return table(type, type.closing,
                 {{type.serialLine, type.lines.oldKey, F::LookedUp}, {type.oldMaster, type.oldMaster, F::Key}},
                 SerialColumns);
}
