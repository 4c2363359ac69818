#include "tests/support/TestMain.h"
#include "tests/web/BrowserScenario.h"
#include "tests/web/WebTestServer.h"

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
        QTest::newRow("button callback") << u"button-callback.js"_s;
    }
    void scenario()
    {
        QFETCH(QString, file);
        WebTestServer web;
        const BrowserScenarioResult result = nkRunBrowserScenario(file, web.Port());
        if (!result.passed)
            qWarning().noquote() << result.output;
        QVERIFY(result.passed);
    }
};

MERKAN_TEST_MAIN(tst_webbrowser)
#include "tst_webbrowser.moc"
