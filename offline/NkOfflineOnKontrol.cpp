/*
 * Checks the branch's company-years one after another for records still waiting to be sent and for
 * open restaurant bills. The list of years comes from the company database, which stays open
 * because the user's branches are looked up there for each year; each year's ERP database is
 * opened only for its own turn. The pass ends at the first year that has something to send, so the
 * open-bill answer belongs to the last year looked at. The statements run here only read.
 */
#include "offline/NkOfflineOnKontrol.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"

#include <QFileInfo>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The "Database" value is set after the shared parameters are copied in, since the copy would
// overwrite it, and both come before Open. The caller owns the connection.
std::unique_ptr<TNkAdConnection> baglan(const NkOfflineOnKontrolAyarlari &a, const QString &database)
{
    auto connection = std::make_unique<TNkAdConnection>();
    connection->SetDriverName(a.driver);
    connection->Params() = a.params;
    connection->Params().SetValue(u"Database"_s, database);
    connection->Open();
    return connection;
}

// Takes the first column of the first row without testing for an empty result, so it is meant for
// statements that always return a row, as a COUNT or SUM without grouping does.
qint64 sayi(TNkAdConnection &connection, const QString &sql)
{
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetSQL(sql);
    query.Open();
    return query.Fields(0)->AsLargeInt();
}

// The user's branches of the company, quoted for an IN list ('-1' when none).
QString subeListesi(TNkAdConnection &sirketDb, qint64 sirketKodu, const QString &kullanici)
{
    // The name goes into a LIKE pattern, so its wildcards are escaped. The backslash must come
    // first, or the ones added for % and _ would be doubled: ali_1 becomes ali\_1 and the pattern
    // %|ali\_1|%.
    QString escaped = kullanici;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
    TNkAdQuery query;
    query.SetConnection(&sirketDb);
    // The bar put in front of KULLANICILAR lets the first name match like the later ones. With
    // "ali|veli|" stored, "|ali|" is found but the name "al" is not.
    query.SetSQL(u"SELECT SUBE_KODU FROM SUBE WHERE BLSRKODU=:SIRKET AND ('|' || KULLANICILAR) LIKE :KULLANICI "
                 "ESCAPE '\\'"_s);
    query.ParamByName(u"SIRKET"_s).SetValue(sirketKodu);
    query.ParamByName(u"KULLANICI"_s).SetValue(u"%|"_s + escaped + u"|%"_s);
    query.Open();
    QStringList kodlar;
    for (query.First(); !query.Eof(); query.Next())
        kodlar << TNkGenelCmp::SQLGetStr(query.FieldByName(u"SUBE_KODU"_s).AsString(), true, {});
    // An empty IN () is a syntax error, so a user without branches gets a placeholder value.
    return kodlar.isEmpty() ? u"'-1'"_s : kodlar.join(u',');
}

} // namespace

// Builds one COUNT per table, each with that table's own test for "not sent yet", and sums them. A
// null condition counts the whole table, so any row left in OFFLINE_UPDATE_LOG means there is
// something to send.
QString nkOfflineGonderilmemisSql()
{
    const std::pair<const char *, const char *> tablolar[] = {
        {"CARI", "OFFLINE_DURUM IS NULL OR OFFLINE_DURUM=30"},
        {"CARIHR", "COALESCE(ENTEGRASYON,'')='' AND OFFLINE_DURUM IS NULL"},
        {"STOK", "OFFLINE_DURUM IS NULL"},
        {"STOKHR", "OFFLINE_DURUM IS NULL AND COALESCE(ENTEGRASYON,'')=''"},
        {"BANKAHR", "OFFLINE_DURUM IS NULL AND COALESCE(BAG_NO,'')=''"},
        {"KREDI_KARTI", "OFFLINE_DURUM IS NULL AND (COALESCE(BAG_NO,'')='' OR BAG_NO STARTING WITH 'KH_' OR BAG_NO "
                        "STARTING WITH 'BH_')"},
        {"FATURA", "OFFLINE_DURUM IS NULL"},
        {"IRSALIYE", "OFFLINE_DURUM IS NULL"},
        {"SIPARIS", "OFFLINE_DURUM IS NULL"},
        {"TEKLIF", "OFFLINE_DURUM IS NULL"},
        {"CEK_SENET", "OFFLINE_DURUM IS NULL"},
        {"KASAHR", "OFFLINE_DURUM IS NULL AND COALESCE(BLCHKODU,0)=0"},
        {"SERI_NO", "OFFLINE_DURUM IS NULL AND COALESCE(BAG_NO,'')=''"},
        {"KREDILIKART", "OFFLINE_DURUM IS NULL"},
        {"KREDILIKARTHR", "OFFLINE_DURUM IS NULL"},
        {"OFFLINE_UPDATE_LOG", nullptr}};
    QStringList sayimlar;
    for (const auto &[tablo, kosul] : tablolar)
        sayimlar << u"SELECT COUNT(*) SAYI FROM %1%2"_s.arg(QString::fromLatin1(tablo),
                                                           kosul ? u" WHERE "_s + QString::fromLatin1(kosul) : QString());
    // UNION ALL keeps equal counts apart: two tables with 3 rows each add up to 6, where a plain
    // UNION would merge them into a single 3.
    return u"SELECT SUM(SAYI) FROM ("_s + sayimlar.join(u" UNION ALL "_s) + u") B"_s;
}

NkOfflineOnKontrolSonucu nkOfflineOnKontrol(const NkOfflineOnKontrolAyarlari &a)
{
    const NkDatabaseLayout layout(a.layout);
    const NkDatabaseNames adlar = layout.DBAdlari();
    auto sirketDb = baglan(a, a.sirketVeritabani);
    struct Yil
    {
        qint64 sirketKodu;
        NkCompanyYear yil;
    };
    std::vector<Yil> yillar;
    {
        // The years are copied into memory and the query ends with this block, before the loop
        // puts other queries on the same connection.
        TNkAdQuery liste;
        liste.SetConnection(sirketDb.get());
        liste.SetSQL(u"SELECT S.BLKODU, S.SIRKETKODU, S.VERIYOLU_KUL, S.VERIYOLU, Y.CALISMA_YILI FROM SIRKET S, "
                     "SIRKET_YIL Y WHERE S.BLKODU=Y.BLMASKODU ORDER BY S.BLKODU, Y.CALISMA_YILI"_s);
        liste.Open();
        for (liste.First(); !liste.Eof(); liste.Next())
            yillar.push_back({liste.FieldByName(u"BLKODU"_s).AsLargeInt(),
                              {liste.FieldByName(u"SIRKETKODU"_s).AsString(),
                               liste.FieldByName(u"CALISMA_YILI"_s).AsString(),
                               liste.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() == 1,
                               liste.FieldByName(u"VERIYOLU"_s).AsString()}});
    }
    NkOfflineOnKontrolSonucu sonuc;
    for (const Yil &yil : yillar) {
        // On Firebird a year whose database file does not exist is passed over instead of failing
        // the whole check when it is opened.
        if (a.layout.databaseType == dbtFirebird
            && !QFileInfo::exists(layout.VeritabaniDosyaYolu(adlar.PelmarDBDosyaAdi, u"S"_s, yil.yil)))
            continue;
        auto erp = baglan(a, layout.VeritabaniYolu(adlar.PelmarDBAdi, u"S"_s, yil.yil));
        bool gonder = sayi(*erp, nkOfflineGonderilmemisSql()) > 0;
        TNkAdQuery ayar;
        ayar.SetConnection(erp.get());
        ayar.SetSQL(u"SELECT RESTAURANTGUNSONUSISTEMI FROM AYAR"_s);
        ayar.Open();
        const bool restoran = !ayar.IsEmpty() && ayar.Fields(0)->AsInteger() == 1;
        const QString subeler = subeListesi(*sirketDb, yil.sirketKodu, a.kullanici);
        const QString subeKosulu = u" AND COALESCE(SUBE_KODU,'') IN (%1)"_s.arg(subeler);
        // With the restaurant setting off, 1<>1 makes the second arm false and only bills with
        // DURUMU=1 count. With it on, a bill with DURUMU=2 and MUHASEBELENDI=1 is open too.
        const bool acik =
            sayi(*erp, u"SELECT COUNT(*) FROM ADISYONFIS WHERE (DURUMU=1 OR %1) AND MASAADI<>'ÜCRETSİZ ÜRÜN' "_s.arg(
                           restoran ? u"((DURUMU=2 OR DURUMU=3) AND MUHASEBELENDI<>2)"_s : u"1<>1"_s)
                           + subeKosulu)
            > 0;
        // Asked only when the first count found nothing, as one hit is enough. With the restaurant
        // setting on, a bill has to reach MUHASEBELENDI=2 to count as unsent; until then the test
        // above holds it as open.
        if (!gonder)
            gonder = sayi(*erp, u"SELECT COUNT(*) FROM ADISYONFIS F WHERE F.SUBE_KODU IS NOT NULL AND F.OFFLINE_DURUM "
                                "IS NULL AND (F.DURUMU=2 OR F.DURUMU=3)"_s
                                    + (restoran ? u" AND MUHASEBELENDI=2"_s : QString()) + subeKosulu)
                     > 0;
        // Replaces the previous year's answer rather than adding to it. If there is no year to
        // examine, both flags stay false.
        sonuc = {gonder, acik};
        if (gonder)
            break;
    }
    return sonuc;
}
