// The analysis commands, the exchange rate and the lookup lists of the data service.
#include "gateway/TKPHttp.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/PelmarGenel.h"
#include "core/sql/NkSqlLimits.h"
#include "core/sql/NkSqlLiterals.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

const QString analizCrlf = u"\r\n"_s;

// How each analysis names its tables and where a user's limits go.
struct AnalizTanimi
{
    QString command;
    // Qualifiers the client's ekSart is read with; the current-account analysis reads the user's
    // stored rights condition with the same list.
    QStringList qualifiers;
    // Table name to alias, so a condition written on FATURA fits a statement that calls the table
    // F.
    QHash<QString, QString> renames;
    QStringList subeQualifiers; // of the branch condition
    QString subeAlias;          // of the user's branches
    // Captions stand in the order of the statement's columns: the invoice analysis selects seven
    // and has seven here.
    QStringList basliklar;
};

// The command must be one of the names in the table, since the entry found is returned directly.
// The table is a function static, so the reference stays valid after the call.
const AnalizTanimi &analizTanimi(const QString &command)
{
    // The cheque analysis takes its branch condition on DT1 although its other condition uses C.
    // An empty subeAlias leaves the user's branch limit unqualified.
    static const QList<AnalizTanimi> tanimlar{
        {u"get_faturaanalizi"_s, {u"F"_s}, {{u"FATURA"_s, u"F"_s}}, {u"F"_s}, {},
         {u"Analiz Zamanı"_s, u"Alış Tutarı"_s, u"Alış İade"_s, u"Net Alış"_s, u"Satış Tutarı"_s, u"Satış İade"_s,
          u"Net Satış"_s}},
        {u"get_ceksenetanalizi"_s, {u"C"_s}, {{u"CEK_SENET"_s, u"C"_s}}, {u"DT1"_s}, {},
         {u"Vade Zamanı"_s, u"Müş.Çeki (Portföy)"_s, u"Müş.Çeki (Takas)"_s, u"Müş.Senedi (Portföy)"_s,
          u"Müş.Senedi (Takas)"_s, u"Kendi Çeklerim"_s, u"Kendi Senetlerim"_s}},
        {u"get_kasahrkanalizi"_s, {u"H"_s, u"K"_s}, {{u"KASAHR"_s, u"H"_s}, {u"KASA"_s, u"K"_s}}, {u"H"_s, u"K"_s},
         u"H"_s, {u"Analiz Zamanı"_s, u"Toplam Gelir"_s, u"Toplam Gider"_s, u"Kasa Toplamı"_s}},
        {u"get_carihrkanalizi"_s, {u"CH"_s, u"C"_s}, {{u"CARIHR"_s, u"CH"_s}, {u"CARI"_s, u"C"_s}},
         {u"CH"_s, u"C"_s}, u"CH"_s,
         {u"Hareket Zamanı"_s, u"Toplam Borç"_s, u"Toplam Alacak"_s, u"Toplam Bakiye"_s, u"B/A/S"_s}},
    };
    return *std::find_if(tanimlar.begin(), tanimlar.end(),
                         [&](const AnalizTanimi &tanim) { return tanim.command == command; });
}

// Builds the invoice statement: the inner SELECT sums one row per period, the outer one subtracts
// returns. It may bind one more value into degerler, so it has to get the same object that holds
// the values of the conditions in secim.
QString faturaAnalizi(const AnalizSecimi &secim, NkSartDegerleri &degerler)
{
    const QString tutar = secim.yerelPara ? u"TOPLAM_ARA_KPB"_s : u"TOPLAM_ARA_DVZ"_s;
    // The two tests exclude each other: an invoice with both flags '1' counts only in a
    // foreign-currency analysis, and there only under its own currency; one with DOVIZ_KULLAN '0'
    // counts only in the local one.
    const QString doviz = secim.yerelPara
        ? u" AND (DOVIZ_KULLAN <> '1' OR DVZ_HSISLE_CARI <> '1')"_s
        : u" AND DOVIZ_KULLAN='1' AND DVZ_HSISLE_CARI='1' AND DOVIZ_BIRIMI="_s + degerler.Metin(secim.dovizKodu);
    // ELSE 0 keeps a period without returns at 0 instead of NULL, so the net columns still work:
    // purchases of 100 (status 5) and returns of 30 (status 6) give NET_ALIS 70. The amount column
    // and the conditions go in through one arg call, which fills both places at once, so a %
    // inside a condition is not taken for a place marker.
    return u"SELECT ANALIZ.ANALIZ_ZAMANI, ANALIZ.ALIS_TUTARI, ANALIZ.ALIS_IADE, ALIS_TUTARI - ALIS_IADE AS NET_ALIS, "
           "ANALIZ.SATIS_TUTARI, ANALIZ.SATIS_IADE, SATIS_TUTARI - SATIS_IADE AS NET_SATIS FROM ( "_s
        + u" SELECT FIRST 1000000 !002!01ANALIZGUNBUL(%1,TARIHI)!002 ANALIZ_ZAMANI, SUM(CASE WHEN FATURA_DURUMU=5 "
          "THEN %2 ELSE 0 END) ALIS_TUTARI, SUM(CASE WHEN FATURA_DURUMU=6 THEN %2 ELSE 0 END) ALIS_IADE, SUM(CASE "
          "WHEN FATURA_DURUMU IN(1,3) THEN %2 ELSE 0 END) SATIS_TUTARI,  SUM(CASE WHEN FATURA_DURUMU IN(2,4) THEN "
          "%2 ELSE 0 END) SATIS_IADE FROM FATURA F WHERE IPTAL='0' AND SILINDI='0' %3  GROUP BY #002#01#002 ORDER "
          "BY 1) ANALIZ "_s.arg(secim.analizTuru)
              .arg(tutar, doviz + nkSqlWithinLimits(secim.sinirlar, secim.ekSart + secim.subeSart));
}

} // namespace

// Collects the request's choices in secim and the bound values in r, lets one of four builders
// write the statement, and leaves opening and reporting to SQLRaporu.
QString TKPHttp::analiz(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek,
                        const QString &command)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    if (!oturum)
        return {};
    const AnalizTanimi &tanim = analizTanimi(command);
    NkRaporIstegi r;
    r.sirketKodu = istek[u"sirketKodu"_s];
    r.calismaYili = istek[u"calismaYili"_s];
    r.basliklar = tanim.basliklar;

    AnalizSecimi secim;
    secim.yerelPara = istek[u"KPBDVZ"_s] == u"1"_s;
    secim.analizTuru = nkIstekTamsayi(istek[u"analizTipi"_s], 2);
    secim.dovizKodu = nkDovizKodu(u"analizHesap"_s, istek[u"analizHesap"_s]);
    // Oku reads the text under the allowed names, and Bagli puts its values into r.degerler. The
    // returned text belongs to this r and cannot be used with another request's values.
    secim.ekSart = NkIstemciSarti::Oku(u"ekSart"_s, istek[u"ekSart"_s], tanim.qualifiers, tanim.renames)
                       .Bagli(r.degerler);
    secim.subeSart = NkIstemciSarti::Oku(u"subeSart"_s, istek[u"subeSart"_s], tanim.subeQualifiers, tanim.renames)
                         .Bagli(r.degerler);
    // the user's branches, cash boxes and rights; the client's conditions narrow them
    secim.sinirlar = SubeSart(connection, *oturum, r.sirketKodu, r.calismaYili, tanim.subeAlias, &r.degerler);
    // Two analyses need more than the branch limit; the invoice and cheque analyses go on with the
    // branches alone.
    if (command == u"get_kasahrkanalizi"_s) {
        // the cash boxes open to the user are known once the year is open
        if (!oturum->Yonetici)
            secim.sinirlar += NkRaporIstegi::KasaSartiYeri;
        // Set for the administrator too, where it has no effect because his statement holds no
        // KasaSartiYeri.
        r.kasaSutunu = u"K.KASA_ADI"_s;
    } else if (command == u"get_carihrkanalizi"_s) {
        // Added to the limits rather than to ekSart, so the client's condition is placed inside
        // the user's stored rights as well.
        secim.sinirlar +=
            CariYetkiSart(connection, *oturum, r.sirketKodu, r.calismaYili, tanim.qualifiers).Bagli(r.degerler);
    }

    if (command == u"get_faturaanalizi"_s) {
        r.sql = faturaAnalizi(secim, r.degerler);
    } else {
        // The first entry has index 0, so the precision read from the year's AYAR row replaces
        // ":PRM0" in the statement.
        r.parametreler << (secim.yerelPara ? u"SELECT PARA_HASSASIYETI FROM AYAR"_s
                                           : u"SELECT DOVIZ_HASSASIYET FROM AYAR"_s);
        if (command == u"get_ceksenetanalizi"_s)
            r.sql = TPelmarGenel::CekSenetAnalizSQL(*GenelCmp, secim);
        else if (command == u"get_kasahrkanalizi"_s)
            r.sql = TPelmarGenel::KasaHrAnalizSQL(*GenelCmp, secim);
        else
            r.sql = TPelmarGenel::CariHrAnalizSQL(*GenelCmp, secim);
    }
    // r is moved away here, so every condition and value must be in it by now.
    return SQLRaporu(connection, token, std::move(r));
}

// Makes no session check of its own: SQLRaporu answers with an empty text when the token has no
// live session.
QString TKPHttp::dovizKur(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek)
{
    NkRaporIstegi r;
    r.sirketKodu = istek[u"sirketKodu"_s];
    r.calismaYili = istek[u"calismaYili"_s];
    // A missing or unreadable date asks for the rate of the present moment, taken from Saat so
    // that a test clock applies.
    const QDateTime tarih = TarihCevir(istek[u"tarih"_s], Saat());
    // Blank is judged on the trimmed text, but the code goes on as it was sent. Code 5 gives the
    // text " AND SUBE_KODU='5'"; a blank one gives an empty text.
    const QString subeKodu = istek[u"subeKodu"_s];
    // the procedure reads the branch text, it never runs it
    const QString sube = subeKodu.trimmed().isEmpty() ? QString() : u" AND SUBE_KODU="_s + nkSqlQuoted(subeKodu);
    r.sql = u"SELECT RALIS ALIS,RSATIS SATIS FROM KURKONTROL(%1,%2,%3)"_s.arg(
        r.degerler.Metin(istek[u"dovizBirimi"_s]), r.degerler.Ekle(tarih), r.degerler.Metin(sube));
    return SQLRaporu(connection, token, std::move(r));
}

// Writes its document itself instead of through SQLRaporu, because the lists come mostly from
// fixed codes and only the type names need the year's settings.
QString TKPHttp::kisitliAlanDegerleri(TNkAdConnection *connection, const QString &token,
                                      const NkIstekDegerleri &istek)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    if (!oturum)
        return {};
    QElapsedTimer baslangic;
    // Started before the year's database opens, so the time handed to RaporBitir includes the
    // connection and the rights check.
    baslangic.start();
    // Raises when the company, year or rights do not fit, before any of the document is written.
    // The connection is kept between requests and is not this method's to delete.
    TNkAdConnection *const yil = SirketYilBaglan(istek[u"sirketKodu"_s], istek[u"calismaYili"_s], connection, *oturum);
    auto ayar = openQuery(yil,
                          u"SELECT CARIHR_ISTURU_1, CARIHR_ISTURU_2, CARIHR_ISTURU_3, CARIHR_ISTURU_4, "
                          "CARIHR_ISTURU_5 FROM AYAR"_s,
                          {});
    QStringList belge;
    RaporBasla(belge, {});
    // Only the text is escaped. The value goes in as it is, so callers must pass values without
    // markup, as the numbers below are.
    const auto oge = [&](const QString &value, const QString &text) {
        belge << u"<item>"_s << u"<value>"_s + value + u"</value>"_s
              << u"<text>"_s + text.toHtmlEscaped() + u"</text>"_s << u"</item>"_s;
    };
    belge << u"<cariHr_IslemTuru>"_s;
    QList<int> turler;
    for (int tur = 1; tur <= 19; ++tur)
        turler << tur;
    // With 1 to 19 from the loop this makes 24 items.
    turler << 101 << 102 << 103 << 104 << 105;
    // Without an AYAR row the name function gets a null pointer rather than a query with no
    // current record.
    for (const int tur : turler)
        oge(QString::number(tur), TCariGenel::IslemTuruAdi(tur, ayar->IsEmpty() ? nullptr : ayar.get()));
    belge << u"</cariHr_IslemTuru>"_s;
    // The element name is written into both tags unescaped, so it must be a valid XML name.
    const auto evetHayir = [&](const QString &element, const QString &evet, const QString &hayir) {
        belge << u'<' + element + u'>';
        oge(u"1"_s, nkTranslate(evet));
        oge(u"0"_s, nkTranslate(hayir));
        belge << u"</"_s + element + u'>';
    };
    // The values agree with what analiz reads back: KPBDVZ "1" selects the local currency,
    // anything else the foreign one.
    evetHayir(u"KPBDVZ"_s, u"KPB"_s, u"Döviz"_s);
    evetHayir(u"DOVIZ_KULLAN"_s, u"Evet"_s, u"Hayır"_s);
    evetHayir(u"DOVIZ_HES_ISLE"_s, u"Evet"_s, u"Hayır"_s);
    RaporBitir(belge, baslangic);
    return belge.join(analizCrlf) + analizCrlf;
}
