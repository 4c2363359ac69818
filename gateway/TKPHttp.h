#pragma once
#include "core/files/DatabaseLayout.h"
#include "gateway/NkIstekBaglantilari.h"
#include "gateway/NkIstemciSarti.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

class NkDataSet;
class QElapsedTimer;
class QTimer;
class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;
class TNkPelmarGenelCmp;

// One data-service session.
struct AHttpPers
{
    QString KullaniciAdi;
    QString Parola; // the MD5 text sent at log-in
    QString Token;  // 32 hexadecimal digits
    qint64 PersonelKodu = 0; // PERSONEL.BLKODU; 0 for the database administrator
    QDateTime Olusturma;
    QDateTime SonErisim;
    int ZamanAsimi = 60; // seconds of idleness before the sweep drops it
    bool Yonetici = false;
};

// One report command for the common runner.
struct NkRaporIstegi
{
    QString sirketKodu;
    QString calismaYili;
    QString sql;
    NkSartDegerleri degerler;   // values the statement binds
    QStringList parametreler;   // statements whose first value replaces ":PRM<index>"
    QStringList basliklar;      // captions of the fields element
    QString alanListesi;        // fieldList
    // The column the user's cash boxes limit, put where the statement holds
    // KasaSartiYeri; empty for none.
    QString kasaSutunu;
    static inline const QString KasaSartiYeri = QStringLiteral("{KASALAR}");
    // The client's condition, whose conjuncts that cannot raise also stand
    // beside an ordinary user's limits, where the statement holds
    // AnahtarSartYeri, once the year's column types are known; the tables its
    // qualifiers name (an empty qualifier for unqualified columns).
    NkIstemciSarti anahtarSart;
    QHash<QString, QString> anahtarTablolari;
    static inline const QString AnahtarSartYeri = QStringLiteral("{ANAHTARLAR}");
    // Fills the work tables on the query's connection before the statement opens.
    std::function<void(TNkAdQuery &, const AHttpPers &)> acilisOncesi;
    // Removes what acilisOncesi wrote; runs on every path before the reply.
    std::function<void(TNkAdConnection &)> temizlik;
};

// The request's NAME=value lines; a missing key reads as empty.
struct NkIstekDegerleri
{
    QStringList satirlar;
    QString operator[](const QString &key) const;
};

// A report request with the company, working year and field list the
// request names.
NkRaporIstegi nkRaporIstegi(const NkIstekDegerleri &istek);

// The text wrapped in a CDATA section; "]]>" is split over two sections.
QString CDataMetni(const QString &text);

// The data-service object: sessions of HTTP clients and the connections a
// request works on. Made once, after the first administrator log-in; it lives
// on the main thread (its sweep timer runs there) while the worker logs in,
// looks sessions up and opens connections through it.
class TKPHttp : public QObject
{
    Q_OBJECT
public:
    explicit TKPHttp(QObject *owner = nullptr);
    ~TKPHttp() override;

    // Set by the main form right after creation; they do not change later, so
    // the worker reads them without a lock.
    TNkGenelCmp *GenelCmp = nullptr;
    TNkAdConnection *SirketDB = nullptr; // the company connection requests copy
    NkLayoutSettings Yerlesim;           // engine and database folder
    QString PelmarDBAdi;                 // ERP database name pattern
    // Now; tests put a clock of their own in.
    std::function<QDateTime()> Saat = [] { return QDateTime::currentDateTime(); };

    QTimer *const TimerOturum;

    // "1&" and the new token, or "0" when the user or password is wrong.
    QString Giris(const QString &userName, const QString &password, int timeOutSeconds,
                  TNkAdConnection *connection);
    // Ends the session of the token, if any; always the empty reply.
    QString Cikis(const QString &token);
    // A copy of the token's session, renewed; none when it has no live session.
    std::optional<AHttpPers> OturumBul(const QString &token);
    qsizetype OturumSayisi() const;
    // Drops the sessions idle longer than their time-out.
    void TimerOturumTimer();

    // ---- Connections, kept between requests on the thread that works them
    // The company connection, configured like the main one; it opens on first
    // use and is made again when the main one's parameters change.
    TNkAdConnection *SirketBaglantisi();
    // The session's connection to the company's ERP database of the year, in
    // a transaction, after checking the company code, the year and the
    // user's rights on every call; raises NkError with the reason otherwise.
    TNkAdConnection *SirketYilBaglan(const QString &companyCode, const QString &year,
                                     TNkAdConnection *requestConnection, const AHttpPers &session);
    // After each request: its transactions end, and the connections of ended
    // sessions and those idle too long close.
    void IstekBitti();
    // The pass between requests: closes what IstekBitti would.
    void BaglantilariDenetle();
    // Idle time and count limits; closed by the owning thread with Kapat().
    NkIstekBaglantilari Baglantilar;
    // The company and working-year rows of a request once the company code,
    // the year and the user's PO and year rights are found good; raises NkError
    // with the reason otherwise.
    struct SirketYili
    {
        std::unique_ptr<TNkAdQuery> sirket;
        std::unique_ptr<TNkAdQuery> yil;
    };
    SirketYili SirketYilKontrol(const QString &companyCode, const QString &year, TNkAdConnection *requestConnection,
                                const AHttpPers &session);
    // A request's date ("dd.mm.yyyy", optionally "hh:nn:ss"); the default when
    // it cannot be read or lies before 31.12.1899.
    static QDateTime TarihCevir(const QString &text, const QDateTime &defaultValue);

    // get_companylist: the companies, years and branches the token's user may
    // open, as the company-list document; empty without a live session.
    QString SirketListesi(TNkAdConnection *connection, const QString &token);

    // ---- Report documents
    static void RaporBasla(QStringList &belge, const QString &sql);
    // A field list may name at most this many times the result's columns.
    static constexpr int EnCokAlanKati = 4;
    // Fills the column list from the field list and writes the fields element
    // when there are captions and no field list; a field list longer than the
    // bound above raises the request's error.
    static void AlanlarYaz(QStringList &belge, QStringList &sutunlar, const QStringList &basliklar,
                           const QString &alanListesi, const NkDataSet &dataSet);
    static void TabloYaz(QStringList &belge, const QStringList &sutunlar, NkDataSet &dataSet);
    static void RaporBitir(QStringList &belge, const QElapsedTimer &baslangic);

    // ---- Commands
    // Opens the year's ERP database, runs the statement and answers with its
    // report document; empty without a live session.
    QString SQLRaporu(TNkAdConnection *connection, const QString &token, NkRaporIstegi istek);
    // The current-account condition stored with the user's rights in the
    // company, read under the client grammar; none for the administrator.
    NkIstemciSarti CariYetkiSart(TNkAdConnection *connection, const AHttpPers &session, const QString &companyCode,
                                 const QString &year, const QStringList &qualifiers);
    // " AND <alias.>SUBE_KODU IN (...)" over the branches open to the user;
    // empty for the administrator. Values are bound into `degerler`, or
    // written as literals when it is null (procedure arguments).
    QString SubeSart(TNkAdConnection *connection, const AHttpPers &session, const QString &companyCode,
                     const QString &year, const QString &alias, NkSartDegerleri *degerler);
    // get_gunsonuraporu1: the end-of-day report of the year under the
    // request's options, limited to the user's branches and cash boxes, as
    // one document with the movements and the balances; empty without a live
    // session.
    QString GunSonuRaporu(TNkAdConnection *connection, const QString &token, const QString &companyCode,
                          const QString &year, const NkIstekDegerleri &istek);
    // " AND <alias.>KASA_ADI IN (...)" over the active cash boxes of the
    // branch condition open to the token's user (" AND <alias.>KASA_ADI=''"
    // when none is); empty without a session, or for the administrator
    // without a branch condition.
    QString KasaSart(TNkAdConnection *connection, const QString &token, const QString &subeSart,
                     const QString &alias, const QString &companyCode);
    // The command's reply; false when the name is no query command.
    bool Komut(const QString &command, TNkAdConnection *connection, const QString &token,
               const NkIstekDegerleri &istek, QString &cevap);
    // ---- Document posting
    // postxml_<kind>: hands the document to the integration library with the
    // connection data of the company's year; the reply text, empty without a
    // live session. Postings wait for each other, never for the sessions.
    QString PostXML(TNkAdConnection *connection, const QString &token, const QString &kind,
                    const QString &companyCode, const QString &year, const QString &xmlValue);
    // Completes the settings block (AYAR) of a document file for the company's year.
    void EntegrasyonAyarYaz(const QString &fileName, TNkAdConnection *connection, const QString &companyCode,
                            const QString &year);
    // Removes the document files a posting left behind (a program ended
    // during an export); called when the service gets this object.
    void BelgeArtiklariniSil() const;

    // Arguments an inventory or balance command leaves for its before-open step.
    QHash<QString, QString> HazirlikParametresi;

private:
    QString liste(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek,
                  const QString &command);
    QString analiz(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek,
                   const QString &command);
    QString dovizKur(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek);
    QString kisitliAlanDegerleri(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek);
    QString stokEnvanter(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek,
                         bool depo);
    QString cariBakiyeler(TNkAdConnection *connection, const QString &token, const NkIstekDegerleri &istek);
    void StokEnvanterHazirla(TNkAdQuery &query, const AHttpPers &session);
    void DepoEnvanterHazirla(TNkAdQuery &query, const AHttpPers &session);
    void CariBakiyeHazirla(TNkAdQuery &query, const AHttpPers &session);
    // A work-table user number no personnel key reaches.
    qint64 kullaniciNumarasi();

    // A query with bound parameters, open.
    static std::unique_ptr<TNkAdQuery> openQuery(TNkAdConnection *connection, const QString &sql,
                                                 std::initializer_list<std::pair<QString, QVariant>> params);
    // Called with the lock held.
    void OturumSil(qsizetype index);
    bool oturumCanli(const QString &token) const;

    // The company code and year in the forms a database path may hold.
    static void sirketYilBicimi(const QString &companyCode, const QString &year);
    // The company and working-year rows; raises when either is missing.
    SirketYili sirketYilOku(const QString &companyCode, const QString &year, TNkAdConnection *requestConnection);
    // The year's ERP database as the company and working-year rows place it
    // now; raises when either row is missing. For an ordinary user they are
    // read with his rights (istekYetkisi).
    QString yilVeritabani(const QString &companyCode, const QString &year, TNkAdConnection *requestConnection,
                          const AHttpPers &session);
    // The user's PO and year rights in the company; raises without them.
    void yetkiKontrol(TNkAdConnection *requestConnection, const AHttpPers &session, const QString &companyCode,
                      const QString &year);
    // An ordinary user's rights row (YETKILER, CALISMA_YILI_YETKISI,
    // EK_YETKILER), the branches open to him and the year's database, read
    // together once per request: a request sees the rights of its moment.
    struct YetkiSatiri
    {
        QString yetkiler;
        QString calismaYiliYetkisi;
        QString ekYetkiler;
    };
    struct IstekYetkisi
    {
        bool sirketVar = false;
        std::optional<QString> veritabani; // none: the company has no such year
        std::optional<YetkiSatiri> satir;  // none: the user has no rights row in the company
        QStringList subeler;
    };
    const IstekYetkisi &istekYetkisi(TNkAdConnection *connection, const AHttpPers &session,
                                     const QString &companyCode, const QString &year);
    // by company code and year; emptied after each request
    std::map<std::pair<QString, QString>, IstekYetkisi> m_istekYetkileri;
    QString yeniToken() const;
    bool yoneticiMi(const QString &userName) const;

    mutable QMutex m_lock;
    QList<AHttpPers> m_oturumlar; // oldest first
    NkColumnTypes m_sutunTurleri; // of the years' tables, for the client conditions' keyed parts

    // Document posting: made at the first posting, kept for the later ones.
    void istemciVeritabaniKontrol(const QString &dbFileName, const SirketYili &sirketYili,
                                  TNkAdConnection *connection, const AHttpPers &session);
    QString belgeYaz(const QString &xmlValue) const;
    QMutex m_postKilidi;
    std::unique_ptr<TNkPelmarGenelCmp> m_entegrasyon;
};
