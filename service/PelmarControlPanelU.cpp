#include "service/PelmarControlPanelU.h"

#include "core/NkErrors.h"
#include "core/ProgramFolders.h"
#include "core/Version.h"
#include "core/cipher/NkLineCipher.h"
#include "core/cipher/NkServiceCipher.h"
#include "core/db/NkField.h"
#include "core/db/NkLostConnection.h"
#include "core/db/NkSqlTranslate.h"
#include "core/db/NkWideFields.h"
#include "core/files/ServiceSettingsFiles.h"
#include "core/sql/NkKeySql.h"
#include "gateway/NkExceptionClassName.h"
#include "gateway/NkGatewayLoginPool.h"
#include "gateway/NkGatewayRequest.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TTcpSrvClient.h"
#include "platform/ListenBacklog.h"
#include "platform/SystemdNotify.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"%1 okunamadı: %2"_s.arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

TPelmarControlPanel7::TPelmarControlPanel7(QObject *parent)
    : QObject(parent), WSocketServer1(new QTcpServer(this))
{
    ClientAccess_Ds.SetConnection(&Sirket_DB);
    ClientAccess_Ds.SetSQL(u"SELECT * FROM CLIENTS"_s);
    NkField &kodu = ClientAccess_Ds.CreateField(u"BLCLIENTKODU"_s, NkDataType::LargeInt);
    kodu.Required = true;
    kodu.ProviderFlags |= pfInKey;
    ClientAccess_Ds.CreateField(u"CLIENTID"_s, NkDataType::String, 50);
    ClientAccess_Ds.CreateField(u"PROGRAM"_s, NkDataType::String, 25);
    ClientAccess_Ds.BeforePost = [this](NkDataSet &dataSet) { ClientAccess_DsBeforePost(dataSet); };

    Timer1.setInterval(5000);
    Timer1.setSingleShot(false);
    m_login = std::make_unique<NkGatewayLogin>(LoginOptions(), Sirket_DB, &ClientAccess_Ds);
    NkGatewayLoginPool::Steps steps;
    steps.lacksTerminal = [this](const NkGatewayLoginProgress &progress) { return m_login->LacksTerminal(progress); };
    steps.registerTerminal = [this](NkGatewayLoginProgress &progress) { m_login->RegisterTerminal(progress); };
    steps.answer = [this](TTcpSrvClient &client, const NkGatewayLoginResult &result) { answerLogIn(client, result); };
    steps.fail = [this](TTcpSrvClient &client, const QString &failure) { TCPIstemciHatasi(client, failure); };
    m_loginPool = new NkGatewayLoginPool(LoginOptions(), std::move(steps), this);
    connect(&Timer1, &QTimer::timeout, this, &TPelmarControlPanel7::Timer1Timer);
    WSocketServer1->setListenBacklogSize(platform::listenBacklog());
    connect(WSocketServer1, &QTcpServer::newConnection, this, &TPelmarControlPanel7::WSocketServer1ClientConnect);
}

TPelmarControlPanel7::~TPelmarControlPanel7() = default;

void TPelmarControlPanel7::ServiceStart()
{
    LogAc();
    if (!AyarlariOku())
        return;
    try {
        UnicodeAlanlar();
        listen();
        m_attempts = 0;
        m_kurulu = ProgramKuruluOku();
        LogYaz(u"Service active"_s);
    } catch (const std::exception &e) {
        LogYaz(nkMessageOf(e));
    }
}

void TPelmarControlPanel7::ServiceExecute()
{
    Timer1Timer();
    platform::notifyReady();
}

void TPelmarControlPanel7::LogAc()
{
    try {
        m_log.LogAc(AyarDizini());
    } catch (const NkError &) {
        // Without a settings folder there is nowhere to log; the service still serves.
    }
}

bool TPelmarControlPanel7::AyarlariOku()
{
    try {
        const QString folder = AyarDizini();
        const QString settingsPath = folder + QLatin1StringView(ServisAyarDosyasi);
        if (!QFile::exists(settingsPath)) {
            LogYaz(u"PKSrv_Settings.Ini file not found."_s);
            return false;
        }
        nkReadServiceSettings(fileBytes(settingsPath), NkServiceCipher::key(), m_ayarlar);
        TranslateUnicode = m_ayarlar.unicode;
        const QString versionsPath = folder + QLatin1StringView(ServisSurumDosyasi);
        if (QFile::exists(versionsPath))
            nkReadServiceVersions(fileBytes(versionsPath), m_ayarlar);
        else
            LogYaz(u"PKSrv_DBVers.Ini file not found."_s);
    } catch (const std::exception &e) {
        LogYaz(nkMessageOf(e));
    }
    return true;
}

// The log-in's own lookups bind no fields; CLIENTS is the one dataset with declared fields.
void TPelmarControlPanel7::UnicodeAlanlar()
{
    if (m_ayarlar.unicode)
        nkWidenTextFields(ClientAccess_Ds);
}

void TPelmarControlPanel7::listen()
{
    const QString address = qEnvironmentVariable(ListenAddressVariable, u"0.0.0.0"_s);
    if (!WSocketServer1->listen(QHostAddress(address), m_ayarlar.port))
        throw NkError(u"%1:%2 dinlenemiyor: %3"_s.arg(address).arg(m_ayarlar.port).arg(WSocketServer1->errorString()));
}

NkDatabaseLayout TPelmarControlPanel7::Layout() const
{
    NkLayoutSettings settings;
    settings.databaseType = m_ayarlar.databaseType == 1 ? dbtSQLServer : dbtFirebird;
    settings.pathAddition = m_ayarlar.pathAddition;
    settings.aliasAddition = m_ayarlar.aliasAddition;
    return NkDatabaseLayout(settings);
}

QString TPelmarControlPanel7::SirketVeritabani() const
{
    const NkDatabaseLayout layout = Layout();
    const NkDatabaseNames names = layout.DBAdlari();
    return m_ayarlar.databaseType == 1 ? names.SirketDBAdi : layout.VeritabaniDizini() + names.SirketDBDosyaAdi;
}

void TPelmarControlPanel7::BaglantiAyarla()
{
    NkConnectionParams &params = Sirket_DB.Params();
    if (m_ayarlar.databaseType == 0) {
        params.Clear();
        params.SetValue(u"Database"_s, SirketVeritabani());
        params.SetValue(u"Server"_s, u"127.0.0.1"_s);
        params.SetValue(u"Protocol"_s, u"TCPIP"_s);
        params.SetValue(u"CharacterSet"_s, m_ayarlar.charSet);
        params.SetValue(u"User_Name"_s, m_ayarlar.userName);
        params.SetValue(u"Password"_s, m_ayarlar.password);
        Sirket_DB.SetDriverName(u"IB"_s);
    } else if (m_ayarlar.databaseType == 1) {
        Sirket_DB.SetDriverName(u"MSSQL"_s);
        params.Clear();
        params.SetValue(u"Database"_s, SirketVeritabani());
        params.SetValue(u"Server"_s, m_ayarlar.instance);
        params.SetValue(u"OSAuthent"_s, m_ayarlar.osAuthent);
        if (!m_ayarlar.userName.isEmpty())
            params.SetValue(u"User_Name"_s, m_ayarlar.userName);
        if (!m_ayarlar.password.isEmpty())
            params.SetValue(u"Password"_s, m_ayarlar.password);
        params.SetValue(u"App"_s, u"Pelmar7 Service"_s);
        params.SetValue(u"DriverID"_s, u"MSSQL"_s);
    }
}

void TPelmarControlPanel7::Timer1Timer()
{
    Timer1.stop();
    if (Sirket_DB.Connected()) {
        Timer1.start();
        return;
    }
    if (m_attempts >= AttemptLimit) {
        kendiniSonlandir(u"No connection to the company database; the service ends."_s);
        return;
    }
    // counted first, so that settings that cannot even be applied still end the service
    ++m_attempts;
    try {
        BaglantiAyarla();
        Sirket_DB.Open();
        // the limit holds for one outage: the next one starts counting again
        m_attempts = 0;
        LogYaz(u"Connected Sirket Database"_s);
        ClientAccess_Ds.Open();
    } catch (const std::exception &e) {
        const QString message = nkMessageOf(e);
        LogYaz(message);
        if (message.toLower().contains(u"username"_s) || message.toLower().contains(u"password"_s))
            m_attempts = AttemptLimit;
    }
    Timer1.start();
}

void TPelmarControlPanel7::kendiniSonlandir(const QString &reason)
{
    LogYaz(reason);
    m_exitCode = 1;
    ServiceStop();
    Q_EMIT finished();
}

void TPelmarControlPanel7::ServiceStop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    platform::notifyStopping();
    Timer1.stop();
    LogYaz(u"Service stopped"_s);
    m_log.close();
    WSocketServer1->close();
}

void TPelmarControlPanel7::WSocketServer1ClientConnect()
{
    while (QTcpSocket *socket = WSocketServer1->nextPendingConnection()) {
        try {
            auto *client = new TTcpSrvClient(socket, NkGatewayServer::DefaultMaxLineBytes, this);
            LogYaz(u"New Connection :  Remote: "_s + client->PeerAddr() + u"/"_s + client->PeerPort() + u" Local: "_s
                   + client->LocalAddr() + u"/"_s + client->LocalPort());
            connect(client, &TTcpSrvClient::LineReceived, this, [this](TTcpSrvClient *c) { TCPSatirGeldi(*c); });
            connect(client, &TTcpSrvClient::LineLimitExceeded, this, [](TTcpSrvClient *c) { c->Abort(); });
            connect(client, &TTcpSrvClient::Closed, this, [](TTcpSrvClient *c) { c->deleteLater(); });
            client->ConnectTime = QDateTime::currentDateTime();
        } catch (const std::exception &e) {
            LogYaz(nkMessageOf(e));
        }
    }
}

void TPelmarControlPanel7::TCPSatirGeldi(TTcpSrvClient &client)
{
    while (client.ReceivedLine.endsWith(u'\r') || client.ReceivedLine.endsWith(u'\n'))
        client.ReceivedLine.chop(1);
    try {
        TCPIstekIsle(client);
    } catch (const std::exception &e) {
        TCPIstemciHatasi(client, nkExceptionClassName(e) + u": "_s + nkMessageOf(e));
    }
}

void TPelmarControlPanel7::TCPIstemciHatasi(TTcpSrvClient &client, const QString &failure)
{
    LogYaz(failure);
    client.Close();
    baglantiKoptuysaKapat(failure);
}

// A connection the server let go of still counts as open; closed, it is
// connected again by the timer's next run, and log-ins wait for that.
void TPelmarControlPanel7::baglantiKoptuysaKapat(const QString &failure)
{
    if (!Sirket_DB.Connected() || !nkConnectionGone(failure, true) || Sirket_DB.Answers())
        return;
    ClientAccess_Ds.Close();
    try {
        Sirket_DB.Close();
    } catch (const std::exception &e) {
        LogYaz(nkMessageOf(e));
    }
    // the workers' connections went with it
    m_loginPool->ConnectionsLost();
}

NkGatewayLoginOptions TPelmarControlPanel7::LoginOptions()
{
    NkGatewayLoginOptions options;
    // The programs the service knows, with the main program's lowest versions.
    static const QStringList programs{
        u"ptradedesk7.exe"_s,   u"pfledger7.exe"_s,   u"pcledger7.exe"_s,    u"ptaxreturns7.exe"_s,
        u"pfixedassets7.exe"_s, u"pstaffing7.exe"_s,  u"pquicktill7.exe"_s,  u"plodgedesk7.exe"_s,
        u"ppricekiosk7.exe"_s,  u"pdinerdesk7.exe"_s, u"pvisitlog7.exe"_s,   u"pfieldhub7.exe"_s,
        u"pdoorscreen7.exe"_s,  u"pgaragedesk7.exe"_s, u"pejournal.exe"_s,
    };
    for (const auto &entry : NkGatewayLoginOptions::GatewayMinimumVersions()) {
        if (programs.contains(entry.first))
            options.minimumVersions.append(entry);
    }
    options.offlineCheck = false;
    options.translateTexts = false;
    options.fullReply = false;
    options.postTerminalAtOnce = true;
    options.orderedUserList = false;
    return options;
}

NkGatewayLoginSettings TPelmarControlPanel7::GatewayLoginSettings() const
{
    NkGatewayLoginSettings settings;
    const NkDatabaseLayout layout = Layout();
    settings.databaseType = layout.databaseType();
    settings.dbUserName = m_ayarlar.userName;
    settings.dbPassword = m_ayarlar.password;
    settings.dbCollate = m_ayarlar.collation;
    settings.dbIsUnicode = m_ayarlar.unicode;
    if (settings.databaseType == dbtFirebird)
        settings.dbPath = layout.VeritabaniDizini();
    settings.dbCharSet = m_ayarlar.charSet;
    const NkDatabaseNames names = layout.DBAdlari();
    settings.aliases = {names.SirketDBAdi,    names.PelmarDBAdi, names.GMuhasebeDBAdi, names.IKaynakDBAdi,
                        names.IMuhasebeDBAdi, names.DosyaDBAdi,  names.Dosya2DBAdi};
    settings.installed = {m_kurulu.ERP,      m_kurulu.GenelMuhasebe, m_kurulu.Beyanname, m_kurulu.Isletme,
                          m_kurulu.Demirbas, m_kurulu.IKaynak,       m_kurulu.EDefter};
    settings.dbVersions = {m_ayarlar.onMuhasebeDBVer, m_ayarlar.gMuhasebeDBVer, m_ayarlar.iMuhasebeDBVer,
                           m_ayarlar.iKaynakDBVer};
    settings.dbInstance = m_ayarlar.instance;
    settings.dbOsAuthent = m_ayarlar.osAuthent;
    settings.kpVersion = NkSurum::SurumMetni(NkSurum::NkProgram::MerkanSvc).mid(1);
    settings.suiteFolder = NkDatabaseLayout::SuiteDizini();
    return settings;
}

void TPelmarControlPanel7::TCPIstekIsle(TTcpSrvClient &client)
{
    const QString text = NkGatewayRequest::FromLine(client.ReceivedLine, NkLineCipher::protocolKey());
    if (nkGatewayRule(text) != NkGatewayRule::Login)
        return;
    const NkGatewayLoginSettings settings = GatewayLoginSettings();
    if (Sirket_DB.Connected())
        m_loginPool->LogIn(client, text, Sirket_DB, settings);
    else
        answerLogIn(client, m_login->Refuse(text, u"Şirket veritabanına henüz bağlanılamadı."_s, settings));
}

void TPelmarControlPanel7::answerLogIn(TTcpSrvClient &client, const NkGatewayLoginResult &result)
{
    if (result.succeeded) {
        client.UserName = result.userName;
        client.DisplayName = result.displayName;
        client.ClientId = result.clientId;
        client.ProgramCode = result.program;
    } else {
        client.ClearLogin();
    }
    client.SendBytes(NkLineCipher::encipher(result.reply, NkLineCipher::protocolKey()).toLatin1() + "\r\n");
    if (!result.databaseFailure.isEmpty())
        TCPIstemciHatasi(client, result.databaseFailure);
}

qint64 TPelmarControlPanel7::NewKodu(const QString &generator, qint64 step)
{
    TNkAdQuery query;
    query.SetConnection(&Sirket_DB);
    query.SetSQL(m_ayarlar.databaseType == 1 ? nkGenIdtSql(generator, step) : nkGeneratorSql(generator, step));
    try {
        query.Open();
        return query.Fields(0)->AsLargeInt();
    } catch (const NkError &) {
        return -1;
    }
}

void TPelmarControlPanel7::ClientAccess_DsBeforePost(NkDataSet &dataSet)
{
    NkField &kodu = dataSet.FieldByName(u"BLCLIENTKODU"_s);
    if (kodu.IsNull())
        kodu.SetAsLargeInt(NewKodu(u"CLIENTS_GEN"_s, 1));
}
