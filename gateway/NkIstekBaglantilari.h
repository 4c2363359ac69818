#pragma once
#include <QString>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class QThread;
class TNkAdConnection;

// The connections the data-service worker keeps between requests: one to the
// company database and one per live session and year database, so a request
// does not pay for an attachment. Every connection belongs to the thread that
// made it: only that thread calls these, and closes them.
class NkIstekBaglantilari
{
public:
    // Configures and opens a new connection; what it raises reaches the caller
    // and nothing is kept.
    using Kurucu = std::function<void(TNkAdConnection &)>;

    NkIstekBaglantilari();
    ~NkIstekBaglantilari();
    NkIstekBaglantilari(const NkIstekBaglantilari &) = delete;
    NkIstekBaglantilari &operator=(const NkIstekBaglantilari &) = delete;

    // A connection unused this long closes.
    std::chrono::milliseconds Bosta{60'000};
    // Year connections kept at most; the least recently used one closes first.
    qsizetype YilEnFazla = 32;
    // The company connection only reads; its transaction, and the statements
    // prepared in it, serve the requests that come within this time of its
    // start (zero: each request ends it). Other programs' commits are seen
    // at once anyway (read committed).
    std::chrono::milliseconds SirketIslemi{0};

    // The company connection; made again by `kur` when none is kept or
    // `gecerli` no longer accepts the kept one.
    TNkAdConnection &Sirket(const std::function<bool(const TNkAdConnection &)> &gecerli, const Kurucu &kur);
    // The session's connection to the year database.
    TNkAdConnection &Yil(const QString &token, const QString &veritabani, const Kurucu &kur);

    // Ends what the request left open: a transaction is rolled back (the
    // company connection's once older than SirketIslemi), a connection that is
    // lost or refuses the rollback closes.
    void IstekBitti();
    // Closes the year connections of sessions `canli` no longer knows and
    // every connection idle longer than Bosta; ends the company connection's
    // transaction once older than SirketIslemi, idle or not.
    void Temizle(const std::function<bool(const QString &token)> &canli);
    // When Temizle must run next to end the company connection's transaction
    // in time; none while it has none.
    std::optional<std::chrono::steady_clock::time_point> SirketIslemiBitisi() const;
    // Closes the connections the calling thread made; the destructor closes
    // any left.
    void Kapat();
    // Connections kept now.
    qsizetype Sayi() const;

private:
    struct Kayit
    {
        QString token;
        QString veritabani;
        std::unique_ptr<TNkAdConnection> baglanti;
        std::chrono::steady_clock::time_point son;
        QThread *sahip = nullptr;
        // when the transaction began: when the connection was handed out
        // without one, or when a request left one open that began otherwise
        std::optional<std::chrono::steady_clock::time_point> islemBasi;
    };
    static Kayit yeni(const QString &token, const QString &veritabani, const Kurucu &kur);
    bool bostaMi(const Kayit &kayit, std::chrono::steady_clock::time_point simdi) const;
    // Whether the company connection's transaction serves the next request too.
    bool sirketIslemiSurer(Kayit &kayit) const;
    // Ends the company connection's transaction unless it still serves; a
    // connection that cannot end it closes.
    void sirketIsleminiDenetle();

    std::optional<Kayit> m_sirket;
    std::list<Kayit> m_yillar; // most recently used first
};
