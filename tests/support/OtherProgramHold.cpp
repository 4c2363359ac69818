/*
 * Plays both sides of a lock test between two processes. The parent side starts this same
 * executable with the kind, path and run in environment variables, then reads its standard output
 * until a line with the "HOLD " prefix tells the outcome. The child side, nkOtherProgram(), takes
 * the hold, reports it through say() and blocks on its standard input. finish() closes that pipe,
 * which is the signal to let go.
 */
#include "tests/support/OtherProgramHold.h"
#include "tests/support/TestDatabase.h"

#include "core/NkErrors.h"
#include "core/databases/HeldDatabase.h"
#include "core/files/RunLocks.h"
#include "platform/FirebirdServices.h"
#include "platform/HoldFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const char *const KindVariable = "MERKAN_HOLD_KIND";
const char *const PathVariable = "MERKAN_HOLD_PATH";
const char *const RunVariable = "MERKAN_HOLD_RUN";
// Marks the report among the other lines a Qt Test program prints on the same stream.
const QByteArray Said = "HOLD ";

QString stateOf(const platform::HoldFile &file)
{
    switch (file.state()) {
    case platform::HoldFile::State::Taken: return u"taken"_s;
    case platform::HoldFile::State::Held: return u"held "_s + file.text();
    case platform::HoldFile::State::Failed: break;
    }
    return u"failed "_s + file.text();
}

void say(const QString &state)
{
    std::fputs((Said + state.toUtf8() + '\n').constData(), stdout);
    // Standard output is a pipe here and so fully buffered: unflushed, the report would stay in
    // the child while it waits for input, and the parent would wait in vain.
    std::fflush(stdout);
}

} // namespace

OtherProgramHold::OtherProgramHold(const QString &test, Kind kind, const QString &path, const QString &run,
                                   User user)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(KindVariable), QString::number(int(kind)));
    environment.insert(QString::fromLatin1(PathVariable), path);
    environment.insert(QString::fromLatin1(RunVariable), run);
    m_child.setProcessEnvironment(environment);
    if (user == User::Nobody) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody)
            throw std::runtime_error("no user nobody");
        // Looked up before the fork and captured by value, because the modifier runs between fork
        // and exec, where only async-signal-safe calls are allowed.
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        m_child.setChildProcessModifier([uid, gid] {
            // The group goes first: once the process has given up root's user id it may no longer
            // change its group.
            if (::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(120);
        });
    }
    m_child.start(QCoreApplication::applicationFilePath(), {test, u"otherProgram"_s});
    if (!m_child.waitForStarted())
        throw std::runtime_error("the other program did not start");
    m_pid = m_child.processId();
    // generous: a loaded machine starts a program slowly, and a hold copies the database
    const QDeadlineTimer deadline(std::chrono::minutes(5));
    while (m_state.isEmpty() && !deadline.hasExpired()) {
        // canReadLine() is asked first because waitForReadyRead() waits for new data and would
        // pass over a line already buffered. It returns false when the child ends or the time runs
        // out.
        if (!m_child.canReadLine() && !m_child.waitForReadyRead(int(deadline.remainingTime())))
            break;
        while (m_child.canReadLine()) {
            const QByteArray line = m_child.readLine();
            // "HOLD held abc" leaves "held abc" in m_state; lines without the prefix are dropped.
            if (line.startsWith(Said))
                m_state = QString::fromUtf8(line.mid(Said.size())).trimmed();
        }
    }
    // Throwing from the constructor skips this class's destructor; the QProcess member's own
    // destructor then kills a child that still runs.
    if (m_state.isEmpty())
        throw std::runtime_error("the other program said nothing: " + m_child.readAllStandardError().toStdString());
}

OtherProgramHold::~OtherProgramHold()
{
    finish();
}

void OtherProgramHold::finish()
{
    // Makes a second call harmless, as when a test calls finish() before the destructor does.
    if (m_child.state() == QProcess::NotRunning)
        return;
    m_child.closeWriteChannel();
    m_child.waitForFinished(-1);
}

void nkOtherProgram()
{
    const QString kindText = qEnvironmentVariable(KindVariable);
    // The slot also runs in an ordinary run of the test program, where the variable is not set.
    if (kindText.isEmpty())
        QSKIP("runs only as the other program of this test's cases");
    using Kind = OtherProgramHold::Kind;
    const auto kind = Kind(kindText.toInt());
    const QString path = qEnvironmentVariable(PathVariable);
    const QString run = qEnvironmentVariable(RunVariable);
    // declared in the order of taking: they let go the other way round
    std::unique_ptr<platform::FolderLock> lock;
    std::unique_ptr<platform::FirebirdServiceConnection> service;
    std::unique_ptr<NkHeldDatabase> held;
    std::unique_ptr<platform::HoldFile> file;
    int bare = -1;
    QString state = u"taken"_s;
    try {
        switch (kind) {
        case Kind::File:
        case Kind::Take:
            file = std::make_unique<platform::HoldFile>(path, platform::holderLine(run));
            state = stateOf(*file);
            break;
        case Kind::Bare:
            bare = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            // LOCK_NB makes a file that is already locked count as "failed" at once, instead of
            // blocking the child before it has reported.
            if (bare < 0 || platform::lockDescriptor(bare, LOCK_EX | LOCK_NB) != 0)
                state = u"failed"_s;
            break;
        case Kind::Shared:
        case Kind::Exclusive:
            lock = std::make_unique<platform::FolderLock>(
                path, kind == Kind::Shared ? platform::FolderLock::Kind::Shared : platform::FolderLock::Kind::Exclusive,
                run);
            if (lock->refused())
                state = u"refused"_s;
            break;
        case Kind::Maintenance:
        case Kind::Held:
            // Maintenance differs from Held only in the shared company lock, which it takes before
            // the database.
            if (kind == Kind::Maintenance)
                lock = nkCompanyLock(nkCompanyFolderOf(path), platform::FolderLock::Kind::Shared, run);
            service = std::make_unique<platform::FirebirdServiceConnection>(TestDatabase::server(), TestDatabase::user(),
                                                                            TestDatabase::password());
            held = std::make_unique<NkHeldDatabase>(*service, path, [](const QString &) {}, run);
            break;
        }
    } catch (const std::exception &error) {
        // An exception while taking becomes a reported state, so the parent gets the reason and
        // need not wait for its deadline.
        state = u"failed "_s + nkMessageOf(error);
    }
    say(state);
    // Take falls through and lets go on return; the other kinds discard input until the parent
    // closes the pipe.
    if (kind != Kind::Take) {
        while (std::getchar() != EOF) {
        }
    }
    if (bare >= 0)
        ::close(bare);
}
