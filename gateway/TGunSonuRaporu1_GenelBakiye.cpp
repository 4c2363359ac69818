// The balances stage: its frame, current accounts, stock, instalments and cash.
#include "gateway/TGunSonuRaporu1_BakiyeOrtami.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkField.h"
#include "core/db/NkMemTable.h"
#include "core/db/NkMoment.h"
#include "core/genel/PelmarGenel.h"
#include "gateway/NkIsTablosuKullanicisi.h"

using namespace Qt::StringLiterals;

namespace {

// The run's rows of a per-user work table go when the section ends, however
// it ends.
class IsTablosuSatirlari
{
public:
    // Only prepares the DELETE; nothing runs until the object goes out of scope. Create it before
    // the work table is filled, so that a failure halfway through the filling still clears the
    // rows.
    IsTablosuSatirlari(TNkGenelCmp &genel, TNkAdConnection &connection, const QString &tablo, qint64 kullanici)
        : m_genel(genel), m_connection(connection),
          m_sql(u"DELETE FROM %1 WHERE USERID=%2"_s.arg(tablo).arg(kullanici))
    {
    }
    ~IsTablosuSatirlari()
    {
        // An exception leaving a destructor would end the program, so a failed delete is swallowed
        // here.
        try {
            m_genel.SQLCalistir1(&m_connection, m_sql, {}, true);
        } catch (...) { // the section's own error is the one to report
        }
    }
    // A copy would run the same DELETE a second time, at the end of its own life.
    IsTablosuSatirlari(const IsTablosuSatirlari &) = delete;
    IsTablosuSatirlari &operator=(const IsTablosuSatirlari &) = delete;

private:
    // Both are borrowed, so the component and the connection must outlive this object.
    TNkGenelCmp &m_genel;
    TNkAdConnection &m_connection;
    QString m_sql;
};

} // namespace

// Builds the balance table section by section. The settings record decides whether the report is
// in local currency, the sections then add their rows through one shared context, and the closing
// rows, totals and unexplained difference are worked out from the finished rows.
void TGunSonuRaporu1::FillGeneralBalances(TNkAdConnection &connection, TNkGenelCmp &genel, TNkMemTable &bakiye,
                                          NkDataSet &hareket, const NkGunSonuBakiyeSecimi &secim)
{
    // Bitir is reached only after every section has succeeded; an exception on the way leaves this
    // object to be destroyed without it.
    TabloHazirligi hazirlik(bakiye);
    TNkAdQuery ayar;
    ayar.SetConnection(&connection);
    ayar.SetSQL(u"SELECT * FROM AYAR"_s);
    ayar.Open();
    TNkAdQuery query;
    query.SetConnection(&connection);
    const QString paraSimgesi = ayar.FieldByName(u"PARA_SIMGESI"_s).AsString();
    const int paraOndalik = ayar.FieldByName(u"PARA_HASSASIYETI"_s).AsInteger();
    // This one flag picks the amount columns, the currency conditions and the number of decimals
    // for the sections that follow.
    const bool yerel = YerelPara(secim.GunParaBirimi, paraSimgesi);
    // The members are filled by position, so this order must follow the declaration. All sections
    // share the one query in here, which is why each must read its results and close it before the
    // next begins.
    BakiyeOrtami o{genel,
                   query,
                   bakiye,
                   secim,
                   motor(query),
                   yerel,
                   yerel ? paraOndalik : ayar.FieldByName(u"DOVIZ_HASSASIYET"_s).AsInteger(),
                   paraSimgesi};

    CariBakiyeleri(o);
    // Has to come before FarkHesaplari, which looks up the stock row added here.
    StokEnvanteri(o);
    Taksitler(o);
    KasaBakiyeleri(o);
    CekSenetBakiyeleri(o);
    BankaBakiyeleri(o);
    KrediKartlari(o);
    if (secim.GnlFarkHesDahilEt)
        FarkHesaplari(o);

    // These steps come after all the sections because they work on the table as a whole; a section
    // added later would be missing from them.
    BakiyeSonSatirlari(bakiye, hareket, secim.DunkuBorc, secim.DunkuAlacak);
    BakiyeToplamlari(bakiye, paraOndalik);
    TespitEdilemeyenFark(bakiye, secim.DunkuBorc, secim.DunkuAlacak, paraOndalik);
    hazirlik.Bitir();
}

// Sums the stored stock balances of one currency label, which is KPB for the local currency in
// EnvanterFarki. It uses a query of its own and so leaves the caller's alone. The label is bound
// as a parameter, while subeSartlari is pasted in and must therefore begin with its own AND when
// it is not empty. There is no date condition: all matching records count.
double TGunSonuRaporu1::PreviousStockBalance(TNkAdConnection &connection, const QString &hesap,
                                             const QString &subeSartlari)
{
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetSQL(u"SELECT SUM(STENV_BAKIYE) FROM GUN_SONU WHERE 1=1 AND HESAP=:HESAP "_s + subeSartlari);
    query.ParamByName(u"HESAP"_s).SetAsString(hesap);
    query.Open();
    return query.Eof() ? 0 : query.Fields(0)->AsFloat();
}

// Works in two steps: the shared calculation leaves one set of balances per user in a work table,
// and the query then adds them up into the single row 10.
void TGunSonuRaporu1::CariBakiyeleri(BakiyeOrtami &o) const
{
    const qint64 kullanici = nkIsTablosuKullanicisi();
    // The table name depends on the engine and the user, so the cleanup, the calculation and the
    // query must all use the same user number.
    const QString tablo = u"PTMP_CARI_BAKIYE"_s + nkTableSuffix(o.engine, kullanici);
    const IsTablosuSatirlari silinecek(o.genel, *o.query.Connection(), tablo, kullanici);
    // the user's branches limit the movements summed (CH, the procedure's movements)
    TCariGenel::CariBakiyeHesapla(o.genel, o.query, kullanici, o.kapanis(u"TARIHI"_s), o.subeler(u"CH."_s), 0,
                                  o.yerel ? 0 : 1);
    // USERID keeps out rows of other users and HESAP those of other accounts; without them the sum
    // would mix several runs.
    sorguAc(o.query, {u"SELECT SUM(BORC),SUM(ALACAK) FROM CARI C"_s,
                      u"JOIN %1 BKY ON (BKY.BLCRKODU=C.BLKODU AND USERID=%2 AND HESAP=%3) "_s.arg(tablo)
                          .arg(kullanici)
                          .arg(nkSqlQuoted(o.paraSimgesi))});
    AddBalanceRow(o.bakiye, 10, nkTranslate(u"CARİ BAKİYELERİ"_s), {}, {}, false, o.query.Fields(0)->AsFloat(),
                  o.query.Fields(1)->AsFloat());
    o.query.Close();
}

// Lets the stock component fill the user's work table, then sums the values in it into row 20.
void TGunSonuRaporu1::StokEnvanteri(BakiyeOrtami &o) const
{
    const qint64 kullanici = nkIsTablosuKullanicisi();
    const QString tablo = u"PTMP_STOK_ENVANTER"_s + nkTableSuffix(o.engine, kullanici);
    const IsTablosuSatirlari silinecek(o.genel, *o.query.Connection(), tablo, kullanici);
    StokEnvanterArgs args;
    args.kullaniciNo = kullanici;
    args.p1MaliyetYontemi = o.secim.GnlEnvMaliyet;
    args.p2StokSart = u" "_s;
    args.p3Tarih1 = u" "_s;
    args.p4Tarih2 = u" "_s;
    // The end date is optional. When set, it is sent with the last time of that day and not with
    // midnight, so that movements made during the end day are still counted.
    if (nkDateTimeIsSet(o.secim.GnlBtsTarihi))
        args.p4Tarih2 += o.genel.SQLTarihCevir({}, 0,
                                               nkMoment(o.secim.GnlBtsTarihi.date(), TNkGenelCmp::GetLastTime()));
    args.p5ParaBirimi = o.secim.GunParaBirimi;
    args.p6 = 1;
    args.p7 = o.secim.GnlEnvMiktar;
    args.p11 = 1;
    args.p12SubeSart = u"  "_s + o.subeler({});
    // A comma in the branch condition is taken as the sign of more than one branch.
    args.p13 = o.secim.GunSubeKodu.contains(u',') ? 1 : 0;
    TStokGenel::StokEnvanteriAc(o.genel, o.query, false, args);
    sorguAc(o.query, {u"SELECT SUM(ENV_TUTARI) FROM %1 WHERE USERID=%2"_s.arg(tablo).arg(kullanici)});
    const double deger = o.query.Fields(0)->AsFloat();
    o.query.Close();
    // The value goes in with both signs: a stock of 500 is passed as 500 and -500. EnvanterFarki
    // later reads the side that is positive.
    AddBalanceRow(o.bakiye, 20, nkTranslate(u"STOK ENVANTERİ"_s), {}, {}, false, deger, -deger);
}

// Adds up open instalments into row 11. The amount comes from the instalment, but the side comes
// from the account movement it belongs to.
void TGunSonuRaporu1::Taksitler(BakiyeOrtami &o) const
{
    // The movement's column only decides whether the instalment counts on this side. A debit
    // movement of 900 in three instalments of 300, one of them paid, gives 300 twice, so 600 in
    // debit and 0 in credit.
    const auto tutar = [&](const QString &column) {
        return o.tutar(u"CASE WHEN %1>0 THEN T.TUTARI ELSE 0 END"_s.arg(column));
    };
    const QString borc = tutar(o.yerel ? u"KPB_BTUT"_s : u"DVZ_BTUT2"_s);
    const QString alacak = tutar(o.yerel ? u"KPB_ATUT"_s : u"DVZ_ATUT2"_s);
    const QString para = o.yerel
        ? u" AND (DOVIZ_KULLAN<>1 OR DOVIZ_HES_ISLE<>1)"_s
        : u" AND C.DOVIZ_KULLAN=1 AND C.DOVIZ_HES_ISLE=1 AND C.DOVIZ_BIRIMI2="_s + o.paraBirimi();
    // COALESCE makes an empty flag count as not paid and not cancelled; a plain comparison with 0
    // would lose those instalments.
    sorguAc(o.query,
            {u"SELECT SUM(SAYIYUVARLA(%1,0)),SUM(SAYIYUVARLA(%2,0)) FROM CARIHR C,TAKSITHR T"_s.arg(borc, alacak),
             u"WHERE C.BLKODU=T.BLCRHRKODU AND SILINDI=0 AND COALESCE(T.ODEDI,0)=0 AND COALESCE(T.IPTAL,0)=0"_s
                 + para + o.kapanis(u"C.TARIHI"_s),
             o.subeler({})});
    AddBalanceRow(o.bakiye, 11, nkTranslate(u"TAKSİT HAREKETLERİ"_s), {}, {}, false, o.query.Fields(0)->AsFloat(),
                  o.query.Fields(1)->AsFloat());
    o.query.Close();
}

void TGunSonuRaporu1::KasaBakiyeleri(BakiyeOrtami &o) const
{
    // The heading starts at zero and names code 31 on both sides; every cash box below is added
    // under that same code.
    AddBalanceRow(o.bakiye, 30, nkTranslate(u"KASA BAKİYELERİ"_s), u"31,"_s, u"31,"_s, false, 0, 0);
    const QString gelir = o.tutar(o.yerel ? u"KPB_GLTUT"_s : u"DVZ_GLTUT"_s);
    const QString gider = o.tutar(o.yerel ? u"KPB_GDTUT"_s : u"DVZ_GDTUT"_s);
    // The two conditions are opposites, so a record with both flags filled belongs either to the
    // local report or to a foreign one, never to both.
    const QString para = o.yerel ? u" AND (KPBDVZ<>0 OR DOVIZ_KULLAN<>1)"_s
                                 : u" AND KPBDVZ=0 AND DOVIZ_KULLAN=1 AND DOVIZ_BIRIMI="_s + o.paraBirimi();
    // both tables carry a branch: the cash box's counts, as in the movements;
    // the user's cash boxes limit the balances as they limit the movements
    QStringList lines{
        u"SELECT H.KASA_ADI,SUM(SAYIYUVARLA(%1,0)),SUM(SAYIYUVARLA(%2,0)) FROM KASAHR H"_s.arg(gelir, gider),
        u"JOIN KASA K ON (K.KASA_ADI=H.KASA_ADI AND K.AKTIF=1)"_s,
        u"WHERE H.BLKODU>0 AND H.SILINDI=0"_s + para + o.kapanis(u"H.TARIHI"_s), o.subeler(u"K."_s)};
    // Must be added before the GROUP BY line, as it is still part of the WHERE clause.
    if (!o.secim.YetkiliKasaSarti.isEmpty())
        lines << OnekDegistir(o.secim.YetkiliKasaSarti, u"KASA"_s, u"K"_s);
    lines << u"GROUP BY H.KASA_ADI ORDER BY 1"_s;
    sorguAc(o.query, lines);
    // One row per cash box, in name order. The name is data and so is not translated.
    for (; !o.query.Eof(); o.query.Next())
        AddBalanceRow(o.bakiye, 31, o.query.Fields(0)->AsString(), {}, {}, false, o.query.Fields(1)->AsFloat(),
                      o.query.Fields(2)->AsFloat());
    o.query.Close();
}
