#include "core/db/NkAdConnection.h"
#include "gateway/NkGatewayLoginPool.h"
#include "tests/gateway/GatewayFixture.h"
#include "tests/service/ServiceProcess.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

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

// The reply's item names, in order: the gateway's up to KP_VERSION.
QStringList itemNames(const QString &reply)
{
    QStringList names;
    for (const auto &item : replyItems(reply))
        names << item.first;
    return names;
}

const QStringList ServiceReplyItems{
    u"SERVER_DBTYPE"_s, u"SERVER_USERNAME"_s, u"SERVER_PASSWORD"_s, u"SERVER_COLLATE"_s, u"SERVER_ISUNICODE"_s,
    u"SERVER_DBPATH"_s, u"SERVER_CHARSET"_s, u"ALIAS_SIRKET"_s, u"ALIAS_OM"_s, u"ALIAS_GM"_s, u"ALIAS_IK"_s,
    u"ALIAS_IM"_s, u"ALIAS_DS"_s, u"ALIAS_DS2"_s, u"SERVER_KULLANICIADI"_s, u"SERVER_KULLANICISOYADI"_s,
    u"SERVER_PERSONELBLKODU"_s, u"SERVER_USERS"_s, u"SERVER_ACTIVEUSERS"_s, u"SERVER_TERMINALS"_s,
    u"SERVER_ERROR"_s, u"SERVER_ONMUHASEBEYUKLU"_s, u"SERVER_GENELMUHASEBEYUKLU"_s, u"SERVER_BEYANNAMEYUKLU"_s,
    u"SERVER_ISLETMEYUKLU"_s, u"SERVER_DEMIRBASYUKLU"_s, u"SERVER_IKYUKLU"_s, u"SERVER_EDEFTERYUKLU"_s,
    u"ONMHDBVER"_s, u"GMDBVER"_s, u"IDDBVER"_s, u"IKDBVER"_s, u"SERVER_SURUM"_s, u"DB_INSTANCE"_s,
    u"DB_OSAUTHENT"_s, u"KP_VERSION"_s};

// A started service whose company database holds two users and one terminal.
struct ServedDatabase
{
    ServiceProcess service;
    NkServiceSettings settings;
    std::unique_ptr<TNkAdConnection> connection;

    ServedDatabase()
    {
        service.createCompanyDatabase();
        connection = service.database().database().connection();
        connection->Open();
        const QString parola = GatewayFixture::md5(u"parola"_s);
        const QString personel = u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) "
                                 u"VALUES (%1, '%2', '%3', '%4', '%5', %6)"_s;
        dbRun(*connection,
              {personel.arg(u"1"_s, u"Ali"_s, u"Kaya"_s, u"ali"_s, parola, u"1"_s),
               personel.arg(u"2"_s, u"Ayşe"_s, u"Ak"_s, u"ayse"_s, parola, u"0"_s),
               u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (-5, 'BURO', 'OM')"_s});
        settings = service.settings();
        service.writeSettings(settings);
        service.start();
    }
    quint16 port() const { return settings.port.toUShort(); }
    bool connected() const { return service.logLines().contains(u"Connected Sirket Database"_s); }
    int clientRows(const QString &clientId)
    {
        return dbScalar(*connection, u"SELECT COUNT(*) FROM CLIENTS WHERE CLIENTID = '%1'"_s.arg(clientId)).toInt();
    }
};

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
        QTRY_VERIFY2_WITH_TIMEOUT(service.logLines().contains(u"Connected Sirket Database"_s),
                                  qPrintable(service.logText()), Patience);
        QCOMPARE(service.logLines().mid(0, 2), (QStringList{u"Service active"_s, u"Connected Sirket Database"_s}));

        QVERIFY(listening(settings.port.toUShort()));
        QTRY_VERIFY_WITH_TIMEOUT(contains(service.logLines(), u"New Connection :  Remote: 127.0.0.1/"_s), Patience);

        service.terminate();
        QCOMPARE(service.waitForEnd(), 0);
        QCOMPARE(service.logLines().last(), u"Service stopped"_s);
    }

    void logIns_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<bool>("lists");
        const QString parola = GatewayFixture::md5(u"parola"_s);
        QTest::newRow("administrator") << TestDatabase::user() << GatewayFixture::md5(TestDatabase::password())
                                       << QString() << u"Yetkili"_s << true;
        QTest::newRow("administrator, lower-case digest")
            << TestDatabase::user() << GatewayFixture::md5(TestDatabase::password()).toLower()
            << u" Kullanıcı adı veya parolası yanlış."_s << QString() << false;
        QTest::newRow("user") << u"ali"_s << parola << QString() << u"Ali"_s << true;
        QTest::newRow("inactive user") << u"ayse"_s << parola << u" Kullanıcı adı veya parolası yanlış."_s
                                       << QString() << false;
        QTest::newRow("wrong password") << u"ali"_s << GatewayFixture::md5(u"x"_s)
                                        << u" Kullanıcı adı veya parolası yanlış."_s << QString() << false;
        QTest::newRow("quote in the name") << u"ali' OR '1'='1"_s << parola
                                           << u" Kullanıcı adı veya parolası yanlış."_s << QString() << false;
    }

    void logIns()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(QString, firstName);
        QFETCH(bool, lists);
        ServedDatabase served;
        QTRY_VERIFY2_WITH_TIMEOUT(served.connected(), qPrintable(served.service.logText()), Patience);
        GatewayPeer peer(served.port());
        peer.send(GatewayFixture::loginLine(user, password, u"KASA9"_s, u"pfledger7.exe"_s, u"genelmuhasebe"_s));
        const QString reply = peer.reply();
        QCOMPARE(itemNames(reply), ServiceReplyItems);
        QCOMPARE(replyItem(reply, u"SERVER_ERROR"_s), error);
        QCOMPARE(replyItem(reply, u"SERVER_USERNAME"_s), error.isEmpty() ? TestDatabase::user() : QString());
        QCOMPARE(replyItem(reply, u"SERVER_PASSWORD"_s), error.isEmpty() ? TestDatabase::password() : QString());
        QCOMPARE(replyItem(reply, u"SERVER_KULLANICIADI"_s), firstName);
        QCOMPARE(replyItem(reply, u"SERVER_USERS"_s), lists ? u"ali|ayse"_s : QString());
        QCOMPARE(replyItem(reply, u"SERVER_ACTIVEUSERS"_s), lists ? u"ali"_s : QString());
        QCOMPARE(replyItem(reply, u"SERVER_TERMINALS"_s), lists ? u"BURO|KASA9"_s : QString());
        QCOMPARE(replyItem(reply, u"SERVER_SURUM"_s), u"7.14.02"_s);
        QCOMPARE(replyItem(reply, u"ONMHDBVER"_s), u"137"_s);
        QCOMPARE(replyItem(reply, u"SERVER_DBPATH"_s), served.service.folder().suitePath() + u"Database_FB/"_s);
        QCOMPARE(replyItem(reply, u"KP_VERSION"_s), u"7.03.68"_s);
        QCOMPARE(served.clientRows(u"KASA9"_s), error.isEmpty() ? 1 : 0);
        // nothing about log-ins goes to the log
        QVERIFY(!served.service.logText().contains(user));
    }

    // One CLIENTS row per terminal and program, keyed from CLIENTS_GEN; other
    // requests get no answer, and a program outside the service's table no version.
    void terminalsAndOtherRequests()
    {
        ServedDatabase served;
        QTRY_VERIFY2_WITH_TIMEOUT(served.connected(), qPrintable(served.service.logText()), Patience);
        const QString parola = GatewayFixture::md5(u"parola"_s);
        GatewayPeer peer(served.port());
        for (int i = 0; i < 2; ++i) {
            peer.send(GatewayFixture::loginLine(u"ali"_s, parola, u"KASA7"_s, u"pwebshop7.exe"_s, u"webshop"_s));
            const QString reply = peer.reply();
            QCOMPARE(replyItem(reply, u"SERVER_ERROR"_s), QString());
            QCOMPARE(replyItem(reply, u"SERVER_SURUM"_s), QString());
        }
        QCOMPARE(served.clientRows(u"KASA7"_s), 1);
        const QString kodu = u"SELECT BLCLIENTKODU FROM CLIENTS WHERE CLIENTID = 'KASA7'"_s;
        QVERIFY(dbScalar(*served.connection, kodu).toLongLong() > 0);

        peer.send(u"PING."_s);
        peer.send(u"GETREMOTEIP"_s);
        peer.send(GatewayFixture::loginLine(u"ali"_s, parola));
        QCOMPARE(itemNames(peer.reply()), ServiceReplyItems);
        QVERIFY(peer.connected());
    }

    // While the company database cannot be reached a log-in is refused
    // without touching it, and the attempts go on.
    void logInBeforeTheConnection()
    {
        ServiceProcess service;
        service.createCompanyDatabase();
        NkServiceSettings settings = service.settings();
        settings.pathAddition = u"_YOK"_s;
        service.writeSettings(settings);
        service.start();
        QTRY_VERIFY_WITH_TIMEOUT(service.logLines().size() >= 2, Patience);
        GatewayPeer peer(settings.port.toUShort());
        peer.send(GatewayFixture::loginLine(TestDatabase::user(), GatewayFixture::md5(TestDatabase::password())));
        const QString reply = peer.reply();
        QCOMPARE(itemNames(reply), ServiceReplyItems);
        QCOMPARE(replyItem(reply, u"SERVER_ERROR"_s), u"Şirket veritabanına henüz bağlanılamadı."_s);
        QCOMPARE(replyItem(reply, u"SERVER_PASSWORD"_s), QString());
        QVERIFY(peer.connected());
        QVERIFY(service.running());
        service.terminate();
        QCOMPARE(service.waitForEnd(), 0);
        QVERIFY(!service.logLines().contains(u"Connected Sirket Database"_s));
    }

    // The server lets go of the service's connections, as a restart does
    // (here the database administrator ends them): the log-in that meets it
    // is answered as failed and the company connection is closed, the
    // timer's next attempt connects again and log-ins are served again, also
    // by the workers whose connections went unused meanwhile.
    void servesAgainAfterTheServerDroppedItsConnections()
    {
        ServedDatabase served;
        QTRY_VERIFY2_WITH_TIMEOUT(served.connected(), qPrintable(served.service.logText()), WorkWaitMs);
        const QString line = GatewayFixture::loginLine(u"ali"_s, GatewayFixture::md5(u"parola"_s), u"KASA9"_s);
        // the first names of log-ins sent at once, which the workers share
        const auto logIns = [&served, &line](int count) {
            std::vector<std::unique_ptr<GatewayPeer>> peers;
            for (int i = 0; i < count; ++i)
                peers.push_back(std::make_unique<GatewayPeer>(served.port()));
            for (const auto &peer : peers)
                peer->send(line);
            QStringList names;
            for (const auto &peer : peers)
                names << replyItem(peer->reply(), u"SERVER_KULLANICIADI"_s);
            return names;
        };
        const int together = NkGatewayLoginPool::WorkerCount();
        QCOMPARE(logIns(together), QStringList(together, u"Ali"_s));
        dbRun(*served.connection, {u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                   "AND MON$SYSTEM_FLAG = 0"_s});

        GatewayPeer peer(served.port());
        peer.send(line);
        const QString failed = peer.reply();
        QVERIFY2(!replyItem(failed, u"SERVER_ERROR"_s).isEmpty(), qPrintable(failed));
        const QString connected = u"Connected Sirket Database"_s;
        QTRY_VERIFY2_WITH_TIMEOUT(served.service.logLines().count(connected) == 2, qPrintable(served.service.logText()),
                                  WorkWaitMs);
        QCOMPARE(logIns(together), QStringList(together, u"Ali"_s));
        QVERIFY(served.service.running());
        served.service.terminate();
        QCOMPARE(served.service.waitForEnd(), 0);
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
        QTRY_VERIFY2_WITH_TIMEOUT(service.logLines().contains(u"Connected Sirket Database"_s),
                                  qPrintable(service.logText()), Patience);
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
