#include "tests/support/TestMain.h"
#include "tests/web/WebTestServer.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 Minute = 60'000;
}

// Sessions over loopback: the first page and what follows it, time-outs,
// the token, a renewed id after the log-in, sessions apart from each other.
class tst_websessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPageAndTimeout_data()
    {
        QTest::addColumn<QByteArray>("ayarIni");
        QTest::addColumn<QByteArray>("startQuery");
        QTest::addColumn<QString>("nextPage");
        QTest::addColumn<int>("minutes");
        QTest::newRow("no ayar.ini") << QByteArray() << QByteArray() << u"TOIIW_LoginF"_s << 30;
        QTest::newRow("ZAMANASIMI 45") << QByteArray("ZAMANASIMI=45\n") << QByteArray() << u"TOIIW_LoginF"_s << 45;
        QTest::newRow("ZAMANASIMI abc") << QByteArray("ZAMANASIMI=abc\n") << QByteArray() << u"TOIIW_LoginF"_s << 1;
        QTest::newRow("admin word") << QByteArray("ZAMANASIMI=45\n") << QByteArray("?value=yonet") << u"TOIIW_LoginAdminF"_s << 1;
        QTest::newRow("other word") << QByteArray("ZAMANASIMI=45\n") << QByteArray("?value=yonek") << u"TOIIW_LoginF"_s << 45;
    }
    void firstPageAndTimeout()
    {
        QFETCH(QByteArray, ayarIni);
        QFETCH(QByteArray, startQuery);
        QFETCH(QString, nextPage);
        QFETCH(int, minutes);
        WebTestServer web(ayarIni);
        WebTestBrowser browser;
        const HttpReply start = web.Get("/$/start" + startQuery);
        QCOMPARE(start.status, 200);
        QVERIFY(start.body.contains("Yükleniyor..."));
        QVERIFY(start.body.contains("../$/js/nklogo.png"));
        const QByteArray cookie = headerOf(start, "Set-Cookie");
        QVERIFY(cookie.contains("HttpOnly"));
        QVERIFY(cookie.contains("SameSite=Strict"));
        browser.Take(start);
        QCOMPARE(browser.cookie.size(), 32);
        QCOMPARE(web.Call(browser, "IWTIMER1.DoOnTimer").body, QByteArray(R"({"location":"/$/page"})"));
        QVERIFY(web.Get("/$/page", browser.CookieHeader()).body.contains(nextPage.toUtf8() + "</span>"));

        web.Advance(minutes * Minute);
        QVERIFY(web.Get("/$/page", browser.CookieHeader()).body.contains(nextPage.toUtf8() + "</span>"));
        web.Advance(minutes * Minute + 1);
        const HttpReply after = web.Get("/$/page", browser.CookieHeader());
        QVERIFY(after.body.contains("oturumunuz kapatıldı"));
        QVERIFY(after.body.contains("../$/js/timeout.png"));
        QCOMPARE(web.Server().SessionCount(), 0);
    }

    void callsWithoutTheTokenAreRefused()
    {
        WebTestServer web;
        WebTestBrowser first;
        WebTestBrowser second;
        web.Open(first);
        web.Open(second);
        QVERIFY(first.token != second.token);
        WebTestBrowser noToken;
        noToken.cookie = first.cookie;
        WebTestBrowser othersToken = noToken;
        othersToken.token = second.token;
        QCOMPARE(web.Call(noToken, "SirketYaz", "&kod=X").status, 403);
        QCOMPARE(web.Call(othersToken, "SirketYaz", "&kod=X").status, 403);
        QCOMPARE(web.Post("/$/submit", "nkweb_action=SIRKET", first.CookieHeader()).status, 403);
        QVERIFY(web.Call(first, "SirketOku").body.contains("[]"));
    }

    void idIsRenewedWhenTheUserIsConfirmed()
    {
        WebTestServer web;
        WebTestBrowser browser;
        web.Open(browser);
        const QByteArray oldCookie = browser.cookie;
        const HttpReply confirmed = web.Call(browser, "Onayla");
        QCOMPARE(confirmed.status, 200);
        browser.Take(confirmed);
        QVERIFY(browser.cookie != oldCookie);
        QCOMPARE(browser.cookie.size(), 32);
        QVERIFY(web.Call(browser, "SirketOku").body.contains("[]"));
        WebTestBrowser stale = browser;
        stale.cookie = oldCookie;
        QCOMPARE(web.Call(stale, "SirketOku").status, 410);
        QVERIFY(web.Get("/$/page", stale.CookieHeader()).body.contains("oturumunuz kapatıldı"));
    }

    void anErrorInAHandlerLeavesThePage()
    {
        WebTestServer web;
        WebTestBrowser browser;
        web.Open(browser);
        const HttpReply failed = web.Call(browser, "Hata");
        QCOMPARE(failed.status, 200);
        QVERIFY(failed.body.contains("İşlem tamamlanamadı."));
        QVERIFY(!failed.body.contains("bozuk"));
        QVERIFY(web.Get("/$/page", browser.CookieHeader()).body.contains("TOIIW_LoginF</span>"));
    }

    void sessionsKeepTheirOwnCompany()
    {
        WebTestServer web;
        constexpr int Count = 50;
        std::vector<WebTestBrowser> browsers(Count);
        for (int i = 0; i < Count; ++i) {
            web.Open(browsers[i]);
            QCOMPARE(web.Call(browsers[i], "SirketYaz", "&kod=S" + QByteArray::number(i)).status, 200);
        }
        for (int i = 0; i < Count; ++i)
            QVERIFY(web.Call(browsers[i], "SirketOku").body.contains("[S" + QByteArray::number(i) + "]"));
    }
};

MERKAN_TEST_MAIN(tst_websessions)
#include "tst_websessions.moc"
