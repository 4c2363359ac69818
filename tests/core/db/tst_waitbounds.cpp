#include "core/NkErrors.h"
#include "core/db/NkKeptConnections.h"
#include "platform/FirebirdReadCommitted.h"
#include "platform/TerminationSignal.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OwnAttachments.h"
#include "tests/support/ProgramThreadRun.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QTest>
#include <QTimer>
#include <memory>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString lockRow = u"UPDATE KAYIT SET AD='kilit' WHERE ID=1"_s;
const QString runWrites = u"UPDATE KAYIT SET AD='is' WHERE ID=1"_s;

// A database with KAYIT (1, 'bir'), another program holding that row.
struct LockedRow
{
    TestDatabase database;
    std::unique_ptr<OtherProgramRowLock> other;

    LockedRow()
    {
        database.create();
        const auto setup = database.connection();
        setup->Open();
        dbCreateNames(*setup, {u"bir"_s});
        setup->Close();
        other = std::make_unique<OtherProgramRowLock>(database.path(), lockRow);
    }
    QStringList names() const
    {
        const auto check = database.connection();
        check->Open();
        return dbNames(*check);
    }
};

} // namespace

class TestWaitBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }

    // The helper lists a session a part leaves open, and none once it is closed.
    void ownAttachmentsShowASessionLeftOpen()
    {
        TestDatabase database;
        database.create();
        const OwnAttachments attachments({database.path()});
        const QStringList before = attachments.list();
        auto left = database.connection();
        left->Open();
        const QStringList open = attachments.leftOpen(before);
        QCOMPARE(open.size(), 1);
        QVERIFY(open.first().startsWith(database.path() + u" #"_s));
        left->Close();
        QCOMPARE(attachments.leftOpen(before), QStringList());
    }

    // A hold waits for a thread's run under way, showing what it waits for,
    // and goes on once the run has ended; the run's commit stays.
    void holdWaitsForARunUnderWay()
    {
        LockedRow row;
        ProgramThreadRun run(row.database.path(), runWrites);
        QVERIFY(run.waitUnderWay());
        QStringList shown;
        {
            const NkKeptConnections::Hold hold([&](const QString &line) {
                shown << line;
                // the other program lets go while the hold waits
                QTimer::singleShot(0, [&row] { row.other->release(); });
            });
        }
        QVERIFY(run.waitEnded());
        QCOMPARE(shown, QStringList{u"Zamanlı görevin bitmesi bekleniyor"_s});
        QCOMPARE(run.failure(), QString());
        QCOMPARE(row.names(), QStringList{u"is"_s});
    }

    // A run stuck behind another program's lock longer than the bound: the
    // hold refuses naming it, the thread's events went on meanwhile, and the
    // run completes once the other program lets go.
    void holdRefusesARunStuckLongerThanTheBound()
    {
        LockedRow row;
        ProgramThreadRun run(row.database.path(), runWrites);
        QVERIFY(run.waitUnderWay());
        int ticks = 0;
        QTimer painter;
        QObject::connect(&painter, &QTimer::timeout, [&ticks] { ++ticks; });
        painter.start(100);
        QString refusal;
        try {
            const NkKeptConnections::Hold hold;
        } catch (const NkError &error) {
            refusal = error.message();
        }
        QCOMPARE(refusal, u"Veritabanı kullanımda: Zamanlı görev"_s);
        QVERIFY(ticks > 0);
        QVERIFY(NkKeptConnections::KeepingAllowed());
        row.other->release();
        QVERIFY(run.waitEnded());
        QCOMPARE(run.failure(), QString());
        QCOMPARE(row.names(), QStringList{u"is"_s});
    }

    // A thread's run that starts while a hold lasts begins once it ends.
    void aRunStartingDuringAHoldWaitsForIt()
    {
        LockedRow row;
        row.other->release();
        std::unique_ptr<ProgramThreadRun> run;
        {
            const NkKeptConnections::Hold hold;
            run = std::make_unique<ProgramThreadRun>(row.database.path(), runWrites);
            QVERIFY(!QTest::qWaitFor([&] { return run->underWay(); }, 500));
        }
        QVERIFY(run->waitEnded());
        QCOMPARE(run->failure(), QString());
        QCOMPARE(row.names(), QStringList{u"is"_s});
    }

    // The program's own write behind another program's lock ends with the
    // server's lock error after the time-out instead of waiting for ever.
    void aLockWaitEndsWithTheLockError()
    {
        LockedRow row;
        QString failure;
        const bool endedInTime = endsWithin(
            platform::FirebirdLockTimeoutSeconds * 3'000,
            [&] {
                try {
                    const auto own = row.database.connection();
                    own->Open();
                    dbRun(*own, {runWrites});
                } catch (const NkError &error) {
                    failure = error.message();
                }
            },
            [&row] { row.other->release(); });
        QVERIFY(endedInTime);
        QVERIFY2(failure.contains(u"update conflicts with concurrent update"_s), qPrintable(failure));
        QCOMPARE(row.names(), QStringList{u"bir"_s});
    }

    // SIGTERM while a hold waits, the program ending as it does on it: the
    // wait ends at once, and so does every later one (last here: the program
    // stays ending).
    void terminationEndsAWait()
    {
        LockedRow row;
        ProgramThreadRun run(row.database.path(), runWrites);
        QVERIFY(run.waitUnderWay());
        QObject program;
        platform::onTerminationSignal(&program, [] { NkKeptConnections::EndWaits(); });
        bool aborted = false;
        try {
            const NkKeptConnections::Hold hold([](const QString &) { ::kill(::getpid(), SIGTERM); });
        } catch (const NkAbort &) {
            aborted = true;
        }
        QVERIFY(aborted);
        row.other->release();
        QVERIFY(run.waitEnded());
        QCOMPARE(run.failure(), QString());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestWaitBounds)
#include "tst_waitbounds.moc"
