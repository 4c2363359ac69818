#include "tests/service/ServiceProcess.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int Patience = 60000;

bool contains(const QStringList &lines, const QString &start)
{
    for (const QString &line : lines) {
        if (line.startsWith(start))
            return true;
    }
    return false;
}

bool listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(Patience);
}

} // namespace

class TestServiceProcess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }

    void connectsListensAndStopsOnSigterm()
    {
        ServiceProcess service;
        service.createCompanyDatabase();
        NkServiceSettings settings = service.settings();
        service.writeSettings(settings);
        service.start();
        QTRY_VERIFY2_WITH_TIMEOUT(service.logLines().contains(u"Connected Sirket Database"_s), qPrintable(service.logText()), Patience);
        QCOMPARE(service.logLines().mid(0, 2), (QStringList{u"Service active"_s, u"Connected Sirket Database"_s}));

        QVERIFY(listening(settings.port.toUShort()));
        QTRY_VERIFY_WITH_TIMEOUT(contains(service.logLines(), u"New Connection :  Remote: 127.0.0.1/"_s), Patience);

        service.terminate();
        QCOMPARE(service.waitForEnd(), 0);
        QCOMPARE(service.logLines().last(), u"Service stopped"_s);
    }

    void portFallback_data()
    {
        QTest::addColumn<QString>("portNo");
        QTest::newRow("0") << u"0"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("abc") << u"abc"_s;
    }

    void portFallback()
    {
        QFETCH(QString, portNo);
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 3095))
                QSKIP("port 3095 is taken on this machine");
        }
        ServiceProcess service;
        service.createCompanyDatabase();
        NkServiceSettings settings = service.settings();
        settings.port = portNo;
        service.writeSettings(settings);
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(service.logLines().contains(u"Service active"_s), Patience);
        QVERIFY(listening(3095));
        service.terminate();
        QCOMPARE(service.waitForEnd(), 0);
    }

    // Without its settings the service listens nowhere, tries with empty
    // credentials and ends itself failed at the next tick.
    void missingSettingsFile()
    {
        ServiceProcess service;
        service.createCompanyDatabase();
        service.start();
        QVERIFY(service.waitForEnd() != 0);
        const QStringList lines = service.logLines();
        QCOMPARE(lines.first(), u"PKSrv_Settings.Ini file not found."_s);
        QVERIFY(!lines.contains(u"Service active"_s));
        QVERIFY(!lines.contains(u"Connected Sirket Database"_s));
        QCOMPARE(lines.last(), u"Service stopped"_s);
    }

    void missingVersionsFile()
    {
        ServiceProcess service;
        service.createCompanyDatabase();
        service.writeSettings(service.settings());
        QVERIFY(QFile::remove(service.settingsFolder() + QLatin1StringView(ServisSurumDosyasi)));
        service.start();
        QTRY_VERIFY2_WITH_TIMEOUT(service.logLines().contains(u"Connected Sirket Database"_s), qPrintable(service.logText()), Patience);
        QCOMPARE(service.logLines().mid(0, 2),
                 (QStringList{u"PKSrv_DBVers.Ini file not found."_s, u"Service active"_s}));
        service.terminate();
        QCOMPARE(service.waitForEnd(), 0);
    }

    // Rejected credentials: one attempt, its message in the log, and the
    // service ends failed at the next tick, the reason written down.
    void wrongDatabasePassword()
    {
        ServiceProcess service;
        service.createCompanyDatabase();
        NkServiceSettings settings = service.settings();
        settings.password = u"not-the-password"_s;
        service.writeSettings(settings);
        service.start();
        QCOMPARE(service.waitForEnd(), 1);
        const QStringList lines = service.logLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], u"Service active"_s);
        QVERIFY2(lines[1].toLower().contains(u"password"_s), qPrintable(lines[1]));
        QCOMPARE(lines[2], u"No connection to the company database; the service ends."_s);
        QCOMPARE(lines[3], u"Service stopped"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestServiceProcess)
#include "tst_serviceprocess.moc"
