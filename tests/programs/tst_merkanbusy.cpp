#include "tests/programs/BusyProgram.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

// The program as built, its web server on: a shop-floor session asks for its
// page every second while the main form makes a company's year, rolls it
// over, updates the databases and runs the maintenance. Every request is
// answered with the page, and the program ends cleanly after the log-out.
class TestMerkanBusy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagesAnswerWhileTheMainFormWorks()
    {
        REQUIRE_TEST_DATABASE();
        QTemporaryDir work;
        const BusyProgramRun run = runBusyProgram(work.path());
        // the whole story of a run that stopped: a failure's message keeps its start only
        if (!run.finished)
            std::fprintf(stderr, "%s\n", run.output.constData());
        QVERIFY2(run.finished, run.output.constData());
        QVERIFY2(run.web.failures.isEmpty(), qPrintable(run.web.failures.join(u'\n')));
        QVERIFY(run.web.asked > 1);
        QCOMPARE(run.web.answered, run.web.asked);
        QVERIFY2(run.endedCleanly, run.output.constData());
    }
};

QTEST_GUILESS_MAIN(TestMerkanBusy)
#include "tst_merkanbusy.moc"
