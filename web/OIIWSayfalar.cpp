/*
 * Keeps one table of page factories behind a lock and builds pages from it for the current
 * session. SayfaAc releases the active page and hands over to SayfaOlustur, which looks up the
 * factory, gives the new page to the session and makes it active if asked. The remaining functions
 * prepare a page's title and header lines, judging the device by the browser's user agent and the
 * session's screen width.
 */
#include "web/OIIWSayfalar.h"

#include "core/NkErrors.h"
#include "core/Version.h"
#include "core/files/CommonRoutines.h"
#include "web/NkWebPage.h"
#include "web/NkWebSession.h"
#include "web/OIIWUserSession.h"

#include <QHash>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace {

struct Registry
{
    QMutex lock;
    QHash<QString, NkWebPageFactory> factories;
};

Registry &registry()
{
    // Built on first use, so registration does not depend on the order in which static objects
    // start.
    static Registry instance;
    return instance;
}

QByteArray userAgent()
{
    NkWebSession *session = NkWebSession::Current();
    return session && session->Request() ? session->Request()->userAgent : QByteArray();
}

} // namespace

void nkWebSayfaKaydet(const QString &className, NkWebPageFactory factory)
{
    const QMutexLocker locker(&registry().lock);
    registry().factories.insert(className, std::move(factory));
}

bool nkWebSayfaKayitli(const QString &className)
{
    const QMutexLocker locker(&registry().lock);
    return registry().factories.contains(className);
}

NkWebPage *SayfaOlustur(const QString &className, bool show)
{
    NkWebSession *session = NkWebSession::Current();
    NkWebPageFactory factory;
    {
        // The factory is copied out and run after the lock is released, so a page's constructor
        // may use the registry itself.
        const QMutexLocker locker(&registry().lock);
        factory = registry().factories.value(className);
    }
    if (!session || !factory)
        throw NkError(u"Sayfa bulunamadı: "_s + className);
    NkWebPage *page = session->AddPage(factory(*session));
    if (show)
        session->SetActivePage(page);
    return page;
}

NkWebPage *SayfaAc(const QString &className)
{
    NkWebSession *session = NkWebSession::Current();
    if (session && session->ActivePage())
        session->ReleasePage(session->ActivePage());
    return SayfaOlustur(className, true);
}

void SayfaHazirla(NkWebPage &page)
{
    page.Title = UygulamaBasligi();
    if (MobilMi()) {
        // A page that brings its own viewport tag keeps it.
        if (!page.ExtraHeader.contains(u"viewport"_s))
            page.ExtraHeader += u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no\">"_s;
        if (AndroidMi())
            page.ExtraHeader += u"<meta name=\"mobile-web-app-capable\" content=\"yes\">"_s;
    }
}

QString UygulamaBasligi()
{
    const TOIIWUserSession *session = TOIIWUserSession::Current();
    const QString beta = session ? session->AnaDurum().BetaEki : QString();
    return u"TORMELIN "_s + OIProgramAdi() + u' ' + NkSurum::ProgramSurumu.left(8).toString() + beta;
}

bool MobilMi()
{
    const QByteArray agent = userAgent();
    for (const char *word : {"Android", "iPhone", "iPad", "Mobile"})
        if (agent.contains(word))
            return true;
    const TOIIWUserSession *session = TOIIWUserSession::Current();
    // A width of 639 counts as mobile and 640 does not; without a user session the answer is
    // mobile.
    return !session || session->EkranGenisligi < 640;
}

bool AndroidMi()
{
    return userAgent().contains("Android");
}
