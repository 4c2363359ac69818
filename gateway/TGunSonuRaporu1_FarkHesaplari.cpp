// The difference accounts: one-way movements, fees and the inventory
// difference, over the report's day range.
#include "gateway/TGunSonuRaporu1_BakiyeOrtami.h"

#include "core/NkTranslation.h"
#include "core/db/NkField.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The text stops right after "HESAP_TURU=", so the quoted currency has to be the next thing
// appended and any further condition must come after it. SILINDI=0 must stay spelled as it is,
// since the provision query finds and replaces that exact text.
const QString bankaHesaplari = u"WHERE BH.BLHSKODU=H.BLKODU AND H.BLBNKODU=B.BLKODU AND SILINDI=0 AND H.HESAP_TURU="_s;
const QString bankaTablolari = u" FROM BANKAHR BH,BANKA_HESAP H, BANKA_ADI B"_s;

// kodu must be one of the keys 141 to 147. The table is static, so the returned reference stays
// valid between calls.
const QString &farkBasligi(int kodu)
{
    static const QHash<int, QString> basliklar{
        {141, u"TEK YÖNLÜ CARİ HAREKETLER"_s},  {142, u"TEK YÖNLÜ KASA HAREKETLER"_s},
        {143, u"TEK YÖNLÜ BANKA HAREKETLER"_s}, {144, u"POS PROVİZYON KESİNTİLERİ"_s},
        {145, u"DEKONT İŞLEM ÜCRETİ"_s},         {146, u"TEK YÖNLÜ KREDİ KARTI HAREKETLERİ"_s},
        {147, u"ENVANTER FARKI"_s}};
    return *basliklar.constFind(kodu);
}

} // namespace

// Writes the gap between two totals with the sides turned round: a debit of 300 against a credit
// of 500 gives a row of 200 in the first amount and -200 in the second. Equal totals give no row.
void TGunSonuRaporu1::TekYonluFark(BakiyeOrtami &o, int kodu, double borc, double alacak) const
{
    if (borc != alacak)
        AddBalanceRow(o.bakiye, kodu, nkTranslate(farkBasligi(kodu)), {}, {}, false, alacak - borc, borc - alacak);
}

// Adds heading 140 and then a child row for each difference found. Every query runs on the shared
// o.query, one after the other, and the inventory difference comes last because it walks the
// balance table itself.
void TGunSonuRaporu1::FarkHesaplari(BakiyeOrtami &o) const
{
    // The heading names all seven children up front, on both sides, even though a child without a
    // difference gets no row.
    const QString kodlar = u"141,142,143,144,145,146,147,"_s;
    AddBalanceRow(o.bakiye, 140, nkTranslate(u"FARK HESAPLARI"_s), kodlar, kodlar, false, 0, 0);
    // The two sums are copied out before Close, because the next section reuses the same query
    // object.
    const auto iki = [&](const QStringList &lines) {
        sorguAc(o.query, lines);
        const std::pair toplam{o.query.Fields(0)->AsFloat(), o.query.Fields(1)->AsFloat()};
        o.query.Close();
        return toplam;
    };
    const auto tek = [&](const QStringList &lines) {
        sorguAc(o.query, lines);
        const double toplam = o.query.Fields(0)->AsFloat();
        o.query.Close();
        return toplam;
    };
    const QString gun = GunSarti(o.engine, u"TARIHI"_s);

    // Local and foreign records are split by the two currency flags: a record counts as foreign
    // only when both are 1, and then only in the currency asked for.
    const auto [cariBorc, cariAlacak] = iki(
        {u"SELECT SUM(SAYIYUVARLA(%1,0)),SUM(SAYIYUVARLA(%2,0)) FROM CARIHR"_s.arg(
             o.tutar(o.yerel ? u"KPB_BTUT"_s : u"DVZ_BTUT2"_s), o.tutar(o.yerel ? u"KPB_ATUT"_s : u"DVZ_ATUT2"_s)),
         u"WHERE BLKODU>0 AND ISLEM_TURU IN(1,2,13,101,102,103,104,105) AND SILINDI=0"_s
             + (o.yerel ? u" AND (DOVIZ_KULLAN<>1 OR DOVIZ_HES_ISLE<>1)"_s
                        : u" AND DOVIZ_KULLAN=1 AND DOVIZ_HES_ISLE=1 AND DOVIZ_BIRIMI2="_s + o.paraBirimi()),
         gun, o.subeler(u"CARIHR."_s)});
    TekYonluFark(o, 141, cariBorc, cariAlacak);

    // One-way means that none of the four link codes is set. Each link is tested for 0 and for
    // NULL, since either stands for no counterpart.
    QStringList kasa{
        u"SELECT SUM(SAYIYUVARLA(%1,0)),SUM(SAYIYUVARLA(%2,0)) FROM KASAHR H"_s.arg(
            o.tutar(o.yerel ? u"KPB_GLTUT"_s : u"DVZ_GLTUT"_s), o.tutar(o.yerel ? u"KPB_GDTUT"_s : u"DVZ_GDTUT"_s)),
        u"JOIN KASA K ON (K.KASA_ADI=H.KASA_ADI)"_s,
        u"WHERE H.BLKODU>0 AND (BLCHKODU=0 OR BLCHKODU IS NULL) AND (BLCSKODU=0 OR BLCSKODU IS NULL) AND "
        "(BLBNHSKODU=0 OR BLBNHSKODU IS NULL) AND (BLTRANSFERKODU=0 OR BLTRANSFERKODU IS NULL) AND H.SILINDI=0"_s
            + (o.yerel ? u" AND (DOVIZ_KULLAN=0 OR KPBDVZ=1)"_s
                       : u" AND DOVIZ_KULLAN=1 AND KPBDVZ=0 AND DOVIZ_BIRIMI="_s + o.paraBirimi()),
        GunSarti(o.engine, u"H.TARIHI"_s), o.subeler(u"K."_s)};
    // The permission condition is written against KASA, but this query knows that table only as K.
    if (!o.secim.YetkiliKasaSarti.isEmpty())
        kasa << OnekDegistir(o.secim.YetkiliKasaSarti, u"KASA"_s, u"K"_s);
    const auto [kasaGelir, kasaGider] = iki(kasa);
    TekYonluFark(o, 142, kasaGelir, kasaGider);

    const QString bankalar = o.subeler(u"B."_s);
    // Completes the open HESAP_TURU comparison; the movement and fee queries below both build on
    // this text.
    const QString hesaplar = bankaHesaplari + o.paraBirimi();
    const auto [bankaBorc, bankaAlacak] =
        iki({u"SELECT SUM(TUTAR_BORC),SUM(TUTAR_ALACAK)"_s + bankaTablolari, hesaplar,
             u"AND (BLTRSKODU=0 OR BLTRSKODU IS NULL) AND (BAG_NO='' OR BAG_NO IS NULL)"_s, gun, bankalar});
    TekYonluFark(o, 143, bankaBorc, bankaAlacak);

    // The extra condition goes in the middle, by replacing SILINDI=0, because the currency has to
    // follow the end of the text directly. The replacement works on a copy, as replace changes the
    // string it is called on.
    const double provizyon = tek({u"SELECT SUM(PROVIZYON_TUTARI)"_s + bankaTablolari,
                                  QString(bankaHesaplari).replace(u"SILINDI=0"_s, u"PROVIZYON_TUTARI>0 AND SILINDI=0"_s)
                                      + o.paraBirimi(),
                                  gun, bankalar});
    if (provizyon > 0)
        AddBalanceRow(o.bakiye, 144, nkTranslate(farkBasligi(144)), {}, {}, false, provizyon, 0);

    const double ucret = tek({u"SELECT SUM(TUTAR_ALACAK)"_s + bankaTablolari, hesaplar,
                              u"AND ISLEM_TURU=4 AND ENTEGRASYON_DURUMU=1 AND BAG_NO STARTING WITH 'CH#004 #004'"_s,
                              gun, bankalar});
    if (ucret > 0)
        AddBalanceRow(o.bakiye, 145, nkTranslate(farkBasligi(145)), {}, {}, false, ucret, 0);

    // The condition on DT.HESAP_TURU also drops cards without a detail row, so the left join keeps
    // only cards whose detail is in the wanted currency.
    const auto [kartBorc, kartAlacak] =
        iki({u"SELECT SUM(TUTAR_BORC),SUM(TUTAR_ALACAK) FROM BANKA_ADI B,KREDI_KARTI K"_s,
             u"LEFT JOIN BANKA_KK_DETAY DT ON (DT.BLKODU=K.BLKKKODU AND DT.BLMASKODU=K.BLBNKODU)"_s,
             u"WHERE B.BLKODU=K.BLBNKODU AND SILINDI=0 AND BAG_NO IS NULL AND DT.HESAP_TURU="_s + o.paraBirimi(),
             gun, bankalar});
    // Both totals are shown side by side here, not netted as in TekYonluFark, so equal non-zero
    // totals still give a row.
    if (kartBorc > 0 || kartAlacak > 0)
        AddBalanceRow(o.bakiye, 146, nkTranslate(farkBasligi(146)), {}, {}, false, kartAlacak, kartBorc);

    if (o.secim.GnlEnvDahilEt)
        EnvanterFarki(o);
}

// Compares the stock value of row 20 with the stored stock balances. StokEnvanteri must have added
// that row before; without it no difference is written.
void TGunSonuRaporu1::EnvanterFarki(BakiyeOrtami &o) const
{
    double stok = 0;
    bool var = false;
    for (o.bakiye.First(); !o.bakiye.Eof() && !var; o.bakiye.Next())
        if (o.bakiye.FieldByName(u"KODU"_s).AsInteger() == 20) {
            var = true;
            const double borc = o.bakiye.FieldByName(u"BORC"_s).AsFloat();
            const double alacak = o.bakiye.FieldByName(u"ALACAK"_s).AsFloat();
            // Turns the two columns back into one signed value: a positive credit of 50 means a
            // stock of -50.
            stok = alacak > 0 ? -alacak : borc > 0 ? borc : 0;
        }
    if (!var)
        return;
    const double onceki = PreviousStockBalance(*o.query.Connection(), o.yerel ? u"KPB"_s : o.secim.GunParaBirimi,
                                               o.subeler({}));
    // A stock of 1000 against an earlier 800 gives -200 and 200, as TekYonluFark subtracts the
    // first total from the second.
    TekYonluFark(o, 147, stok, onceki);
}
