#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/sql/NkScalarQuery.h"
#include "gateway/NkGatewayServer.h"
#include "tests/gateway/GatewayFixture.h"
#include "tools/PeImage.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString WrongLogin = u" Kullanıcı adı veya parolası yanlış."_s;
const QString OfflineRefusal = u"Offline modda iken bu programı kullanamazsınız."_s;
const QString TerminalRefusal = u"Bu terminalden programa bağlanmak için yetkiniz yok."_s;

const QStringList FullReplyNames{
    u"SERVER_DBTYPE"_s, u"SERVER_USERNAME"_s, u"SERVER_PASSWORD"_s, u"SERVER_COLLATE"_s, u"SERVER_ISUNICODE"_s,
    u"SERVER_DBPATH"_s, u"SERVER_CHARSET"_s, u"ALIAS_SIRKET"_s, u"ALIAS_OM"_s, u"ALIAS_GM"_s, u"ALIAS_IK"_s,
    u"ALIAS_IM"_s, u"ALIAS_DS"_s, u"ALIAS_DS2"_s, u"SERVER_KULLANICIADI"_s, u"SERVER_KULLANICISOYADI"_s,
    u"SERVER_PERSONELBLKODU"_s, u"SERVER_USERS"_s, u"SERVER_ACTIVEUSERS"_s, u"SERVER_TERMINALS"_s,
    u"SERVER_ERROR"_s, u"SERVER_ONMUHASEBEYUKLU"_s, u"SERVER_GENELMUHASEBEYUKLU"_s, u"SERVER_BEYANNAMEYUKLU"_s,
    u"SERVER_ISLETMEYUKLU"_s, u"SERVER_DEMIRBASYUKLU"_s, u"SERVER_IKYUKLU"_s, u"SERVER_EDEFTERYUKLU"_s,
    u"ONMHDBVER"_s, u"GMDBVER"_s, u"IDDBVER"_s, u"IKDBVER"_s, u"SERVER_SURUM"_s, u"DB_INSTANCE"_s,
    u"DB_OSAUTHENT"_s, u"KP_VERSION"_s, u"ISSETUPEXISTS"_s, u"UPDATEPORT"_s, u"OFFLINEMODE"_s};

QStringList namesOf(const QString &reply)
{
    QStringList names;
    for (const auto &item : replyItems(reply))
        names << item.first;
    return names;
}

} // namespace

class TestGatewayLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<GatewayFixture> m_fixture;
    QTemporaryDir m_suite;

    QString logIn(const QString &line)
    {
        GatewayPeer peer(m_fixture->port());
        peer.send(line);
        return peer.reply();
    }

    void writeProgram(const QString &relativePath, const QString &version)
    {
        const QString path = m_suite.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(nkProgramFileWithVersion(version));
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_fixture = std::make_unique<GatewayFixture>();
        m_fixture->host().settings.suiteFolder = m_suite.path() + u'/';
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void init()
    {
        m_fixture->host().settings.offlineMode = false;
        m_fixture->host().log.clear();
    }

    void checksIdentityAndTerminal_data()
    {
        const QString admin = TestDatabase::user();
        const QString adminPassword = GatewayFixture::md5(TestDatabase::password());
        const QString parola = GatewayFixture::md5(u"parola"_s);
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("personelKodu");

        QTest::newRow("administrator") << admin << adminPassword << u"PC1"_s << u"ptradedesk7.exe"_s << false
                                       << QString() << u"Yetkili"_s << QString();
        QTest::newRow("administrator, lower-case digest") << admin << adminPassword.toLower() << QString()
                                                          << u"ptradedesk7.exe"_s << false << WrongLogin << QString()
                                                          << QString();
        QTest::newRow("user") << u"ali"_s << parola << u"PC1"_s << u"ptradedesk7.exe"_s << false << QString()
                              << u"Ali"_s << u"1"_s;
        QTest::newRow("user, wrong password") << u"ali"_s << GatewayFixture::md5(u"x"_s) << QString()
                                              << u"ptradedesk7.exe"_s << false << WrongLogin << QString() << QString();
        QTest::newRow("user, lower-case digest") << u"ali"_s << parola.toLower() << QString() << u"ptradedesk7.exe"_s
                                                 << false << WrongLogin << QString() << QString();
        QTest::newRow("user name in another case") << u"ALI"_s << parola << QString() << u"ptradedesk7.exe"_s
                                                   << false << WrongLogin << QString() << QString();
        QTest::newRow("inactive user") << u"ayse"_s << parola << QString() << u"ptradedesk7.exe"_s << false
                                       << WrongLogin << QString() << QString();
        QTest::newRow("quote in the user name") << u"x' OR '1'='1"_s << parola << QString() << u"ptradedesk7.exe"_s
                                                << false << WrongLogin << QString() << QString();
        QTest::newRow("listed terminal") << u"can"_s << parola << u"KASA2"_s << u"ptradedesk7.exe"_s << false
                                         << QString() << u"Can"_s << u"3"_s;
        QTest::newRow("unlisted terminal") << u"can"_s << parola << u"KASA3"_s << u"ptradedesk7.exe"_s << false
                                           << TerminalRefusal << QString() << QString();
        QTest::newRow("listed terminal in another case") << u"can"_s << parola << u"kasa1"_s << u"ptradedesk7.exe"_s
                                                         << false << TerminalRefusal << QString() << QString();
        QTest::newRow("no terminal given") << u"can"_s << parola << QString() << u"ptradedesk7.exe"_s << false
                                           << QString() << u"Can"_s << u"3"_s;
        QTest::newRow("offline, allowed program with a path")
            << u"ali"_s << parola << QString() << u"C:\\Pelmar\\erp\\PTradeDesk7.EXE"_s << true << QString()
            << u"Ali"_s << u"1"_s;
        QTest::newRow("offline, other program") << u"ali"_s << parola << QString() << u"pfledger7.exe"_s << true
                                                << OfflineRefusal << u"Ali"_s << QString();
        QTest::newRow("offline, other program, wrong password")
            << u"ali"_s << GatewayFixture::md5(u"x"_s) << QString() << u"pfledger7.exe"_s << true << OfflineRefusal
            << QString() << QString();
        QTest::newRow("offline, administrator") << admin << adminPassword << QString() << u"pstaffing7.exe"_s << true
                                                << OfflineRefusal << u"Yetkili"_s << QString();
    }

    void checksIdentityAndTerminal()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, clientId);
        QFETCH(QString, exeName);
        QFETCH(bool, offline);
        QFETCH(QString, error);
        QFETCH(QString, firstName);
        QFETCH(QString, personelKodu);
        m_fixture->host().settings.offlineMode = offline;

        const QString reply = logIn(GatewayFixture::loginLine(user, password, clientId, exeName));
        QCOMPARE(namesOf(reply), FullReplyNames);
        QCOMPARE(replyItem(reply, u"SERVER_ERROR"_s), error);
        QCOMPARE(replyItem(reply, u"SERVER_KULLANICIADI"_s), firstName);
        QCOMPARE(replyItem(reply, u"SERVER_PERSONELBLKODU"_s), personelKodu);
        QCOMPARE(replyItem(reply, u"OFFLINEMODE"_s), offline ? u"1"_s : u"0"_s);
        const bool ok = error.isEmpty();
        QCOMPARE(replyItem(reply, u"SERVER_USERNAME"_s), ok ? TestDatabase::user() : QString());
        QCOMPARE(replyItem(reply, u"SERVER_PASSWORD"_s), ok ? TestDatabase::password() : QString());
        QCOMPARE(replyItem(reply, u"SERVER_USERS"_s).isEmpty(), !ok);
        QCOMPARE(replyItem(reply, u"SERVER_ACTIVEUSERS"_s).isEmpty(), !ok);
        QCOMPARE(replyItem(reply, u"SERVER_TERMINALS"_s).isEmpty(), !ok);
        // nothing of the request reaches the log
        for (const QString &line : m_fixture->host().log)
            QVERIFY2(!line.contains(password, Qt::CaseInsensitive), qPrintable(line));
    }

    // Without a user name of the administrator (operating-system
    // authentication) an empty name with the digest of an empty password is
    // still nobody.
    void refusesAnEmptyUserName()
    {
        NkGatewayLoginSettings &settings = m_fixture->host().settings;
        const NkGatewayLoginSettings saved = settings;
        settings.dbUserName.clear();
        settings.dbPassword.clear();
        const QString reply = logIn(GatewayFixture::loginLine({}, GatewayFixture::md5({})));
        settings = saved;
        QCOMPARE(replyItem(reply, u"SERVER_ERROR"_s), WrongLogin);
        QCOMPARE(replyItem(reply, u"SERVER_KULLANICIADI"_s), QString());
    }

    void writesTheStatusLog()
    {
        const QString parola = GatewayFixture::md5(u"parola"_s);
        logIn(GatewayFixture::loginLine(u"ali"_s, parola, u"PC1"_s));
        QCOMPARE(m_fixture->host().log.last(), u"(time) Kullanıcı Adı : ali (Ali Kaya-OM)"_s);
        m_fixture->host().log.clear();
        logIn(GatewayFixture::loginLine(u"can"_s, parola, u"KASA9"_s));
        QCOMPARE(m_fixture->host().log.mid(1),
                 (QStringList{u"Personel yetkili olmadığı bir terminalden bağlanmaya çalıştı."_s,
                              u"Bağlanmaya çalışan Personel : Can Er, Client ID :  KASA9"_s}));
        m_fixture->host().log.clear();
        logIn(GatewayFixture::loginLine(u"ali"_s, u"X"_s));
        QCOMPARE(m_fixture->host().log.size(), 1); // the connection's line only
    }

    void repliesItemsInOrder()
    {
        const QString reply = logIn(GatewayFixture::loginLine(u"ali"_s, GatewayFixture::md5(u"parola"_s)));
        const QList<std::pair<QString, QString>> expected{
            {u"SERVER_DBTYPE"_s, u"0"_s}, {u"SERVER_USERNAME"_s, TestDatabase::user()},
            {u"SERVER_PASSWORD"_s, TestDatabase::password()}, {u"SERVER_COLLATE"_s, TestCharSet{}.collation},
            {u"SERVER_ISUNICODE"_s, u"0"_s}, {u"SERVER_DBPATH"_s, u"/srv/Database_FB/"_s},
            {u"SERVER_CHARSET"_s, TestCharSet{}.name}, {u"ALIAS_SIRKET"_s, u"%sSIRKET.FDB"_s},
            {u"ALIAS_OM"_s, u"%sPELMAR.FDB"_s}, {u"ALIAS_GM"_s, u"%sGMUHASEBE.FDB"_s},
            {u"ALIAS_IK"_s, u"%sIKAYNAK.FDB"_s}, {u"ALIAS_IM"_s, u"%sIMUHASEBE.FDB"_s},
            {u"ALIAS_DS"_s, u"%sDOSYA.FDB"_s}, {u"ALIAS_DS2"_s, u"%sDOSYA_2.FDB"_s},
            {u"SERVER_KULLANICIADI"_s, u"Ali"_s}, {u"SERVER_KULLANICISOYADI"_s, u"Kaya"_s},
            {u"SERVER_PERSONELBLKODU"_s, u"1"_s}, {u"SERVER_USERS"_s, u"ali|ayse|can"_s},
            {u"SERVER_ACTIVEUSERS"_s, u"ali|can"_s}, {u"SERVER_TERMINALS"_s, u"BURO|KASA1"_s},
            {u"SERVER_ERROR"_s, QString()}, {u"SERVER_ONMUHASEBEYUKLU"_s, u"True"_s},
            {u"SERVER_GENELMUHASEBEYUKLU"_s, u"False"_s}, {u"SERVER_BEYANNAMEYUKLU"_s, u"True"_s},
            {u"SERVER_ISLETMEYUKLU"_s, u"False"_s}, {u"SERVER_DEMIRBASYUKLU"_s, u"False"_s},
            {u"SERVER_IKYUKLU"_s, u"True"_s}, {u"SERVER_EDEFTERYUKLU"_s, u"False"_s}, {u"ONMHDBVER"_s, u"137"_s},
            {u"GMDBVER"_s, u"41"_s}, {u"IDDBVER"_s, u"11"_s}, {u"IKDBVER"_s, u"34"_s},
            {u"SERVER_SURUM"_s, u"7.32.01"_s}, {u"DB_INSTANCE"_s, u"(local)"_s}, {u"DB_OSAUTHENT"_s, u"No"_s},
            {u"KP_VERSION"_s, u"7.03.69"_s}, {u"ISSETUPEXISTS"_s, u"0"_s}, {u"UPDATEPORT"_s, u"3056"_s},
            {u"OFFLINEMODE"_s, u"0"_s}};
        QCOMPARE(replyItems(reply), expected);
        QVERIFY(!reply.endsWith(u"^M"_s));
    }

    void findsTheRequiredVersion_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("setupVersion");
        QTest::addColumn<QString>("exeDirName");
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QString>("setupFileName");
        QTest::addColumn<QString>("surum");
        QTest::addColumn<QString>("setupExists");

        QTest::newRow("older installed") << u"7.14.01.5"_s << u"7.14.02"_s << u"genelmuhasebe"_s
                                         << u"pfledger7.exe"_s << u"GmSetup.exe"_s << u"7.14.02"_s << u"1"_s;
        QTest::newRow("newer installed") << u"7.15.00"_s << u"7.15.00 "_s << u"genelmuhasebe"_s << u"pfledger7.exe"_s
                                         << u"gmsetup.EXE"_s << u"7.15.00"_s << u"1"_s;
        QTest::newRow("set-up of another version") << u"7.15.00"_s << u"7.14.02"_s << u"genelmuhasebe"_s
                                                   << u"PFLEDGER7.EXE"_s << u"GmSetup.exe"_s << u"7.15.00"_s << u"0"_s;
        QTest::newRow("not installed") << QString() << u"7.14.02"_s << u"genelmuhasebe"_s << u"pfledger7.exe"_s
                                       << u"GmSetup.exe"_s << u"7.14.02"_s << u"1"_s;
        QTest::newRow("no set-up file named") << u"7.15.00"_s << u"7.15.00"_s << u"genelmuhasebe"_s
                                              << u"pfledger7.exe"_s << QString() << u"7.15.00"_s << u"0"_s;
        QTest::newRow("program outside the table") << u"7.15.00"_s << QString() << u"genelmuhasebe"_s
                                                   << u"other.exe"_s << u"GmSetup.exe"_s << QString() << u"0"_s;
        QTest::newRow("folder leaving the suite") << u"7.15.00"_s << u"7.15.00"_s << u"../genelmuhasebe"_s
                                                  << u"pfledger7.exe"_s << u"GmSetup.exe"_s << QString() << u"0"_s;
        QTest::newRow("file with a path") << u"7.15.00"_s << u"7.15.00"_s << u"genelmuhasebe"_s
                                          << u"x\\pfledger7.exe"_s << u"GmSetup.exe"_s << QString() << u"0"_s;
        QTest::newRow("set-up name leaving its folder") << u"7.15.00"_s << u"7.15.00"_s << u"genelmuhasebe"_s
                                                        << u"pfledger7.exe"_s << u"../Setup/GmSetup.exe"_s
                                                        << u"7.15.00"_s << u"0"_s;
    }

    void findsTheRequiredVersion()
    {
        QFETCH(QString, installed);
        QFETCH(QString, setupVersion);
        QFETCH(QString, exeDirName);
        QFETCH(QString, exeName);
        QFETCH(QString, setupFileName);
        QFETCH(QString, surum);
        QFETCH(QString, setupExists);
        QDir(m_suite.path()).removeRecursively();
        QDir().mkpath(m_suite.path());
        // installers keep their own spelling
        if (!installed.isEmpty())
            writeProgram(u"GenelMuhasebe/PFLedger7.exe"_s, installed);
        if (!setupVersion.isEmpty())
            writeProgram(u"Setup/GmSetup.exe"_s, setupVersion);

        const QString reply = logIn(GatewayFixture::loginLine(u"ali"_s, GatewayFixture::md5(u"parola"_s), {},
                                                              exeName, exeDirName, setupFileName));
        QCOMPARE(replyItem(reply, u"SERVER_SURUM"_s), surum);
        QCOMPARE(replyItem(reply, u"ISSETUPEXISTS"_s), setupExists);
    }

    // A new terminal joins the list once; a failed log-in adds none.
    void registersTerminals()
    {
        TNkAdQuery &terminals = m_fixture->terminals();
        const int before = terminals.RecordCount();
        const QString parola = GatewayFixture::md5(u"parola"_s);
        logIn(GatewayFixture::loginLine(u"ali"_s, parola, u"YENIPC"_s));
        logIn(GatewayFixture::loginLine(u"ali"_s, parola, u"YENIPC"_s));
        logIn(GatewayFixture::loginLine(u"ali"_s, u"X"_s, u"BASKAPC"_s));
        QCOMPARE(terminals.RecordCount(), before + 1);
        QVERIFY(terminals.Locate(u"CLIENTID;PROGRAM"_s, {u"YENIPC"_s, u"OM"_s}));
        QVERIFY(!terminals.Locate(u"CLIENTID"_s, u"BASKAPC"_s));
        // written to CLIENTS when the company connection closes, not now
        QCOMPARE(nkReadScalar(&m_fixture->connection(), u"SELECT COUNT(*) FROM CLIENTS WHERE CLIENTID='YENIPC'"_s)
                     .toInt(),
                 0);
    }

    // The service program's log-in: its own table, no offline check, texts as
    // they stand, the reply ending at KP_VERSION, a new terminal posted at once.
    void servesTheServiceDifferences()
    {
        TNkAdQuery clients;
        clients.SetConnection(&m_fixture->connection());
        clients.SetSQL(u"SELECT * FROM CLIENTS"_s);
        clients.BeforePost = [this](NkDataSet &dataSet) {
            NkField &key = dataSet.FieldByName(u"BLCLIENTKODU"_s);
            if (key.IsNull())
                key.SetValue(nkReadScalar(&m_fixture->connection(),
                                          u"SELECT GEN_ID(CLIENTS_GEN, 1) + 100 FROM RDB$DATABASE"_s));
        };
        clients.Open();
        NkDataSet *previous = std::exchange(m_fixture->host().terminals, &clients);

        NkGatewayLoginOptions options;
        options.minimumVersions = {{u"pfledger7.exe"_s, u"7.14.02"_s}};
        options.offlineCheck = false;
        options.translateTexts = false;
        options.fullReply = false;
        options.postTerminalAtOnce = true;
        options.orderedUserList = false;
        m_fixture->restart(options);
        m_fixture->host().settings.offlineMode = true;

        const QString reply = logIn(GatewayFixture::loginLine(u"ali"_s, GatewayFixture::md5(u"parola"_s),
                                                              u"SERVISPC"_s, u"pwebshop7.exe"_s));
        QCOMPARE(namesOf(reply), FullReplyNames.mid(0, 36));
        QCOMPARE(replyItem(reply, u"SERVER_ERROR"_s), QString());
        QCOMPARE(replyItem(reply, u"SERVER_SURUM"_s), QString());
        QCOMPARE(replyItem(reply, u"KP_VERSION"_s), u"7.03.69"_s);
        QCOMPARE(nkReadScalar(&m_fixture->connection(), u"SELECT COUNT(*) FROM CLIENTS WHERE CLIENTID='SERVISPC'"_s)
                     .toInt(),
                 1);

        m_fixture->host().terminals = previous;
        m_fixture->restart(NkGatewayLoginOptions::Gateway());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGatewayLogin)
#include "tst_gatewaylogin.moc"
