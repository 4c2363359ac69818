#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "dblife/ZipArchive.h"
#include "offline/NkOfflineBaglanti.h"
#include "platform/SharedFolder.h"
#include "tests/programs/FirebirdNamespace.h"
#include "tests/programs/YearSteps.h"
#include "tests/support/ChildSignal.h"
#include "tests/support/FreePorts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 FirebirdPort = 3050;

bool serverAnswers()
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, FirebirdPort);
    return socket.waitForConnected(2000);
}

// Where this user's compiler cache lies, so that the fresh home's build
// reuses the units the test's own build made.
QString compilerCache()
{
    QProcess ccache;
    ccache.start(u"ccache"_s, {u"--get-config"_s, u"cache_dir"_s});
    return ccache.waitForFinished(10000) ? QString::fromLocal8Bit(ccache.readAllStandardOutput()).trimmed() : QString();
}

// What a newcomer does on the forms: the engine choice, the first log-in,
// a company and its first working year, then F8 on that company again: the
// rollover wizard, run to its end; then the sign that all ran.
QString newcomerSteps(quint16 gatewayPort, quint16 httpPort, const QString &done)
{
    return uR"(# the engine choice: Firebird, confirmed
click sBitBtn2
answer Yes
# the first log-in, which creates the company and file databases
type EditPass ${ISC_PASSWORD}
type EditPort %1
type EditPort2 %2
click Button1
await startup.txt
# a company, through the administrator's gate
trigger SirketKayit
type EditPass ${ISC_PASSWORD}
click Button1
click NavEkle
type DBEdit14 acme
type DBEdit1 Acme
type DBEdit4 Acme Ticaret A.Ş.
type DBEdit3 0232 555 00 00
type DBEdit31 Konak
type DBEdit32 İzmir
choose DBComboSIRKET_TIPI 1
click NavKaydet
)"_s.arg(gatewayPort).arg(httpPort)
        + yearAndRolloverSteps(2026) + u"write "_s + done + u"\n"_s;
}

// The run's output without the build's progress lines, in full: a failure's
// message keeps its first kilobyte only.
void printRunOutput(const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n'))
        if (!line.startsWith('['))
            std::fprintf(stderr, "%s\n", line.constData());
}

// A branch asks the program's gateway for its package as the administrator,
// who takes every company's last year: the zip's entries, or the error.
QStringList packageEntries(quint16 gatewayPort)
{
    NkOfflineBaglanti branch;
    QStringList failure;
    QString zip;
    QObject::connect(&branch, &NkOfflineBaglanti::GirisCevabi, &branch, [&branch] { branch.PaketIste(false); });
    QObject::connect(&branch, &NkOfflineBaglanti::Baglanamadi, &branch,
                     [&failure](const QString &reason) { failure << u"no log-in: "_s + reason; });
    QObject::connect(&branch, &NkOfflineBaglanti::Hata, &branch,
                     [&failure](const QString &text) { failure << u"error: "_s + text; });
    QObject::connect(&branch, &NkOfflineBaglanti::DosyaHazir, &branch,
                     [&zip](const NkOfflineProtocol::PaketDosyasi &file) { zip = file.fileName; });
    QObject::connect(&branch, &NkOfflineBaglanti::Kapandi, &branch,
                     [&failure] { failure << u"the gateway closed the connection"_s; });
    branch.Baglan(u"127.0.0.1"_s, gatewayPort, TestDatabase::user(), TestDatabase::password(), u"Merkan"_s);
    // a whole copy of every database of the year: minutes on a loaded machine
    if (!QTest::qWaitFor([&] { return !failure.isEmpty() || !zip.isEmpty(); }, 900'000))
        return {u"no answer to the package request"_s};
    return zip.isEmpty() ? failure : NkZipOkuyucu(zip).Girisler();
}

QString scalar(const QString &file, const QString &sql)
{
    std::unique_ptr<TNkAdConnection> connection = TestDatabase::connectionTo(file);
    connection->Open();
    TNkAdQuery query;
    query.SetConnection(connection.get());
    query.SetSQL(sql);
    query.Open();
    return query.Eof() ? QString() : query.Fields(0)->AsString();
}

uint folderMode(const QString &path, uint *group)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    *group = st.st_gid;
    return st.st_mode & 07777;
}

// The run command in a namespace of its own, where it starts its own private server.
const QString RunCommand = u"exec bash scripts/run.sh --stand-ins\n"_s;

// One run of the README's command from the clone, with a fresh home, no
// display and a scripted user playing the given steps; without
// ISC_PASSWORD when `madePassword`.
class NewcomerRun
{
public:
    NewcomerRun() { QDir().mkpath(home()); }
    ~NewcomerRun()
    {
        if (m_run.state() != QProcess::NotRunning) {
            signalChildGroup(m_run, SIGTERM);
            m_run.waitForFinished(30000);
        }
    }

    QString home() const { return m_work.filePath(u"home"_s); }
    QString work() const { return m_work.path(); }
    QString done() const { return m_work.filePath(u"steps.done"_s); }
    QString passwordFile() const { return home() + u"/.local/share/merkan/firebird.password"_s; }
    QByteArray &output() { return m_output; }

    bool start(const QString &clone, const QString &steps, quint16 vncPort, bool ownServer, bool madePassword)
    {
        const QString stepsFile = m_work.filePath(u"steps.txt"_s);
        QFile file(stepsFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(steps.toUtf8()) < 0)
            return false;
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "MERKAN_PROGRAM_DIR", "MERKAN_HOME",
                                 "MERKAN_BUILD", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "CCACHE_DIR"})
            env.remove(QString::fromLatin1(name));
        if (madePassword)
            env.remove(u"ISC_PASSWORD"_s);
        env.insert(u"HOME"_s, home());
        env.insert(u"MERKAN_VNC_PORT"_s, QString::number(vncPort));
        if (const QString cache = compilerCache(); !cache.isEmpty())
            env.insert(u"CCACHE_DIR"_s, cache);
        env.insert(u"QT_PLUGIN_PATH"_s, QStringLiteral(MERKAN_TEST_PLUGIN_DIR));
        env.insert(u"QT_QPA_GENERIC_PLUGINS"_s, u"merkanscripteduser:"_s + stepsFile);

        m_run.setProcessEnvironment(env);
        m_run.setWorkingDirectory(clone);
        m_run.setProcessChannelMode(QProcess::MergedChannels);
        // Its own process group, so that nothing it starts outlives a failed test.
        m_run.setChildProcessModifier([] { ::setsid(); });
        if (ownServer)
            m_run.start(u"unshare"_s, inOwnFirebirdNamespace(RunCommand, work()));
        else
            m_run.start(u"bash"_s, {u"scripts/run.sh"_s, u"--stand-ins"_s});
        return m_run.waitForStarted();
    }

    // Until the steps are done or the run ended; the output is printed when
    // they are not.
    bool stepsDone()
    {
        QTest::qWaitFor([&] {
            m_output += m_run.readAll();
            return QFile::exists(done()) || m_run.state() == QProcess::NotRunning;
        }, 3'000'000);
        m_output += m_run.readAll();
        if (!QFile::exists(done()))
            printRunOutput(m_output);
        return QFile::exists(done());
    }

    // SIGTERM ends the program, and a server the command started: true with code 0.
    bool endsCleanly()
    {
        signalChild(m_run, SIGTERM);
        const bool ended = m_run.waitForFinished(WorkWaitMs);
        m_output += m_run.readAll();
        return ended && m_run.exitStatus() == QProcess::NormalExit && m_run.exitCode() == 0;
    }

private:
    QTemporaryDir m_work;
    QProcess m_run;
    QByteArray m_output;
};

} // namespace

// The README's run command as a newcomer runs it: a fresh clone, a fresh home,
// no display, the suite's programs stood in for. A scripted user (a test-only
// Qt plugin the test names to the program) goes through the first run's forms.
// The clone is made once; the second case runs its build again.
class TestNewcomer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        QVERIFY(m_work.isValid());
        QCOMPARE(QProcess::execute(u"git"_s, {u"clone"_s, u"-q"_s, QStringLiteral(MERKAN_SOURCE_DIR), clone()}), 0);
    }

    void firstRun_data()
    {
        QTest::addColumn<bool>("ownServer");
        QTest::newRow("server already answering") << false;
        QTest::newRow("own private server") << true;
    }
    void firstRun()
    {
        QFETCH(bool, ownServer);
        if (!ownServer && !serverAnswers())
            QSKIP("no Firebird server answers on 127.0.0.1:3050");
        if (ownServer && !namespacesAllowed())
            QSKIP("needs root, unshare and ip for a network namespace of its own");
        NewcomerRun newcomer;
        const QString home = newcomer.home();
        // gateway, data service, VNC
        const QList<quint16> ports = nkFreePorts(3);
        const quint16 gatewayPort = ports[0];
        QVERIFY(newcomer.start(clone(), newcomerSteps(gatewayPort, ports[1], newcomer.done()), ports[2], ownServer,
                               false));
        QVERIFY2(newcomer.stepsDone(), "the steps did not all run: the run's output is above");
        const QByteArray &output = newcomer.output();
        QVERIFY2(output.contains("--stand-ins: writing version-only stand-ins"), output.constData());
        QVERIFY2(output.contains(ownServer ? "firebird: started on 127.0.0.1:3050"
                                           : "firebird: using an existing server already listening on 127.0.0.1:3050"),
                 output.constData());
        // a server already answering keeps its own administrator password
        if (!ownServer) {
            QVERIFY2(output.contains("log in with that server's own administrator (SYSDBA) password"), output.constData());
            QVERIFY2(!output.contains("firebird.password"), output.constData());
        }

        // a branch's package of the new year builds (the gateway of a program in
        // a namespace of its own is out of the test's reach)
        if (!ownServer) {
            const QStringList entries = packageEntries(gatewayPort);
            QVERIFY2(entries.contains(u"acme/2027/PELMAR.FDB"_s), qPrintable(entries.join(u'\n')));
        }

        // SIGTERM ends the program, and a server the command started, with code 0
        QVERIFY2(newcomer.endsCleanly(), output.constData());
        // the machine's own Firebird installation was left as it was
        if (ownServer)
            QVERIFY2(securityDatabase(newcomer.work(), false) == securityDatabase(newcomer.work(), true),
                     "the machine's security database was written");

        // the databases open (on the test's server, once the run is over)
        const QString databases = home + u"/.local/share/merkan/Database_FB/"_s;
        QCOMPARE(scalar(databases + u"SIRKET.FDB"_s, u"SELECT SIRKETKODU FROM SIRKET"_s), u"acme"_s);
        QVERIFY(!scalar(databases + u"DOSYA.FDB"_s, u"SELECT COUNT(*) FROM RDB$RELATIONS"_s).isEmpty());
        QCOMPARE(scalar(databases + u"SIRKET.FDB"_s,
                        u"SELECT COUNT(*) || ':' || MIN(CALISMA_YILI) || '-' || MAX(CALISMA_YILI) FROM SIRKET_YIL"_s),
                 u"2:2026-2027"_s);
        for (const QString &year : {u"2026/PELMAR.FDB"_s, u"2026/DOSYA_2.FDB"_s, u"2027/PELMAR.FDB"_s, u"2027/DOSYA_2.FDB"_s})
            QVERIFY(!scalar(databases + u"acme/"_s + year, u"SELECT COUNT(*) FROM RDB$RELATIONS"_s).isEmpty());

        // the folders made for a server of another user are its group's
        const std::optional<uint> server = platform::localListenerUser(FirebirdPort);
        if (server && *server != 0 && *server != platform::currentUser()) {
            for (const QString &folder :
                 {databases, databases + u"acme"_s, databases + u"acme/2026"_s, databases + u"acme/2027"_s}) {
                uint group = 0;
                QCOMPARE(folderMode(folder, &group), 02770u);
                QCOMPARE(group, platform::primaryGroup(*server).value_or(0));
            }
        }
    }

    // Without ISC_PASSWORD the command makes the server's administrator
    // password and keeps it in a file; the newcomer types it from there into
    // the log-in form and reaches the main form. A password of an earlier
    // version, too long for the form, is made anew. The clone's build is the
    // one the cases above made.
    void madePasswordLogsIn()
    {
        if (!namespacesAllowed())
            QSKIP("needs root, unshare and ip for a network namespace of its own");
        NewcomerRun newcomer;
        QVERIFY(QDir().mkpath(QFileInfo(newcomer.passwordFile()).path()));
        const QByteArray earlier = "Zk3xQ9pLmW2vR7tYc5nB8hJ4dF6gS1a"; // 31 characters
        {
            QFile file(newcomer.passwordFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier + '\n');
        }
        const QList<quint16> ports = nkFreePorts(3);
        const QString steps = uR"(# the engine choice: Firebird, confirmed
click sBitBtn2
answer Yes
# the first log-in, with the password the run command made
typefile EditPass %1
type EditPort %2
type EditPort2 %3
click Button1
await startup.txt
write %4
)"_s.arg(newcomer.passwordFile()).arg(ports[0]).arg(ports[1]).arg(newcomer.done());
        QVERIFY(newcomer.start(clone(), steps, ports[2], true, true));
        QVERIFY2(newcomer.stepsDone(), "the steps did not all run: the run's output is above");
        const QByteArray &output = newcomer.output();
        QVERIFY2(output.contains("firebird: the SYSDBA password of the server started here is in "
                                 + QFile::encodeName(newcomer.passwordFile())),
                 output.constData());
        QVERIFY2(newcomer.endsCleanly(), output.constData());

        QFile file(newcomer.passwordFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray password = file.readAll().trimmed();
        QVERIFY2(QRegularExpression(u"^[A-Za-z0-9]{16}$"_s).match(QString::fromLatin1(password)).hasMatch(),
                 password.constData());
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(QFile::exists(newcomer.home() + u"/.local/share/merkan/Database_FB/SIRKET.FDB"_s));
    }

private:
    QString clone() const { return m_work.filePath(u"merkan"_s); }

    QTemporaryDir m_work;
};

MERKAN_TEST_MAIN(TestNewcomer)
#include "tst_newcomer.moc"
