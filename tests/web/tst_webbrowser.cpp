/*
 * Runs JavaScript scenarios in a browser against a server started for each row. The pages column
 * decides which pages are registered and what data stands behind them, and the file column names
 * the script that then works on the server's port. A scenario passes or fails as a whole, and its
 * output is printed on failure. The setting up has to be finished before nkRunBrowserScenario is
 * called, because the browser loads the pages from then on.
 */
#include "tests/support/TestMain.h"
#include "core/files/InstalledModules.h"
#include "core/text/NkTextEncodings.h"
#include "tests/web/BrowserScenario.h"
#include "tests/web/BrowserScenarioPage.h"
#include "tests/web/ControlsTestPage.h"
#include "tests/web/GridScenarioPage.h"
#include "tests/web/IsMerkeziTestVerisi.h"
#include "tests/web/LoginSite.h"
#include "tests/web/LoginTestData.h"
#include "tests/web/WebTestServer.h"
#include "web/OIIWSayfaKayitlari.h"
#include "web/OIIWSayfalar.h"

#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

// The pages in a real browser: headless chromium against the server on loopback.
class tst_webbrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checked once before the rows, since each of them needs a browser.
    void initTestCase() { REQUIRE_BROWSER(); }

    void scenario_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QStringList>("arguments");
        // An empty pages text registers nothing, so the script meets the server as it starts.
        QTest::newRow("button callback") << u"button-callback.js"_s << QString() << QStringList{};
        QTest::newRow("edits") << u"edits.js"_s << u"controls"_s << QStringList{};
        QTest::newRow("dialog and header") << u"dialog-header.js"_s << u"controls"_s << QStringList{};
        QTest::newRow("touch pickers on a phone") << u"phone-pickers.js"_s << u"controls"_s << QStringList{};
        QTest::newRow("administrator pages") << u"admin-pages.js"_s << u"real"_s << QStringList{};
        QTest::newRow("log-in page") << u"login-page.js"_s << u"company"_s << QStringList{};
        QTest::newRow("first page at 600 and 1024 px") << u"init-form-widths.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("region as a modal dialog") << u"modal-region.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("list dialog") << u"show-combo.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("dialog closed without a button") << u"none-action-close.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("one dialog per message number") << u"message-number.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("keep-alive every 30 s") << u"keep-alive.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("turned screen") << u"orientation-report.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("select on click") << u"select-on-click.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("barcode scanner's return") << u"barcode-fragment.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("picture over the page") << u"popup-image.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("time-out page") << u"time-out.js"_s << u"scenario"_s << QStringList{};
        QTest::newRow("grid") << u"grid.js"_s << u"grid"_s << QStringList{};
        QTest::newRow("work-centre page") << u"work-centre.js"_s << u"workcentre"_s << QStringList{};
        // The rows from here on share one script; the argument tells it which page to look at.
        QTest::newRow("log-in page as shown") << u"pages-as-shown.js"_s << u"company"_s << QStringList{u"login"_s};
        QTest::newRow("settings page as shown") << u"pages-as-shown.js"_s << u"real"_s << QStringList{u"settings"_s};
        QTest::newRow("grid as shown") << u"pages-as-shown.js"_s << u"grid"_s << QStringList{u"grid"_s};
        QTest::newRow("work-centre page as shown") << u"pages-as-shown.js"_s << u"workcentre"_s << QStringList{u"workcentre"_s};
    }
    void scenario()
    {
        QFETCH(QString, file);
        QFETCH(QString, pages);
        QFETCH(QStringList, arguments);
        // Optional, so that rows without a database do not create these objects. They are declared
        // before the server and so destroyed after it, which matters because its controller is
        // given the company's state.
        std::optional<LoginTestData> company;
        std::optional<YearDatabases> year;
        if (pages == u"company"_s || pages == u"workcentre"_s) {
            // Inside the condition, so that the other rows do not depend on a test database.
            REQUIRE_TEST_DATABASE();
            company.emplace();
        }
        WebTestServer web;
        if (pages == u"workcentre"_s) {
            year.emplace();
            year->Prepare();
            // The page's own records are appended to the work-centre data and loaded in one go.
            year->Fill(isMerkeziVerisi + isMerkeziSayfaVerisi);
            // This flag is global to the process and outlives the row; it is set back after the
            // scenario.
            nkInstalledModules().IKYuklu = true;
        }
        if (pages == u"controls"_s)
            nkKontrolDenemeSayfasiKaydet();
        if (company) {
            nkOIIWSayfalariKaydet();
            web.Controller().SetAnaDurum(company->State());
        }
        // These rows use the real pages with the default administrator and need no company.
        if (pages == u"real"_s) {
            nkOIIWSayfalariKaydet();
            web.Controller().SetVarsayilanYonetici(u"admin"_s, NkText::Md5Metni(u"sifre"_s));
        }
        if (pages == u"scenario"_s) {
            const QString name = TOIIWServerController::LoginPage;
            // Registers the scenario page under the log-in page's name, so it is what a browser
            // gets first. The server is captured by reference and must outlive the sessions that
            // use the page; the name is copied.
            nkWebSayfaKaydet(name, [&web, name](NkWebSession &session) {
                // Gives the page a function that moves the server's time on by 24 hours,
                // 86'400'000 ms, so a scenario can reach a time-out without waiting for it.
                return std::make_unique<BrowserScenarioPage>(session, name, [&web] { web.Advance(24 * 3'600'000LL); });
            });
        }
        if (pages == u"grid"_s)
            nkWebSayfaKaydet(TOIIWServerController::LoginPage,
                             [](NkWebSession &session) { return std::make_unique<GridScenarioPage>(session, TOIIWServerController::LoginPage); });
        const BrowserScenarioResult result = nkRunBrowserScenario(file, web.Port(), arguments);
        // Set back before the result is checked: a failing QVERIFY returns at once and would leave
        // the flag on for the next row.
        nkInstalledModules().IKYuklu = false;
        // noquote keeps the line breaks of the script's output readable.
        if (!result.passed)
            qWarning().noquote() << result.output;
        QVERIFY(result.passed);
    }
};

MERKAN_TEST_MAIN(tst_webbrowser)
#include "tst_webbrowser.moc"
