/*
 * Builds the suite's analysis queries, runs its inventory and balance procedures, and composes
 * INSERT texts for bonus movements and reminders. The analysis methods only return SQL; the caller
 * binds :PRM0 and opens it. The procedure methods fill a caller's query, run it through ExecProc
 * and, for the inventories, can reopen the same query on the user's work table rows. Condition
 * texts are translated to the connection's dialect on the way into a procedure, while other values
 * are passed as they are. The INSERT builders execute nothing.
 */
#include "core/genel/PelmarGenel.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLimits.h"
#include "core/sql/NkSqlLiterals.h"
#include "core/sql/TSQLHelper.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString crlf = u"\r\n"_s;

// The equality tail of a currency condition: ="USD" as an SQL string.
QString dovizEsittir(const QString &dovizKodu)
{
    return u"="_s + nkSqlQuoted(dovizKodu);
}

// Condition texts are SQL by design: they reach the procedure in the
// connection's dialect, unlike user values, which are never translated.
void setCondition(TNkAdQuery &query, const QString &name, const QString &condition)
{
    // The leading blank keeps the condition apart from SQL text the procedure may put in front of
    // it, and makes an empty condition a single blank instead of an empty string.
    query.ParamByName(name).SetAsString(TNkAdQuery::TranslateText(query.Connection(), u' ' + condition));
}

// Declares the parameter as a 16-bit integer, so the value must lie between -32768 and 32767.
void setSmallInt(NkParam &param, int value)
{
    param.SetDataType(NkDataType::SmallInt);
    param.SetValue(value);
}

void setInteger(NkParam &param, int value)
{
    param.SetDataType(NkDataType::Integer);
    param.SetValue(value);
}

// The procedure leaves its rows for the user in a work table; with `ac` the
// query is opened on them.
void openWorkTable(TNkGenelCmp &genel, TNkAdQuery &query, const QString &table, qint64 kullaniciNo)
{
    // This is the query that just ran the procedure, so its statement is replaced and its
    // parameters are no longer needed. The USERID filter keeps other users' rows out; for user 7
    // it reads USERID=7.
    query.Close();
    query.SetSQL(u"SELECT * FROM %1%2"_s.arg(table, genel.GetTableSuffix(kullaniciNo)) + crlf
                 + u"WHERE USERID=%1"_s.arg(kullaniciNo));
    query.Open();
}

// The position is the code: type n stands at index n - 1, so 1 is Devir and 9 is Fatura.
// Reordering or inserting names would relabel stored movements.
const std::array<const char16_t *, 19> islemTurleri{
    u"Devir",   u"Evrak",   u"Nakit",     u"Dekont",   u"Kredi Kartı", u"Pos",     u"Çek",
    u"Senet",   u"Fatura",  u"İrsaliye",  u"Taksit",   u"Virman",      u"Tahakkuk", u"Bonus",
    u"Servis",  u"Sipariş", u"Kredi Kartı İade", u"Pos İade", u"Taksit Virman"};

// Indexed from 0 by the module number. A new module needs a larger ModulSayisi and its name at the
// matching position; a larger size alone would leave a null pointer at the end.
const std::array<const char16_t *, TERPNotify::ModulSayisi> uyariModulleri{
    u"CARI_BAKIYE",      u"STOK_FIYAT_HESAPLA", u"MRP_FASON",        u"CEKSENET_VADE",    u"IRSALIYE_FAT",
    u"VERILENTEK_GECSURE", u"ALINANTEK_GECSURE", u"TEKLIF_DURUM",    u"ALINANSIP_TESLIM", u"VERILENSIP_TESLIM",
    u"SIPARIS_TALEP",    u"TRANSFER_TALEP",     u"SIPARIS_DURUM",    u"TAKSIT_GECIKEN",   u"SERVIS_RANDEVU",
    u"SERVIS_PERBAKIM1", u"SERVIS_PERBAKIM2",   u"MRP_MAKINE_BAKIM", u"BANKA_KREDI",      u"BANKA_KK",
    u"LOT_SKT",          u"DOKUMAN_KAYIT"};

// The colour of a reminder that is not late yet, 0x00B88950.
constexpr int normalUyariRengi = 12093776;
// 0x000000FF in the same notation.
constexpr int gecikenUyariRengi = 255;

} // namespace

// Nests three selects: the innermost gives each movement its period and its debit and credit
// columns, the middle one sums them per period, and the outer one adds the sign column BAS. The
// :PRM0 parameter stays open for the caller to bind.
QString TPelmarGenel::CariHrAnalizSQL(TNkGenelCmp &genel, const AnalizSecimi &secim)
{
    // BAS follows the rounded balance: debit 150 and credit 100 leave 50, so BAS is 1; a negative
    // balance gives 2 and zero gives 0. Each amount is rounded before it is summed, so the totals
    // match the rounded rows. FIRST goes with the ORDER BY in the same derived table; SQL Server
    // accepts such an ORDER BY only with a row limit.
    QStringList lines{
        u"SELECT C.*, CASE WHEN SAYIYUVARLA(C.BAKIYE, :PRM0, 0) > 0.00 THEN 1 WHEN SAYIYUVARLA(C.BAKIYE, :PRM0, 0) "
        u"< 0.00 THEN 2 ELSE 0 END BAS FROM("_s,
        u"SELECT FIRST 10000000 ANALIZ, SUM(SAYIYUVARLA(BORC, :PRM0, 0)) BORC, SUM(SAYIYUVARLA(ALACAK, :PRM0, 0)) "
        u"ALACAK, SUM(SAYIYUVARLA(BORC, :PRM0, 0)) - SUM(SAYIYUVARLA(ALACAK, :PRM0, 0)) BAKIYE FROM( "_s,
        u"SELECT ANALIZGUNBUL(%1, TARIHI) ANALIZ,"_s.arg(secim.analizTuru),
        secim.yerelPara ? u"KPB_BTUT BORC, KPB_ATUT ALACAK "_s : u"DVZ_BTUT2 BORC, DVZ_ATUT2 ALACAK"_s,
        u" FROM CARIHR CH "_s,
        u"JOIN CARI C ON (C.BLKODU = CH.BLCRKODU) "_s,
        u"WHERE CH.SILINDI=0 "_s,
    };
    // For a foreign currency only movements that carry that currency count, because their DVZ
    // columns are the ones summed above.
    if (!secim.yerelPara)
        lines << u" AND CH.DOVIZ_KULLAN=1 AND DOVIZ_HES_ISLE=1 AND DOVIZ_BIRIMI2"_s + dovizEsittir(secim.dovizKodu);
    // These parts follow an existing WHERE, so each has to be blank or begin with AND. They belong
    // inside the innermost select, before the bracket that closes alias A.
    lines << nkSqlWithinLimits(secim.sinirlar, secim.subeSart) << nkSqlGuarded(secim.sinirlar, secim.ekSart)
          << u") A "_s << u"GROUP BY ANALIZ ORDER BY 1"_s << u") C"_s;
    // The line breaks also separate the pieces, several of which end without a blank.
    return lines.join(crlf);
}

QString TPelmarGenel::CekSenetAnalizSQL(TNkGenelCmp &genel, const AnalizSecimi &secim)
{
    // Builds one sum column per document state. Rows in another state add 0, so the column shows 0
    // instead of NULL for a period that lacks that state.
    const auto kalan = [](const QString &durum) {
        return u"SUM(CASE WHEN %1 THEN SAYIYUVARLA(KALAN_TUTAR, :PRM0, 0) ELSE 0 END)"_s.arg(durum);
    };
    // The marked period expression is referred to again by the markers in the GROUP BY line below,
    // so the two must be changed together. In states 12 and 22, documents with BANKA_DURUMU 2 add
    // nothing to their columns.
    const QString secimListesi = u"!002!01ANALIZGUNBUL(%1,VADESI)!002 ANALIZ,"_s.arg(secim.analizTuru)
        + kalan(u"EVRAK_DURUMU=11"_s) + u" MCP,"_s + kalan(u"EVRAK_DURUMU=12 AND BANKA_DURUMU<>2"_s) + u" MCT,"_s
        + kalan(u"EVRAK_DURUMU=21"_s) + u" MSP,"_s + kalan(u"EVRAK_DURUMU=22 AND BANKA_DURUMU<>2"_s) + u" MST,"_s
        + kalan(u"EVRAK_DURUMU=31"_s) + u" KC,"_s + kalan(u"EVRAK_DURUMU=41"_s) + u" KS"_s;
    // The IN list names the same six states as the columns above; a column for a new state would
    // stay 0 until the state is added here.
    QStringList lines{u"SELECT %1 FROM CEK_SENET C"_s.arg(secimListesi),
                      u"WHERE C.BLKODU>0 AND TEMINAT_MI=0 AND EVRAK_DURUMU IN (11,12,21,22,31,41)"_s};
    // the document's latest movement carries its branch
    const auto sonSube = [](const QString &subeSart) {
        // The newest movement is picked first and the branch tested afterwards. A document that
        // moved from branch A to branch B therefore matches B only; testing inside the inner
        // select would also find the old movement in A. A document without movements does not
        // match.
        return u" AND (SELECT COUNT(*) FROM (SELECT FIRST 1 SUBE_KODU FROM CEK_SENET_DT DT WHERE "
               u"DT.BLCSKODU=C.BLKODU ORDER BY BLKODU DESC) DT1"_s
            + u" WHERE 1=1 %1)>0"_s.arg(subeSart);
    };
    const QString subeler = nkSqlWithinLimits(secim.sinirlar, secim.subeSart);
    // A blank restriction must not be wrapped: the subquery would then still demand a movement and
    // drop documents that have none.
    if (!subeler.trimmed().isEmpty())
        lines << sonSube(subeler);
    // The user's limits get the same latest-movement test before they guard the extra condition;
    // blank limits stay blank for the reason above.
    lines << nkSqlGuarded(secim.sinirlar.trimmed().isEmpty() ? QString() : sonSube(secim.sinirlar), secim.ekSart);
    // Local and foreign documents are told apart by KPBDVZ, and only the foreign ones are also
    // matched by currency code.
    lines << (secim.yerelPara ? u" AND KPBDVZ=1"_s : u" AND KPBDVZ=0 AND DOVIZ_BIRIMI"_s + dovizEsittir(secim.dovizKodu));
    lines << u"GROUP BY #002#01#002 ORDER BY 1"_s;
    return lines.join(crlf);
}

// Sums income and expense per period, rounding each movement first, and takes the balance as their
// difference. The two currency conditions are opposites: a movement with DOVIZ_KULLAN 1 and KPBDVZ
// 0 counts as foreign, and other combinations of set flags count as local.
QString TPelmarGenel::KasaHrAnalizSQL(TNkGenelCmp &genel, const AnalizSecimi &secim)
{
    QStringList lines{
        u"SELECT ANALIZ, SUM(SAYIYUVARLA(GELIR, :PRM0, 0)) GELIR, SUM(SAYIYUVARLA(GIDER, :PRM0, 0)) GIDER, "
        u"SUM(SAYIYUVARLA(GELIR, :PRM0, 0)) - SUM(SAYIYUVARLA(GIDER, :PRM0, 0)) BAKIYE FROM( "_s,
        u"SELECT ANALIZGUNBUL(%1, TARIHI) ANALIZ,"_s.arg(secim.analizTuru),
        secim.yerelPara ? u"KPB_GLTUT GELIR, KPB_GDTUT GIDER "_s : u"DVZ_GLTUT GELIR, DVZ_GDTUT GIDER"_s,
        u" FROM KASAHR H "_s,
        u"JOIN KASA K ON (K.KASA_ADI = H.KASA_ADI) "_s,
        u"WHERE H.BLKODU > 0 AND H.SILINDI=0 "_s,
        secim.yerelPara ? u" AND (DOVIZ_KULLAN <>1 OR KPBDVZ<>0)"_s
                        : u" AND DOVIZ_KULLAN=1 AND KPBDVZ=0 AND DOVIZ_BIRIMI"_s + dovizEsittir(secim.dovizKodu),
        nkSqlWithinLimits(secim.sinirlar, secim.subeSart),
        nkSqlGuarded(secim.sinirlar, secim.ekSart),
        u") B "_s,
        u"GROUP BY ANALIZ ORDER BY 1"_s,
    };
    return lines.join(crlf);
}

// Runs the stock inventory procedure for one user and, with ac, leaves the query open on the
// result rows. Without ac the rows only wait in the work table.
void TStokGenel::StokEnvanteriAc(TNkGenelCmp &genel, TNkAdQuery &query, bool ac, const StokEnvanterArgs &args)
{
    query.Close();
    // The statement has to be set before the parameters, since ParamByName looks up the names that
    // occur in it.
    query.SetSQL(u"EXECUTE PROCEDURE STOK_ENVANTER :P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,:P13,:P14,"
                 u":P15;"_s);
    query.ParamByName(u"P0"_s).SetAsInteger(args.kullaniciNo);
    setSmallInt(query.ParamByName(u"P1"_s), args.p1MaliyetYontemi);
    setCondition(query, u"P2"_s, args.p2StokSart);
    // P3 and P4 take date conditions as SQL text, not date values, so they are translated like the
    // stock condition.
    setCondition(query, u"P3"_s, args.p3Tarih1);
    setCondition(query, u"P4"_s, args.p4Tarih2);
    query.ParamByName(u"P5"_s).SetAsString(args.p5ParaBirimi);
    setInteger(query.ParamByName(u"P6"_s), args.p6);
    setInteger(query.ParamByName(u"P7"_s), args.p7);
    setInteger(query.ParamByName(u"P8"_s), args.p8);
    setInteger(query.ParamByName(u"P9"_s), args.p9);
    // No argument exists for P10; it is passed as a single blank, the same form setCondition gives
    // an empty condition.
    query.ParamByName(u"P10"_s).SetAsString(u" "_s);
    setInteger(query.ParamByName(u"P11"_s), args.p11);
    setCondition(query, u"P12"_s, args.p12SubeSart);
    setInteger(query.ParamByName(u"P13"_s), args.p13);
    setInteger(query.ParamByName(u"P14"_s), args.p14);
    setSmallInt(query.ParamByName(u"P15"_s), args.p15);
    // All sixteen parameters must be set by now. ExecProc starts a transaction if needed and
    // commits at once on SQL Server, before the work table is read.
    genel.ExecProc(&query);
    if (ac)
        openWorkTable(genel, query, u"PTMP_STOK_ENVANTER"_s, args.kullaniciNo);
}

// Works like StokEnvanteriAc, but the numbering starts at P1: the user number is P1 here and P0
// there, so parameter numbers cannot be carried over from one to the other.
void TDepoGenel::DepoEnvanteriAc(TNkGenelCmp &genel, TNkAdQuery &query, bool ac, const DepoEnvanterArgs &args)
{
    query.Close();
    query.SetSQL(u"EXECUTE PROCEDURE DEPO_ENVANTERI :P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,:P13,:P14;"_s);
    query.ParamByName(u"P1"_s).SetAsInteger(args.kullaniciNo);
    setSmallInt(query.ParamByName(u"P2"_s), args.p2MaliyetYontemi);
    setCondition(query, u"P3"_s, args.p3StokSart);
    // Here the date is a real DateTime value, unlike the date conditions of the stock inventory,
    // so it needs no dialect translation.
    query.ParamByName(u"P4"_s).SetDataType(NkDataType::DateTime);
    query.ParamByName(u"P4"_s).SetValue(args.p4Tarih);
    query.ParamByName(u"P5"_s).SetAsString(args.p5);
    setInteger(query.ParamByName(u"P6"_s), args.p6);
    setInteger(query.ParamByName(u"P7"_s), args.p7);
    setInteger(query.ParamByName(u"P8"_s), args.p8);
    setCondition(query, u"P9"_s, args.p9Sart);
    setCondition(query, u"P10"_s, args.p10Sart);
    setInteger(query.ParamByName(u"P11"_s), args.p11);
    setCondition(query, u"P12"_s, args.p12Sart);
    setInteger(query.ParamByName(u"P13"_s), args.p13);
    // Fixed at 1 for each call; DepoEnvanterArgs supplies the values for P1 to P13 only.
    setInteger(query.ParamByName(u"P14"_s), 1);
    genel.ExecProc(&query);
    if (ac)
        openWorkTable(genel, query, u"PTMP_DEPO_ENVANTERI"_s, args.kullaniciNo);
}

// Only runs the procedure. The query is not reopened, so the caller reads the balances with a
// statement of its own.
void TCariGenel::CariBakiyeHesapla(TNkGenelCmp &genel, TNkAdQuery &query, qint64 kullaniciNo,
                                   const QString &tarihSart, const QString &ekSart, int p4, int dovizli)
{
    query.Close();
    query.SetSQL(u"EXECUTE PROCEDURE CARI_BAKIYE :P1,:P2,:P3,:P4,:P5"_s);
    query.ParamByName(u"P1"_s).SetAsInteger(kullaniciNo);
    setCondition(query, u"P2"_s, tarihSart);
    setCondition(query, u"P3"_s, ekSart);
    setInteger(query.ParamByName(u"P4"_s), p4);
    setInteger(query.ParamByName(u"P5"_s), dovizli);
    genel.ExecProc(&query);
}

// Collects one bonus movement in the helper and appends the finished INSERT to hedef. Nothing here
// clears the helper first, so it must arrive without fields. String fields passed with false hold
// SQL expressions; those passed with true hold text values.
void TCariGenel::BonusHrInsertSQL(TSQLHelper &helper, const BonusHrSatiri &satir, QStringList &hedef)
{
    // Finds the customer's bonus definition on the server when the INSERT runs. It is used twice
    // below, for the definition's key and for its rate.
    const QString bonusTanimi = u"(SELECT BONUS_TANIMI FROM CARI WHERE BLKODU=%1)"_s.arg(satir.blcrkodu);
    // A positive key is stored as given; zero or less lets the generator supply the next one.
    if (satir.blkodu > 0)
        helper.AddField(NkDataType::LargeInt, u"BLKODU"_s, false, satir.blkodu);
    else
        helper.AddField(NkDataType::String, u"BLKODU"_s, false, u"GEN_ID(BONUSHR_GEN, 1)"_s);
    helper.AddField(NkDataType::LargeInt, u"BLCRKODU"_s, false, satir.blcrkodu);
    helper.AddField(NkDataType::LargeInt, u"BLCHKODU"_s, false, satir.blchkodu);
    helper.AddField(NkDataType::String, u"BLBNSTNKODU"_s, false,
                    u"(SELECT BLKODU FROM BONUS_TANIM WHERE TANIMI=%1)"_s.arg(bonusTanimi));
    helper.AddField(NkDataType::DateTime, u"TARIHI"_s, false, satir.tarihi);
    helper.AddField(NkDataType::Float, u"BORC_TUTARI"_s, false, satir.borc);
    helper.AddField(NkDataType::Float, u"ALACAK_TUTARI"_s, false, satir.alacak);
    // Cut to 100 characters; longer descriptions lose their end without an error.
    helper.AddField(NkDataType::String, u"ACIKLAMA"_s, true, satir.aciklama.left(100));
    helper.AddField(NkDataType::String, u"KAYDEDEN"_s, true, satir.kaydeden);
    helper.AddField(NkDataType::String, u"DEGISTIREN"_s, true, satir.degistiren);
    helper.AddField(NkDataType::DateTime, u"DEGISTIRME_TARIHI"_s, false, satir.degistirmeTarihi);
    helper.AddField(NkDataType::String, u"SUBE_KODU"_s, true, satir.subeKodu);
    // The larger of debit and credit is taken, as the other is normally 0, and divided by the
    // definition's KPB_KARSILIGI: debit 250 with a value of 0.5 gives 500. The cast makes it a
    // floating-point division, so the fraction is kept.
    helper.AddField(NkDataType::String, u"BONUS_MIKTARI"_s, false,
                    u"CAST(%1 AS DOUBLE PRECISION) / (SELECT KPB_KARSILIGI FROM BONUS_TANIM WHERE TANIMI=%2)"_s.arg(
                        TNkGenelCmp::SQLSayiCevir(std::max(satir.borc, satir.alacak)), bonusTanimi));
    helper.AddField(NkDataType::String, u"ENTEGRASYON"_s, true, satir.entegrasyon);
    helper.AddField(NkDataType::Integer, u"SILINDI"_s, false, satir.silindi);
    helper.AddField(NkDataType::DateTime, u"KAYIT_TARIHI"_s, false, satir.kayitTarihi);
    // Only the text is queued; the caller has to run the list, for example through SQLCalistirScr.
    hedef << helper.GetInsertSQL(u"BONUSHR"_s, true);
}

QString TCariGenel::IslemTuruAdi(int islemTuru, const NkDataSet *ayar)
{
    // the user-defined types 101 to 105 are also stored as 20 to 24
    const int tur = (islemTuru >= 101 && islemTuru <= 105 ? islemTuru - 81 : islemTuru) % 128;
    if (tur >= 1 && tur <= int(islemTurleri.size()))
        return nkTranslate(QString::fromUtf16(islemTurleri[size_t(tur - 1)]));
    // Types 20 to 24 read the settings fields 1 to 5: type 103 becomes 22 and takes its name from
    // CARIHR_ISTURU_3. Without a settings data set they fall through to "Unknown".
    if (tur >= 20 && tur <= 24 && ayar)
        return ayar->FieldByName(u"CARIHR_ISTURU_%1"_s.arg(tur - 19)).AsString();
    return u"Unknown"_s;
}

QString TERPNotify::ModulAdi(int modul)
{
    // Numbers outside 0 to ModulSayisi - 1 give an empty text instead of reading past the table.
    return modul >= 0 && modul < ModulSayisi ? QString::fromUtf16(uyariModulleri[size_t(modul)]) : QString();
}

QString TERPNotify::UyariHatirlatmaInsertSQL(int modul, bool kontrolEt, const QString &personeller, double ekDeger,
                                             int uyariOncesiSure)
{
    TSQLHelper &helper = SQLHelper();
    // The helper is obtained by reference and may hold fields from earlier use, which would
    // otherwise end up in this INSERT.
    helper.Clear();
    helper.AddField(NkDataType::String, u"BLKODU"_s, false, u"GEN_ID(UYARI_HATIRLATMA_GEN, 1)"_s);
    // An unknown module number would store an empty name here, so callers must keep modul within
    // the table.
    helper.AddField(NkDataType::String, u"MODUL"_s, true, ModulAdi(modul));
    helper.AddField(NkDataType::SmallInt, u"KONTROL_ET"_s, false, kontrolEt ? 1 : 0);
    helper.AddField(NkDataType::Integer, u"UYARI_ONCESI_SURE"_s, false, uyariOncesiSure);
    helper.AddField(NkDataType::Float, u"UYARI_EK_ALAN1"_s, false, ekDeger);
    helper.AddField(NkDataType::Integer, u"UYARI_RENGI_NORMAL"_s, false, normalUyariRengi);
    helper.AddField(NkDataType::Integer, u"UYARI_RENGI_GECIKEN"_s, false, gecikenUyariRengi);
    // With no staff given the column is left out of the INSERT, so the database applies its own
    // default instead of an empty text.
    if (!personeller.isEmpty())
        helper.AddField(NkDataType::String, u"PERSONELLER"_s, true, personeller);
    // The closing semicolon is part of the result, unlike in BonusHrInsertSQL, which leaves the
    // separator to whoever runs the list.
    return helper.GetInsertSQL(u"UYARI_HATIRLATMA"_s, true) + u';';
}
