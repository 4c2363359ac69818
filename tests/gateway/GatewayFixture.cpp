#include "tests/gateway/GatewayFixture.h"

#include "core/cipher/NkLineCipher.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "gateway/NkGatewayRequest.h"
#include "gateway/TTcpSrvClient.h"
#include "platform/CodePage1254.h"
#include "tests/support/DbTestStatements.h"

#include <QCryptographicHash>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Bounds a wait for the peer; the condition ends it long before.
constexpr int PeerWaitMs = 20'000;
} // namespace

void RecordingGatewayHost::LogEkle(const QString &text, bool withTime)
{
    log << (withTime ? u"(time) "_s : QString()) + text;
}

void RecordingGatewayHost::OtomatikOfflineGonder(TTcpSrvClient &client)
{
    handOffs << u"offline-send %1 %2"_s.arg(client.UserName).arg(client.DBDosya);
}

void RecordingGatewayHost::OfflinePaketHazirla(TTcpSrvClient &client)
{
    handOffs << u"package %1 %2"_s.arg(client.UserName).arg(client.DBDosya);
}

void RecordingGatewayHost::GirisSmsGonder(TTcpSrvClient &client)
{
    handOffs << u"sms %1 %2"_s.arg(client.UserName).arg(client.DBDosya);
}

bool RecordingGatewayHost::SunucuKoptuMu(const QString &hata)
{
    lostChecks << hata;
    return false;
}

GatewayPeer::GatewayPeer(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    (void)QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, PeerWaitMs);
}

void GatewayPeer::send(const QString &text)
{
    sendRaw(NkLineCipher::encipher(text, NkLineCipher::protocolKey()).toLatin1() + "\r\n");
}

void GatewayPeer::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

QString GatewayPeer::reply()
{
    (void)QTest::qWaitFor(
        [this] { return m_socket.canReadLine() || m_socket.state() != QAbstractSocket::ConnectedState; }, PeerWaitMs);
    if (!m_socket.canReadLine())
        return {};
    QByteArray line = m_socket.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return NkLineCipher::decipher(QString::fromLatin1(line), NkLineCipher::protocolKey());
}

bool GatewayPeer::waitClosed()
{
    return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, PeerWaitMs);
}

GatewayFixture::GatewayFixture()
{
    m_database.create();
    m_connection = m_database.database().connection();
    m_connection->Open();
    runSql({
        u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES (1, 'Ali', 'Kaya', 'ali', '%1', 1)"_s
            .arg(md5(u"parola"_s)),
        u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES (2, 'Ayşe', 'Ak', 'ayse', '%1', 0)"_s
            .arg(md5(u"parola"_s)),
        u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF, TERMINALLER) "
        "VALUES (3, 'Can', 'Er', 'can', '%1', 1, 'KASA1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'KASA2')"_s
            .arg(md5(u"parola"_s)),
        u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (1, 'KASA1', 'OM')"_s,
        u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (2, 'KASA1', 'GM')"_s,
        u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (3, 'BURO', 'OM')"_s,
    });
    m_terminals = std::make_unique<TNkAdQuery>();
    m_terminals->SetConnection(m_connection.get());
    m_terminals->SetSQL(u"SELECT * FROM CLIENTS"_s);
    m_terminals->SetCachedUpdates(true);
    m_terminals->Open();
    m_terminals->FieldByName(u"BLCLIENTKODU"_s).Required = false;

    NkGatewayLoginSettings &settings = m_host.settings;
    settings.dbUserName = TestDatabase::user();
    settings.dbPassword = TestDatabase::password();
    settings.dbCollate = TestCharSet{}.collation;
    settings.dbCharSet = TestCharSet{}.name;
    settings.dbPath = u"/srv/Database_FB/"_s;
    settings.aliases = {u"%sSIRKET.FDB"_s, u"%sPELMAR.FDB"_s,  u"%sGMUHASEBE.FDB"_s, u"%sIKAYNAK.FDB"_s,
                        u"%sIMUHASEBE.FDB"_s, u"%sDOSYA.FDB"_s, u"%sDOSYA_2.FDB"_s};
    settings.installed = {true, false, true, false, false, true, false};
    settings.dbVersions = {u"137"_s, u"41"_s, u"11"_s, u"34"_s};
    settings.dbInstance = u"(local)"_s;
    settings.dbOsAuthent = u"No"_s;
    settings.kpVersion = u"7.03.69"_s;
    settings.updatePort = u"3056"_s;
    m_host.database = m_connection.get();
    m_host.terminals = m_terminals.get();
    restart(NkGatewayLoginOptions::Gateway());
}

GatewayFixture::~GatewayFixture()
{
    m_server.reset();
    m_terminals.reset();
    m_connection.reset();
}

void GatewayFixture::restart(const NkGatewayLoginOptions &options, qsizetype maxLineBytes)
{
    m_server.reset();
    m_server = std::make_unique<NkGatewayServer>(m_host, options);
    m_server->Start(QHostAddress::LocalHost, 0, maxLineBytes);
}

QString GatewayFixture::md5(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(platform::toCodePage1254(password), QCryptographicHash::Md5).toHex().toUpper());
}

QString GatewayFixture::loginLine(const QString &user, const QString &password, const QString &clientId,
                                  const QString &exeName, const QString &exeDirName, const QString &setupFileName)
{
    return u"USERNAME=%1^MPASSWORD=%2^MCLIENTID=%3^MPROGRAM=OM^MEXENAME=%4^MEXEDIRNAME=%5^MSETUPFILENAME=%6"_s
        .arg(user, password, clientId, exeName, exeDirName, setupFileName);
}

std::unique_ptr<GatewayPeer> GatewayFixture::loggedInPeer(const QString &exeName)
{
    auto peer = std::make_unique<GatewayPeer>(port());
    peer->send(loginLine(u"ali"_s, md5(u"parola"_s), {}, exeName));
    const QString reply = peer->reply();
    if (replyItem(reply, u"SERVER_ERROR"_s) != QString() || reply.isEmpty())
        return nullptr;
    return peer;
}

void GatewayFixture::runSql(const QStringList &statements)
{
    dbRun(*m_connection, statements);
}

QList<std::pair<QString, QString>> replyItems(const QString &reply)
{
    QList<std::pair<QString, QString>> items;
    for (const QString &item : reply.split(NkGatewayRequest::ItemSeparator.toString())) {
        const qsizetype equals = item.indexOf(u'=');
        items.append({item.left(equals), item.mid(equals + 1)});
    }
    return items;
}

QString replyItem(const QString &reply, const QString &name)
{
    for (const auto &[itemName, value] : replyItems(reply)) {
        if (itemName == name)
            return value;
    }
    return u"<missing>"_s;
}
