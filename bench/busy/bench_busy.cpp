// The shop-floor pages and the main form while the main form works: the
// program as built, its web server on, makes a company's first year on the
// year form, rolls it over, updates the databases and runs the maintenance,
// driven by the scripted user, while a shop-floor session asks for its page
// every second. The scripted user's ticks on the interface thread are the
// heartbeat.
// busyweb_ratio: 2 s over the slowest page answer; busyform_ratio: 2 s over
// the interface thread's longest time without an event (higher is better;
// the goal is 1.0 on a quiet two-core machine).
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST/MERKAN_TEST_FB_PORT and
// MERKAN_TEST_FB_DIR; the program makes its databases in a folder of its own.
#include "bench/support/BenchServer.h"
#include "tests/programs/BusyProgram.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!nkBenchServerReady())
        return 2;
    QTemporaryDir work;
    const BusyProgramRun run = runBusyProgram(work.path());
    QTextStream out(stdout);
    if (!run.finished || run.longestGapMs < 0 || run.web.answered != run.web.asked) {
        out << run.output << '\n' << run.web.failures.join(u'\n') << '\n';
        out << "the run did not end as it should" << Qt::endl;
        return 1;
    }
    constexpr double GoalMs = 2000;
    out << u"pages asked %1, answered %2; slowest answer %3 ms; interface thread's longest gap %4 ms"_s
               .arg(run.web.asked)
               .arg(run.web.answered)
               .arg(run.web.slowestMs)
               .arg(run.longestGapMs)
        << '\n';
    out << "busyweb_ratio=" << GoalMs / double(std::max<qint64>(run.web.slowestMs, 1)) << '\n';
    out << "busyform_ratio=" << GoalMs / double(std::max<qint64>(run.longestGapMs, 1)) << Qt::endl;
    return 0;
}
