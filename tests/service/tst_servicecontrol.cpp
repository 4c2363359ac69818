#include "tests/service/ServicePrograms.h"
#include "tests/support/FakeSystemctl.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Scope = FakeSystemctl::Scope;

class TestServiceControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void argumentsAndStates_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("systemState");
        QTest::addColumn<QString>("userState");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("systemAfter");
        QTest::addColumn<QString>("userAfter");

        const QString svc = u"PelmarControlPanel7"_s;
        const QString show = u"systemctl show --property=LoadState,ActiveState PelmarControlPanel7.service"_s;
        const QString showUser
            = u"systemctl --user show --property=LoadState,ActiveState PelmarControlPanel7.service"_s;
        QTest::newRow("start a stopped service")
            << QStringList{svc, u"start"_s} << u"inactive"_s << QString()
            << QStringList{show, u"systemctl start PelmarControlPanel7.service"_s, show} << u"active"_s << QString();
        QTest::newRow("STOP a running one")
            << QStringList{svc, u"STOP"_s} << u"active"_s << QString()
            << QStringList{show, u"systemctl stop PelmarControlPanel7.service"_s, show} << u"inactive"_s << QString();
        QTest::newRow("start a failed one")
            << QStringList{svc, u"Start"_s} << u"failed"_s << QString()
            << QStringList{show, u"systemctl start PelmarControlPanel7.service"_s, show} << u"active"_s << QString();
        QTest::newRow("restart does nothing")
            << QStringList{svc, u"restart"_s} << u"active"_s << QString() << QStringList{show} << u"active"_s
            << QString();
        QTest::newRow("start a running one")
            << QStringList{svc, u"start"_s} << u"active"_s << QString() << QStringList{show} << u"active"_s
            << QString();
        QTest::newRow("stop a stopped one")
            << QStringList{svc, u"stop"_s} << u"inactive"_s << QString() << QStringList{show} << u"inactive"_s
            << QString();
        QTest::newRow("start pending")
            << QStringList{svc, u"start"_s} << u"activating"_s << QString() << QStringList{show} << u"activating"_s
            << QString();
        QTest::newRow("stop pending")
            << QStringList{svc, u"stop"_s} << u"deactivating"_s << QString() << QStringList{show} << u"deactivating"_s
            << QString();
        QTest::newRow("one argument") << QStringList{svc} << u"inactive"_s << QString() << QStringList{}
                                      << u"inactive"_s << QString();
        QTest::newRow("three arguments")
            << QStringList{svc, u"start"_s, u"now"_s} << u"inactive"_s << QString() << QStringList{} << u"inactive"_s
            << QString();
        QTest::newRow("not installed anywhere")
            << QStringList{svc, u"start"_s} << QString() << QString() << QStringList{show, showUser} << QString()
            << QString();
        QTest::newRow("the user's service")
            << QStringList{svc, u"start"_s} << QString() << u"inactive"_s
            << QStringList{show, showUser, u"systemctl --user start PelmarControlPanel7.service"_s, showUser}
            << QString() << u"active"_s;
        QTest::newRow("not a unit name")
            << QStringList{u"../../x y"_s, u"start"_s} << u"inactive"_s << QString() << QStringList{} << u"inactive"_s
            << QString();
    }

    void argumentsAndStates()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, systemState);
        QFETCH(QString, userState);
        QFETCH(QStringList, calls);
        QFETCH(QString, systemAfter);
        QFETCH(QString, userAfter);
        FakeSystemctl fake;
        fake.setState(Scope::System, u"PelmarControlPanel7"_s, systemState);
        fake.setState(Scope::User, u"PelmarControlPanel7"_s, userState);

        const ProgramRun run = runProgram(servicePrograms(u"MerkanSvcCtl"_s), arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(fake.calls(), calls);
        QCOMPARE(fake.state(Scope::System, u"PelmarControlPanel7"_s), systemAfter);
        QCOMPARE(fake.state(Scope::User, u"PelmarControlPanel7"_s), userAfter);
    }

    void aRefusedStartEndsSilently()
    {
        FakeSystemctl fake;
        fake.setState(Scope::System, u"PelmarControlPanel7"_s, u"inactive"_s);
        fake.failCommand(u"start"_s);
        const ProgramRun run = runProgram(servicePrograms(u"MerkanSvcCtl"_s), {u"PelmarControlPanel7"_s, u"start"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out + run.err, QByteArray());
        QCOMPARE(fake.state(Scope::System, u"PelmarControlPanel7"_s), u"inactive"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestServiceControl)
#include "tst_servicecontrol.moc"
