// The movements of cash and of current accounts.
#include "gateway/TGunSonuRaporu1.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenel.h"
#include "core/sql/NkSqlLiterals.h"

using namespace Qt::StringLiterals;

namespace {

// An account's title and name.
const QString cariAdi = u"COALESCE(TICARI_UNVANI,'') || ' ' || COALESCE(ADI,'') || ' ' || COALESCE(SOYADI,'')"_s;

// The current-account amount columns (debit, credit) and their condition.
struct CariTutar
{
    QString borc;
    QString alacak;
    // Starts with its own AND, so it can be appended to any WHERE clause that uses the alias CH.
    QString sart;
};

// Returns columns and condition together so that they cannot get mixed: the DVZ amounts go only
// with records that have both currency flags set and match the currency, the KPB amounts with the
// rest.
CariTutar cariTutar(bool yerel, const QString &paraBirimi)
{
    if (yerel)
        return {u"KPB_BTUT"_s, u"KPB_ATUT"_s, u" AND (CH.DOVIZ_KULLAN<>1 OR CH.DOVIZ_HES_ISLE<>1)"_s};
    return {u"DVZ_BTUT2"_s, u"DVZ_ATUT2"_s,
            u" AND CH.DOVIZ_KULLAN=1 AND CH.DOVIZ_HES_ISLE=1 AND CH.DOVIZ_BIRIMI2="_s + nkSqlQuoted(paraBirimi)};
}

} // namespace

// Keeps one running row for each pair of code and description. Two receipts of 100 and 250 in the
// same cash box end up as one row of 350; the payments of that box have another code and so a row
// of their own.
void TGunSonuRaporu1::GrupSatirinaEkle(NkDataSet &table, int kodu, const QString &aciklama, double gelir,
                                       double gider) const
{
    bool var = false;
    for (table.First(); !table.Eof() && !var; table.Next())
        var = table.FieldByName(u"KODU"_s).AsInteger() == kodu
            && table.FieldByName(u"ACIKLAMA"_s).AsString() == aciklama;
    if (var)
        table.Prior();
    else
        AddTransactionRow(table, kodu, aciklama, {}, {}, false, 0, 0, {});
    // From here on both cases are alike: a new row was added with zeros, so adding to it gives the
    // first amount.
    table.Edit();
    // Each side is touched only by a positive amount, so the other side keeps what it had.
    if (gelir > 0)
        table.FieldByName(u"GELIR"_s).SetAsFloat(table.FieldByName(u"GELIR"_s).AsFloat() + gelir);
    if (gider > 0)
        table.FieldByName(u"GIDER"_s).SetAsFloat(table.FieldByName(u"GIDER"_s).AsFloat() + gider);
    table.Post();
}

// Reads the cash movements into rows 101 and 1001, either one row per movement or, when grouping
// is on, one per cash box. The choices for transfers, cheques and bank links each take records out
// of the query unless they are switched on.
void TGunSonuRaporu1::KasaBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim,
                                 bool yerel) const
{
    BaslikEkle(table, 100);
    BaslikEkle(table, 1000);
    const TDatabaseType engine = motor(query);
    const QString gelirAlani = yerel ? u"KPB_GLTUT"_s : u"DVZ_GLTUT"_s;
    const QString giderAlani = yerel ? u"KPB_GDTUT"_s : u"DVZ_GDTUT"_s;
    // The other party's name is looked up by a subquery, so movements without an account stay in
    // the result. It is cut to its first 100 characters.
    const QString karsiTaraf = nkSqlSubString(
        engine,
        u"(SELECT COALESCE(TICARI_UNVANI,'') || '' || COALESCE(ADI,'') || ' ' || COALESCE(SOYADI,'') FROM CARI "
        "WHERE BLKODU=KH.BLCRKODU) "_s,
        1, 100, false);
    QString where = u"WHERE KH.BLKODU > 0 AND KH.SILINDI=0 "_s
        + (yerel ? u" AND (DOVIZ_KULLAN=0 OR KPBDVZ=1)"_s
                 : u" AND DOVIZ_KULLAN=1 AND KPBDVZ=0 AND DOVIZ_BIRIMI="_s + nkSqlQuoted(secim.GunParaBirimi));
    if (!secim.GunKasaTrs)
        where += u" AND (BLTRANSFERKODU=0 OR BLTRANSFERKODU IS NULL)"_s;
    // The loop reads the first four columns by position, because the name lookup has no column
    // name of its own; keep their order when changing the list.
    QStringList lines{u"SELECT KH.KASA_ADI,KH.TARIHI,KH.ACIKLAMA,"_s + karsiTaraf
                          + u",%1,%2,BLTRANSFERKODU FROM KASAHR KH"_s.arg(gelirAlani, giderAlani),
                      u"JOIN KASA K ON (K.KASA_ADI=KH.KASA_ADI)"_s, where};
    if (!secim.GunCekSenTah)
        lines << u" AND COALESCE(BLCSKODU,0)=0"_s;
    if (!secim.GunBankaKasaTrs)
        lines << u" AND COALESCE(BLBNHSKODU,0)=0"_s;
    // Dates and users come from the movement, branches from the cash box.
    lines << AddTransactionFilters(secim, engine, u"KH."_s, u"K"_s);
    if (!secim.YetkiliKasaSarti.isEmpty())
        lines << OnekDegistir(secim.YetkiliKasaSarti, u"KASA"_s, u"K"_s);
    // Sorts by date, the second column. It must stay the last line, after all the optional
    // conditions.
    lines << u"ORDER BY 2"_s;
    sorguAc(query, lines);
    const QString transfer = nkTranslate(u"Transfer"_s);
    for (; !query.Eof(); query.Next()) {
        const double gelir = query.FieldByName(gelirAlani).AsFloat();
        const double gider = query.FieldByName(giderAlani).AsFloat();
        // A record without a positive amount on either side gives no row.
        if (gelir <= 0 && gider <= 0)
            continue;
        // Income is looked at first, and the amounts below follow the same test: 0 in and 80 out
        // gives code 1001 with 80 as expense.
        const int kodu = gelir > 0 ? 101 : 1001;
        const QString kasa = query.Fields(0)->AsString();
        // A grouped row carries only the cash box name, which is also the key it is found by;
        // date, party and text are left out.
        if (secim.GunGrupKasaHrk) {
            GrupSatirinaEkle(table, kodu, kasa, gelir > 0 ? gelir : 0, gelir > 0 ? 0 : gider);
            continue;
        }
        QString aciklama =
            aciklamaBirlestir({kasa, query.Fields(3)->AsString().trimmed(), query.Fields(2)->AsString()});
        // Marks transfers, but only if the text does not already say so. Both sides are put in
        // upper case, so the spelling in the record does not matter.
        if (query.FieldByName(u"BLTRANSFERKODU"_s).AsLargeInt() > 0
            && !TNkGenelCmp::NkUpperCase(aciklama).contains(TNkGenelCmp::NkUpperCase(transfer)))
            aciklama = transfer + u" - "_s + aciklama;
        AddTransactionRow(table, kodu, aciklama, {}, {}, false, gelir > 0 ? gelir : 0, gelir > 0 ? 0 : gider,
                          query.Fields(1)->AsDateTime());
    }
    query.Close();
}

// Lists account transfers, movement kind 12, as income under 701 or expense under 1601. When the
// choice is off, not even the two headings are added.
void TGunSonuRaporu1::VirmanBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim,
                                   bool yerel) const
{
    if (!secim.GunCariVirman)
        return;
    BaslikEkle(table, 700);
    BaslikEkle(table, 1600);
    const CariTutar tutar = cariTutar(yerel, secim.GunParaBirimi);
    QStringList lines{u"SELECT "_s + cariAdi + u", ACIKLAMA, TARIHI,"_s,
                      u"%1,%2 FROM CARI C,CARIHR CH "_s.arg(tutar.borc, tutar.alacak),
                      u"WHERE C.BLKODU=CH.BLCRKODU AND CH.SILINDI=0 AND ISLEM_TURU=12"_s + tutar.sart};
    // The conditions go in before the ordering, which here is by the account's title and name and
    // not by date.
    lines << AddTransactionFilters(secim, motor(query), u"CH."_s, u"CH"_s) << u"ORDER BY 1"_s;
    sorguAc(query, lines);
    for (; !query.Eof(); query.Next()) {
        const double borc = query.FieldByName(tutar.borc).AsFloat();
        const double alacak = query.FieldByName(tutar.alacak).AsFloat();
        const QString aciklama = query.Fields(0)->AsString().trimmed() + u" - "_s + query.Fields(1)->AsString();
        // A credit on the account is shown as income and a debit as expense. Credit is tested
        // first, so a record gives at most one row.
        if (alacak > 0)
            AddTransactionRow(table, 701, aciklama, {}, {}, false, alacak, 0, query.Fields(2)->AsDateTime());
        else if (borc > 0)
            AddTransactionRow(table, 1601, aciklama, {}, {}, false, 0, borc, query.Fields(2)->AsDateTime());
    }
    query.Close();
}

// Lists the remaining account movements under 801 and 1701. The kinds are those of the one-way
// accounts query in FarkHesaplari, apart from kind 1.
void TGunSonuRaporu1::DigerCariBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim,
                                      bool yerel, const NkDataSet *ayar) const
{
    BaslikEkle(table, 800);
    BaslikEkle(table, 1700);
    const CariTutar tutar = cariTutar(yerel, secim.GunParaBirimi);
    QStringList lines{u"SELECT ISLEM_TURU, "_s + cariAdi + u" UNVAN, ACIKLAMA, TARIHI,"_s,
                      u"%1,%2 FROM CARI C,CARIHR CH "_s.arg(tutar.borc, tutar.alacak),
                      u"WHERE C.BLKODU=CH.BLCRKODU AND CH.SILINDI=0 AND ISLEM_TURU IN(2, 13, 101, 102, 103, 104, "
                      "105) "_s
                          + tutar.sart};
    // Groups the lines by movement kind and sorts them by account within each kind.
    lines << AddTransactionFilters(secim, motor(query), u"CH."_s, u"CH"_s) << u"ORDER BY 1, 2"_s;
    sorguAc(query, lines);
    for (; !query.Eof(); query.Next()) {
        // The amounts are read by name, since the columns selected depend on the currency; the
        // other columns keep fixed positions.
        const double borc = query.FieldByName(tutar.borc).AsFloat();
        const double alacak = query.FieldByName(tutar.alacak).AsFloat();
        // The text begins with the name of the movement kind, for which the settings record is
        // handed on, so ayar must still be open here.
        const QString aciklama = TCariGenel::IslemTuruAdi(query.Fields(0)->AsInteger(), ayar) + u" - "_s
            + query.Fields(1)->AsString().trimmed() + u" - "_s + query.Fields(2)->AsString();
        if (alacak > 0)
            AddTransactionRow(table, 801, aciklama, {}, {}, false, alacak, 0, query.Fields(3)->AsDateTime());
        else if (borc > 0)
            AddTransactionRow(table, 1701, aciklama, {}, {}, false, 0, borc, query.Fields(3)->AsDateTime());
    }
    query.Close();
}
