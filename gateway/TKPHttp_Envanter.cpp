// Inventory and balance commands: a procedure fills a work table just before
// the statement that joins it opens.
#include "gateway/TKPHttp.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenel.h"
#include "core/sql/NkSqlLimits.h"
#include "gateway/NkDataServiceRights.h"

using namespace Qt::StringLiterals;

namespace {

const QString envanterCrlf = u"\r\n"_s;

// The work-table rows of one request number go before the reply.
std::function<void(TNkAdConnection &)> satirlariSil(TNkGenelCmp *genel, const QString &table, qint64 kullaniciNo)
{
    // Captures by value, because the function's arguments are gone by the time the clean-up runs.
    return [=](TNkAdConnection &connection) {
        // The USERID test leaves the rows of other requests in the table. The suffix comes from
        // the same number as in the statement, so both name the same table.
        genel->SQLCalistir1(&connection, u"DELETE FROM %1%2 WHERE USERID=%3"_s.arg(
                                             table, genel->GetTableSuffix(kullaniciNo)).arg(kullaniciNo),
                            {}, true);
    };
}

} // namespace

// Works in two steps. This method writes the statement and leaves the procedure's arguments in
// HazirlikParametresi; SQLRaporu then calls acilisOncesi, which fills the work table on the year's
// connection, and opens the statement that joins it.
QString TKPHttp::stokEnvanter(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek,
                              bool depo)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    if (!oturum)
        return {};
    // One number ties the request together: the join, the procedure's arguments and the clean-up
    // must all use it, or the report would miss its rows or leave them behind.
    const qint64 n = kullaniciNumarasi();
    const QString suffix = GenelCmp->GetTableSuffix(n);
    NkRaporIstegi r = nkRaporIstegi(istek);
    const QHash<QString, QString> stokAdi{{u"STOK"_s, u"S"_s}};
    // Read once and used in two forms: Bagli binds the values for the statement, Duz writes them
    // out as text for the procedure's argument.
    const NkIstemciSarti stokSart = NkIstemciSarti::Oku(u"StokEkSart"_s, istek[u"StokEkSart"_s], {u"S"_s}, stokAdi);
    // Only the depot inventory reads this condition with the qualifier H; the stock inventory
    // gives no qualifier.
    const NkIstemciSarti subeSart = NkIstemciSarti::Oku(u"envSubeSart"_s, istek[u"envSubeSart"_s],
                                                        depo ? QStringList{u"H"_s} : QStringList{},
                                                        {{u"STOKHR"_s, u"H"_s}});
    const QString table = depo ? u"PTMP_DEPO_ENVANTERI"_s : u"PTMP_STOK_ENVANTER"_s;
    // The depot inventory lists only stocks that have a work-table row. The stock inventory keeps
    // every stock that meets the condition, with empty E columns where there is no row, which is
    // why the USERID test stands in ON and not in WHERE. The condition is joined on after arg, so
    // a % in it is left alone.
    r.sql = u"SELECT * FROM STOK S "_s + envanterCrlf
        + (depo ? u"JOIN %1%2 E ON (E.BLSTKODU=S.BLKODU AND USERID=%3) "_s
                : u"LEFT JOIN %1%2 E ON (E.BLSTKODU=S.BLKODU AND USERID=%3) "_s)
              .arg(table, suffix)
              .arg(n)
        + u"WHERE S.BLKODU > 0 "_s + stokSart.Bagli(r.degerler);
    // May also name the work table's columns through E, so it can stand only in this statement and
    // is not handed to the procedure.
    if (depo)
        r.sql += u' '
            + NkIstemciSarti::Oku(u"depoEkSart"_s, istek[u"depoEkSart"_s], {u"S"_s, u"E"_s}, stokAdi).Bagli(r.degerler);

    // An unreadable or missing date becomes an empty text, since the default passed to TarihCevir
    // is an invalid date.
    const auto tarih = [&](const QString &key) {
        const QDateTime value = TarihCevir(istek[key], {});
        return value.isValid() ? GenelCmp->SQLTarihCevir({}, 0, value) : QString();
    };
    const QString maliyet = istek[u"maliyetTipi"_s];
    // Must be filled before SQLRaporu runs, as the before-open step reads it from there. The whole
    // hash is replaced, so no key of an earlier command remains, and the next such command
    // replaces this one. A blank maliyetTipi counts as 6.
    HazirlikParametresi = {
        {u"UserID"_s, QString::number(n)},
        {u"MaliyetTipi"_s, QString::number(nkIstekTamsayi(maliyet.trimmed().isEmpty() ? u"6"_s : maliyet, 6))},
        {u"DoviziDahilEt"_s, QString::number(nkIstekTamsayi(istek[u"doviziDahilEt"_s], 1))},
        {u"SadeceMiktarEnv"_s, QString::number(nkIstekTamsayi(istek[u"sadeceMikEnv"_s], 2))},
        {u"StokEkSart"_s, stokSart.Duz()},
        {u"Tarih1"_s, tarih(u"tarih1"_s)},
        {u"Tarih2"_s, tarih(u"tarih2"_s)},
        {u"Tarih2Metni"_s, istek[u"tarih2"_s]}, // the depot procedure takes the date itself
        {u"EnvHesabi"_s, nkDovizKodu(u"envHesabi"_s, istek[u"envHesabi"_s])},
        // the procedure tests the stock condition only on the movements these let through
        {u"SubeSart"_s,
         nkSqlWithinLimits(SubeSart(connection, *oturum, r.sirketKodu, r.calismaYili, {}, nullptr), subeSart.Duz())},
        // the movement's branches, for the depot procedure's stock condition
        {u"HareketSubeleri"_s, SubeSart(connection, *oturum, r.sirketKodu, r.calismaYili, u"H"_s, nullptr)},
    };
    // Runs inside SQLRaporu once the year's database is open; the depot step needs that connection
    // and the session to find the user's depots.
    r.acilisOncesi = [this, depo](TNkAdQuery &query, const AHttpPers &session) {
        depo ? DepoEnvanterHazirla(query, session) : StokEnvanterHazirla(query, session);
    };
    r.temizlik = satirlariSil(GenelCmp, table, n);
    return SQLRaporu(connection, token, std::move(r));
}

// Turns the stored texts back into typed arguments. The session is not needed, because the user's
// branch limit already stands in SubeSart.
void TKPHttp::StokEnvanterHazirla(TNkAdQuery &query, const AHttpPers &)
{
    // Reading through a const reference adds no keys; a missing one reads as empty text, which
    // toInt turns into 0.
    const QHash<QString, QString> &p = HazirlikParametresi;
    StokEnvanterArgs args;
    args.kullaniciNo = p[u"UserID"_s].toLongLong();
    args.p1MaliyetYontemi = qint16(p[u"MaliyetTipi"_s].toInt());
    args.p2StokSart = p[u"StokEkSart"_s];
    args.p3Tarih1 = p[u"Tarih1"_s];
    args.p4Tarih2 = p[u"Tarih2"_s];
    args.p5ParaBirimi = p[u"EnvHesabi"_s];
    // The argument is the reverse of the request's option: DoviziDahilEt 1 passes 0, any other
    // number passes 1.
    args.p6 = p[u"DoviziDahilEt"_s].toInt() == 1 ? 0 : 1;
    args.p7 = 2;
    args.p8 = p[u"SadeceMiktarEnv"_s].toInt();
    args.p15 = 1;
    args.p12SubeSart = p[u"SubeSart"_s];
    TStokGenel::StokEnvanteriAc(*GenelCmp, query, false, args);
}

// The user's depots are looked up here and not in stokEnvanter, because DEPO is read on the year's
// connection, which the query brings along.
void TKPHttp::DepoEnvanterHazirla(TNkAdQuery &query, const AHttpPers &session)
{
    const QHash<QString, QString> &p = HazirlikParametresi;
    QString depoSart;
    if (!session.Yonetici) {
        // no depot open to the user adds no depot condition
        auto depolar = GenelCmp->QueryCreate(query.Connection(), u"SELECT DEPO_ADI, KULLANICILAR FROM DEPO"_s, false);
        QStringList acik;
        // Fields are read by position: 0 is the depot name, 1 the user list that is checked for
        // the session's user name.
        for (depolar->First(); !depolar->Eof(); depolar->Next())
            if (NkDataServiceRights::SubeAcik(depolar->Fields(1)->Value(), session.KullaniciAdi))
                acik << depolar->Fields(0)->AsString();
        if (!acik.isEmpty())
            depoSart = nkDuzUyelik(u"H.DEPO_ADI"_s, acik);
    }
    // the stock condition stands in a subquery on the movement H: it is tested
    // on the movements of the user's depots and branches only
    const QString stokSart = depoSart + nkSqlGuarded(depoSart + p[u"HareketSubeleri"_s], p[u"StokEkSart"_s]);
    DepoEnvanterArgs args;
    args.kullaniciNo = p[u"UserID"_s].toLongLong();
    args.p2MaliyetYontemi = qint16(p[u"MaliyetTipi"_s].toInt());
    args.p3StokSart = stokSart;
    // Takes the date as a value, while the stock procedure gets SQL text; that is why Tarih2Metni
    // carries the request's own text. An unreadable date arrives as an invalid one.
    args.p4Tarih = TarihCevir(p[u"Tarih2Metni"_s], {});
    args.p5 = p[u"EnvHesabi"_s];
    args.p6 = p[u"DoviziDahilEt"_s].toInt() == 1 ? 0 : 1;
    args.p7 = p[u"SadeceMiktarEnv"_s].toInt();
    args.p11 = 1;
    // Already holds the client's envSubeSart inside the user's branch limit; the depot limit is in
    // the stock condition only.
    args.p12Sart = p[u"SubeSart"_s];
    TDepoGenel::DepoEnvanteriAc(*GenelCmp, query, false, args);
}

// Lists the accounts with two balances from one work table, filled by CariBakiyeHazirla just
// before the statement opens. The user's limits go both into the statement and, as plain text,
// into the procedure's condition.
QString TKPHttp::cariBakiyeler(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    if (!oturum)
        return {};
    const qint64 n = kullaniciNumarasi();
    const QString suffix = GenelCmp->GetTableSuffix(n);
    NkRaporIstegi r = nkRaporIstegi(istek);
    const QStringList cari{u"C"_s};
    const QHash<QString, QString> cariAdi{{u"CARI"_s, u"C"_s}};
    const NkIstemciSarti ekSart = NkIstemciSarti::Oku(u"ekSart"_s, istek[u"ekSart"_s], cari, cariAdi);
    const NkIstemciSarti yetki = CariYetkiSart(connection, *oturum, r.sirketKodu, r.calismaYili, cari);
    // With a value list the branches are bound for the statement; with null they are written as
    // literals, as the procedure's condition needs.
    const auto subeler = [&](const QString &alias, NkSartDegerleri *degerler) {
        return SubeSart(connection, *oturum, r.sirketKodu, r.calismaYili, alias, degerler);
    };
    // The first join takes the row in the local currency, the second the row in the account's own.
    // With TL as PARA_SIMGESI, a USD account shows its TL row in the TPL columns and its USD row
    // in the DVZ ones; a TL account shows the same row in both. Left joins keep accounts without a
    // balance row, with empty columns.
    r.sql = u"SELECT * FROM CARI C "_s + envanterCrlf
        + u"LEFT JOIN (SELECT BLCRKODU,HESAP,BORC TPL_BRC, ALACAK TPL_ALC, BAKIYE TPL_BKY, BTR TPL_BTR FROM "
          "PTMP_CARI_BAKIYE%1 BKY WHERE USERID=%2) CRBKYKPB ON (CRBKYKPB.BLCRKODU=C.BLKODU AND "
          "CRBKYKPB.HESAP=':PRM0')"_s.arg(suffix)
              .arg(n)
        + envanterCrlf
        + u"LEFT JOIN (SELECT BLCRKODU,HESAP DVZ_HESAP,BORC DVZ_TPLBRC, ALACAK DVZ_TPLALC, BAKIYE DVZ_BAKIYE, BTR "
          "DVZ_BTR FROM PTMP_CARI_BAKIYE%1 BKY WHERE USERID=%2) CRBKYDVZ ON (CRBKYDVZ.BLCRKODU=C.BLKODU AND "
          "CRBKYDVZ.DVZ_HESAP=C.DOVIZ_BIRIMI)"_s.arg(suffix)
              .arg(n)
        + envanterCrlf + u"WHERE C.BLKODU > 0 "_s
        + nkSqlWithinLimits(yetki.Bagli(r.degerler) + subeler(u"C"_s, &r.degerler), ekSart.Bagli(r.degerler));
    // The procedure joins each movement to its account: the account's own
    // branch limits it as the statement does, or an account of another branch
    // with a movement in the user's would meet the condition there.
    const QString bakiyeSinirlari = yetki.Duz() + subeler(u"CH"_s, nullptr) + subeler(u"C"_s, nullptr);
    // The condition carries its values as literals, because the procedure receives it as text and
    // the statement's bound values do not reach it.
    HazirlikParametresi = {
        {u"UserID"_s, QString::number(n)},
        {u"CariEkSart"_s, nkSqlWithinLimits(bakiyeSinirlari, ekSart.Duz())},
    };
    // Index 0, so the currency symbol replaces ":PRM0" between the quotes of the first join.
    r.parametreler << u"SELECT PARA_SIMGESI FROM AYAR"_s;
    r.acilisOncesi = [this](TNkAdQuery &query, const AHttpPers &session) { CariBakiyeHazirla(query, session); };
    // The table must be the one both joins read, with the same number n.
    r.temizlik = satirlariSil(GenelCmp, u"PTMP_CARI_BAKIYE"_s, n);
    return SQLRaporu(connection, token, std::move(r));
}

void TKPHttp::CariBakiyeHazirla(TNkAdQuery &query, const AHttpPers &)
{
    // Holds just the two keys set by cariBakiyeler, which must have run for this request before.
    const QHash<QString, QString> &p = HazirlikParametresi;
    // a DOVIZ_KULLAN that cannot be read counts as 0
    const int dovizKullan = GenelCmp->SQLCalistir1(query.Connection(), u"SELECT DOVIZ_KULLAN FROM AYAR"_s, 0, false)
                                .toInt();
    TCariGenel::CariBakiyeHesapla(*GenelCmp, query, p[u"UserID"_s].toLongLong(), p[u"CariEkSart"_s], {}, 0,
                                  dovizKullan);
}
