/*
 * Listens for clients, turns each line they send into a request and replies with enciphered lines
 * on the same socket. TCPSatirGeldi trims a line and TCPIstekIsle deciphers it and picks the
 * action; a log-in goes through the pool and returns in answerLogIn, while other requests need a
 * client that is already logged in. Failures meet in TCPIstemciHatasi, which closes the client.
 * The list m_clients, filled in acceptPending and emptied by forget and Stop, is also what events
 * are sent from.
 */
#include "gateway/NkGatewayServer.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/cipher/NkLineCipher.h"
#include "core/text/NkTextEncodings.h"
#include "gateway/NkExceptionClassName.h"
#include "gateway/NkGatewayHost.h"
#include "gateway/NkGatewayLoginPool.h"
#include "gateway/NkGatewayRequest.h"
#include "gateway/TTcpSrvClient.h"
#include "platform/ListenBacklog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The mobile application receives every event.
const QString MobileApplication = u"PFieldApp7.exe"_s;
} // namespace

NkGatewayServer::NkGatewayServer(NkGatewayHost &host, NkGatewayLoginOptions options, QObject *parent)
    : QObject(parent), m_host(host), m_options(std::move(options)), m_server(new QTcpServer(this))
{
    NkGatewayLoginPool::Steps steps;
    // Without a company database this says false, so the worker never asks for a terminal to be
    // registered.
    steps.lacksTerminal = [this](const NkGatewayLoginProgress &progress) {
        NkGatewayLogin *gatewayLogin = login();
        return gatewayLogin && gatewayLogin->LacksTerminal(progress);
    };
    steps.registerTerminal = [this](NkGatewayLoginProgress &progress) {
        if (NkGatewayLogin *gatewayLogin = login())
            gatewayLogin->RegisterTerminal(progress);
    };
    steps.answer = [this](TTcpSrvClient &client, const NkGatewayLoginResult &result) { answerLogIn(client, result); };
    steps.fail = [this](TTcpSrvClient &client, const QString &failure) { TCPIstemciHatasi(client, failure); };
    m_loginPool = new NkGatewayLoginPool(m_options, std::move(steps), this);
    // The backlog is handed to the system by listen(), so it has to be set before Start.
    m_server->setListenBacklogSize(platform::listenBacklog());
    connect(m_server, &QTcpServer::newConnection, this, &NkGatewayServer::acceptPending);
    connect(m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        WSocketServer1BgException(u"QAbstractSocket"_s, m_server->errorString());
    });
}

NkGatewayServer::~NkGatewayServer()
{
    Stop();
}

void NkGatewayServer::Start(const QHostAddress &address, quint16 port, qsizetype maxLineBytes)
{
    // A second Start on a listening server changes nothing, even with another port; Stop has to
    // come first.
    if (m_server->isListening())
        return;
    m_key = NkLineCipher::protocolKey();
    m_maxLineBytes = maxLineBytes;
    if (m_server->listen(address, port)) {
        // Stored only on success, so Restart goes back to the last address that worked. The port
        // is read from the server because a request for port 0 lets the system choose one.
        m_address = address;
        m_port = m_server->serverPort();
        return;
    }
    const QString reason = u"%1: %2"_s.arg(port).arg(m_server->errorString());
    // A taken port gets its own exception type, so that callers can tell it from other listen
    // errors.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError)
        throw NkPortInUse(reason);
    throw NkError(reason);
}

void NkGatewayServer::Stop()
{
    m_server->close();
    // The list is emptied before the walk, so nothing that happens during Abort can change what is
    // being walked. Disconnecting first keeps a Closed signal from reaching forget for a client
    // handled here.
    for (TTcpSrvClient *client : std::exchange(m_clients, {})) {
        client->disconnect(this);
        client->Abort();
        client->deleteLater();
    }
}

void NkGatewayServer::Restart()
{
    // Drops all present clients too. When listening fails again the error is logged and passed on,
    // and the server stays stopped.
    Stop();
    try {
        Start(m_address, m_port, m_maxLineBytes);
    } catch (const NkError &error) {
        m_host.LogEkle(error.message(), true);
        throw;
    }
}

bool NkGatewayServer::isListening() const
{
    return m_server->isListening();
}

quint16 NkGatewayServer::serverPort() const
{
    return m_server->serverPort();
}

// The socket thread's own NkGatewayLogin, apart from those of the workers. It is kept while the
// host returns the same database object and rebuilt when that changes, so callers fetch it anew
// each time instead of storing the pointer. Null means there is no company database.
NkGatewayLogin *NkGatewayServer::login()
{
    TNkAdConnection *database = m_host.GatewayDatabase();
    if (!database)
        return nullptr;
    if (!m_login || m_loginDatabase != database) {
        m_login = std::make_unique<NkGatewayLogin>(m_options, *database, m_host.GatewayTerminals());
        m_loginDatabase = database;
    }
    return m_login.get();
}

void NkGatewayServer::acceptPending()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is drained.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *client = new TTcpSrvClient(socket, m_maxLineBytes, this);
        m_clients.append(client);
        connect(client, &TTcpSrvClient::Closed, this, &NkGatewayServer::forget);
        WSocketServer1ClientConnect(*client);
    }
}

void NkGatewayServer::forget(TTcpSrvClient *client)
{
    m_clients.removeOne(client);
    // The client's own Closed signal is still on the call stack here, so the deletion waits for
    // the event loop.
    client->deleteLater();
}

void NkGatewayServer::WSocketServer1ClientConnect(TTcpSrvClient &client)
{
    m_host.LogEkle(DilCevir(u"Yeni Bağlantı."_s) + u" Remote: "_s + client.PeerAddr() + u"/"_s + client.PeerPort()
                       + u" Local: "_s + client.LocalAddr() + u"/"_s + client.LocalPort(),
                   true);
    connect(&client, &TTcpSrvClient::LineReceived, this, [this](TTcpSrvClient *c) { TCPSatirGeldi(*c); });
    connect(&client, &TTcpSrvClient::LineLimitExceeded, this,
            [this](TTcpSrvClient *c) { TCPSatirSiniriAsildi(*c); });
    // SonBaglantiBul compares this time to find the newest connection of a peer.
    client.ConnectTime = QDateTime::currentDateTime();
}

void NkGatewayServer::TCPSatirGeldi(TTcpSrvClient &client)
{
    while (client.ReceivedLine.endsWith(u'\r') || client.ReceivedLine.endsWith(u'\n'))
        client.ReceivedLine.chop(1);
    // nothing raised here may cross the socket's event
    try {
        TCPIstekIsle(client);
    } catch (const NkError &error) {
        TCPIstemciHatasi(client, nkExceptionClassName(error) + u": "_s + error.message());
    } catch (const std::exception &error) {
        TCPIstemciHatasi(client, nkExceptionClassName(error) + u": "_s + QString::fromLocal8Bit(error.what()));
    }
}

void NkGatewayServer::TCPSatirSiniriAsildi(TTcpSrvClient &client)
{
    // The rest of an overlong line cannot be read as a request, so the client is cut off without a
    // reply.
    client.Abort();
}

// The failure text matters beyond the log: the host judges by it whether the database server let
// go, which is why a worker adds the lost connection's message to it.
void NkGatewayServer::TCPIstemciHatasi(TTcpSrvClient &client, const QString &failure)
{
    m_host.LogEkle(DilCevir(u"Client hatası oluştu: "_s) + failure, false);
    client.Close();
    // a log-in's connection is the company database's too: the server may have let go of both
    m_host.SunucuKoptuMu(failure);
}

void NkGatewayServer::WSocketServer1BgException(const QString &className, const QString &message)
{
    m_host.LogEkle(DilCevir(u"Server hatası oluştu: "_s) + className + u": "_s + message, false);
    // QTcpServer stops accepting after an accept error; without this call no new client would get
    // in.
    m_server->resumeAccepting();
}

// A call before Start finds m_key not yet set and takes the protocol key directly. The CR LF ends
// the line for the receiver.
QByteArray NkGatewayServer::TCPCevapSifrele(const QString &text) const
{
    // the cipher's Base64 is plain ASCII
    return NkLineCipher::encipher(text, m_key.isEmpty() ? NkLineCipher::protocolKey() : m_key).toLatin1()
        + "\r\n";
}

void NkGatewayServer::Gonder(TTcpSrvClient &client, const QString &text) const
{
    client.SendBytes(TCPCevapSifrele(text));
}

void NkGatewayServer::TCPIstekIsle(TTcpSrvClient &client)
{
    const QString text = NkGatewayRequest::FromLine(client.ReceivedLine, m_key);
    const NkGatewayRule rule = nkGatewayRule(text);
    // Comes before the LoggedIn test, since a client that has not logged in must be able to do so.
    if (rule == NkGatewayRule::Login)
        return logIn(client, text);
    // the other requests are for logged-in programs only
    if (!client.LoggedIn())
        return;
    switch (rule) {
    case NkGatewayRule::Event:
        // A missing ALICI item reads as empty, which OlayGonder takes as every logged-in program.
        OlayGonder(NkGatewayRequest::Item(text, u"ALICI"), NkText::EncodeLineBreak(text, u"^M"_s));
        break;
    case NkGatewayRule::StartOfflineSend:
        m_host.OtomatikOfflineGonder(client);
        break;
    case NkGatewayRule::OfflinePackage:
        // The host is given only the client, so the choice is put there before the call. A request
        // without the item sets it back to false.
        client.DBDosya = text.contains(u"DBDOSYA=1");
        m_host.OfflinePaketHazirla(client);
        break;
    case NkGatewayRule::DeleteFile:
        deleteFetchedPackage(client, text);
        break;
    case NkGatewayRule::RemoteIp:
        Gonder(client, u"REMOTEIP="_s + client.PeerAddr());
        break;
    case NkGatewayRule::Ping:
        Gonder(client, u"EVENT^MPONG."_s);
        break;
    case NkGatewayRule::LoginSms:
        m_host.GirisSmsGonder(client);
        break;
    // Log-ins have left this method above. An unknown request gets no reply and its connection
    // stays open.
    case NkGatewayRule::Login:
    case NkGatewayRule::Unknown:
        break;
    }
}

void NkGatewayServer::logIn(TTcpSrvClient &client, const QString &requestText)
{
    // Checked first because GatewayDatabase() is dereferenced below. The exception ends in
    // TCPSatirGeldi, which has the client closed.
    NkGatewayLogin *gatewayLogin = login();
    if (!gatewayLogin)
        throw NkError(u"No company connection"_s);
    m_loginPool->LogIn(client, requestText, *m_host.GatewayDatabase(), m_host.GatewayLoginSettings());
}

void NkGatewayServer::answerLogIn(TTcpSrvClient &client, const NkGatewayLoginResult &result)
{
    // The filled fields are what later requests and events go by. A failed log-in on a connection
    // that was logged in clears the earlier one.
    if (result.succeeded) {
        client.UserName = result.userName;
        client.DisplayName = result.displayName;
        client.ClientId = result.clientId;
        client.ProgramCode = result.program;
        client.ProgramFile = result.exeName;
        client.PersonelKodu = result.personelKodu;
    } else {
        client.ClearLogin();
    }
    // Sent before the database failure is handled, because TCPIstemciHatasi closes the client.
    Gonder(client, result.reply);
    for (const NkGatewayLogLine &line : result.logLines)
        m_host.LogEkle(line.text, line.withTime);
    if (!result.databaseFailure.isEmpty())
        TCPIstemciHatasi(client, result.databaseFailure);
}

// The path is the text after "DOSYASIL="; only a ".zip" directly inside the
// temporary folder, where packages are left, that was announced on this very
// connection is ever deleted.
void NkGatewayServer::deleteFetchedPackage(TTcpSrvClient &client, const QString &requestText)
{
    // 9 is the length of "DOSYASIL=", which the rule has already matched. Normalising put CR LF at
    // the end, so it is taken out of the path.
    const QString path = requestText.mid(9).remove(u"\r\n"_s);
    const QString folder = m_host.GatewayTempFolder();
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path))
        return;
    // Cleaning resolves ".." before the folders are compared: "/tmp/x/../a.zip" is checked as
    // "/tmp/a.zip".
    const QFileInfo file(QDir::cleanPath(path));
    if (file.suffix().compare(u"zip"_s, Qt::CaseInsensitive) != 0
        || QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
        || !file.isFile())
        return;
    const auto announced = std::find_if(client.Paketler.begin(), client.Paketler.end(), [&file](const QString &package) {
        return QDir::cleanPath(QFileInfo(package).absoluteFilePath()) == QDir::cleanPath(file.absoluteFilePath());
    });
    if (announced == client.Paketler.end())
        return;
    // An announcement serves once: the entry goes even if the removal fails, and a repeated
    // request finds nothing.
    client.Paketler.erase(announced);
    QFile::remove(file.absoluteFilePath());
}

TTcpSrvClient *NkGatewayServer::SonBaglantiBul(const QString &peerAddress, const QString &peerPort) const
{
    TTcpSrvClient *found = nullptr;
    for (TTcpSrvClient *client : m_clients) {
        if (client->PeerAddr() != peerAddress || client->PeerPort() != peerPort)
            continue;
        // With equal times the client that comes first in the list stays. Null when no client has
        // this address and port.
        if (!found || client->ConnectTime > found->ConnectTime)
            found = client;
    }
    return found;
}

void NkGatewayServer::OlayGonder(const QString &recipient, const QString &text)
{
    // Enciphered once, as the same bytes go to each recipient.
    const QByteArray line = TCPCevapSifrele(text);
    // a copy: sending never changes the list, but a closing peer may
    const QList<TTcpSrvClient *> clients = m_clients;
    // Pointers in the copy outlive a client that closes during the loop, since forget only
    // schedules the deletion.
    for (TTcpSrvClient *client : clients) {
        const bool addressed = client->LoggedIn()
            && (recipient.isEmpty() || client->ProgramFile.compare(recipient, Qt::CaseInsensitive) == 0
                || client->ProgramFile.compare(MobileApplication, Qt::CaseInsensitive) == 0);
        if (!addressed)
            continue;
        // Looks in the current list, not the copy, so a client forgotten meanwhile is no longer
        // found by its own entry.
        if (TTcpSrvClient *newest = SonBaglantiBul(client->PeerAddr(), client->PeerPort()))
            newest->SendBytes(line);
    }
}

QString NkGatewayServer::KullaniciListesiGetir(bool onlyActive)
{
    NkGatewayLogin *gatewayLogin = login();
    return gatewayLogin ? gatewayLogin->KullaniciListesiGetir(onlyActive) : QString();
}

QString NkGatewayServer::TerminalListesiGetir()
{
    NkGatewayLogin *gatewayLogin = login();
    return gatewayLogin ? gatewayLogin->TerminalListesiGetir() : QString();
}

QString NkGatewayServer::GerekliSurum(const QString &exeDirName, const QString &exeName)
{
    NkGatewayLogin *gatewayLogin = login();
    return gatewayLogin ? gatewayLogin->GerekliSurum(m_host.GatewayLoginSettings().suiteFolder, exeDirName, exeName)
                        : QString();
}

bool NkGatewayServer::TerminalYetkiKontrol(const QString &clientId, const QString &personelKodu)
{
    // Without a company database the answer is false, so the terminal counts as not authorised.
    NkGatewayLogin *gatewayLogin = login();
    return gatewayLogin && gatewayLogin->TerminalYetkiKontrol(clientId, personelKodu);
}
