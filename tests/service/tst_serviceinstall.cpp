#include "platform/ServiceManager.h"
#include "service/ServiceInstaller.h"
#include "service/ServiceUnit.h"
#include "tests/service/ServicePrograms.h"
#include "tests/support/FakeSystemctl.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Scope = FakeSystemctl::Scope;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder holding a copy of the service program, owned by `user`.
class OwnedProgramFolder
{
public:
    explicit OwnedProgramFolder(const char *user)
    {
        m_path = m_dir.path() + u"/Pelmar Merkan %1"_s.arg(QLatin1StringView(user));
        QDir().mkpath(m_path);
        QFile::copy(servicePrograms(u"MerkanSvc"_s), program());
        const passwd *account = getpwnam(user);
        if (!account || chown(QFile::encodeName(m_path).constData(), account->pw_uid, account->pw_gid) != 0)
            qFatal("cannot give the folder to %s", user);
    }
    QString path() const { return m_path; }
    QString program() const { return m_path + u"/MerkanSvc"_s; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

const QString Unit = u"PelmarControlPanel7.service"_s;

} // namespace

class TestServiceInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        if (geteuid() != 0)
            QSKIP("the system manager's unit is written by root only");
    }

    void installWritesAVerifiedUnitAndEnablesIt()
    {
        FakeSystemctl fake;
        OwnedProgramFolder folder("nobody");
        const ProgramRun run = runProgram(folder.program(), {u"/INSTALL"_s, u"/SILENT"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(fake.calls(), (QStringList{u"systemctl daemon-reload"_s, u"systemctl enable "_s + Unit}));
        QCOMPARE(fake.state(Scope::System, u"PelmarControlPanel7"_s), u"inactive"_s);

        const QString unitPath = fake.unitFolder() + Unit;
        const QByteArray unit = readAll(unitPath);
        QVERIFY(unit.contains("Description=TORMELIN Pelmar Control Panel 7\n"));
        QVERIFY(unit.contains("Type=notify\n"));
        QVERIFY(unit.contains("ExecStart=\"" + QFile::encodeName(folder.program()).replace('%', "%%") + "\"\n"));
        QVERIFY(unit.contains("WorkingDirectory=" + QFile::encodeName(folder.path()).replace('%', "%%") + "\n"));
        QVERIFY(unit.contains("User=nobody\n"));

        QProcess verify;
        verify.setProcessChannelMode(QProcess::MergedChannels);
        verify.start(u"systemd-analyze"_s, {u"verify"_s, unitPath});
        QVERIFY(verify.waitForFinished(-1));
        const QByteArray said = verify.readAll();
        QVERIFY2(verify.exitCode() == 0, said.constData());
        QVERIFY2(!said.contains("Unknown") && !said.contains("not executable"), said.constData());
    }

    void aRootFolderIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("saysWhy");
        QTest::newRow("silent") << QStringList{u"/INSTALL"_s, u"/SILENT"_s} << false;
        QTest::newRow("aloud") << QStringList{u"/install"_s} << true;
    }

    void aRootFolderIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, saysWhy);
        FakeSystemctl fake;
        OwnedProgramFolder folder("root");
        const ProgramRun run = runProgram(folder.program(), arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err.contains(QFile::encodeName(folder.path())), saysWhy);
        QVERIFY(fake.calls().isEmpty());
        QVERIFY(!QFile::exists(fake.unitFolder() + Unit));
    }

    void uninstallStopsDisablesRemovesAndReloads()
    {
        FakeSystemctl fake;
        OwnedProgramFolder folder("nobody");
        QCOMPARE(runProgram(folder.program(), {u"/INSTALL"_s, u"/SILENT"_s}).exitCode, 0);
        fake.setState(Scope::System, u"PelmarControlPanel7"_s, u"active"_s);
        fake.clearCalls();

        const ProgramRun run = runProgram(folder.program(), {u"/UNINSTALL"_s, u"/SILENT"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fake.calls(),
                 (QStringList{u"systemctl show --property=LoadState,ActiveState "_s + Unit, u"systemctl stop "_s + Unit,
                              u"systemctl disable "_s + Unit, u"systemctl daemon-reload"_s}));
        QVERIFY(!QFile::exists(fake.unitFolder() + Unit));
        QVERIFY(fake.state(Scope::System, u"PelmarControlPanel7"_s).isEmpty());
    }

    // A user's unit: no User=, the default target, and lingering asked for;
    // refused lingering still leaves the service installed.
    void aUsersUnitAsksForLingering_data()
    {
        QTest::addColumn<int>("lingerExit");
        QTest::newRow("lingering allowed") << 0;
        QTest::newRow("lingering refused") << 1;
    }

    void aUsersUnitAsksForLingering()
    {
        QFETCH(int, lingerExit);
        FakeSystemctl fake;
        fake.setLoginctlExitCode(lingerExit);
        TempProgramFolder folder;
        const platform::ServiceManager manager(platform::ServiceManager::Scope::User);
        NkServiceInstaller installer(manager);
        QCOMPARE(installer.run({u"/INSTALL"_s, u"/SILENT"_s}), 0);
        QCOMPARE(fake.calls(), (QStringList{u"systemctl --user daemon-reload"_s, u"systemctl --user enable "_s + Unit,
                                            u"loginctl enable-linger"_s}));
        const QByteArray unit = readAll(fake.unitFolder() + Unit);
        QVERIFY(!unit.contains("User="));
        QVERIFY(unit.contains("WantedBy=default.target\n"));
    }

    void unitValuesAreEscaped()
    {
        NkServiceUnit unit;
        unit.description = u"Servis"_s;
        unit.programPath = u"/opt/a \"b\" 100%/$HOME/MerkanSvc"_s;
        unit.workingDirectory = u"/opt/a 100%"_s;
        unit.user = u"pelmar"_s;
        const QByteArray text = unit.text();
        QVERIFY(text.contains("ExecStart=\"/opt/a \\\"b\\\" 100%%/$$HOME/MerkanSvc\"\n"));
        QVERIFY(text.contains("WorkingDirectory=/opt/a 100%%\n"));
        unit.workingDirectory = u"/opt/a\nUser=root"_s;
        QVERIFY_THROWS_EXCEPTION(std::exception, unit.text());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestServiceInstall)
#include "tst_serviceinstall.moc"
