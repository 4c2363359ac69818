#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a scenario of tests/web/browser/ in headless chromium, driven by node
// and puppeteer-core, against a server on a loopback port. The caller's event
// loop keeps running meanwhile, so a server on the calling thread answers.
struct BrowserScenarioResult
{
    bool passed = false;
    QByteArray output; // what the driver printed: the failure and its cause
};

// What is missing to run browser scenarios (node, chromium, puppeteer-core);
// empty when nothing is.
QString nkBrowserMissing();
// Skips the test function, saying what is missing.
#define REQUIRE_BROWSER()                                                                                    \
    do {                                                                                                     \
        if (const QString missing = nkBrowserMissing(); !missing.isEmpty())                                  \
            QSKIP(qPrintable(QStringLiteral("not installed: ") + missing));                                   \
    } while (false)

// `scenario`: a file name under tests/web/browser/; screenshots go to the
// build folder's screenshots/; `arguments` reach the scenario as `t.args`.
BrowserScenarioResult nkRunBrowserScenario(const QString &scenario, quint16 port, const QStringList &arguments = {});
