#include "tests/programs/FirebirdNamespace.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Starts the private server once per password given, each time creating a
// database through it with that password, and stops it again.
const QString StartsAndStops = uR"(work=$1
shift
source scripts/firebird.sh
export ISC_USER=SYSDBA
for password in "$@"; do
  export ISC_PASSWORD=$password
  fb_start "$work/run/fbdata"
  echo "create database '127.0.0.1:$work/run/fbdata/probe.fdb'; drop database;" | isql-fb -q
  fb_stop
done
)"_s;

} // namespace

// The private server of the run command and the test suite (scripts/firebird.sh)
// keeps its security database and its log beside its data and leaves the
// machine's alone.
class TestFirebirdScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void privateServerLeavesTheMachinesSecurityDatabase_data()
    {
        QTest::addColumn<QStringList>("passwords");
        QTest::newRow("a first start") << QStringList{u"s3cret-Pw"_s};
        QTest::newRow("a quote in the password") << QStringList{u"it's-mine"_s};
        QTest::newRow("a start over an earlier one, another password") << QStringList{u"first-Pw"_s, u"second-Pw"_s};
    }
    void privateServerLeavesTheMachinesSecurityDatabase()
    {
        QFETCH(QStringList, passwords);
        if (!namespacesAllowed())
            QSKIP("needs root, unshare and ip for a network namespace of its own");
        if (!QFileInfo::exists(u"/var/lib/firebird/3.0/system/security3.fdb"_s))
            QSKIP("the Firebird 3 server package is not installed");
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QProcess run;
        run.setWorkingDirectory(QStringLiteral(MERKAN_SOURCE_DIR));
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(u"unshare"_s, inOwnFirebirdNamespace(StartsAndStops, work.path(), passwords));
        QVERIFY(run.waitForStarted());
        // each start waits at most 10 s for the port, each stop 5 s for the server
        QVERIFY(run.waitForFinished(-1));
        const QByteArray output = run.readAll();
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());

        const QByteArray before = securityDatabase(work.path(), true);
        QVERIFY(!before.isEmpty());
        QVERIFY2(securityDatabase(work.path(), false) == before, "the machine's security database was written");
        QVERIFY(QFileInfo(work.filePath(u"run/firebird/security3.fdb"_s)).size() > 0);
        // the server notes at each start that it listens on IPv4 alone: in its own log
        QVERIFY2(machineServerLog(work.path(), false) == machineServerLog(work.path(), true),
                 "the machine's server log was written");
        QFile log(work.filePath(u"run/firebird/firebird.log"_s));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.errorString()));
        QCOMPARE(log.readAll().count("IPV6_V6ONLY"), passwords.size());
    }
};

MERKAN_TEST_MAIN(TestFirebirdScript)
#include "tst_firebirdscript.moc"
