/*
 * Reads companies, year databases, accounts and vouchers from a SQL Server and hands them over as
 * lists, so callers never hold a query. The connections for the company list and the catalogue are
 * made on first use and kept, while YilAc replaces the year's connection each time. YilAc has to
 * come before HesapPlani, Fisler and FisSatirlari, which throw when there is no year connection.
 * The voucher line query stays alive between calls and is bound to the year's connection, so it is
 * dropped before that connection goes.
 */
#include "organisation/NkZirveKaynagi.h"

#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"

using namespace Qt::StringLiterals;

namespace {

QString metin(const TNkAdQuery &query, const QString &alan)
{
    return query.FieldByName(alan).AsString();
}

} // namespace

// The connection may have served another database: it is closed and its parameters cleared first,
// so that nothing of the old target mixes with the new one. An empty user or password is left out,
// not sent as an empty value.
void ZirveBaglan(TNkAdConnection &connection, const NkZirveSunucusu &sunucu, const QString &veritabani)
{
    connection.Close();
    connection.SetDriverName(u"MSSQL"_s);
    NkConnectionParams &params = connection.Params();
    params.Clear();
    params.SetValue(u"Server"_s, sunucu.instance);
    params.SetValue(u"Database"_s, veritabani);
    params.SetValue(u"OSAuthent"_s, u"No"_s);
    if (!sunucu.kullanici.isEmpty())
        params.SetValue(u"User_Name"_s, sunucu.kullanici);
    if (!sunucu.parola.isEmpty())
        params.SetValue(u"Password"_s, sunucu.parola);
    params.SetValue(u"DriverID"_s, u"MSSQL"_s);
    connection.Open();
}

// The folder C:\A_B becomes C:\A!_B\%, where the escaped underscore matches only itself. The
// closing backslash keeps a neighbour such as C:\A_B2 out, and the folder must come without one of
// its own or the pattern would hold two.
QString nkZirveKlasorDeseni(const QString &klasor)
{
    QString desen;
    for (const QChar c : klasor) {
        if (c == u'%' || c == u'_' || c == u'[' || c == QChar(NkZirveKacis))
            desen += QChar(NkZirveKacis);
        desen += c;
    }
    return desen + u"\\%"_s;
}

NkZirveKaynagi::NkZirveKaynagi(NkZirveSunucusu sunucu) : m_sunucu(std::move(sunucu)) {}

NkZirveKaynagi::~NkZirveKaynagi()
{
    // The query goes before the connection it runs on.
    m_satirlar.reset();
    for (auto *connection : {&m_yil, &m_master, &m_genel})
        if (*connection) {
            // An exception leaving a destructor would end the program; caught inside the loop, it
            // also lets the remaining connections be closed.
            try {
                (*connection)->Close();
            } catch (const std::exception &) {
                // read only: nothing of the source is lost when it cannot be let go
            }
        }
}

// The first argument is the member itself, which is filled here when still empty. Once it is
// filled the database name is not looked at, so each member must be asked for with one name only.
TNkAdConnection &NkZirveKaynagi::baglanti(std::unique_ptr<TNkAdConnection> &connection, const QString &veritabani)
{
    if (!connection) {
        connection = std::make_unique<TNkAdConnection>();
        ZirveBaglan(*connection, m_sunucu, veritabani);
    }
    return *connection;
}

// Returns the query unopened so that the caller can set parameters first. It is forward-only,
// which suits the single pass the readers make, and it must not outlive the connection.
std::unique_ptr<TNkAdQuery> NkZirveKaynagi::sorgu(TNkAdConnection &connection, const QString &sql)
{
    auto query = std::make_unique<TNkAdQuery>();
    query->SetConnection(&connection);
    query->Unidirectional = true;
    query->SetSQL(sql);
    return query;
}

QList<NkZirveFirma> NkZirveKaynagi::Firmalar()
{
    // both connections first: a refused one stops the run before anything is written
    TNkAdConnection &genel = baglanti(m_genel, u"zirvegenel"_s);
    baglanti(m_master, u"master"_s);
    auto query = sorgu(genel, u"select * from FirmalarListesi"_s);
    query->Open();
    QList<NkZirveFirma> firmalar;
    for (query->First(); !query->Eof(); query->Next()) {
        const TNkAdQuery &q = *query;
        // Filled by position: the order must follow the members of NkZirveFirma, and since these
        // are all texts a swap would compile unnoticed.
        firmalar << NkZirveFirma{metin(q, u"klavuz"_s), metin(q, u"Edit2"_s), metin(q, u"Adi"_s),
                                 metin(q, u"vergidairesi"_s), metin(q, u"vergino"_s), metin(q, u"vdk"_s),
                                 metin(q, u"alankodu"_s), metin(q, u"tel"_s), metin(q, u"tel2"_s),
                                 metin(q, u"tel3"_s), metin(q, u"alankodufax"_s), metin(q, u"fax"_s),
                                 metin(q, u"adres"_s), metin(q, u"sehir"_s), metin(q, u"semt"_s),
                                 metin(q, u"Edit3"_s), metin(q, u"mmvd"_s)};
    }
    return firmalar;
}

QList<NkZirveVeritabani> NkZirveKaynagi::YilVeritabanlari(const QString &klasor)
{
    // The escape character comes from the same constant as the pattern, so the two cannot drift
    // apart. The folder goes in as a parameter and needs no quoting.
    auto query = sorgu(baglanti(m_master, u"master"_s),
                       u"SELECT name, filename FROM sysdatabases WHERE filename LIKE :DESEN ESCAPE '%1'"_s.arg(
                           QChar(NkZirveKacis)));
    query->ParamByName(u"DESEN"_s).SetValue(nkZirveKlasorDeseni(klasor));
    query->Open();
    QList<NkZirveVeritabani> veritabanlari;
    for (query->First(); !query->Eof(); query->Next())
        veritabanlari << NkZirveVeritabani{metin(*query, u"name"_s), metin(*query, u"filename"_s)};
    return veritabanlari;
}

void NkZirveKaynagi::YilBaglan(TNkAdConnection &connection, const QString &veritabani)
{
    ZirveBaglan(connection, m_sunucu, veritabani);
}

// Drops the previous year first, then connects through the virtual YilBaglan, so a derived class
// can supply the connection in another way.
void NkZirveKaynagi::YilAc(const QString &veritabani)
{
    YilKapat();
    m_yil = std::make_unique<TNkAdConnection>();
    YilBaglan(*m_yil, veritabani);
}

// Does nothing harmful when no year is open, so YilAc calls it unconditionally. The order matters:
// the line query refers to the connection.
void NkZirveKaynagi::YilKapat()
{
    m_satirlar.reset();
    if (m_yil)
        m_yil->Close();
    m_yil.reset();
}

QList<NkZirveHesap> NkZirveKaynagi::HesapPlani()
{
    if (!m_yil)
        throw NkError(u"Yıl veritabanı açık değil"_s);
    auto query = sorgu(*m_yil, u"SELECT * FROM hesplan"_s);
    query->Open();
    QList<NkZirveHesap> hesaplar;
    for (query->First(); !query->Eof(); query->Next())
        hesaplar << NkZirveHesap{metin(*query, u"Kod"_s), metin(*query, u"Aciklama"_s)};
    return hesaplar;
}

QList<NkZirveFis> NkZirveKaynagi::Fisler()
{
    if (!m_yil)
        throw NkError(u"Yıl veritabanı açık değil"_s);
    auto query = sorgu(*m_yil, u"SELECT * FROM fisbil"_s);
    query->Open();
    QList<NkZirveFis> fisler;
    for (query->First(); !query->Eof(); query->Next()) {
        const TNkAdQuery &q = *query;
        // refno stays a variant, so it can be passed to FisSatirlari without a conversion that
        // might alter it.
        fisler << NkZirveFis{q.FieldByName(u"refno"_s).Value(),  q.FieldByName(u"Fistar"_s).Value(),
                             q.FieldByName(u"Fistur"_s).Value(), metin(q, u"Fisno"_s),
                             q.FieldByName(u"Yevno"_s).Value(),  q.FieldByName(u"Btop"_s).AsFloat(),
                             q.FieldByName(u"Atop"_s).AsFloat()};
    }
    return fisler;
}

// Gives the lines of one voucher in Refno2 order, or an empty list when it has none.
QList<NkZirveFisSatiri> NkZirveKaynagi::FisSatirlari(const QVariant &refno)
{
    if (!m_yil)
        throw NkError(u"Yıl veritabanı açık değil"_s);
    // one statement for every voucher: prepared once, run with each refno
    if (!m_satirlar) {
        m_satirlar = sorgu(*m_yil, u"SELECT * FROM yevmiye WHERE refno = :REFNO ORDER BY Refno2"_s);
    }
    TNkAdQuery &q = *m_satirlar;
    // The result of the previous voucher is still open here and has to be closed before the
    // parameter changes.
    q.Close();
    q.ParamByName(u"REFNO"_s).SetValue(refno);
    q.Open();
    QList<NkZirveFisSatiri> satirlar;
    for (q.First(); !q.Eof(); q.Next())
        satirlar << NkZirveFisSatiri{metin(q, u"Gmkod"_s),    q.FieldByName(u"Borclu"_s).AsFloat(),
                                     q.FieldByName(u"Alacakli"_s).AsFloat(), metin(q, u"Aciklama"_s),
                                     metin(q, u"Evrakno"_s),   q.FieldByName(u"Miktar"_s).AsFloat()};
    return satirlar;
}
