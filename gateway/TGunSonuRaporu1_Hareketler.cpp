// The movements table: its code table, the source queries' conditions and
// the document sections.
#include "gateway/TGunSonuRaporu1.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkMemTable.h"
#include "core/db/NkSqlSegments.h"
#include "core/sql/NkSqlLimits.h"
#include "core/sql/NkSqlLiterals.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Separates the lines of a query in sorguAc, so a condition on a line of its own needs no blank
// around it.
const QString hareketCrlf = u"\r\n"_s;

} // namespace

// A document section: its table, kind column, currency columns and which
// kind goes to which row (income rows first in the code table's sense).
struct TGunSonuRaporu1::BelgeTanimi
{
    // Also serves as the column prefix and the branch alias, since the query gives the table no
    // alias.
    QString tablo;
    QString turAlani;
    // Starts with AND and ends with a blank, or is empty; it is pasted straight after the fixed
    // conditions.
    QString ekSart;         // kinds the section reads
    QString yerelSart;      // local-currency records
    // Ends with the name of the currency column; belgeBolumu adds the equals sign and the code.
    QString dovizSart;      // foreign-currency records, followed by the quoted code
    QList<int> basliklar;   // separator (when any) and headings, in order
    // A kind found in neither map is read but gives no row.
    QHash<int, int> gelir;  // kind -> income row
    QHash<int, int> gider;  // kind -> expense row
};

// One entry per heading, holding its code, text, master flag and the codes to add up for income
// and for expense. Document lines are not listed: those of heading 100 are stored under 101, those
// of 2100 under 2101. Totals can build on other headings, as 1800 takes 10 for income and 900 for
// expense. Entries without a text are separators. A new heading that should count in the grand
// total also needs its line code in the list of 10 or 900.
const QList<NkHareketSatiri> &TGunSonuRaporu1::HareketSatirlari()
{
    static const QList<NkHareketSatiri> satirlar{
        {10, u"TAHSİLATLAR"_s, true, u"101,201,301,401,501,601,701,801,"_s, {}},
        {100, u"NAKİT TAHSİLATLAR"_s, false, u"101"_s, {}},
        {200, u"ALINAN ÇEKLER"_s, false, u"201"_s, {}},
        {300, u"ALINAN SENETLER"_s, false, u"301"_s, {}},
        {400, u"BANKA GİRİŞLERİ"_s, false, u"401"_s, {}},
        {500, u"GELEN HAVALELER"_s, false, u"501"_s, {}},
        {600, u"POS İŞLEMLERİ"_s, false, u"601"_s, {}},
        {700, u"VİRMAN"_s, false, u"701"_s, {}},
        {800, u"DİĞER"_s, false, u"801"_s, {}},
        {900, u"TEDİYELER"_s, true, {}, u"1001,1101,1201,1301,1401,1501,1601,1701,"_s},
        {1000, u"NAKİT TEDİYELER"_s, false, {}, u"1001"_s},
        {1100, u"VERİLEN ÇEKLER"_s, false, {}, u"1101"_s},
        {1200, u"VERİLEN SENETLER"_s, false, {}, u"1201"_s},
        {1300, u"BANKA ÇIKIŞLARI"_s, false, {}, u"1301"_s},
        {1400, u"GİDEN HAVALELER"_s, false, {}, u"1401"_s},
        {1500, u"KREDİ KARTLARI"_s, false, u"1501"_s, u"1501"_s},
        {1600, u"VİRMAN"_s, false, {}, u"1601"_s},
        {1700, u"DİĞER"_s, false, {}, u"1701"_s},
        {1800, u"GENEL TOPLAM"_s, true, u"10"_s, u"900"_s},
        {1900, u"BAKİYE"_s, true, u"1800"_s, u"1800"_s},
        {2000, u"KASA(LAR) BAKİYESİ (Nakit Tahsilatlar - Nakit Tediyeler)"_s, true, u"100"_s, u"1000"_s},
        {2001, {}, false, {}, {}},
        {2100, u"Yurt İçi Satış Faturası"_s, true, u"2101"_s, {}},
        {2200, u"Yurt Dışı Satış Faturası"_s, true, u"2201"_s, {}},
        {2300, u"Alıştan İadeler"_s, true, u"2301"_s, {}},
        {2400, u"Alış Faturası"_s, true, {}, u"2401"_s},
        {2500, u"Yurt İçi Satıştan İadeler"_s, true, {}, u"2501"_s},
        {2600, u"Yurt Dışı Satıştan İadeler"_s, true, {}, u"2601"_s},
        {2700, u"Masraf Faturası"_s, true, {}, u"2701"_s},
        {2799, {}, false, {}, {}},
        {2800, u"Giden İrsaliye"_s, true, u"2801"_s, {}},
        {2900, u"Gelen İrsaliye"_s, true, {}, u"2901"_s},
        {2999, {}, false, {}, {}},
        {3000, u"Yurt İçi Alınan Sipariş"_s, true, u"3001"_s, {}},
        {3100, u"Yurt Dışı Alınan Sipariş"_s, true, u"3101"_s, {}},
        {3200, u"Yurt İçi Verilen Sipariş"_s, true, {}, u"3201"_s},
        {3300, u"Yurt Dışı Verilen Sipariş"_s, true, {}, u"3301"_s},
    };
    return satirlar;
}

// Fills the movements table in three steps: the sections add headings and lines, HareketToplamlari
// then works out the headings, and two of the headings are finally reduced to their net amount.
void TGunSonuRaporu1::FillDailyTransactions(TNkAdConnection &connection, TNkMemTable &table,
                                            const NkGunSonuHareketSecimi &secim)
{
    TabloHazirligi hazirlik(table);
    TNkAdQuery ayar;
    ayar.SetConnection(&connection);
    ayar.SetSQL(u"SELECT * FROM AYAR"_s);
    ayar.Open();
    TNkAdQuery query;
    query.SetConnection(&connection);
    GunAraligi(secim.GunBslTarihi, secim.GunBtsTarihi);
    // Decided once here, so that the sections which receive it choose their amount columns and
    // currency conditions alike.
    const bool yerel = YerelPara(secim.GunParaBirimi, ayar.FieldByName(u"PARA_SIMGESI"_s).AsString());

    KasaBolumu(query, table, secim, yerel);
    CekSenetBolumu(query, table, secim, yerel);
    BankaBolumu(query, table, secim);
    VirmanBolumu(query, table, secim, yerel);
    DigerCariBolumu(query, table, secim, yerel, &ayar);
    // The summary headings and the separator 2001 belong to no section, so they are added here,
    // between the cash and account movements and the documents.
    for (const int kodu : {10, 900, 1800, 1900, 2000, 2001})
        BaslikEkle(table, kodu);
    FaturaBolumu(query, table, secim, yerel);
    IrsaliyeBolumu(query, table, secim, yerel);
    SiparisBolumu(query, table, secim, yerel);

    HareketToplamlari(table);
    // Headings are added with zero amounts, so netting can only follow the totals; done earlier,
    // it would find 0 on both sides.
    NetTransactionRow(table, 1900);
    NetTransactionRow(table, 2000);
    hazirlik.Bitir();
}

// Copies one entry of the code table into a row with zero amounts and no date. An unknown code
// adds nothing.
void TGunSonuRaporu1::BaslikEkle(NkDataSet &table, int kodu) const
{
    for (const NkHareketSatiri &satir : HareketSatirlari())
        if (satir.kodu == kodu) {
            AddTransactionRow(table, kodu, satir.aciklama.isEmpty() ? QString() : nkTranslate(satir.aciklama),
                              satir.gelirTopla, satir.giderTopla, satir.master, 0, 0, {});
            return;
        }
}

// Moves a ready-made condition to another table alias, or drops the prefix when the alias is
// empty. With SUBE and K, SUBE.KODU='SUBE.1' becomes K.KODU='SUBE.1': only the code part changes
// and the quoted text stays. The match is case-sensitive.
QString TGunSonuRaporu1::OnekDegistir(const QString &condition, const QString &onek, const QString &alias)
{
    // branch codes are quoted texts that may hold the prefix themselves
    QString result;
    for (const NkSqlSegment &segment : nkSqlSegments(condition)) {
        const QString part = condition.mid(segment.start, segment.end - segment.start);
        result += segment.kind == NkSqlSegmentKind::Code
            ? QString(part).replace(onek + u'.', alias.isEmpty() ? QString() : alias + u'.')
            : part;
    }
    return result;
}

// Gives up to two condition lines, the branches the user may see and the branches chosen for the
// report, both moved to the same alias. Empty ones are left out.
QStringList TGunSonuRaporu1::SubeSartSatirlari(const QString &yetkiliSubeSarti, const QString &gunSubeKodu,
                                               const QString &alias)
{
    const QString yetkili = OnekDegistir(yetkiliSubeSarti, u"SUBE"_s, alias);
    QStringList lines;
    for (const QString &sart : {yetkili, nkSqlGuarded(yetkili, OnekDegistir(gunSubeKodu, u"SUBE"_s, alias))})
        if (!sart.isEmpty())
            lines << sart;
    return lines;
}

// The conditions shared by the movement queries: day range, recording user and branches. prefix
// carries its dot and alias does not, and they may name different tables: cash movements take the
// date from KH but the branch from K.
QStringList TGunSonuRaporu1::AddTransactionFilters(const NkGunSonuHareketSecimi &secim, TDatabaseType engine,
                                                   const QString &prefix, const QString &alias) const
{
    // With source 1 the day is that of the recording, falling back to the movement's own date
    // where no recording date was stored.
    const QString tarih = secim.GunKaynakAlan == 1
        ? u"COALESCE(%1KAYIT_TARIHI, %1TARIHI)"_s.arg(prefix)
        : prefix + u"TARIHI"_s;
    QStringList lines{GunSarti(engine, tarih)};
    // Trimming is only for the test, so that blanks count as no choice; the name itself is
    // compared as it was given.
    if (!secim.GunPersonel.trimmed().isEmpty())
        lines << u" AND %1KAYDEDEN="_s.arg(prefix) + nkSqlQuoted(secim.GunPersonel);
    return lines + SubeSartSatirlari(secim.YetkiliSubeSarti, secim.GunSubeKodu, alias);
}

// Replaces the two amounts of a row by their difference on the larger side: 500 income and 700
// expense leave 200 in expense. When both are equal, both fields stay cleared. Only the first row
// with the code is changed.
void TGunSonuRaporu1::NetTransactionRow(NkDataSet &table, int kodu)
{
    for (table.First(); !table.Eof(); table.Next())
        if (table.FieldByName(u"KODU"_s).AsInteger() == kodu) {
            // Has to be computed before the fields are cleared, as it reads the same two fields.
            const double fark = table.FieldByName(u"GELIR"_s).AsFloat() - table.FieldByName(u"GIDER"_s).AsFloat();
            table.Edit();
            table.FieldByName(u"GELIR"_s).Clear();
            table.FieldByName(u"GIDER"_s).Clear();
            if (fark > 0)
                table.FieldByName(u"GELIR"_s).SetAsFloat(fark);
            else if (fark < 0)
                table.FieldByName(u"GIDER"_s).SetAsFloat(-fark);
            table.Post();
            return;
        }
}

// Joins the parts that hold more than blanks, so a missing one leaves no stray dash: "Kasa 1", ""
// and "Fatura" give "Kasa 1 - Fatura".
QString TGunSonuRaporu1::aciklamaBirlestir(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            kept << part;
    return kept.join(u" - "_s);
}

// Anything that is not SQL Server is treated as Firebird. The query must already have its
// connection.
TDatabaseType TGunSonuRaporu1::motor(const TNkAdQuery &query)
{
    return query.Connection()->Dialect() == NkDialect::SqlServer ? dbtSQLServer : dbtFirebird;
}

// Closes whatever the query had open, builds the text from the lines and stops on the first
// record. Closing afterwards is left to the caller. Order matters in the list, as the lines become
// the statement exactly in that sequence.
void TGunSonuRaporu1::sorguAc(TNkAdQuery &query, const QStringList &lines)
{
    query.Close();
    QStringList kept = lines;
    kept.removeAll(QString()); // conditions that say nothing take no line
    query.SetSQL(kept.join(hareketCrlf));
    query.Open();
    query.First();
}

// The common path of the three document sections: add the headings, read the table in the chosen
// currency, and send each record to an income or expense row by its kind. What differs between the
// sections is held in tanim.
void TGunSonuRaporu1::belgeBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim,
                                  bool yerel, const BelgeTanimi &tanim) const
{
    for (const int kodu : tanim.basliklar)
        BaslikEkle(table, kodu);
    const QString tutar = yerel ? u"TOPLAM_GENEL_KPB"_s : u"TOPLAM_GENEL_DVZ"_s;
    // The equals sign and the currency code belong to the foreign branch only; the local condition
    // is complete in itself.
    const QString paraSarti = yerel ? tanim.yerelSart : tanim.dovizSart + u'=' + nkSqlQuoted(secim.GunParaBirimi);
    const TDatabaseType engine = motor(query);
    QStringList lines{
        u"SELECT %1,TARIHI,TICARI_UNVANI,ADI_SOYADI,ACIKLAMA,%2 FROM %3"_s.arg(tanim.turAlani, tutar, tanim.tablo),
        u"WHERE BLKODU > 0 AND SILINDI=0 "_s + tanim.ekSart + paraSarti};
    lines << AddTransactionFilters(secim, engine, tanim.tablo + u'.', tanim.tablo);
    // Sorts by the second selected column, the date, and by record number within a day. Moving a
    // column in the SELECT would change the order.
    lines << u"ORDER BY 2, BLKODU"_s;
    sorguAc(query, lines);
    for (; !query.Eof(); query.Next()) {
        const int tur = query.FieldByName(tanim.turAlani).AsInteger();
        const double miktar = query.FieldByName(tutar).AsFloat();
        const QString aciklama = (query.FieldByName(u"TICARI_UNVANI"_s).AsString() + u" - "_s
                                  + query.FieldByName(u"ADI_SOYADI"_s).AsString())
                                     .trimmed()
            + u" - "_s + query.FieldByName(u"ACIKLAMA"_s).AsString();
        const QDateTime tarihi = query.FieldByName(u"TARIHI"_s).AsDateTime();
        // The map holding the kind decides the side. For FATURA, kind 1 goes to 2101 as income and
        // kind 2 to 2501 as expense.
        if (tanim.gelir.contains(tur))
            AddTransactionRow(table, tanim.gelir[tur], aciklama, {}, {}, false, miktar, 0, tarihi);
        else if (tanim.gider.contains(tur))
            AddTransactionRow(table, tanim.gider[tur], aciklama, {}, {}, false, 0, miktar, tarihi);
    }
    query.Close();
}

namespace {

// The opposite of the foreign condition below: a record is local as soon as one of the three flags
// says so.
const QString faturaYerel = u" AND (DOVIZ_KULLAN=0 OR KPBDVZ_CARI=1 OR DVZ_HSISLE_CARI<>1)"_s;
const QString faturaDoviz = u" AND DOVIZ_KULLAN=1 AND KPBDVZ_CARI=0 AND DVZ_HSISLE_CARI=1 AND DOVIZ_BIRIMI"_s;

} // namespace

// Returned sales, kinds 2 and 4, count as expense, and returned purchases, kind 6, as income. No
// separator is listed because FillDailyTransactions has already added 2001.
void TGunSonuRaporu1::FaturaBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim,
                                   bool yerel) const
{
    belgeBolumu(query, table, secim, yerel,
                {u"FATURA"_s, u"FATURA_DURUMU"_s, u"AND IPTAL=0 AND CARIHRK_ISLE=1 "_s, faturaYerel, faturaDoviz,
                 {2100, 2200, 2300, 2400, 2500, 2600, 2700},
                 {{1, 2101}, {3, 2201}, {6, 2301}},
                 {{5, 2401}, {2, 2501}, {4, 2601}, {7, 2701}}});
}

// The kinds are named both in the condition and in the maps, so a further kind has to be added in
// both places. 2799 comes first as the separator from the section above.
void TGunSonuRaporu1::IrsaliyeBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim,
                                     bool yerel) const
{
    belgeBolumu(query, table, secim, yerel,
                {u"IRSALIYE"_s, u"IRSALIYE_DURUMU"_s, u"AND IPTAL=0 AND CARIHRK_ISLE=1 AND IRSALIYE_DURUMU IN (1,2) "_s,
                 faturaYerel, faturaDoviz, {2799, 2800, 2900}, {{1, 2801}}, {{2, 2901}}});
}

// Looks only at DOVIZ_KULLAN and the currency, without the account flags of the other two
// sections. Kinds 1 and 3 are income, 2 and 4 expense.
void TGunSonuRaporu1::SiparisBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim,
                                    bool yerel) const
{
    belgeBolumu(query, table, secim, yerel,
                {u"SIPARIS"_s, u"SIPARIS_TURU"_s, {}, u" AND DOVIZ_KULLAN=0"_s,
                 u" AND DOVIZ_KULLAN=1 AND DOVIZ_BIRIMI"_s, {2999, 3000, 3100, 3200, 3300},
                 {{1, 3001}, {3, 3101}}, {{2, 3201}, {4, 3301}}});
}
