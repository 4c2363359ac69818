#include "core/db/NkField.h"
#include "core/files/ServiceSettingsFiles.h"
#include "service/PelmarControlPanelU.h"
#include "tests/gateway/GatewayFixture.h"
#include "tests/service/ServiceProcess.h"
#include "tools/PeImage.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The module in this process: what the settings files make of its connection
// and its datasets, without connecting.
class TestServiceModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv(TPelmarControlPanel7::ListenAddressVariable, "127.0.0.1"); }

    void connectionParameters_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("aliasAddition");
        QTest::addColumn<QString>("pathAddition");
        QTest::addColumn<QStringList>("expected"); // name=value; "-name" when absent
        QTest::newRow("firebird")
            << 0 << u"SYSDBA"_s << u"gizli"_s << QString() << u"_A"_s
            << QStringList{u"Database=<suite>Database_FB_A/SIRKET.FDB"_s, u"Server=127.0.0.1"_s,
                           u"CharacterSet=WIN1254"_s, u"User_Name=SYSDBA"_s, u"Password=gizli"_s};
        QTest::newRow("sql server, alias addition with blanks")
            << 1 << u"sa"_s << u"gizli"_s << u"  SUBE  "_s << QString()
            << QStringList{u"Database=SUBE_PELMAR7_SIRKET"_s, u"Server=SUNUCU\\SQL"_s, u"OSAuthent=No"_s,
                           u"User_Name=sa"_s, u"Password=gizli"_s, u"App=Pelmar7 Service"_s, u"DriverID=MSSQL"_s};
        QTest::newRow("sql server, no credentials")
            << 1 << QString() << QString() << QString() << QString()
            << QStringList{u"Database=PELMAR7_SIRKET"_s, u"-User_Name"_s, u"-Password"_s};
    }

    void connectionParameters()
    {
        QFETCH(int, engine);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, aliasAddition);
        QFETCH(QString, pathAddition);
        QFETCH(QStringList, expected);
        ServiceProcess files;
        NkServiceSettings settings = files.settings();
        settings.databaseType = engine == 1 ? dbtSQLServer : dbtFirebird;
        settings.userName = user;
        settings.password = password;
        settings.charSet = u"WIN1254"_s;
        settings.instance = u"SUNUCU\\SQL"_s;
        settings.aliasAddition = aliasAddition;
        settings.pathAddition = pathAddition;
        files.writeSettings(settings);

        TPelmarControlPanel7 module;
        module.ServiceStart();
        module.BaglantiAyarla();
        QCOMPARE(module.Sirket_DB.DriverName(), engine == 1 ? u"MSSQL"_s : u"IB"_s);
        for (QString item : expected) {
            item.replace(u"<suite>"_s, files.folder().suitePath());
            if (item.startsWith(u'-')) {
                QVERIFY2(!module.Sirket_DB.Params().Contains(item.mid(1)), qPrintable(item));
                continue;
            }
            const qsizetype equals = item.indexOf(u'=');
            QCOMPARE(module.Sirket_DB.Params().Value(item.left(equals)), item.mid(equals + 1));
        }
        module.ServiceStop();
    }

    void unicodeDatabaseWidensTheTextFields_data()
    {
        QTest::addColumn<bool>("unicode");
        QTest::newRow("unicode") << true;
        QTest::newRow("not unicode") << false;
    }

    void unicodeDatabaseWidensTheTextFields()
    {
        QFETCH(bool, unicode);
        ServiceProcess files;
        NkServiceSettings settings = files.settings();
        settings.unicode = unicode;
        files.writeSettings(settings);
        TPelmarControlPanel7 module;
        module.ServiceStart();
        const NkDataType expected = unicode ? NkDataType::WideString : NkDataType::String;
        QCOMPARE(module.ClientAccess_Ds.FieldByName(u"CLIENTID"_s).DataType(), expected);
        QCOMPARE(module.ClientAccess_Ds.FieldByName(u"PROGRAM"_s).DataType(), expected);
        QCOMPARE(module.ClientAccess_Ds.FieldByName(u"BLCLIENTKODU"_s).DataType(), NkDataType::LargeInt);
        module.ServiceStop();
    }

    // Each tick is one attempt; the tick after the hundredth failed one ends
    // the service, failed, with the reason in its log.
    void aHundredFailedAttemptsEndTheService()
    {
        REQUIRE_TEST_DATABASE();
        ServiceProcess files;
        NkServiceSettings settings = files.settings();
        settings.pathAddition = u"_YOK"_s; // a folder without the company database
        files.writeSettings(settings);
        TPelmarControlPanel7 module;
        QSignalSpy finished(&module, &TPelmarControlPanel7::finished);
        module.ServiceStart();
        for (int tick = 0; tick < TPelmarControlPanel7::AttemptLimit; ++tick)
            module.Timer1Timer();
        QCOMPARE(finished.count(), 0);
        QVERIFY(module.Timer1.isActive());
        module.Timer1Timer();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(module.exitCode(), 1);
        QVERIFY(!module.Timer1.isActive());
        const QStringList lines = files.logLines();
        QCOMPARE(lines.size(), 1 + TPelmarControlPanel7::AttemptLimit + 2);
        QCOMPARE(lines.first(), u"Service active"_s);
        QVERIFY2(lines[1].contains(u"SIRKET.FDB"_s), qPrintable(lines[1]));
        QCOMPARE(lines.mid(lines.size() - 2),
                 (QStringList{u"No connection to the company database; the service ends."_s, u"Service stopped"_s}));
    }

    // Outages one after another, each noticed by a log-in that meets the lost
    // connection and lasting some failed attempts, once as many as the limit
    // allows: after each the service connects again and serves. Then one
    // outage of a hundred failed attempts ends it as before.
    void countsTheAttemptsOfEachOutage()
    {
        REQUIRE_TEST_DATABASE();
        ServiceProcess files;
        files.createCompanyDatabase();
        const NkServiceSettings settings = files.settings();
        files.writeSettings(settings);
        const auto server = files.database().database().connection();
        server->Open();
        const QString link = files.folder().suitePath() + u"Database_FB/SIRKET.FDB"_s;
        const QString away = link + u".away"_s;
        TPelmarControlPanel7 module;
        QSignalSpy finished(&module, &TPelmarControlPanel7::finished);
        module.ServiceStart();
        // the test gives every tick itself
        module.Timer1.setInterval(std::numeric_limits<int>::max());
        const QString adminLogIn =
            GatewayFixture::loginLine(TestDatabase::user(), GatewayFixture::md5(TestDatabase::password()));
        const auto logIn = [&] {
            GatewayPeer peer(settings.port.toUShort());
            peer.send(adminLogIn);
            return replyItem(peer.reply(), u"SERVER_ERROR"_s);
        };
        const auto outage = [&](int failures) {
            // the server lets go of the service's connections and cannot be reached for a while
            dbRun(*server, {u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                            "AND MON$SYSTEM_FLAG = 0"_s});
            QVERIFY(QFile::rename(link, away));
            QVERIFY(!logIn().isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(!module.Sirket_DB.Connected(), WorkWaitMs);
            for (int tick = 0; tick < failures; ++tick)
                module.Timer1Timer();
            QVERIFY(!module.Sirket_DB.Connected());
            QCOMPARE(finished.count(), 0);
        };
        module.Timer1Timer();
        QCOMPARE(logIn(), QString());
        constexpr int Outages = 150;
        for (int n = 0; n < Outages; ++n) {
            outage(n == Outages / 2 ? TPelmarControlPanel7::AttemptLimit - 1 : 1 + n % 3);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(QFile::rename(away, link));
            module.Timer1Timer();
            QVERIFY(module.Sirket_DB.Connected());
            QCOMPARE(logIn(), QString());
        }
        QCOMPARE(files.logLines().count(u"Connected Sirket Database"_s), 1 + Outages);

        outage(TPelmarControlPanel7::AttemptLimit);
        if (QTest::currentTestFailed())
            return;
        module.Timer1Timer();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(module.exitCode(), 1);
        QVERIFY(!module.Timer1.isActive());
        const QStringList lines = files.logLines();
        QCOMPARE(lines.mid(lines.size() - 2),
                 (QStringList{u"No connection to the company database; the service ends."_s, u"Service stopped"_s}));
    }

    void installedProgramsAreReadAtStart()
    {
        ServiceProcess files;
        files.writeSettings(files.settings());
        QDir().mkpath(files.folder().suitePath() + u"erp"_s);
        QFile program(files.folder().suitePath() + u"erp/ptradedesk7.exe"_s);
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(nkProgramFileWithVersion(u"7.32.01.5"_s));
        program.close();
        TPelmarControlPanel7 module;
        module.ServiceStart();
        QVERIFY(module.Kurulu().ERP);
        QVERIFY(!module.Kurulu().EDefter);
        const NkGatewayLoginSettings reply = module.GatewayLoginSettings();
        QCOMPARE(reply.installed[0], true);
        QCOMPARE(reply.kpVersion, u"7.03.68"_s);
        QCOMPARE(reply.dbVersions[0], u"137"_s);
        module.ServiceStop();
    }
};

MERKAN_TEST_GUILESS_MAIN(TestServiceModule)
#include "tst_servicemodule.moc"
