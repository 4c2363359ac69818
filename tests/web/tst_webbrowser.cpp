#include "tests/support/TestMain.h"
#include "tests/web/BrowserScenario.h"
#include "tests/web/BrowserScenarioPage.h"
#include "tests/web/WebTestServer.h"
#include "web/OIIWSayfalar.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The pages in a real browser: headless chromium against the server on loopback.
class tst_webbrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = nkBrowserMissing();
        if (!missing.isEmpty())
            QSKIP(qPrintable(u"not installed: "_s + missing));
    }

    void scenario_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("scenarioPage"); // the log-in page is the scenario page
        QTest::newRow("button callback") << u"button-callback.js"_s << false;
        QTest::newRow("first page at 600 and 1024 px") << u"init-form-widths.js"_s << true;
        QTest::newRow("region as a modal dialog") << u"modal-region.js"_s << true;
        QTest::newRow("list dialog") << u"show-combo.js"_s << true;
        QTest::newRow("dialog closed without a button") << u"none-action-close.js"_s << true;
        QTest::newRow("one dialog per message number") << u"message-number.js"_s << true;
        QTest::newRow("keep-alive every 30 s") << u"keep-alive.js"_s << true;
        QTest::newRow("turned screen") << u"orientation-report.js"_s << true;
        QTest::newRow("select on click") << u"select-on-click.js"_s << true;
        QTest::newRow("barcode scanner's return") << u"barcode-fragment.js"_s << true;
        QTest::newRow("picture over the page") << u"popup-image.js"_s << true;
        QTest::newRow("time-out page") << u"time-out.js"_s << true;
    }
    void scenario()
    {
        QFETCH(QString, file);
        QFETCH(bool, scenarioPage);
        WebTestServer web;
        if (scenarioPage) {
            const QString name = TOIIWServerController::LoginPage;
            nkWebSayfaKaydet(name, [&web, name](NkWebSession &session) {
                return std::make_unique<BrowserScenarioPage>(session, name, [&web] { web.Advance(24 * 3'600'000LL); });
            });
        }
        const BrowserScenarioResult result = nkRunBrowserScenario(file, web.Port());
        if (!result.passed)
            qWarning().noquote() << result.output;
        QVERIFY(result.passed);
    }
};

MERKAN_TEST_MAIN(tst_webbrowser)
#include "tst_webbrowser.moc"
