/*
 * Checks that exceptions stop at the guard and become error reports. nkGuard runs a callable and
 * returns whether it finished; what it catches goes to the installed reporter, except a silent
 * NkAbort. NkGuardedApplication, created in main, gives the same protection to events, and with no
 * reporter installed by the test the default one writes to the error log and shows a dialog.
 */
#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Throws only for QEvent::User; other events take the normal route, so the object behaves like a
// plain QObject otherwise.
class ThrowingObject : public QObject
{
public:
    int seen = 0;
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Counted before the throw, so the test can wait for a delivery that never returns
        // normally.
        ++seen;
        throw NkError(u"handler failed"_s);
    }
};

// Collects reports for as long as it lives and reinstates the earlier reporter when it goes out of
// scope, also when a failed check leaves the test early.
struct Recorder
{
    QList<NkErrorReport> reports;
    std::function<void(const NkErrorReport &)> previous;
    // The callback holds this object's address, so a Recorder must stay where it was created and
    // not be copied.
    Recorder() { previous = nkInstallErrorReporter([this](const NkErrorReport &r) { reports << r; }); }
    ~Recorder() { nkInstallErrorReporter(previous); }
};

} // namespace

class TestExceptionGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silentAbortIsNotReported();
    void errorsAreReportedWithTheirOrigin();
    void eventDispatchIsGuarded();
    void defaultReportLogsAndShows();
};

void TestExceptionGuard::silentAbortIsNotReported()
{
    Recorder recorder;
    QVERIFY(!nkGuard([] { throw NkAbort(); }));
    QVERIFY(nkGuard([] {}));
    QVERIFY(recorder.reports.isEmpty());
}

void TestExceptionGuard::errorsAreReportedWithTheirOrigin()
{
    Recorder recorder;
    QVERIFY(!nkGuard([] { throw NkError(u"Kayıt bulunamadı"_s); }));
    QVERIFY(!nkGuard([] { throw std::runtime_error("plain"); }));
    // A thrown value that is no std::exception has no text to offer, so its report reads "Unknown
    // error".
    QVERIFY(!nkGuard([] { throw 42; }));
    QCOMPARE(recorder.reports.size(), 3);
    QCOMPARE(recorder.reports[0].message, u"Kayıt bulunamadı"_s);
    QVERIFY(recorder.reports[0].where.contains(u"tst_exceptionguard.cpp"_s));
    QVERIFY(!recorder.reports[0].stackTrace.isEmpty());
    QCOMPARE(recorder.reports[1].message, u"plain"_s);
    QCOMPARE(recorder.reports[2].message, u"Unknown error"_s);
}

void TestExceptionGuard::eventDispatchIsGuarded()
{
    Recorder recorder;
    ThrowingObject target;
    // The event queue takes ownership of posted events, hence new without delete.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    // Runs the event loop until both events have arrived; the second shows that the loop survived
    // the first exception.
    QTRY_COMPARE(target.seen, 2);
    QCOMPARE(recorder.reports.size(), 2);
    QCOMPARE(recorder.reports[0].message, u"handler failed"_s);
}

void TestExceptionGuard::defaultReportLogsAndShows()
{
    TempProgramFolder folder;
    // Scripted dialogs must be in place before the error is raised, since the default report would
    // otherwise open a real one.
    auto dialogs = ScriptedDialogs::install();
    HataLogAc(folder.filePath(u"Error_Stack.Ini"_s));
    nkGuard([] { throw NkError(u"disk full"_s); });
    // Closed before the file is read back below, so the complete line is there.
    HataLogKapat();
    nkInstallDialogs(nullptr);
    QCOMPARE(dialogs->texts(), QStringList{u"disk full"_s});
    const QString log = QString::fromUtf8(folder.readFile(u"Error_Stack.Ini"_s));
    QVERIFY2(log.contains(u" : disk full ["_s) && log.contains(u"tst_exceptionguard.cpp:"_s), qPrintable(log));
    QVERIFY2(log.contains(u"(main+"_s), qPrintable(log)); // a named frame of the stack
}

int main(int argc, char **argv)
{
    // A main of its own replaces the QtTest macro, because that would create a plain
    // QCoreApplication and leave event handlers unguarded.
    NkGuardedApplication<QCoreApplication> app(argc, argv);
    TestExceptionGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exceptionguard.moc"
