/*
 * Checks which user listens on a local port, and that folders made for the Firebird server's
 * databases are handed to that server's group. The expected group is worked out from whoever
 * listens on the Firebird port, so the folder tests skip themselves when no suitable server runs.
 * Folder state is read straight from stat(), independently of the code under test. The refusal
 * test forks, because giving up root cannot be undone, and gets the child's error message back
 * through a pipe.
 */
#include "core/NkErrors.h"
#include "core/files/DatabaseFolder.h"
#include "platform/SharedFolder.h"
#include "tests/support/FreePorts.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 FirebirdPort = 3050;

// Group and permission bits of a path. A failed stat() leaves both at 0, so a missing folder shows
// up as mode 0 in the comparisons.
struct FolderFacts
{
    uint group = 0;
    uint mode = 0;
};

FolderFacts facts(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The mask drops the file type and keeps setgid and the rwx bits: a folder's 042770 becomes
    // 02770.
    return {uint(st.st_gid), uint(st.st_mode & 07777)};
}

// The group of the Firebird server's user when that server runs here as
// another user than this test (and not as root).
std::optional<uint> otherServerGroup()
{
    const std::optional<uint> server = platform::localListenerUser(FirebirdPort);
    // With the server running as root or as this user, a folder could be reachable without any
    // change of group, so the tests would prove nothing.
    if (!server || *server == 0 || *server == platform::currentUser())
        return std::nullopt;
    return platform::primaryGroup(*server);
}

} // namespace

class TestDatabaseFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listenerUserOfLoopbackPorts()
    {
        QTcpServer listening;
        // Port 0 lets the system choose a free port, and this process is then its listener.
        QVERIFY(listening.listen(QHostAddress::LocalHost, 0));
        QCOMPARE(platform::localListenerUser(listening.serverPort()), std::optional<uint>(platform::currentUser()));
        QCOMPARE(platform::localListenerUser(nkFreePort()), std::nullopt);
    }

    // Every folder made for the server's databases is the server's group's,
    // setgid, closed to others; what stood before is left as it was.
    void madeFoldersAreSharedWithTheServer()
    {
        const std::optional<uint> group = otherServerGroup();
        if (!group)
            QSKIP("no Firebird server of another user listens on 127.0.0.1:3050");
        QTemporaryDir root;
        const QString suite = root.filePath(u"suite"_s);
        QVERIFY(QDir().mkpath(suite));
        QFile::setPermissions(suite, QFileDevice::Permissions(0x7755));
        const FolderFacts before = facts(suite);

        const QString year = suite + u"/Database_FB/acme/2026/"_s;
        QCOMPARE(nkEnsureDatabaseFolder(year), year);
        for (const QString &made : {u"/Database_FB"_s, u"/Database_FB/acme"_s, u"/Database_FB/acme/2026"_s}) {
            const FolderFacts shared = facts(suite + made);
            QCOMPARE(shared.group, *group);
            // 02770 is setgid plus full access for owner and group; setgid makes new files inside
            // inherit the server's group.
            QCOMPARE(shared.mode, 02770u);
        }
        QCOMPARE(facts(suite).group, before.group);
        QCOMPARE(facts(suite).mode, before.mode);

        // a folder that stands is not touched again
        QFile::setPermissions(year, QFileDevice::Permissions(0x7700));
        nkEnsureDatabaseFolder(year);
        // Sharing the folder again would have brought back 02770.
        QCOMPARE(facts(year).mode, 0700u);
    }

    // A user outside the server's group cannot give it a folder: the error
    // names the folder and what to do.
    void refusalNamesTheFolderAndTheRemedy()
    {
        const std::optional<uint> group = otherServerGroup();
        if (!group || platform::currentUser() != 0)
            QSKIP("needs root and a Firebird server of another user on 127.0.0.1:3050");
        QTemporaryDir root;
        // QTemporaryDir is closed to other users. Opening it lets the child create the folder, so
        // the refusal comes from the group and not from a failed mkdir.
        QFile::setPermissions(root.path(), QFileDevice::Permissions(0x7777));
        const QString folder = root.filePath(u"Database_FB"_s);

        int pipe[2];
        QVERIFY(::pipe(pipe) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // nobody, in no group of the server
            ::close(pipe[0]);
            QByteArray said = "no error";
            // The order matters: once setuid() has given up root, the groups can no longer be
            // changed. If a step fails, "no error" is sent and the checks below fail.
            if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
                try {
                    nkEnsureDatabaseFolder(folder);
                } catch (const NkError &error) {
                    said = error.message().toUtf8();
                }
            }
            // _exit() skips destructors, so the child does not delete the parent's temporary
            // folder or carry on with the test run.
            [[maybe_unused]] const auto written = ::write(pipe[1], said.constData(), size_t(said.size()));
            ::_exit(0);
        }
        ::close(pipe[1]);
        QByteArray said;
        char buffer[512];
        // read() returns 0 once every write end is closed, which is why the parent closed its own
        // first. Reading before waitpid() also keeps a long message from blocking the child.
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, n);
        ::close(pipe[0]);
        ::waitpid(child, nullptr, 0);
        const QString message = QString::fromUtf8(said);
        QVERIFY2(message.contains(u'"' + folder + u'"'), qPrintable(message));
        QVERIFY2(message.contains(u"chgrp "_s + platform::groupName(*group)), qPrintable(message));
        QVERIFY2(message.contains(u"chmod 2770"_s), qPrintable(message));
    }
};

MERKAN_TEST_MAIN(TestDatabaseFolder)
#include "tst_databasefolder.moc"
