/*
 * Drives an in-process web server as browsers would and checks when sessions begin, stay alive,
 * change their id and end. Time is moved by hand with Advance, so time-outs of many minutes are
 * tested at once and to the millisecond. A WebTestBrowser holds the cookie and the token that a
 * client sends back; copying one and swapping a field gives the wrong clients that the refusal
 * tests need. Each test starts its own server, and a browser must be opened, or take the start
 * reply, before its calls can be accepted.
 */
#include "tests/support/TestMain.h"
#include "tests/web/WebTestServer.h"

#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 Minute = 60'000;
// Ten steps of this length make 300,000 ms, well past the 120,000 ms that ZAMANASIMI=2 allows.
constexpr qint64 KeepAliveMs = 30'000;
}

// Sessions over loopback: the first page and what follows it, time-outs,
// the token, a renewed id after the log-in, sessions apart from each other.
class tst_websessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An unreadable ZAMANASIMI gives one minute, not the 30 that hold without a file. The admin
    // word also gives one minute, whatever the file says; a word that differs in its last letter
    // is ignored and leaves the log-in page and the file's 45.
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
        // The start reply sets the cookie, and the requests below are tied to the session by it.
        // The first page only shows that it is loading; its timer call then sends the browser on
        // to the log-in page.
        browser.Take(start);
        QCOMPARE(browser.cookie.size(), 32);
        QCOMPARE(web.Call(browser, "IWTIMER1.DoOnTimer").body, QByteArray(R"({"location":"/$/page"})"));
        QVERIFY(web.Get("/$/page", browser.CookieHeader()).body.contains(nextPage.toUtf8() + "</span>"));

        // The limit itself still counts as alive, and the request made there starts the idle time
        // again. With 45 minutes, 2,700,000 ms of silence pass and 2,700,001 ms end the session,
        // although far more has gone by since the start.
        web.Advance(minutes * Minute);
        QVERIFY(web.Get("/$/page", browser.CookieHeader()).body.contains(nextPage.toUtf8() + "</span>"));
        web.Advance(minutes * Minute + 1);
        const HttpReply after = web.Get("/$/page", browser.CookieHeader());
        QVERIFY(after.body.contains("oturumunuz kapatıldı"));
        QVERIFY(after.body.contains("../$/js/timeout.png"));
        // The late request removes the expired session and does not begin another in its place.
        QCOMPARE(web.Server().SessionCount(), 0);
    }

    // The page's keep-alive goes the way every request goes: every 30 s for
    // five minutes, it keeps a session of a two-minute time-out alive.
    void pingsKeepTheSessionAlive_data()
    {
        QTest::addColumn<bool>("pinged");
        QTest::newRow("pinged") << true;
        QTest::newRow("left alone") << false;
    }
    void pingsKeepTheSessionAlive()
    {
        QFETCH(bool, pinged);
        WebTestServer web("ZAMANASIMI=2\n");
        WebTestBrowser browser;
        web.Open(browser);
        // Left alone, the session is exactly at its limit after four steps (120,000 ms) and past
        // it after the fifth. Pinged, it is never idle for more than 30,000 ms.
        for (int i = 0; i < 10; ++i) {
            web.Advance(KeepAliveMs);
            if (pinged)
                QCOMPARE(web.Ping(browser).status, 200);
        }
        // The clock has not moved since the last step, so this request finds the session as the
        // loop left it. For the run left alone, it is also the request that meets the expired
        // session.
        const HttpReply page = web.Get("/$/page", browser.CookieHeader());
        QCOMPARE(page.body.contains("TOIIW_LoginF</span>"), pinged);
        QCOMPARE(page.body.contains("oturumunuz kapatıldı"), !pinged);
        QCOMPARE(web.Server().SessionCount(), pinged ? 1 : 0);
    }

    // A keep-alive that does not carry a live session with its token keeps
    // none alive and begins none.
    void pingsOfNoSessionKeepNothing_data()
    {
        // "own": the browser's own cookie or token.
        QTest::addColumn<QByteArray>("cookie");
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("no session") << QByteArray() << QByteArray("own");
        QTest::newRow("unknown session") << QByteArray("0123456789abcdef0123456789abcdef") << QByteArray("own");
        QTest::newRow("without the token") << QByteArray("own") << QByteArray();
        QTest::newRow("another page's token") << QByteArray("own") << QByteArray("fedcba9876543210fedcba9876543210");
    }
    // Each ping is answered with 200 even when it counts for nothing, so the status proves little.
    // What counts is that no cookie is handed out, that the number of sessions does not grow, and
    // that the real session has timed out at the end.
    void pingsOfNoSessionKeepNothing()
    {
        QFETCH(QByteArray, cookie);
        QFETCH(QByteArray, token);
        WebTestServer web("ZAMANASIMI=2\n");
        WebTestBrowser browser;
        web.Open(browser);
        // A second client sends the pings, so that browser keeps its genuine cookie for the last
        // check.
        WebTestBrowser pinger;
        pinger.cookie = cookie == "own" ? browser.cookie : cookie;
        pinger.token = token == "own" ? browser.token : token;
        for (int i = 0; i < 10; ++i) {
            web.Advance(KeepAliveMs);
            const HttpReply ping = web.Ping(pinger);
            QCOMPARE(ping.status, 200);
            QVERIFY(headerOf(ping, "Set-Cookie").isEmpty());
            QVERIFY(web.Server().SessionCount() <= 1);
        }
        QVERIFY(web.Get("/$/page", browser.CookieHeader()).body.contains("oturumunuz kapatıldı"));
        QCOMPARE(web.Server().SessionCount(), 0);
    }

    // A valid cookie alone is not enough: a call without a token, a call with another session's
    // token and a plain form post all get 403. The empty company read at the end shows that the
    // refused writes changed nothing and that the right token still works.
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

    // After Onayla the reply carries a new cookie, which the browser has to take before its next
    // call. The session goes on under the new id, while the old one ends at once: 410 for a call,
    // the closed-session page for a page request.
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
        // Copied after the renewal, so it differs from the working browser in its cookie alone.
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
        // The session outlives the failed call: the same cookie still brings up the log-in page.
        QVERIFY(web.Get("/$/page", browser.CookieHeader()).body.contains("TOIIW_LoginF</span>"));
    }

    // The main form's state is handed over after each desktop log-in: sessions
    // begun afterwards take the new one, a running session keeps its own.
    void sessionsTakeTheMainStateOfTheirStart()
    {
        WebTestServer web;
        NkWebMainState state;
        state.DBUserName = u"ILK"_s;
        web.Controller().SetAnaDurum(state);
        WebTestBrowser before;
        web.Open(before);
        // The first browser must already be open here, or both sessions would start with the
        // second state.
        state.DBUserName = u"SONRAKI"_s;
        web.Controller().SetAnaDurum(state);
        WebTestBrowser after;
        web.Open(after);
        QCOMPARE(shownCompany(web.Call(before, "AnaKullanici")), QByteArray("ILK"));
        QCOMPARE(shownCompany(web.Call(after, "AnaKullanici")), QByteArray("SONRAKI"));
    }

    // A page's status-log line reaches the main form's log on the main
    // thread, after the request that wrote it, in order.
    void statusLogLinesGoToTheMainThread()
    {
        WebTestServer web;
        QStringList lines;
        QList<QThread *> threads;
        web.Controller().LogEkle = [&](const QString &text) {
            lines << text;
            threads << QThread::currentThread();
        };
        WebTestBrowser browser;
        web.Open(browser);
        // The value is form-encoded: a plus sign is a space, %3A a colon, and the other pairs are
        // UTF-8 bytes. The expected line therefore also checks the decoding.
        QCOMPARE(web.Call(browser, "DurumLogu", "&satir=Web+Servisi+Yeni+Ba%C4%9Flant%C4%B1+%3A+127.0.0.1").status, 200);
        QCOMPARE(web.Call(browser, "DurumLogu", "&satir=ikinci").status, 200);
        // Polling runs this thread's event loop, which lets lines queued for it arrive. The
        // threads are compared only afterwards, when both entries are known to be there.
        QTRY_COMPARE(lines, (QStringList{u"Web Servisi Yeni Bağlantı : 127.0.0.1"_s, u"ikinci"_s}));
        QCOMPARE(threads, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
    }

    // A region is centred in the viewport the first page measured; before
    // that, in the page size the browser sent with the call, both ways;
    // halves are cut toward zero.
    void regionIsCentred_data()
    {
        // The expected pairs, left then top, fit a region of 300 by 100. Measured: (1024 - 300) /
        // 2 = 362, and the top of 300 is not the 250 that PAGEHEIGHT=600 would give. Not measured:
        // (801 - 300) / 2 = 250.5 becomes 250, (201 - 300) / 2 = -49.5 becomes -49, and (99 - 100)
        // / 2 becomes 0. Without dikey the top stays at -1000.
        QTest::addColumn<int>("viewportWidth");
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("measured") << 1024 << QByteArray("&dikey=1&PAGEWIDTH=800&PAGEHEIGHT=600") << QByteArray("362 300");
        QTest::newRow("measured, across only") << 1024 << QByteArray("&PAGEWIDTH=800&PAGEHEIGHT=600") << QByteArray("362 -1000");
        QTest::newRow("not measured") << -1 << QByteArray("&dikey=1&PAGEWIDTH=801&PAGEHEIGHT=600") << QByteArray("250 250");
        QTest::newRow("narrower than the region") << -1 << QByteArray("&dikey=1&PAGEWIDTH=201&PAGEHEIGHT=99") << QByteArray("-49 0");
    }
    void regionIsCentred()
    {
        QFETCH(int, viewportWidth);
        QFETCH(QByteArray, params);
        QFETCH(QByteArray, shown);
        WebTestServer web;
        WebTestBrowser browser;
        web.Open(browser, {}, viewportWidth);
        QCOMPARE(shownCompany(web.Call(browser, "Ortala", params)), shown);
    }

    void sessionsKeepTheirOwnCompany()
    {
        WebTestServer web;
        // The index serves both as the browser's place and as the number in its company code, so a
        // reply from the wrong session is recognised.
        constexpr int Count = 50;
        std::vector<WebTestBrowser> browsers(Count);
        for (WebTestBrowser &browser : browsers)
            web.Open(browser);
        // All at once: each writes its company, then each reads its own.
        for (const HttpReply &written : web.CallAtOnce(browsers, "SirketYaz", [](int i) { return "&kod=S" + QByteArray::number(i); }))
            QCOMPARE(written.status, 200);
        // Starts only after the replies to all the writes are in, so a wrong value cannot be a
        // write still on its way.
        const QList<HttpReply> read = web.CallAtOnce(browsers, "SirketOku", [](int) { return QByteArray(); });
        // The closing bracket matters: without it, S1 would also be found in S10.
        for (int i = 0; i < Count; ++i)
            QVERIFY2(read[i].body.contains("[S" + QByteArray::number(i) + "]"), read[i].body.constData());
    }
};

MERKAN_TEST_MAIN(tst_websessions)
#include "tst_websessions.moc"
