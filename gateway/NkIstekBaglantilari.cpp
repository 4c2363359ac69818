/*
 * Keeps database connections open from one request to the next and hands them out by reference.
 * Sirket and Yil return a kept connection or have the caller's function set up a new one.
 * IstekBitti then rolls back what the request left open, except a company transaction still within
 * its time, and Temizle closes what is idle or belongs to an ended session. Nothing here locks, so
 * the calls must stay on the owning thread.
 */
#include "gateway/NkIstekBaglantilari.h"

#include "core/db/NkAdConnection.h"

#include <QThread>

using Clock = std::chrono::steady_clock;

NkIstekBaglantilari::NkIstekBaglantilari() = default;
NkIstekBaglantilari::~NkIstekBaglantilari() = default;

NkIstekBaglantilari::Kayit NkIstekBaglantilari::yeni(const QString &token, const QString &veritabani,
                                                     const Kurucu &kur)
{
    // If kur throws, this record and its connection are destroyed before a caller has stored them.
    Kayit kayit{token, veritabani, std::make_unique<TNkAdConnection>(), Clock::now(), QThread::currentThread()};
    kur(*kayit.baglanti);
    return kayit;
}

bool NkIstekBaglantilari::bostaMi(const Kayit &kayit, Clock::time_point simdi) const
{
    return simdi - kayit.son > Bosta;
}

TNkAdConnection &NkIstekBaglantilari::Sirket(const std::function<bool(const TNkAdConnection &)> &gecerli,
                                             const Kurucu &kur)
{
    if (m_sirket && !m_sirket->baglanti->Lost() && gecerli(*m_sirket->baglanti)) {
        m_sirket->son = Clock::now();
    } else {
        // The old connection closes before the new one opens, and if kur throws, none is kept.
        m_sirket.reset();
        m_sirket = yeni({}, {}, kur);
    }
    // a transaction the request starts is counted from here
    if (!m_sirket->baglanti->InTransaction())
        m_sirket->islemBasi = m_sirket->son;
    return *m_sirket->baglanti;
}

TNkAdConnection &NkIstekBaglantilari::Yil(const QString &token, const QString &veritabani, const Kurucu &kur)
{
    // Tokens are stored in upper case, and Temizle passes them to canli in that form.
    const QString sahip = token.toUpper();
    for (auto kayit = m_yillar.begin(); kayit != m_yillar.end(); ++kayit)
        if (kayit->token == sahip && kayit->veritabani == veritabani) {
            if (kayit->baglanti->Lost() || !kayit->baglanti->Connected()) {
                m_yillar.erase(kayit);
                break;
            }
            kayit->son = Clock::now();
            // splice moves the list node itself, so references handed out earlier stay valid.
            m_yillar.splice(m_yillar.begin(), m_yillar, kayit);
            return *m_yillar.front().baglanti;
        }
    // Inserted before the oldest are dropped, so a throwing kur evicts nothing. The minimum of one
    // protects the connection about to be returned.
    m_yillar.push_front(yeni(sahip, veritabani, kur));
    while (m_yillar.size() > size_t(std::max<qsizetype>(1, YilEnFazla)))
        m_yillar.pop_back();
    return *m_yillar.front().baglanti;
}

namespace {

// Reads only: what a request wrote into work tables goes with its
// transaction. False for a connection that cannot end it, which is not
// handed out again.
bool islemiBitir(TNkAdConnection &baglanti)
{
    if (baglanti.Lost())
        return false;
    try {
        if (baglanti.InTransaction())
            baglanti.Rollback();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void NkIstekBaglantilari::IstekBitti()
{
    sirketIsleminiDenetle();
    m_yillar.remove_if([](Kayit &kayit) { return !islemiBitir(*kayit.baglanti); });
}

void NkIstekBaglantilari::sirketIsleminiDenetle()
{
    if (m_sirket && !sirketIslemiSurer(*m_sirket) && !islemiBitir(*m_sirket->baglanti))
        m_sirket.reset();
}

std::optional<Clock::time_point> NkIstekBaglantilari::SirketIslemiBitisi() const
{
    if (!m_sirket || !m_sirket->islemBasi || !m_sirket->baglanti->InTransaction())
        return std::nullopt;
    return *m_sirket->islemBasi + SirketIslemi;
}

bool NkIstekBaglantilari::sirketIslemiSurer(Kayit &kayit) const
{
    if (kayit.baglanti->Lost() || !kayit.baglanti->InTransaction()) {
        kayit.islemBasi.reset();
        return false;
    }
    const Clock::time_point simdi = Clock::now();
    if (!kayit.islemBasi)
        kayit.islemBasi = simdi;
    // With SirketIslemi at 500 ms, a request ending 300 ms after the start leaves the transaction
    // open, and one ending at 600 ms has it rolled back. At zero this test never holds.
    if (simdi - *kayit.islemBasi < SirketIslemi)
        return true;
    kayit.islemBasi.reset();
    return false;
}

void NkIstekBaglantilari::Temizle(const std::function<bool(const QString &token)> &canli)
{
    const Clock::time_point simdi = Clock::now();
    if (m_sirket && bostaMi(*m_sirket, simdi))
        m_sirket.reset();
    sirketIsleminiDenetle();
    m_yillar.remove_if([&](const Kayit &kayit) { return bostaMi(kayit, simdi) || !canli(kayit.token); });
}

void NkIstekBaglantilari::Kapat()
{
    const auto buradan = [](const Kayit &kayit) { return kayit.sahip == QThread::currentThread(); };
    m_yillar.remove_if(buradan);
    if (m_sirket && buradan(*m_sirket))
        m_sirket.reset();
}

qsizetype NkIstekBaglantilari::Sayi() const
{
    return qsizetype(m_yillar.size()) + (m_sirket ? 1 : 0);
}
