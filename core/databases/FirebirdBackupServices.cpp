/*
 * Runs a Firebird backup or restore as a service whose output the caller pulls line by line.
 * Activation attaches, ServiceStart lets the subclass issue its request, and the GetNextLine call
 * that finds the output ended also finishes the work through completed(). A failure, or
 * deactivation before the end, goes through failed() instead. Both work from the recorded build
 * and target paths, while m_eof tells whether a started service still has to be read out.
 */
#include "core/databases/FirebirdBackupServices.h"

#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/databases/HeldDatabase.h"
#include "platform/FirebirdServices.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

NkFirebirdService::NkFirebirdService(QObject *owner) : QObject(owner) {}

// Defined here because the unique_ptr needs the full FirebirdServiceConnection type to delete it,
// and the header only declares that class.
NkFirebirdService::~NkFirebirdService() = default;

bool NkFirebirdService::Active() const { return m_service != nullptr; }

QString NkFirebirdService::param(const QString &name) const
{
    // The "=" belongs to the match, so "user_name" finds "User_Name=ALI" and yields "ALI". The
    // first match wins, and a missing parameter gives an empty text.
    const QString prefix = name + u'=';
    for (const QString &item : Params) {
        if (item.startsWith(prefix, Qt::CaseInsensitive))
            return item.mid(prefix.size());
    }
    return {};
}

void NkFirebirdService::SetActive(bool active)
{
    if (active == Active())
        return;
    if (!active) {
        // the server goes on with a service left before its end: wait for it,
        // then drop what it built
        if (!m_eof) {
            try {
                while (m_service->nextLine(BufferSize)) {
                }
            } catch (const platform::FirebirdServiceError &) {
            }
            // Runs even when the service read out above ended well: a caller that left early gets
            // no swap. It must come before the reset below, since a restore's hold stands on this
            // attachment.
            failed();
        }
        m_service.reset();
        m_eof = true;
        return;
    }
    try {
        // When the attach throws, m_service stays null and the object remains inactive.
        m_service = std::make_unique<platform::FirebirdServiceConnection>(ServerName, param(u"user_name"_s),
                                                                          param(u"password"_s));
    } catch (const platform::FirebirdServiceError &error) {
        throw NkError(u"Firebird servis yöneticisine bağlanılamadı (%1): %2"_s.arg(ServerName, error.message()));
    }
}

platform::FirebirdServiceConnection &NkFirebirdService::service()
{
    if (!m_service)
        throw NkError(u"Firebird servisi etkin değil."_s);
    return *m_service;
}

void NkFirebirdService::ServiceStart()
{
    platform::FirebirdServiceConnection &connection = service();
    // Paths of an earlier run are forgotten first, so a failure in this start cannot remove a file
    // that is not its own.
    m_building.clear();
    m_target.clear();
    try {
        start(connection);
    } catch (const platform::FirebirdServiceError &error) {
        failed();
        throw NkError(DatabaseName + u" : "_s + error.message());
    } catch (...) {
        failed();
        throw;
    }
    // Set only once the start succeeded; after a failed start, deactivation has nothing to read
    // out and does not call failed() again.
    m_eof = false;
}

QString NkFirebirdService::GetNextLine()
{
    if (m_eof)
        return {};
    platform::FirebirdServiceConnection &connection = service();
    try {
        if (std::optional<QString> line = connection.nextLine(BufferSize))
            return *line;
        // Set before completed(), so that if the swap raises, the service still counts as ended
        // and deactivation does not wait for it.
        m_eof = true;
        completed(connection);
    } catch (const platform::FirebirdServiceError &error) {
        m_eof = true;
        failed();
        throw NkError(DatabaseName + u" : "_s + error.message());
    } catch (...) {
        m_eof = true;
        failed();
        throw;
    }
    return {};
}

QString NkFirebirdService::buildBeside(const QString &target, const QString &suffix)
{
    // Both paths are recorded before anything is written, which lets failed() find the build
    // whatever step raises.
    m_building = nkBesideFile(target, suffix);
    m_target = target;
    nkRemoveStaleFile(m_building);
    return m_building;
}

void NkFirebirdService::completed(platform::FirebirdServiceConnection &)
{
    // Nothing is recorded when the service wrote straight to its target, as a restore to a new
    // file does.
    if (m_building.isEmpty())
        return;
    nkReplaceFile(m_building, m_target);
    built();
}

void NkFirebirdService::built()
{
    // With the paths cleared, a later failed() cannot touch the file now in place.
    m_building.clear();
    m_target.clear();
}

void NkFirebirdService::failed()
{
    if (!m_building.isEmpty())
        QFile::remove(m_building);
    m_building.clear();
    m_target.clear();
}

void NkBackupService::start(platform::FirebirdServiceConnection &service)
{
    service.startBackup(DatabaseName, buildBeside(BackupFile, u".tmp"_s), Verbose);
}

NkRestoreService::NkRestoreService(QObject *owner) : NkFirebirdService(owner) {}

// the hold goes before the service attachment it stands on
NkRestoreService::~NkRestoreService() = default;

void NkRestoreService::start(platform::FirebirdServiceConnection &service)
{
    // Only an existing database with Replace set takes the hold and the build beside it; otherwise
    // the restore writes directly to DatabaseName.
    const bool replacing = RestoreOptions.testFlag(Replace) && QFileInfo::exists(DatabaseName);
    QString target = DatabaseName;
    if (replacing) {
        const auto enter = [this](const QString &entry) {
            if (Journal)
                Journal(entry);
        };
        m_held = std::make_unique<NkHeldDatabase>(service, DatabaseName, enter, nkTranslate(u"Geri Yükleme"_s),
                                                  NkHeldDatabase::Copying::None);
        // The suffix here and in buildBeside must stay the same, or the journal would name a file
        // other than the one built.
        enter(nkBesideFile(DatabaseName, u".restore.tmp"_s));
        target = buildBeside(DatabaseName, u".restore.tmp"_s);
    }
    service.startRestore(BackupFile, target, {RestoreOptions.testFlag(Replace), RestoreOptions.testFlag(CreateNewDB)},
                         Verbose);
}

void NkRestoreService::completed(platform::FirebirdServiceConnection &service)
{
    if (!m_held) {
        NkFirebirdService::completed(service);
        return;
    }
    // The hold does the swap itself. built() follows only when that succeeded, so if Replace
    // raises, failed() still knows which file to drop.
    m_held->Replace(building());
    built();
    m_held.reset();
}

void NkRestoreService::failed()
{
    // The build is removed while the database is still held; the hold is released last.
    NkFirebirdService::failed();
    // the database back into use as it was
    m_held.reset();
}

void YedekServisleriOlustur(QObject *Owner, NkBackupService *&Yedek, NkRestoreService *&GeriYukle)
{
    Yedek = new NkBackupService(Owner);
    GeriYukle = new NkRestoreService(Owner);
    // The casts give the list a single element type, which the loop needs to take both services.
    for (NkFirebirdService *service : {static_cast<NkFirebirdService *>(Yedek),
                                       static_cast<NkFirebirdService *>(GeriYukle)}) {
        service->BufferSize = 32000;
        service->Verbose = true;
    }
    Yedek->ServerName = u"localhost"_s;
    GeriYukle->ServerName = nkSetting(NkSettingKeys::ServiceAttachHost);
    GeriYukle->RestoreOptions = NkRestoreService::Replace | NkRestoreService::CreateNewDB;
}
