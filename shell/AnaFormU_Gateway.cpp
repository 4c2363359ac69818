// What the client gateway asks of the main form: its status log, the company
// connection and terminal list, the values of a log-in reply, and the far ends
// of the offline and SMS requests.
#include "shell/AnaFormU.h"

#include "controls/NkStorage.h"
#include "core/Version.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkKeptConnections.h"
#include "core/files/CommonRoutines.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/SuitePrograms.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "gateway/NkGatewayServer.h"
#include "shell/MailKuyrukCalismasi.h"
#include "shell/MerkanIniKeys.h"

#include <QThread>

using namespace Qt::StringLiterals;

// Like the three methods after it, this hands the call to WSocketServer1, which must have been
// created by then.
void TAnaF::OlayGonder(const QString &recipient, const QString &text)
{
    WSocketServer1->OlayGonder(recipient, text);
}

TTcpSrvClient *TAnaF::SonBaglantiBul(const QString &peerAddress, const QString &peerPort) const
{
    return WSocketServer1->SonBaglantiBul(peerAddress, peerPort);
}

QString TAnaF::KullaniciListesiGetir(bool onlyActive)
{
    return WSocketServer1->KullaniciListesiGetir(onlyActive);
}

QString TAnaF::TerminalListesiGetir()
{
    return WSocketServer1->TerminalListesiGetir();
}

// Null as long as there is no data module, so callers have to check; the same holds for
// GatewayTerminals.
TNkAdConnection *TAnaF::GatewayDatabase()
{
    TD_Genel *data = TD_Genel::First();
    return data ? data->Sirket_DB : nullptr;
}

NkDataSet *TAnaF::GatewayTerminals()
{
    TD_Genel *data = TD_Genel::First();
    return data ? data->ClientAccess_Ds : nullptr;
}

// Gathers the values afresh on each call, so a changed setting or database name reaches the next
// log-in reply.
NkGatewayLoginSettings TAnaF::GatewayLoginSettings()
{
    NkGatewayLoginSettings settings;
    settings.databaseType = GenelCmp->DatabaseType;
    settings.dbUserName = GenelCmp->DBUserName;
    settings.dbPassword = GenelCmp->DBPassword;
    settings.dbCollate = GenelCmp->DBCollate;
    settings.dbIsUnicode = GenelCmp->DBIsUnicode();
    settings.dbCharSet = GenelCmp->DBCharSet;
    const NkDatabaseLayout layout(NkLayoutSettings::fromSettings(GenelCmp->DatabaseType));
    // Only Firebird gets a folder path; with another engine dbPath keeps its initial value.
    if (GenelCmp->DatabaseType == dbtFirebird)
        settings.dbPath = layout.VeritabaniDizini();
    const NkDatabaseNames &names = VeritabaniAdlari();
    // These lists carry meaning by position alone. Two swapped entries of the same type would
    // still compile and give the client the wrong database, so keep the order in step with the
    // readers. The same goes for installed and dbVersions below.
    settings.aliases = {names.SirketDBAdi,   names.PelmarDBAdi, names.GMuhasebeDBAdi, names.IKaynakDBAdi,
                        names.IMuhasebeDBAdi, names.DosyaDBAdi,  names.Dosya2DBAdi};
    const NkProgramKurulu &installed = ProgramKurulu();
    settings.installed = {installed.ERP,     installed.GenelMuhasebe, installed.Beyanname, installed.Isletme,
                          installed.Demirbas, installed.IKaynak,       installed.EDefter};
    settings.dbVersions = {OnMuhasebeDBSurum, GMuhasebeDBSurum, IMuhasebeDBSurum, IKaynakDBSurum};
    const QString instance = MerkanIni::Text(*FSAyar, MerkanIni::DB_INSTANCE);
    // "(local)" is SQL Server's name for the instance on the same machine.
    settings.dbInstance = instance.isEmpty() ? u"(local)"_s : instance;
    settings.dbOsAuthent = u"No"_s;
    settings.kpVersion = NkSurum::SurumMetni(NkSurum::NkProgram::Merkan).mid(1);
    settings.updatePort = MerkanIni::Text(*FSAyar, MerkanIni::PORT_GUNC);
    settings.offlineMode = OfflineMod();
    settings.suiteFolder = NkDatabaseLayout::SuiteDizini();
    return settings;
}

QString TAnaF::GatewayTempFolder()
{
    return GenelCmp->TempDizini();
}

// An optional hook; with none set, the request is passed over.
void TAnaF::OtomatikOfflineGonder(TTcpSrvClient &client)
{
    if (OtomatikOfflineGonderimi)
        OtomatikOfflineGonderimi(client);
}

void TAnaF::OfflinePaketHazirla(TTcpSrvClient &client)
{
    if (!OfflinePaketIsi)
        return;
    // The hook itself runs on the calling thread and only the function it returns runs on the new
    // one. An empty function means there is nothing to prepare for this client.
    std::function<void()> work = OfflinePaketIsi(client);
    if (!work)
        return;
    // every request its own thread, owned here and freed when it ends; a run
    // that holds the databases goes first, one that starts meanwhile waits for it
    QThread *thread = QThread::create([work = std::move(work)] {
        // Held until the lambda ends, so it covers the whole of the work.
        const NkKeptConnections::Use kullanim(
            {u"Offline paket hazırlığı"_s, u"Offline paket hazırlığının bitmesi bekleniyor"_s});
        work();
    });
    thread->setParent(this);
    // Connected before the start, so that even work which ends at once has its thread object
    // freed.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// While a mail run is active the request is dropped, not queued. The job keeps a plain pointer to
// the client, and ownership of the job passes to the run.
void TAnaF::GirisSmsGonder(TTcpSrvClient &client)
{
    if (FMailMesgul)
        return;
    auto is = std::make_unique<TMailKuyruk>();
    is->Client = &client;
    is->Tip = 1;
    JvThreadMAILBaslat(std::move(is));
}
