/*
 * Starts node on a scenario script and reports how it ended and what it printed. The check for
 * missing tools and the run look node and chromium up on the PATH in the same way. The run waits
 * in a local event loop, so a server on this thread can go on answering.
 */
#include "tests/web/BrowserScenario.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString ScenarioFolder = QStringLiteral(NKWEB_BROWSER_SCENARIOS);
const QString NodeModules = QStringLiteral(NKWEB_NODE_MODULES);
const QString ScreenshotFolder = QStringLiteral(NKWEB_SCREENSHOT_DIR);
// Only against a hung browser: a scenario's own waits end long before.
constexpr int HangLimitMs = 25 * 60'000;

QString chromium()
{
    QString path = QStandardPaths::findExecutable(u"chromium"_s);
    return path.isEmpty() ? QStandardPaths::findExecutable(u"chromium-browser"_s) : path;
}

} // namespace

QString nkBrowserMissing()
{
    QStringList missing;
    if (QStandardPaths::findExecutable(u"node"_s).isEmpty())
        missing << u"node"_s;
    if (chromium().isEmpty())
        missing << u"chromium"_s;
    if (!QFileInfo::exists(NodeModules + u"/puppeteer-core/package.json"_s))
        missing << u"puppeteer-core (npm ci in web/assets)"_s;
    return missing.join(u", "_s);
}

BrowserScenarioResult nkRunBrowserScenario(const QString &scenario, quint16 port, const QStringList &arguments)
{
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"NKWEB_NODE_MODULES"_s, NodeModules);
    environment.insert(u"NKWEB_CHROMIUM"_s, chromium());
    node.setProcessEnvironment(environment);
    node.setProcessChannelMode(QProcess::MergedChannels);

    QEventLoop loop;
    QObject::connect(&node, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started raises errorOccurred but not finished, so both signals have
    // to end the loop.
    QObject::connect(&node, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // With the loop as its context the timer dies when the function returns, before the process
    // object does. A killed process reports CrashExit, so a hung run counts as not passed.
    QTimer::singleShot(HangLimitMs, &loop, [&node] { node.kill(); });
    node.start(QStandardPaths::findExecutable(u"node"_s),
               QStringList{ScenarioFolder + u"/run-scenario.js"_s, ScenarioFolder + u'/' + scenario,
                           u"http://127.0.0.1:%1"_s.arg(port), ScreenshotFolder} + arguments);
    // A start that fails at once has already sent its quit, which is lost before exec; entering
    // the loop then would last until the hang limit.
    if (node.state() != QProcess::NotRunning)
        loop.exec();
    node.waitForFinished();

    BrowserScenarioResult result;
    result.output = node.readAll();
    result.passed = node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0;
    return result;
}
