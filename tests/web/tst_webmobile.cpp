/*
 * Checks how the server tells mobile browsers from desktop ones, and what page set-up adds for
 * each. Every row starts its own server, opens a session with a given user agent and screen width,
 * then calls a test command whose result is read back through shownCompany. A width below 640 or a
 * known word in the user agent is enough to count as mobile.
 */
#include "tests/support/TestMain.h"
#include "tests/web/WebTestServer.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Desktop = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";
const QByteArray Android = "Mozilla/5.0 (Linux; Android 13; SM-A536B) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36";
// Unlike the phone's string it lacks the word Mobile, so only Android can mark it as mobile.
const QByteArray AndroidTablet = "Mozilla/5.0 (Linux; Android 13; SM-X700) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";
const QByteArray IPad = "Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/604.1";

} // namespace

// Which browsers count as mobile, and what the pages' set-up adds for them.
class tst_webmobile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mobilMi_data()
    {
        QTest::addColumn<QByteArray>("userAgent");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("desktop 600 px") << Desktop << 600 << QByteArray("mobil");
        // 639 and 640 are the two sides of the limit: 639 is still mobile, 640 is not.
        QTest::newRow("desktop 639 px") << Desktop << 639 << QByteArray("mobil");
        QTest::newRow("desktop 640 px") << Desktop << 640 << QByteArray("masaüstü");
        QTest::newRow("desktop 1024 px") << Desktop << 1024 << QByteArray("masaüstü");
        // An unreported width stays 0, which is below 640, so even a desktop browser counts as
        // mobile.
        QTest::newRow("desktop, width never reported") << Desktop << 0 << QByteArray("mobil");
        QTest::newRow("iPad 1024 px") << IPad << 1024 << QByteArray("mobil");
        QTest::newRow("Android tablet 1280 px") << AndroidTablet << 1280 << QByteArray("mobil");
        QTest::newRow("iPhone") << QByteArray("Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)") << 1024 << QByteArray("mobil");
        QTest::newRow("Mobile only") << QByteArray("SomeBrowser/1.0 Mobile") << 1024 << QByteArray("mobil");
        // Matching is case-sensitive, so android does not count, and mobi is not the full word
        // Mobile.
        QTest::newRow("lower-case android") << QByteArray("somebrowser/1.0 (android; mobi)") << 1024 << QByteArray("masaüstü");
        QTest::newRow("no user agent") << QByteArray() << 1024 << QByteArray("masaüstü");
    }
    void mobilMi()
    {
        QFETCH(QByteArray, userAgent);
        QFETCH(int, width);
        QFETCH(QByteArray, kind);
        WebTestServer web;
        WebTestBrowser browser;
        // Set before Open, so that the session starts with this user agent.
        browser.userAgent = userAgent;
        web.Open(browser, {}, width);
        QCOMPARE(shownCompany(web.Call(browser, "Mobil")), kind);
    }

    // Viewport lines: one whatever the calls; the mobile-web-app line once per call on Android.
    void sayfaHazirlaTwice_data()
    {
        QTest::addColumn<QByteArray>("userAgent");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("lines");
        // Two calls give one viewport line but two mobile-web-app lines, hence "1 2".
        QTest::newRow("Android") << Android << 400 << QByteArray("1 2");
        // The iPad is mobile and gets the viewport line, but the other line is for Android alone.
        QTest::newRow("iPad") << IPad << 1024 << QByteArray("1 0");
        QTest::newRow("desktop") << Desktop << 1024 << QByteArray("0 0");
    }
    void sayfaHazirlaTwice()
    {
        QFETCH(QByteArray, userAgent);
        QFETCH(int, width);
        QFETCH(QByteArray, lines);
        WebTestServer web;
        WebTestBrowser browser;
        browser.userAgent = userAgent;
        web.Open(browser, {}, width);
        // The answer holds both counts as text, viewport lines first.
        QCOMPARE(shownCompany(web.Call(browser, "IkiKezHazirla")), lines);
    }
};

MERKAN_TEST_MAIN(tst_webmobile)
#include "tst_webmobile.moc"
