#include "service/PelmarControlPanelU.h"

#include "core/NkErrors.h"
#include "core/ProgramFolders.h"
#include "core/cipher/NkServiceCipher.h"
#include "core/db/NkField.h"
#include "core/db/NkSqlTranslate.h"
#include "core/db/NkWideFields.h"
#include "core/files/ServiceSettingsFiles.h"
#include "core/sql/NkKeySql.h"
#include "platform/ProgramFolder.h"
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

QString errorText(const std::exception &error)
{
    if (const auto *nk = dynamic_cast<const NkError *>(&error))
        return nk->message();
    return QString::fromLocal8Bit(error.what());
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
    ClientAccess_Ds.AfterPost = [this](NkDataSet &dataSet) { ClientAccess_DsAfterPost(dataSet); };
    ClientAccess_Ds.AfterDelete = ClientAccess_Ds.AfterPost;
    Users_Q.SetConnection(&Sirket_DB);
    TerminalKont_Q.SetConnection(&Sirket_DB);

    Timer1.setInterval(5000);
    Timer1.setSingleShot(false);
    connect(&Timer1, &QTimer::timeout, this, &TPelmarControlPanel7::Timer1Timer);
    WSocketServer1->setMaxPendingConnections(5);
    connect(WSocketServer1, &QTcpServer::newConnection, this, &TPelmarControlPanel7::WSocketServer1ClientConnect);
}

TPelmarControlPanel7::~TPelmarControlPanel7() = default;

void TPelmarControlPanel7::ServiceStart()
{
    m_programFolder = platform::programFolder();
    LogAc();
    if (!AyarlariOku())
        return;
    try {
        UnicodeAlanlar();
        listen();
        m_attempts = 0;
        kurulumlariOku();
        LogYaz(u"Service active"_s);
    } catch (const std::exception &e) {
        LogYaz(errorText(e));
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
        LogYaz(errorText(e));
    }
    return true;
}

void TPelmarControlPanel7::UnicodeAlanlar()
{
    if (!m_ayarlar.unicode)
        return;
    for (NkDataSet *dataSet : {static_cast<NkDataSet *>(&ClientAccess_Ds), static_cast<NkDataSet *>(&Users_Q),
                               static_cast<NkDataSet *>(&TerminalKont_Q)}) {
        if (dataSet->HasPersistentFields())
            nkWidenTextFields(*dataSet);
    }
}

void TPelmarControlPanel7::listen()
{
    const QString address = qEnvironmentVariable(ListenAddressVariable, u"0.0.0.0"_s);
    if (!WSocketServer1->listen(QHostAddress(address), m_ayarlar.port))
        throw NkError(u"%1:%2 dinlenemiyor: %3"_s.arg(address).arg(m_ayarlar.port).arg(WSocketServer1->errorString()));
}

void TPelmarControlPanel7::kurulumlariOku()
{
    m_kurulu = ProgramKuruluOku();
}

NkDatabaseLayout TPelmarControlPanel7::Layout() const
{
    NkLayoutSettings settings;
    settings.databaseType = m_ayarlar.databaseType == 1 ? dbtSQLServer : dbtFirebird;
    settings.pathAddition = m_ayarlar.pathAddition;
    settings.aliasAddition = m_ayarlar.aliasAddition;
    return NkDatabaseLayout(settings);
}

QString TPelmarControlPanel7::VeritabaniDizini() const
{
    return Layout().VeritabaniDizini();
}

QString TPelmarControlPanel7::SirketVeritabani() const
{
    const NkDatabaseLayout layout = Layout();
    const NkDatabaseNames names = layout.DBAdlari();
    return m_ayarlar.databaseType == 1 ? names.SirketDBAdi : layout.VeritabaniDizini() + names.SirketDBDosyaAdi;
}

void TPelmarControlPanel7::baglantiAyarla()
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
    try {
        baglantiAyarla();
        ++m_attempts;
        Sirket_DB.Open();
        LogYaz(u"Connected Sirket Database"_s);
    } catch (const std::exception &e) {
        const QString message = errorText(e);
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
        LogYaz(u"New Connection :  Remote: %1/%2 Local: %3/%4"_s.arg(socket->peerAddress().toString())
                   .arg(socket->peerPort())
                   .arg(socket->localAddress().toString())
                   .arg(socket->localPort()));
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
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

void TPelmarControlPanel7::TerminalKaydet(const QString &clientId, const QString &program)
{
    if (!ClientAccess_Ds.Active())
        ClientAccess_Ds.Open();
    if (ClientAccess_Ds.Locate(u"CLIENTID;PROGRAM"_s, {clientId, program}))
        return;
    ClientAccess_Ds.Append();
    ClientAccess_Ds.FieldByName(u"CLIENTID"_s).SetAsString(clientId);
    ClientAccess_Ds.FieldByName(u"PROGRAM"_s).SetAsString(program);
    ClientAccess_Ds.Post();
}

void TPelmarControlPanel7::ClientAccess_DsBeforePost(NkDataSet &dataSet)
{
    NkField &kodu = dataSet.FieldByName(u"BLCLIENTKODU"_s);
    if (kodu.IsNull())
        kodu.SetAsLargeInt(NewKodu(u"CLIENTS_GEN"_s, 1));
}

void TPelmarControlPanel7::ClientAccess_DsAfterPost(NkDataSet &)
{
    if (Sirket_DB.InTransaction())
        Sirket_DB.Commit();
}
