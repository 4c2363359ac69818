/*
 * Keeps the log-in sessions of the data service and opens company and year databases for its
 * requests. Giris hands out a token; a request finds its session by that token and passes it on
 * with a company code and year, which are checked for form, existence and rights before a year
 * connection is given. The session list is shared under m_lock. Rights are cached for the length
 * of one request, so IstekBitti has to follow each reply to clear them and end the request on the
 * kept connections. A timer removes idle sessions, and connections without a live session go at a
 * later cleanup.
 */
#include "gateway/TKPHttp.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/databases/YearStructure.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/text/NkTextEncodings.h"
#include "gateway/NkDataServiceRights.h"
#include "gateway/TKPGenel.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Code after a require may count on the condition, as yilVeritabani does when it dereferences the
// optional path on the next line. The reason text is built even when the condition holds.
void require(bool condition, const QString &reason)
{
    if (!condition)
        throw NkError(reason);
}

QString sirketYok(const QString &companyCode)
{
    return nkTranslate(u"Şirket bulunamadı : "_s) + companyCode;
}

QString yilYok(const QString &companyCode, const QString &year)
{
    return nkTranslate(u"Çalışma yılı bulunamadı : "_s) + companyCode + u' ' + year;
}

// Qt's Firebird driver reads every text blob of a row with round trips of its
// own, and the rights are read on every request. A short text comes in the
// row instead, the blob only when longer. The row's text is cast to the
// connection's character set, the one the server turns a blob's text into:
// the column's bytes are the database's own (WIN1254 on a Turkish
// installation), never to be read as another set's. At most MetinSatirda
// bytes are at most as many characters in any set. SQL Server sends text in
// the row.
constexpr int MetinSatirda = 4000;
const QString SatirdaEki = u"_SATIRDA"_s;

// On Firebird a text becomes two columns of which at most one has a value: 4000 bytes come in
// YETKILER_SATIRDA with YETKILER NULL, 4001 bytes the other way round, and a NULL text leaves both
// NULL. Read the result through satirdaMetinDegeri, which picks the right one.
QString satirdaMetin(const TNkAdConnection *connection, const QString &table, const QString &column)
{
    const QString source = table + u'.' + column;
    // Here there is no extra column, so satirdaMetinDegeri finds no _SATIRDA field and takes the
    // plain one.
    if (connection->Dialect() != NkDialect::Firebird)
        return source;
    return u"CASE WHEN OCTET_LENGTH(%1) <= %3 THEN CAST(%1 AS VARCHAR(%3) CHARACTER SET %5) END AS %2%4, "
           "CASE WHEN OCTET_LENGTH(%1) > %3 THEN %1 END AS %2"_s.arg(source, column)
        .arg(MetinSatirda)
        .arg(SatirdaEki, connection->characterSet());
}

// The text satirdaMetin selected, as the blob would have given it.
QVariant satirdaMetinDegeri(const TNkAdQuery &query, const QString &column)
{
    const NkField *satirda = query.FindField(column + SatirdaEki);
    return satirda && !satirda->IsNull() ? satirda->Value() : query.FieldByName(column).Value();
}

} // namespace

std::unique_ptr<TNkAdQuery> TKPHttp::openQuery(TNkAdConnection *connection, const QString &sql,
                                               std::initializer_list<std::pair<QString, QVariant>> params)
{
    // A request's reads on a kept connection share one transaction, which
    // ends after the reply (IstekBitti): one start and one end, not one each.
    if (!connection->Connected())
        connection->Open();
    if (!connection->InTransaction())
        connection->StartTransaction();
    auto query = std::make_unique<TNkAdQuery>();
    query->SetConnection(connection);
    // the same few statements serve every request
    query->KeepPrepared = true;
    // Names, codes and years from a request are bound as parameters and do not become part of the
    // statement text.
    query->SetSQL(sql);
    for (const auto &[name, value] : params)
        query->ParamByName(name).SetValue(value);
    query->Open();
    return query;
}

TKPHttp::TKPHttp(QObject *owner) : QObject(owner), TimerOturum(new QTimer(this))
{
    TimerOturum->setObjectName(u"TimerOturum"_s);
    // long enough to serve many requests with statements prepared once, too
    // short to hold back the server's cleanup or a structure change
    Baglantilar.SirketIslemi = std::chrono::seconds(1);
    TimerOturum->setInterval(60'000);
    connect(TimerOturum, &QTimer::timeout, this, &TKPHttp::TimerOturumTimer);
    TimerOturum->start();
}

TKPHttp::~TKPHttp() = default;

// A true answer sends Giris down the administrator's path alone, with no look at PERSONEL. The
// emptiness test keeps an empty user name from matching an empty DBUserName.
bool TKPHttp::yoneticiMi(const QString &userName) const
{
    // Before the administrator's log-in there is no administrator to match.
    return GenelCmp && !GenelCmp->DBUserName.isEmpty()
        && userName.compare(GenelCmp->DBUserName, Qt::CaseInsensitive) == 0;
}

// Sixteen random bytes become 32 upper-case hex digits, drawn again if a session already has them.
// It reads the session list without locking, so the caller must hold m_lock.
QString TKPHttp::yeniToken() const
{
    for (;;) {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        const QString token = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex().toUpper());
        if (std::none_of(m_oturumlar.begin(), m_oturumlar.end(),
                         [&](const AHttpPers &oturum) { return oturum.Token == token; }))
            return token;
    }
}

// Replies "0" for a refusal, whether the name or the password was wrong, and "1&" followed by the
// token for a new session.
QString TKPHttp::Giris(const QString &userName, const QString &password, int timeOutSeconds,
                       TNkAdConnection *connection)
{
    qint64 personelKodu = 0;
    const bool yonetici = yoneticiMi(userName);
    if (yonetici) {
        // The administrator's password arrives already hashed, so the stored one is hashed for the
        // comparison; hex digits may come in either case.
        if (password.compare(NkText::Md5Metni(GenelCmp->DBPassword), Qt::CaseInsensitive) != 0)
            return u"0"_s;
    } else {
        auto query = openQuery(connection,
                               u"SELECT BLKODU FROM PERSONEL WHERE AKTIF=1 AND USERNAME=:USERNAME AND USERPWD=:USERPWD"_s,
                               {{u"USERNAME"_s, userName}, {u"USERPWD"_s, password}});
        personelKodu = query->IsEmpty() ? 0 : query->Fields(0)->AsLargeInt();
        if (personelKodu <= 0)
            return u"0"_s;
    }
    AHttpPers oturum;
    oturum.KullaniciAdi = userName;
    oturum.Parola = password;
    oturum.PersonelKodu = personelKodu;
    oturum.Olusturma = oturum.SonErisim = Saat();
    oturum.ZamanAsimi = timeOutSeconds;
    oturum.Yonetici = yonetici;
    // Locked only after the database query, so a slow log-in does not hold up other lookups. The
    // token is made and added under the same lock, so no other log-in can take it in between.
    const QMutexLocker lock(&m_lock);
    oturum.Token = yeniToken();
    m_oturumlar.append(oturum);
    return u"1&"_s + oturum.Token;
}

// An unknown token gets the same empty reply as a known one. The session's year connections are
// left for BaglantilariDenetle to drop.
QString TKPHttp::Cikis(const QString &token)
{
    const QMutexLocker lock(&m_lock);
    for (qsizetype i = 0; i < m_oturumlar.size(); ++i)
        if (m_oturumlar[i].Token.compare(token, Qt::CaseInsensitive) == 0) {
            OturumSil(i);
            break;
        }
    return {};
}

// Returns a copy, which stays usable after the lock is released and the list changes. Finding a
// session also counts as use: the new SonErisim puts off its removal by the timer.
std::optional<AHttpPers> TKPHttp::OturumBul(const QString &token)
{
    const QMutexLocker lock(&m_lock);
    for (AHttpPers &oturum : m_oturumlar)
        if (oturum.Token.compare(token, Qt::CaseInsensitive) == 0) {
            oturum.SonErisim = Saat();
            return oturum;
        }
    return std::nullopt;
}

qsizetype TKPHttp::OturumSayisi() const
{
    const QMutexLocker lock(&m_lock);
    return m_oturumlar.size();
}

// Does not lock: its callers already hold m_lock and pass an index they have just checked.
void TKPHttp::OturumSil(qsizetype index)
{
    m_oturumlar.removeAt(index);
}

void TKPHttp::TimerOturumTimer()
{
    TimerOturum->stop();
    const QDateTime simdi = Saat();
    {
        const QMutexLocker lock(&m_lock);
        // Runs backwards because a removal shifts the later entries down. With a ZamanAsimi of
        // 300, a session idle for 300 seconds stays and one idle for 301 goes, at the first tick
        // that finds it so.
        for (qsizetype i = m_oturumlar.size() - 1; i >= 0; --i)
            if (m_oturumlar[i].SonErisim.secsTo(simdi) > m_oturumlar[i].ZamanAsimi)
                OturumSil(i);
    }
    TimerOturum->start();
}

TNkAdConnection *TKPHttp::SirketBaglantisi()
{
    require(GenelCmp && SirketDB, nkTranslate(u"Veri servisi henüz hazır değil."_s));
    // The first function tells whether the kept connection still has SirketDB's driver and
    // parameters, so a change of the company database is not answered from the old one. The second
    // sets up a new connection.
    return &Baglantilar.Sirket(
        [this](const TNkAdConnection &kept) {
            return kept.DriverName() == SirketDB->DriverName() && kept.Params() == SirketDB->Params();
        },
        [this](TNkAdConnection &yeni) {
            GenelCmp->ConnectDatabase(SirketDB, &yeni, false, SirketDB->Params().Value(u"Database"_s));
        });
}

// Runs before the values are used in SQL or in a database name. The later year.toInt() counts on
// the four digits: "2024" passes, "24" and "2024a" are refused.
void TKPHttp::sirketYilBicimi(const QString &companyCode, const QString &year)
{
    nkCheckNamePart(companyCode, nkTranslate(u"Şirket kodu"_s), false);
    static const QRegularExpression fourDigits(u"^[0-9]{4}$"_s);
    require(fourDigits.match(year).hasMatch(), nkTranslate(u"Geçersiz çalışma yılı : "_s) + year);
}

// The company row is read first because its BLKODU is the key for the year row. Both queries go
// back open, owned by the caller.
TKPHttp::SirketYili TKPHttp::sirketYilOku(const QString &companyCode, const QString &year,
                                          TNkAdConnection *requestConnection)
{
    auto sirket = openQuery(requestConnection, u"SELECT * FROM SIRKET WHERE SIRKETKODU=:SIRKETKODU"_s,
                            {{u"SIRKETKODU"_s, companyCode}});
    require(!sirket->IsEmpty(), sirketYok(companyCode));
    auto yil = openQuery(requestConnection,
                         u"SELECT * FROM SIRKET_YIL WHERE BLMASKODU=:BLMASKODU AND CALISMA_YILI=:CALISMA_YILI"_s,
                         {{u"BLMASKODU"_s, sirket->FieldByName(u"BLKODU"_s).AsLargeInt()},
                          {u"CALISMA_YILI"_s, year.toInt()}});
    require(!yil->IsEmpty(), yilYok(companyCode, year));
    return {std::move(sirket), std::move(yil)};
}

// The cache key holds the company and year but not the user, so it is right only while one request
// with one session uses it. The returned reference is good until IstekBitti clears the cache.
const TKPHttp::IstekYetkisi &TKPHttp::istekYetkisi(TNkAdConnection *connection, const AHttpPers &session,
                                                  const QString &companyCode, const QString &year)
{
    const auto kayitli = m_istekYetkileri.find({companyCode, year});
    if (kayitli != m_istekYetkileri.end())
        return kayitli->second;
    // the company and year rows, the rights row and every branch in one round trip
    auto satirlar = openQuery(
        connection,
        u"SELECT S.SIRKETKODU, S.VERIYOLU_KUL, S.VERIYOLU, Y.CALISMA_YILI, P.BLPERSONELKODU AS YETKI_PERSONEL, "_s
            + satirdaMetin(connection, u"P"_s, u"YETKILER"_s) + u", P.CALISMA_YILI_YETKISI, "_s
            + satirdaMetin(connection, u"P"_s, u"EK_YETKILER"_s) + u", B.BLKODU AS SUBE_BLKODU, B.SUBE_KODU, "_s
            + satirdaMetin(connection, u"B"_s, u"KULLANICILAR"_s)
            + u" FROM SIRKET S LEFT JOIN SIRKET_YIL Y ON Y.BLMASKODU=S.BLKODU AND Y.CALISMA_YILI=:CALISMA_YILI "
              "LEFT JOIN PERSONEL_YETKI P ON P.BLSIRKETKODU=S.BLKODU AND P.BLPERSONELKODU=:BLPERSONELKODU "
              "LEFT JOIN SUBE B ON B.BLSRKODU=S.BLKODU WHERE S.SIRKETKODU=:SIRKETKODU ORDER BY B.SUBE_KODU"_s,
        {{u"SIRKETKODU"_s, companyCode},
         {u"CALISMA_YILI"_s, year.toInt()},
         {u"BLPERSONELKODU"_s, session.PersonelKodu}});
    IstekYetkisi yetki;
    // The left joins keep the company row when the year, the rights or the branches are missing,
    // so no row at all means no company, and a NULL column tells which other part is absent. These
    // parts are taken from the first row, before the loop moves on.
    yetki.sirketVar = !satirlar->IsEmpty();
    if (yetki.sirketVar && !satirlar->FieldByName(u"CALISMA_YILI"_s).IsNull())
        yetki.veritabani =
            TKPGenel::YilVeritabaniYolu(NkDatabaseLayout(Yerlesim), PelmarDBAdi, *satirlar, satirlar.get(), u"S"_s);
    if (yetki.sirketVar && !satirlar->FieldByName(u"YETKI_PERSONEL"_s).IsNull())
        yetki.satir = YetkiSatiri{satirdaMetinDegeri(*satirlar, u"YETKILER"_s).toString(),
                                  satirlar->FieldByName(u"CALISMA_YILI_YETKISI"_s).AsString(),
                                  satirdaMetinDegeri(*satirlar, u"EK_YETKILER"_s).toString()};
    // a second rights row of the user would repeat every branch
    QSet<qint64> gorulen;
    // Two rights rows and three branches would give six rows; gorulen lets each branch through
    // once. A company without branches gives a row with a NULL SUBE_BLKODU, which is skipped.
    for (; !satirlar->Eof(); satirlar->Next()) {
        const NkField &sube = satirlar->FieldByName(u"SUBE_BLKODU"_s);
        if (sube.IsNull() || gorulen.contains(sube.AsLargeInt()))
            continue;
        gorulen.insert(sube.AsLargeInt());
        if (NkDataServiceRights::SubeAcik(satirdaMetinDegeri(*satirlar, u"KULLANICILAR"_s), session.KullaniciAdi))
            yetki.subeler << satirlar->FieldByName(u"SUBE_KODU"_s).AsString();
    }
    return m_istekYetkileri.emplace(std::pair{companyCode, year}, std::move(yetki)).first->second;
}

void TKPHttp::yetkiKontrol(TNkAdConnection *requestConnection, const AHttpPers &session, const QString &companyCode,
                           const QString &year)
{
    if (session.Yonetici)
        return;
    const std::optional<YetkiSatiri> &yetki = istekYetkisi(requestConnection, session, companyCode, year).satir;
    // The optional is tested first, since a user without a rights row has nothing to read. Both
    // the "PO" right and the year's permission are needed.
    require(yetki && TD_Genel::YetkiVar(yetki->yetkiler, u"PO"_s)
                && NkDataServiceRights::YilYetkili(yetki->calismaYiliYetkisi, year),
            nkTranslate(u"Bu şirket ve çalışma yılı için yetkiniz yok : "_s) + companyCode + u' ' + year);
}

TKPHttp::SirketYili TKPHttp::SirketYilKontrol(const QString &companyCode, const QString &year,
                                              TNkAdConnection *requestConnection, const AHttpPers &session)
{
    // Form, existence and rights are checked in this order, so a missing company or year is
    // reported as missing before rights are considered.
    sirketYilBicimi(companyCode, year);
    SirketYili rows = sirketYilOku(companyCode, year, requestConnection);
    yetkiKontrol(requestConnection, session, companyCode, year);
    return rows;
}

QString TKPHttp::yilVeritabani(const QString &companyCode, const QString &year, TNkAdConnection *requestConnection,
                              const AHttpPers &session)
{
    // A user's path comes from the row that also holds the rights, so the yetkiKontrol that
    // follows in SirketYilBaglan needs no second read. The administrator has no rights to read and
    // takes the shorter query below.
    if (!session.Yonetici) {
        const IstekYetkisi &yetki = istekYetkisi(requestConnection, session, companyCode, year);
        require(yetki.sirketVar, sirketYok(companyCode));
        require(yetki.veritabani.has_value(), yilYok(companyCode, year));
        return *yetki.veritabani;
    }
    auto satir = openQuery(requestConnection,
                           u"SELECT S.SIRKETKODU, S.VERIYOLU_KUL, S.VERIYOLU, Y.CALISMA_YILI FROM SIRKET S "
                           "LEFT JOIN SIRKET_YIL Y ON Y.BLMASKODU=S.BLKODU AND Y.CALISMA_YILI=:CALISMA_YILI "
                           "WHERE S.SIRKETKODU=:SIRKETKODU"_s,
                           {{u"SIRKETKODU"_s, companyCode}, {u"CALISMA_YILI"_s, year.toInt()}});
    require(!satir->IsEmpty(), sirketYok(companyCode));
    require(!satir->FieldByName(u"CALISMA_YILI"_s).IsNull(), yilYok(companyCode, year));
    // One joined row carries both the company's and the year's fields, so it is passed for both.
    return TKPGenel::YilVeritabaniYolu(NkDatabaseLayout(Yerlesim), PelmarDBAdi, *satir, satir.get(), u"S"_s);
}

TNkAdConnection *TKPHttp::SirketYilBaglan(const QString &companyCode, const QString &year,
                                         TNkAdConnection *requestConnection, const AHttpPers &session)
{
    sirketYilBicimi(companyCode, year);
    // read by every request, as the rights are: a year moved or deleted
    // counts at once for live sessions too
    const QString veritabani = yilVeritabani(companyCode, year, requestConnection, session);
    // Must stay ahead of the connection below: a user without rights gets the error before a year
    // database is handed out.
    yetkiKontrol(requestConnection, session, companyCode, year);
    // Kept under the session's token, which is how BaglantilariDenetle later recognises
    // connections whose session is gone.
    TNkAdConnection &baglanti = Baglantilar.Yil(session.Token, veritabani, [&](TNkAdConnection &yeni) {
        try {
            GenelCmp->ConnectDatabase(requestConnection, &yeni, true, veritabani);
        } catch (const std::exception &error) {
            // the driver's text names the server's folders: the log keeps it, the client gets ours
            HataLogYaz(nkMessageOf(error));
            throw NkError(nkTranslate(u"Çalışma yılı veritabanına bağlanılamadı : "_s) + companyCode + u' ' + year);
        }
        // a year the structure update has not reached lacks what the commands read
        nkRequireYearStructure(yeni, NkYearModule::Erp, companyCode, year);
    });
    if (!baglanti.InTransaction())
        baglanti.StartTransaction();
    return &baglanti;
}

void TKPHttp::IstekBitti()
{
    // Without this the next request, perhaps of another user, could be given this one's rights for
    // the same company and year.
    m_istekYetkileri.clear();
    Baglantilar.IstekBitti();
    BaglantilariDenetle();
}

void TKPHttp::BaglantilariDenetle()
{
    Baglantilar.Temizle([this](const QString &token) { return oturumCanli(token); });
}

// Takes m_lock itself, so BaglantilariDenetle must not be called with it held. Unlike OturumBul it
// leaves SonErisim alone, so the cleanup does not keep idle sessions alive.
bool TKPHttp::oturumCanli(const QString &token) const
{
    const QMutexLocker lock(&m_lock);
    return std::any_of(m_oturumlar.begin(), m_oturumlar.end(), [&](const AHttpPers &oturum) {
        return oturum.Token.compare(token, Qt::CaseInsensitive) == 0;
    });
}

// Tries the fullest format first: "5.1.2024 13:04" has no seconds and is read by the second one,
// "5.1.2024" by the third. Text that fits none gives the default.
QDateTime TKPHttp::TarihCevir(const QString &text, const QDateTime &defaultValue)
{
    static const QStringList formats{u"d.M.yyyy H:m:s"_s, u"d.M.yyyy H:m"_s, u"d.M.yyyy"_s};
    const QString trimmed = text.trimmed();
    for (const QString &format : formats) {
        const QDateTime value = nkMomentFromText(trimmed, format);
        // A readable date can still give the default: 30.12.1899 does, while 31.12.1899 is
        // returned as it is.
        if (value.isValid())
            return value.date() < QDate(1899, 12, 31) ? defaultValue : value;
    }
    return defaultValue;
}
