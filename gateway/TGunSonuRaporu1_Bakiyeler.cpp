// The balances table's closing rows.
#include "gateway/TGunSonuRaporu1.h"

#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Writes the closing rows of the balances table and works out what stays unexplained at the end of
// the day. BakiyeSonSatirlari appends the separator and rows 300 to 330, taking the day's
// documents from the movements table, so the movements must be filled first. The code-list totals
// then fill row 300, and only after that can TespitEdilemeyenFark read it to make row 340. Both
// look rows up by code with a scan that moves the table's cursor.
struct Tutarlar
{
    double borc = 0;
    double alacak = 0;
};

// The two amount fields of the row of the code; none when there is no such row.
std::optional<Tutarlar> satir(NkDataSet &table, int kodu, const QString &borcAlani, const QString &alacakAlani)
{
    // Scans from the first row and stops on the first match, so the cursor ends on that row, or
    // past the last one when the code is missing.
    for (table.First(); !table.Eof(); table.Next())
        if (table.FieldByName(u"KODU"_s).AsInteger() == kodu)
            return Tutarlar{table.FieldByName(borcAlani).AsFloat(), table.FieldByName(alacakAlani).AsFloat()};
    return std::nullopt;
}

} // namespace

QString TGunSonuRaporu1::BranchConditionsWithPrefix(const QString &yetkiliSubeSarti, const QString &gunSubeKodu,
                                                    const QString &prefix)
{
    // SubeSartSatirlari wants a bare alias, so "B." becomes "B"; an empty prefix stays empty and
    // gives bare columns.
    const QString alias = prefix.endsWith(u'.') ? prefix.chopped(1) : prefix;
    return SubeSartSatirlari(yetkiliSubeSarti, gunSubeKodu, alias).join(QString());
}

void TGunSonuRaporu1::BakiyeSonSatirlari(NkDataSet &bakiye, NkDataSet &hareket, double dunkuBorc,
                                         double dunkuAlacak) const
{
    bakiye.Append();
    bakiye.FieldByName(u"KODU"_s).SetAsInteger(291);
    bakiye.FieldByName(u"MASTER"_s).SetAsBoolean(true);
    bakiye.Post();
    // Names section headings, not their detail rows such as 41 or 101, which would count twice.
    // 140 is absent too, which is why TespitEdilemeyenFark adds it separately.
    const QString bolumler = u"10,20,30,40,50,60,70,80,90,100,110,120,130,"_s;
    AddBalanceRow(bakiye, 300, nkTranslate(u"GENEL TOPLAM"_s), bolumler, bolumler, true, 0, 0);
    AddBalanceRow(bakiye, 310, nkTranslate(u"DÜNÜN BAKİYESİ"_s), {}, {}, true, dunkuBorc, dunkuAlacak);
    // A code without a row counts as 0.
    const auto gelir = [&](std::initializer_list<int> kodlar) {
        double toplam = 0;
        for (const int kodu : kodlar)
            toplam += satir(hareket, kodu, u"GELIR"_s, u"GIDER"_s).value_or(Tutarlar{}).borc;
        return toplam;
    };
    const auto gider = [&](std::initializer_list<int> kodlar) {
        double toplam = 0;
        for (const int kodu : kodlar)
            toplam += satir(hareket, kodu, u"GELIR"_s, u"GIDER"_s).value_or(Tutarlar{}).alacak;
        return toplam;
    };
    AddBalanceRow(bakiye, 320, nkTranslate(u"SATIŞ / ALIŞ FATURALARI"_s), {}, {}, true, gelir({2100, 2200, 2300}),
                  gider({2400, 2500, 2600}));
    AddBalanceRow(bakiye, 330, nkTranslate(u"GİDEN / GELEN İRSALİYELER"_s), {}, {}, true, gelir({2800}),
                  gider({2900}));
}

void TGunSonuRaporu1::TespitEdilemeyenFark(NkDataSet &bakiye, double dunkuBorc, double dunkuAlacak,
                                           double ondalik) const
{
    const auto net = [&](int kodu) {
        const std::optional<Tutarlar> t = satir(bakiye, kodu, u"BORC"_s, u"ALACAK"_s);
        return t ? t->borc - t->alacak : 0.0;
    };
    // With net(300) = 600, a previous balance of 500, net(320) = 80, net(330) = 0 and net(140) =
    // -20, the result is 600 - 500 - 80 - 0 - 20 = 0. It has to be computed before row 340 is
    // added, because the lookups move the cursor that Edit below relies on.
    const double z = TNkGenelCmp::SayiYuvarla(0, ondalik,
                                              net(300) - (dunkuBorc - dunkuAlacak) - net(320) - net(330) + net(140));
    AddBalanceRow(bakiye, 340, nkTranslate(u"TESPİT EDİLEMEYEN FARKLAR"_s), {}, {}, true, 0, 0);
    bakiye.Edit();
    // BAKIYE holds the size only; the sign of z survives just as the side in BTR.
    bakiye.FieldByName(u"BAKIYE"_s).SetAsFloat(std::abs(z));
    bakiye.FieldByName(u"BTR"_s).SetAsString(TNkGenelCmp::BorcAlacakHesapla(ondalik, z, 0));
    bakiye.Post();
}
