// The data service's query commands and the runner they share.
#include "gateway/TKPHttp.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLimits.h"
#include "gateway/NkDataServiceRights.h"
#include "gateway/NkIsTablosuKullanicisi.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Answers the query commands of the data service. Komut picks a handler by name; liste turns a
// list command into a statement that carries the user's limits and the client's own condition, and
// SQLRaporu runs it on the year's connection. Values met on the way are gathered in the request's
// degerler and bound just before the query opens, so whatever adds to that list has to run
// earlier. Conditions that need the year's connection are left as marked places in the statement,
// which SQLRaporu fills.
const QString crlf = u"\r\n"_s;

// The first value of a parameter statement replaces its marker: inside quotes
// as a bound text, bare only when it reads as a number.
QString parametreYerlestir(QString sql, int index, const QString &value, NkSartDegerleri &degerler)
{
    // Markers count from zero, so the first parameter statement fills :PRM0.
    const QString marker = u":PRM"_s + QString::number(index);
    const QRegularExpression quoted(u"'"_s + marker + u"'"_s);
    // Quoted markers go first, together with their quotes; what the second pass finds is therefore
    // outside quotes.
    if (sql.contains(quoted))
        sql.replace(quoted, degerler.Metin(value));
    // The lookahead keeps :PRM1 from matching the start of :PRM10.
    const QRegularExpression bare(QRegularExpression::escape(marker) + u"(?![0-9])"_s);
    if (sql.contains(bare)) {
        static const QRegularExpression number(u"^-?[0-9]+(\\.[0-9]+)?$"_s);
        // The value goes into the statement as text here, so it must be a plain number: -3 and
        // 12.5 pass, while 1,5 and an empty value throw. A value used only inside quotes never
        // meets this test.
        if (!number.match(value.trimmed()).hasMatch())
            throw NkError(nkTranslate(u"Parametre okunamadı : "_s) + marker);
        sql.replace(bare, value.trimmed());
    }
    return sql;
}

// Column types by the qualifiers of a condition's columns, each table read once.
NkIstemciSarti::SutunTuru sutunTurleri(NkColumnTypes &turler, TNkAdConnection *connection,
                                        const QHash<QString, QString> &tablolar)
{
    // The table cache is shared through a pointer because the returned function is const when
    // called and may be copied; its copies then fill one cache. The column-type reader is held by
    // reference and must outlive the function.
    auto okunan = std::make_shared<QHash<QString, QHash<QString, NkColumnType>>>();
    return [&turler, connection, tablolar, okunan](const QString &column) -> std::optional<NkColumnType> {
        const qsizetype nokta = column.indexOf(u'.');
        // A column without a dot is looked up under the empty qualifier, which the caller maps
        // when the statement has one table. With {"": CARI, CARI: CARI} both BLKODU and
        // CARI.BLKODU lead to CARI.
        const QString tablo = tablolar.value(nokta < 0 ? QString() : column.left(nokta));
        // An unmapped qualifier leaves the type unknown and reads no table.
        if (tablo.isEmpty())
            return std::nullopt;
        if (!okunan->contains(tablo))
            okunan->insert(tablo, turler.Of(connection, tablo));
        const QHash<QString, NkColumnType> &sutunlar = (*okunan)[tablo];
        // Without a dot the position is -1, so the text from index 0, the whole name, is looked
        // up.
        const auto tur = sutunlar.constFind(column.mid(nokta + 1));
        return tur == sutunlar.cend() ? std::nullopt : std::optional<NkColumnType>(*tur);
    };
}

} // namespace

// Runs one prepared request and returns the reply text, empty when the token has no session. The
// order matters: the marked places are filled first, then the parameter values, then the
// before-open step runs, and last the gathered values are bound and the query is opened.
QString TKPHttp::SQLRaporu(TNkAdConnection *connection, const QString &token, NkRaporIstegi istek)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    if (!oturum)
        return {};
    QElapsedTimer baslangic;
    baslangic.start();
    TNkAdConnection *const yil = SirketYilBaglan(istek.sirketKodu, istek.calismaYili, connection, *oturum);
    QString sql = istek.sql;
    // For an administrator the place is replaced by nothing. For others the names of the open
    // boxes are added to degerler, which is why this has to come before the binding.
    if (!istek.kasaSutunu.isEmpty()) {
        // an ordinary user sees the cash boxes whose list names them, or that have none
        QString kasalar;
        if (!oturum->Yonetici) {
            auto kasa = openQuery(yil, u"SELECT KASA_ADI, KULLANICILAR FROM KASA WHERE BLKODU > 0"_s, {});
            QStringList acik;
            for (; !kasa->Eof(); kasa->Next())
                if (NkDataServiceRights::SubeAcik(kasa->Fields(1)->Value(), oturum->KullaniciAdi))
                    acik << kasa->Fields(0)->AsString();
            kasalar = nkBagliUyelik(istek.kasaSutunu, acik, istek.degerler);
        }
        sql.replace(NkRaporIstegi::KasaSartiYeri, kasalar);
    }
    // The condition is built only when the statement has a place for it, since building it is
    // handed degerler and could add values to bind.
    if (sql.contains(NkRaporIstegi::AnahtarSartYeri))
        sql.replace(NkRaporIstegi::AnahtarSartYeri,
                    istek.anahtarSart.Guvenli(istek.degerler,
                                              sutunTurleri(m_sutunTurleri, yil, istek.anahtarTablolari)));
    // The statement at index i supplies :PRMi, so the order of the list is part of the request.
    for (int i = 0; i < istek.parametreler.size(); ++i) {
        QVariant value;
        try {
            value = GenelCmp->SQLCalistir1(yil, istek.parametreler[i], QString(), true);
        } catch (const NkError &error) {
            // The failing statement is put into the message, as the database error alone would not
            // tell which parameter it was.
            throw NkError(nkTranslate(u"Parametre okunamadı : "_s) + istek.parametreler[i] + crlf + error.message());
        }
        sql = parametreYerlestir(sql, i, value.toString(), istek.degerler);
    }

    // the rows a before-open step wrote go on every path
    struct Temizlik
    {
        // Held by reference: istek is a parameter and outlives this local object.
        const std::function<void(TNkAdConnection &)> &adim;
        TNkAdConnection &baglanti;
        ~Temizlik()
        {
            // An empty function means there is nothing to clean up. Exceptions must end here,
            // because one leaving a destructor terminates the program.
            if (adim)
                try {
                    adim(baglanti);
                } catch (...) { // the request's transaction is rolled back after the reply anyway
                }
        }
    } temizlik{istek.temizlik, *yil};

    auto query = GenelCmp->QueryCreate(yil, {}, false);
    // The cleanup object already exists at this point, so rows written by a step that fails
    // halfway are covered too.
    if (istek.acilisOncesi)
        istek.acilisOncesi(*query, *oturum);
    // Set after the before-open step, which is given the same query object and may have used it
    // for a statement of its own.
    query->SetSQL(sql);
    // Parameters are found by name in the statement, so the text has to be set before they are
    // given values.
    for (const auto &[name, value] : istek.degerler.Liste())
        query->ParamByName(name).SetValue(value);
    if (!yil->InTransaction())
        yil->StartTransaction();
    query->Open();

    QStringList belge;
    QStringList sutunlar;
    RaporBasla(belge, query->SQL());
    // AlanlarYaz fills sutunlar from the query's fields and TabloYaz writes the rows by that list,
    // which keeps the header and the rows in the same order.
    AlanlarYaz(belge, sutunlar, istek.basliklar, istek.alanListesi, *query);
    TabloYaz(belge, sutunlar, *query);
    RaporBitir(belge, baslangic);
    return belge.join(crlf) + crlf;
}

NkIstemciSarti TKPHttp::CariYetkiSart(TNkAdConnection *connection, const AHttpPers &session,
                                      const QString &companyCode, const QString &year,
                                      const QStringList &qualifiers)
{
    if (session.Yonetici)
        return {};
    const std::optional<YetkiSatiri> &yetki = istekYetkisi(connection, session, companyCode, year).satir;
    if (!yetki)
        return {};
    // The limit is kept as text under CARI_YETKI among the extra rights and is parsed with the
    // qualifiers the caller allows. The caller then picks the form it is written in; liste takes
    // the bound one.
    return NkIstemciSarti::Oku(u"CARI_YETKI"_s, TNkGenelCmp::StringGetPart(yetki->ekYetkiler, u"CARI_YETKI"_s),
                               qualifiers);
}

// Limits a statement to the branches open to the user; an administrator gets an empty text. With a
// value list the codes are bound through it, with null they are written as literals. The alias B
// gives the column B.SUBE_KODU, an empty alias plain SUBE_KODU.
QString TKPHttp::SubeSart(TNkAdConnection *connection, const AHttpPers &session, const QString &companyCode,
                          const QString &year, const QString &alias, NkSartDegerleri *degerler)
{
    if (session.Yonetici)
        return {};
    const QStringList &kodlar = istekYetkisi(connection, session, companyCode, year).subeler;
    const QString column = (alias.isEmpty() ? QString() : alias + u'.') + u"SUBE_KODU"_s;
    return degerler ? nkBagliUyelik(column, kodlar, *degerler) : nkDuzUyelik(column, kodlar);
}

qint64 TKPHttp::kullaniciNumarasi()
{
    return nkIsTablosuKullanicisi();
}

// Returns false, with cevap untouched, when the name is not one of these commands. True means that
// a handler ran, not that it had an answer: an unknown token gives an empty text and still true.
// Names are matched in exact case.
bool TKPHttp::Komut(const QString &command, TNkAdConnection *connection, const QString &token,
                    const NkIstekDegerleri &istek, QString &cevap)
{
    static const QStringList analizler{u"get_faturaanalizi"_s, u"get_ceksenetanalizi"_s, u"get_kasahrkanalizi"_s,
                                       u"get_carihrkanalizi"_s};
    // A name added here needs a branch of its own in liste, which builds the statement by
    // comparing the same names.
    static const QStringList listeler{u"get_carilist"_s,       u"get_carihrklist"_s,     u"get_stoklist"_s,
                                      u"get_dovizlist"_s,      u"get_kasalist"_s,        u"get_depolist"_s,
                                      u"get_hotelcheckinlist"_s, u"get_parabirimleri"_s, u"get_bankaposliste"_s,
                                      u"get_serilotbakiye"_s,  u"get_faturadetay"_s};
    if (analizler.contains(command))
        cevap = analiz(connection, token, istek, command);
    else if (listeler.contains(command))
        cevap = liste(connection, token, istek, command);
    else if (command == u"get_dovizkur"_s)
        cevap = dovizKur(connection, token, istek);
    else if (command == u"get_stokenvanter"_s || command == u"get_depoenvanter"_s)
        cevap = stokEnvanter(connection, token, istek, command == u"get_depoenvanter"_s);
    else if (command == u"get_caribakiyeler"_s)
        cevap = cariBakiyeler(connection, token, istek);
    else if (command == u"get_kisitlialandegerleri"_s)
        cevap = kisitliAlanDegerleri(connection, token, istek);
    else if (command == u"get_gunsonuraporu1"_s)
        cevap = GunSonuRaporu(connection, token, istek[u"sirketKodu"_s], istek[u"calismaYili"_s], istek);
    else
        return false;
    return true;
}

QString TKPHttp::liste(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek,
                       const QString &command)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    if (!oturum)
        return {};
    NkRaporIstegi r = nkRaporIstegi(istek);
    // Each call adds its codes to r.degerler, so it is made once for every place where the
    // condition is written.
    const auto subeler = [&](const QString &alias = {}) {
        return SubeSart(connection, *oturum, r.sirketKodu, r.calismaYili, alias, &r.degerler);
    };
    const auto yetki = [&](const QString &table) {
        return CariYetkiSart(connection, *oturum, r.sirketKodu, r.calismaYili, {table}).Bagli(r.degerler);
    };
    // the user's limits, then the client's condition tested only inside them;
    // its parts that cannot raise beside the limits too, where an index serves them
    const auto ekSart = [&](const QString &sinirlar, const QStringList &qualifiers,
                            const QHash<QString, QString> &tablolar, const QHash<QString, QString> &renames = {}) {
        // Besides returning the text, this stores the condition and its table map in r. SQLRaporu
        // later writes the parts that cannot raise from them, once the year's connection can tell
        // the column types.
        r.anahtarSart = NkIstemciSarti::Oku(u"ekSart"_s, istek[u"ekSart"_s], qualifiers, renames);
        r.anahtarTablolari = tablolar;
        return nkSqlWithinLimits(sinirlar, r.anahtarSart.Bagli(r.degerler), NkRaporIstegi::AnahtarSartYeri);
    };
    // a statement of one table, its columns named bare or by the table
    const auto tablo = [](const QString &name) { return QHash<QString, QString>{{QString(), name}, {name, name}}; };
    if (command == u"get_carilist"_s) {
        // The fixed BLKODU test opens the WHERE clause, so that the limits and the condition can
        // follow as further AND terms.
        r.sql = u"SELECT * FROM CARI WHERE BLKODU > 0 "_s
            + ekSart(yetki(u"CARI"_s) + subeler(), {u"CARI"_s}, tablo(u"CARI"_s));
    } else if (command == u"get_carihrklist"_s) {
        r.sql = u"SELECT * FROM CARIHR WHERE BLKODU > 0 "_s
            + ekSart(yetki(u"CARIHR"_s) + subeler(), {u"CARIHR"_s}, tablo(u"CARIHR"_s));
    } else if (command == u"get_stoklist"_s) {
        // The rename lets a client write STOK.BLKODU although the table is known as S here. The
        // table map is empty, so no column type is found for this condition.
        r.sql = u"SELECT S.*,SF.* FROM STOK S "_s + crlf
            + u"LEFT JOIN1 STOK_FIYATLARI_BUL(S.BLKODU,(SELECT PARA_SIMGESI FROM AYAR),S.DOVIZ_BIRIMI) SF "
              "#003ON (1=1)#003 "_s
            + crlf + u"WHERE S.BLKODU > 0 "_s + ekSart({}, {u"S"_s, u"SF"_s}, {}, {{u"STOK"_s, u"S"_s}});
    } else if (command == u"get_dovizlist"_s) {
        r.sql = u"SELECT * FROM DOVIZ WHERE BLKODU > 0 "_s + ekSart({}, {u"DOVIZ"_s}, {});
    } else if (command == u"get_kasalist"_s) {
        // the cash boxes open to the user are known once the year is open
        const QString kasalar = oturum->Yonetici ? QString() : NkRaporIstegi::KasaSartiYeri;
        r.sql = u"SELECT * FROM KASA WHERE BLKODU > 0 AND AKTIF=1 "_s
            + ekSart(subeler() + kasalar, {u"KASA"_s}, tablo(u"KASA"_s));
        // Names the column for the place put in above. An administrator's statement has no such
        // place, so there the replacement finds nothing.
        r.kasaSutunu = u"KASA_ADI"_s;
    } else if (command == u"get_depolist"_s) {
        r.sql = u"SELECT * FROM DEPO WHERE BLKODU > 0 "_s + ekSart(subeler(), {u"DEPO"_s}, tablo(u"DEPO"_s));
    } else if (command == u"get_bankaposliste"_s) {
        // No bare name is mapped, since three tables are joined: a column type is found only for
        // names written with B, BH or POS.
        r.sql = u"SELECT BH.BLKODU AS BLBNHSKODU, B.BANKA_ADI || ' - ' || BH.TANIMI BANKA_ADI, BH.HESAP_TURU, POS.* "
                "FROM BANKA_ADI B "_s
            + crlf
            + u"JOIN BANKA_HESAP BH ON (BH.BLBNKODU = B.BLKODU) JOIN BANKA_POS_DETAY POS ON (POS.BLMASKODU = B.BLKODU "
              "AND POS.BAGLI_HESAPNO = BH.HESAP_NO) "_s
            + crlf + u"WHERE B.POS_KULLAN=1"_s + crlf
            + ekSart(subeler(u"B"_s), {u"B"_s, u"BH"_s, u"POS"_s},
                     {{u"B"_s, u"BANKA_ADI"_s}, {u"BH"_s, u"BANKA_HESAP"_s}, {u"POS"_s, u"BANKA_POS_DETAY"_s}});
    } else if (command == u"get_serilotbakiye"_s) {
        // The stock of a serial number is what came in (ISLEM_TURU 1) less what went out (0), a
        // null amount counting as one piece. Entries of 2 and null with one exit of 1 give 3 - 1 =
        // 2. HAVING drops numbers with nothing left, and the order is by entry date, then serial
        // number. The limits stand before GROUP BY because they test single rows.
        r.sql = u"SELECT BLSTKODU, DEPO_ADI, SERINO, MIN(CASE WHEN ISLEM_TURU=1 THEN TARIHI ELSE NULL END) "
                "GIRIS_TARIHI, CAST(SUM(CASE WHEN ISLEM_TURU=1 THEN COALESCE(MIKTARI,1) ELSE 0 END) - SUM(CASE WHEN "
                "ISLEM_TURU=0 THEN COALESCE(MIKTARI,1) ELSE 0 END) AS DOUBLE PRECISION) AS MIKTARI, "
                "MAX(SON_KULLANMA_TARIHI) SKT FROM SERI_NO WHERE BLKODU > 0 AND SILINDI=0 AND (GARANTIDE=0 OR "
                "GARANTIDE IS NULL) AND (GARANTIDEN_DEGISTI=0 OR GARANTIDEN_DEGISTI IS NULL) "_s
            + ekSart(subeler(), {u"SERI_NO"_s}, tablo(u"SERI_NO"_s))
            + u"GROUP BY BLSTKODU, DEPO_ADI, SERINO "
              "HAVING SUM(CASE WHEN ISLEM_TURU=1 THEN COALESCE(MIKTARI,1) ELSE 0 END) > SUM(CASE WHEN ISLEM_TURU=0 "
              "THEN COALESCE(MIKTARI,1) ELSE 0 END) ORDER BY 4,3 "_s;
    } else if (command == u"get_faturadetay"_s) {
        bool ok = false;
        // A text that is no number asks for invoice 0.
        const qint64 fatura = istek[u"blftkodu"_s].trimmed().toLongLong(&ok);
        // lines of an invoice whose branch is open to the user only
        const QString faturaSubesi = oturum->Yonetici
            ? QString()
            : u" AND EXISTS (SELECT 1 FROM FATURA F WHERE F.BLKODU=FATURAHR.BLFTKODU"_s + subeler(u"F"_s) + u")"_s;
        // The condition is put in by the last arg call, so a percent sign followed by a digit
        // inside it is not taken for another place to fill.
        r.sql = u"SELECT * FROM FATURAHR  "_s + crlf
            + u"WHERE BLFTKODU = %1 %2 "_s.arg(ok ? fatura : 0)
                  .arg(ekSart(faturaSubesi, {u"FATURAHR"_s}, tablo(u"FATURAHR"_s)));
    } else if (command == u"get_parabirimleri"_s) {
        // The column list sent with the request is dropped for this fixed statement. The company's
        // own currency comes from AYAR with KPB 1, the foreign ones follow with 0.
        r.alanListesi.clear();
        r.sql = u"SELECT PARA_BIRIMI, PARA_SIMGESI, CAST(1 AS INTEGER) KPB FROM AYAR "_s + crlf + u"UNION ALL"_s
            + crlf + u"SELECT DOVIZ_BIRIMI, DOVIZ_SIMGESI, CAST(0 AS INTEGER) KPB FROM DOVIZ"_s;
    } else if (command == u"get_hotelcheckinlist"_s) {
        r.alanListesi.clear();
        // An empty list adds no condition. Otherwise it stands beside the user's branch limit, so
        // a code outside that limit finds nothing.
        const QStringList subeKodlari = NkIstemciSarti::KodListesi(u"subeKodu"_s, istek[u"subeKodu"_s]);
        // The left joins keep a reservation that has no guest, room or agency yet, with nulls in
        // those columns.
        r.sql = u"SELECT ORZ.BLKODU AS REZERVASKONKODU, OM.BLKODU AS MUSTERIKODU, OA.BLKODU AS ACENTAKODU, OO.ODAADI "
                "AS ODA_ADI, OM.ADI AS MUSTERI_ADI , OM.SOYADI AS MUSTERI_SOYADI, OM.TCKIMLIKNO AS TC_KIMLIK_NO, "
                "OM.HUVIYETNO AS PASAPORT_NO, CAST(OM.DOGUMTARIHI AS DATE) AS DOGUM_TARIHI , ORZ.GIRISTARIHI AS "
                "CHECK_IN_TARIHI , ORZ.CIKISTARIHI AS CHECK_OUT_TARIHI,OA.KISA_ADI AS ACENTA_TANIM, OA.ADI AS "
                "ACENTA_ADI, OA.SOYADI AS ACENTA_SOYADI FROM OTEL_REZERVASYON ORZ LEFT JOIN OTEL_REZERVASYON_MUSTERI  "
                "ORM  ON (ORM.BLREZERVASYONKODU=ORZ.BLKODU) LEFT JOIN OTEL_REZERVASYON_ODA  ORO  ON "
                "(ORO.BLREZERVASYONKODU=ORZ.BLKODU) LEFT JOIN OTEL_MUSTERI  OM ON (OM.BLKODU=ORM.BLMUSTERIKODU) LEFT "
                "JOIN OTEL_ODA  OO ON (OO.BLKODU=ORO.BLODAKODU) LEFT JOIN OTEL_ACENTA  OA ON "
                "(OA.BLKODU=ORZ.BLACENTAKODU) WHERE ORZ.DURUMU=3 "_s
            // the client's codes only narrow the branches open to the user
            + (subeKodlari.isEmpty() ? QString() : nkBagliUyelik(u"ORZ.SUBE_KODU"_s, subeKodlari, r.degerler))
            + ekSart(subeler(u"ORZ"_s), {u"ORZ"_s, u"ORM"_s, u"ORO"_s, u"OM"_s, u"OO"_s, u"OA"_s},
                     {{u"ORZ"_s, u"OTEL_REZERVASYON"_s}, {u"ORM"_s, u"OTEL_REZERVASYON_MUSTERI"_s},
                      {u"ORO"_s, u"OTEL_REZERVASYON_ODA"_s}, {u"OM"_s, u"OTEL_MUSTERI"_s}, {u"OO"_s, u"OTEL_ODA"_s},
                      {u"OA"_s, u"OTEL_ACENTA"_s}});
    }
    // The request is moved away here; the lambdas above refer to it and cannot be used afterwards.
    return SQLRaporu(connection, token, std::move(r));
}
