// get_gunsonuraporu1: the end-of-day report of a company's working year.
#include "gateway/TKPHttp.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkMemTable.h"
#include "core/genel/NkGenelCmp.h"
#include "gateway/NkDataServiceRights.h"
#include "gateway/NkIstemciSarti.h"
#include "gateway/TGunSonuRaporu1.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Turns a request's key=value lines into the day-end report of one working year. The helpers read
// single keys, vet the client's branch condition and net the earlier closings; GunSonuRaporu joins
// their results with the user's branch and cash-box limits and hands them to TGunSonuRaporu1. The
// limits come first because the carried balance and the cash-box list are both read with them. Two
// memory tables then carry the result from the report to the reply, movements before balances.
const QString gunSonuCrlf = u"\r\n"_s;

// The value of a key when the request holds it, empty or not.
std::optional<QString> anahtarDegeri(const NkIstekDegerleri &istek, const QString &key)
{
    // The first line with the key wins and later duplicates are not looked at. The split is at the
    // first equals sign, so "GunPersonel=A=B" gives "A=B"; a line without one is skipped.
    for (const QString &line : istek.satirlar) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && QStringView(line).first(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

// An absent key reads as `yok`, one present but unreadable as `okunamaz`.
int tamsayi(const NkIstekDegerleri &istek, const QString &key, int yok, int okunamaz)
{
    // Two fallbacks keep a missing key apart from a bad value: GunKaynakAlan counts as 0 when
    // absent but as 1 when its text is no number.
    const std::optional<QString> value = anahtarDegeri(istek, key);
    return value ? nkIstekTamsayi(*value, okunamaz) : yok;
}

bool mantiksal(const NkIstekDegerleri &istek, const QString &key, bool varsayilan)
{
    const std::optional<QString> value = anahtarDegeri(istek, key);
    return value ? TNkGenelCmp::StrToBoolean(*value, u"1"_s, u"0"_s, varsayilan) : varsayilan;
}

// Comparisons of SUBE.SUBE_KODU with texts (=, <>, IN, LIKE), joined by AND,
// OR and NOT: all a request's branch condition may say.
bool subeKarsilastirmasi(const NkIstemciSarti::Dugum &d)
{
    using Dugum = NkIstemciSarti::Dugum;
    // The column has to carry the SUBE qualifier, in either letter case; another column or a
    // nested expression in its place fails the test.
    const auto subeKodu = [](const Dugum &c) {
        return c.tur == Dugum::Sutun && c.deger.compare(u"SUBE.SUBE_KODU"_s, Qt::CaseInsensitive) == 0;
    };
    // Tests the children from the given index to the last, so index 1 skips the column itself. An
    // empty range passes.
    const auto metinler = [&](qsizetype from) {
        return std::all_of(d.cocuklar.begin() + from, d.cocuklar.end(),
                           [](const Dugum &c) { return c.tur == Dugum::Metin; });
    };
    switch (d.tur) {
    case Dugum::Ikili:
        if (d.deger == u"AND"_s || d.deger == u"OR"_s)
            return subeKarsilastirmasi(d.cocuklar[0]) && subeKarsilastirmasi(d.cocuklar[1]);
        // The column must stand on the left: SUBE.SUBE_KODU = 'A' passes, 'A' = SUBE.SUBE_KODU
        // does not.
        return (d.deger == u"="_s || d.deger == u"<>"_s || d.deger == u"LIKE"_s) && subeKodu(d.cocuklar[0])
            && metinler(1);
    case Dugum::Tekli:
        return d.deger == u"NOT"_s && subeKarsilastirmasi(d.cocuklar[0]);
    case Dugum::Liste:
        // The first child of a list node is the tested column, the rest are its values.
        return subeKodu(d.cocuklar[0]) && metinler(1);
    // Node kinds not named above are refused, so a kind added to the parser stays shut out until
    // it gets a case here.
    default:
        return false;
    }
}

// The request's branch condition rebuilt with literals (it also reaches the
// stock procedure as text); anything but a branch-code comparison is refused.
QString gunSubeKodu(const NkIstekDegerleri &istek)
{
    const QString key = u"GunSubeKodu"_s;
    const NkIstemciSarti sart = NkIstemciSarti::Oku(key, istek[key], {u"SUBE"_s});
    // The empty test comes first because an empty condition is allowed and its root must not be
    // dereferenced.
    if (!sart.Bos() && !subeKarsilastirmasi(*sart.Kok()))
        throw NkError(nkTranslate(u"Geçersiz koşul : "_s) + key);
    return sart.Duz();
}

// D and A of the previous closings netted on the larger side, to 2 decimals.
std::pair<double, double> devredenBakiye(double borc, double alacak)
{
    // The sides are compared after rounding but subtracted before it. 150 and 100 give {50, 0};
    // 100.004 and 100.001 both round to 100.00 and give {0, 0}, so a difference below a cent does
    // not pick a side.
    const double b = TNkGenelCmp::SayiYuvarla(0, 2, borc);
    const double a = TNkGenelCmp::SayiYuvarla(0, 2, alacak);
    if (b > a)
        return {TNkGenelCmp::SayiYuvarla(0, 2, borc - alacak), 0};
    if (b == a)
        return {0, 0};
    return {0, TNkGenelCmp::SayiYuvarla(0, 2, alacak - borc)};
}

} // namespace

QString TKPHttp::KasaSart(TNkAdConnection *connection, const QString &token, const QString &subeSart,
                          const QString &alias, const QString &)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    // An empty text means no cash-box limit. An administrator gets it only while the branch
    // condition is blank; with one, the boxes are filtered by user name like anybody's.
    if (!oturum || (oturum->Yonetici && subeSart.trimmed().isEmpty()))
        return {};
    // the boxes whose list names the user exactly, or that have none
    auto kasalar = openQuery(
        connection, u"SELECT KASA_ADI, KULLANICILAR FROM KASA  WHERE AKTIF=1 "_s + subeSart + u" ORDER BY KASA_ADI"_s,
        {});
    QStringList acik;
    for (; !kasalar->Eof(); kasalar->Next())
        if (NkDataServiceRights::SubeAcik(kasalar->Fields(1)->Value(), oturum->KullaniciAdi))
            acik << kasalar->Fields(0)->AsString();
    // With the alias KASA the tested column is KASA.KASA_ADI, without an alias plain KASA_ADI.
    return nkDuzUyelik((alias.isEmpty() ? QString() : alias + u'.') + u"KASA_ADI"_s, acik);
}

QString TKPHttp::GunSonuRaporu(TNkAdConnection *connection, const QString &token, const QString &companyCode,
                               const QString &year, const NkIstekDegerleri &istek)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    if (!oturum)
        return {};
    QElapsedTimer baslangic;
    baslangic.start();
    TNkAdConnection *const yil = SirketYilBaglan(companyCode, year, connection, *oturum);
    // The connection may come with a transaction already running, which is then joined and not
    // started again.
    if (!yil->InTransaction())
        yil->StartTransaction();
    const QString paraSimgesi = openQuery(yil, u"SELECT PARA_SIMGESI FROM AYAR"_s, {})->Fields(0)->AsString();
    TNkMemTable bakiye;
    TNkMemTable hareket;
    TGunSonuRaporu1::BakiyeTablosuHazirla(bakiye);
    TGunSonuRaporu1::HareketTablosuHazirla(hareket);

    // 30 December 1899 is day zero of Delphi dates and stands here for a date the request leaves
    // out. A key that is present, even with an empty value, goes through TarihCevir with today's
    // midnight instead.
    const QDateTime sifir(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime bugun(Saat().date(), QTime(0, 0));
    const auto tarih = [&](const QString &key) {
        const std::optional<QString> value = anahtarDegeri(istek, key);
        return value ? TarihCevir(*value, bugun) : sifir;
    };
    const QString subeKodu = gunSubeKodu(istek);
    // The null pointer asks SubeSart for literals: this condition travels on as text, with no list
    // of bound values beside it.
    const QString subeSart = SubeSart(connection, *oturum, companyCode, year, u"SUBE"_s, nullptr);
    // GUN_SONU and KASA are queried without a SUBE table, so their condition needs SUBE_KODU
    // without the prefix.
    const QString subeSartOneksiz = TGunSonuRaporu1::OnekDegistir(subeSart, u"SUBE"_s, {});
    const QString kasaSart = KasaSart(yil, token, subeSartOneksiz, u"KASA"_s, companyCode);
    QString paraBirimi = nkDovizKodu(u"GunParaBirimi"_s, istek[u"GunParaBirimi"_s]);
    if (paraBirimi.trimmed().isEmpty())
        paraBirimi = paraSimgesi;

    // Closings in the local currency are kept under the account KPB, others under their currency
    // code. A blank GunParaBirimi has become the local symbol above and so reads KPB. The sums
    // have no GROUP BY, so one row comes back even when no closing matches.
    auto devir = openQuery(yil,
                           u"SELECT SUM(BORC),SUM(ALACAK) FROM GUN_SONU WHERE 1=1 AND HESAP=:HESAP "_s
                               + subeSartOneksiz,
                           {{u"HESAP"_s, paraBirimi == paraSimgesi ? u"KPB"_s : paraBirimi}});
    const auto [dunkuBorc, dunkuAlacak] = devredenBakiye(devir->Fields(0)->AsFloat(), devir->Fields(1)->AsFloat());

    TGunSonuRaporu1 rapor;
    // The arguments go by position and many neighbours share a type, so a swapped pair would still
    // compile. GnlEnvMiktar is passed one lower than sent: 3 becomes 2, an absent key -1 and an
    // unreadable one 3.
    rapor.ExecuteReport(*yil, *GenelCmp, bakiye, hareket, tarih(u"GunBslTarihi"_s), tarih(u"GunBtsTarihi"_s),
                        tarih(u"GnlBtsTarihi"_s), tarih(u"GnlPosBtsTarihi"_s),
                        qint16(tamsayi(istek, u"GunKaynakAlan"_s, 0, 1)), subeSart, subeKodu, paraBirimi,
                        istek[u"GunPersonel"_s], kasaSart, mantiksal(istek, u"GunKasaTrs"_s, true),
                        mantiksal(istek, u"GunBankaKasaTrs"_s, true), mantiksal(istek, u"GunCekSenTah"_s, true),
                        mantiksal(istek, u"GunBankaTrs"_s, true), mantiksal(istek, u"GunCariVirman"_s, true),
                        mantiksal(istek, u"GunGrupKasaHrk"_s, false), mantiksal(istek, u"GunGrupPos"_s, false),
                        mantiksal(istek, u"GnlEnvDahilEt"_s, true), mantiksal(istek, u"GnlFarkHesDahilEt"_s, true),
                        qint16(tamsayi(istek, u"GnlEnvMaliyet"_s, 0, 7)),
                        qint16(tamsayi(istek, u"GnlEnvMiktar"_s, 0, 4) - 1), dunkuBorc, dunkuAlacak, true);

    QStringList belge;
    RaporBasla(belge, {});
    belge << u"<DAILY_TRANSACTIONS>"_s;
    // The column names fix both which fields are written and their order, so they must exist in
    // the table prepared above.
    TabloYaz(belge, u"KODU,TARIHI,ACIKLAMA,GELIR,GIDER,BACKCOLOR,FONTCOLOR"_s.split(u','), hareket);
    belge << u"</DAILY_TRANSACTIONS>"_s << u"<GENERAL_BALANCES>"_s;
    TabloYaz(belge, u"KODU,ACIKLAMA,BORC,ALACAK,BAKIYE,BTR,BACKCOLOR,FONTCOLOR,DETAY"_s.split(u','), bakiye);
    belge << u"</GENERAL_BALANCES>"_s;
    RaporBitir(belge, baslangic);
    return belge.join(gunSonuCrlf) + gunSonuCrlf;
}
