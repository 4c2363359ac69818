#pragma once
#include "core/files/DatabaseLayout.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QTimer;
class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;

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

    // A connection for one request, configured like the company connection and
    // not yet open (it opens on first use).
    std::unique_ptr<TNkAdConnection> IstekBaglantisi() const;
    // Opens the company's ERP database of the year for the session's request,
    // after checking the company code, the year and the user's rights; raises
    // NkError with the reason otherwise.
    std::unique_ptr<TNkAdConnection> SirketYilBaglan(const QString &companyCode, const QString &year,
                                                     TNkAdConnection *requestConnection, const AHttpPers &session);
    // A request's date ("dd.mm.yyyy", optionally "hh:nn:ss"); the default when
    // it cannot be read or lies before 31.12.1899.
    static QDateTime TarihCevir(const QString &text, const QDateTime &defaultValue);

    // get_companylist: the companies, years and branches the token's user may
    // open, as the company-list document; empty without a live session.
    QString SirketListesi(TNkAdConnection *connection, const QString &token);

private:
    // A query with bound parameters, open.
    static std::unique_ptr<TNkAdQuery> openQuery(TNkAdConnection *connection, const QString &sql,
                                                 std::initializer_list<std::pair<QString, QVariant>> params);
    // Called with the lock held.
    void OturumSil(qsizetype index);
    QString yeniToken() const;
    bool yoneticiMi(const QString &userName) const;

    mutable QMutex m_lock;
    QList<AHttpPers> m_oturumlar; // oldest first
};
