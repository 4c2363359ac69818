/*
 * Starts a child process, kills it after a given number of output lines, and lets the caller judge
 * what it left behind. The parent calls runAndKill, while the child can call stopToBeKilled to
 * print the line the parent waits for and then hold still. Afterwards waitUntilStill and
 * otherAttachments show whether the server has finished with the folder and the database.
 */
#include "tests/support/KilledChild.h"
#include "tests/support/ChildSignal.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

QStringList contents(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // Directory iteration has no fixed order; sorting makes two listings comparable.
    found.sort();
    return found;
}

namespace {

// What a folder holds with each file's size and time: equal while nothing writes there.
QStringList folderState(const QString &folder)
{
    QStringList state;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        state << u"%1 %2 %3"_s.arg(info.filePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    state.sort();
    return state;
}

} // namespace

void waitUntilStill(const QString &folder)
{
    // Ten still seconds: on a loaded machine the server pauses for seconds between pages.
    constexpr int StillPolls = 40, PollMs = 250, MostPolls = 2400;
    QStringList last = folderState(folder);
    // Any change sets the count back to 0. After 2400 polls of 250 ms, about ten minutes, it
    // returns even if the folder is still changing.
    for (int still = 0, polls = 0; still < StillPolls && polls < MostPolls; ++polls) {
        QThread::msleep(PollMs);
        const QStringList now = folderState(folder);
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

ChildRun runAndKill(const QString &program, const QStringList &arguments, int lines)
{
    QProcess child;
    // Runs in the child before the program is executed, so tools it starts later inherit the new
    // group and get the signal too.
    child.setChildProcessModifier([] { ::setpgid(0, 0); });
    child.start(program, arguments);
    if (!child.waitForStarted())
        throw std::runtime_error("the child did not start");
    ChildRun run;
    while (run.printed.size() < lines) {
        // Lines already buffered are taken first, since waiting would need new data. A failed wait
        // means the child has ended, and fewer lines than asked for are returned.
        if (!child.canReadLine() && !child.waitForReadyRead(-1))
            break;
        if (child.canReadLine())
            run.printed << QString::fromUtf8(child.readLine()).trimmed();
    }
    if (child.state() != QProcess::NotRunning) {
        signalChildGroup(child, SIGKILL);
        run.killed = true;
    }
    child.waitForFinished(-1);
    // The child may end by itself between the state check and the signal; only an end by a signal
    // counts as killed.
    run.killed = run.killed && child.exitStatus() == QProcess::CrashExit;
    return run;
}

int otherAttachments(const QString &database)
{
    auto connection = TestDatabase::connectionTo(database);
    connection->Open();
    return dbScalar(*connection, u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                 "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"_s)
        .toInt();
}

void stopToBeKilled()
{
    std::fputs("stopped\n", stdout);
    // Output to a pipe is buffered in blocks, so without the flush the parent would not see the
    // line.
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    // Leaves without running exit handlers or static destructors, so no cleanup changes what the
    // child had left.
    _exit(3);
}
