/*
 * Passes database creation and SQL Server registry calls on to helper objects that live for one
 * call. The settings are gathered into plain values first, and only then does the creator or the
 * registry get to work. Creation runs in the background, while the half-made check and the
 * registry calls stay on the calling thread. The service keeps nothing but references to two
 * connections, so both must outlive it.
 */
#include "core/datamodule/DatabaseCreationService.h"

#include "core/NkBackgroundWork.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/db/FirebirdServiceHost.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkPelmarGenelCmp.h"

using namespace Qt::StringLiterals;

namespace {

// Turns a general component that does not exist yet into an NkError, so the callers can use the
// reference without a check of their own.
const TNkGenelCmp &generalComponent()
{
    const TNkGenelCmp *component = NkGenelCmp();
    if (!component)
        throw NkError(u"Veritabanı işlemleri için genel bileşen oluşturulmamış."_s);
    return *component;
}

} // namespace

NkDatabaseCreationService::NkDatabaseCreationService(const TNkAdConnection &companyConnection,
                                                     TNkAdConnection &master)
    : m_companyConnection(companyConnection), m_master(master)
{
}

NkSqlServerLogin NkDatabaseCreationService::sqlServerLogin() const
{
    const TNkGenelCmp &genel = generalComponent();
    // The general component's server is the starting value. With DBServer A and SqlServerInstance
    // B the login goes to B; an empty instance keeps A, yet the suite's operating-system log-in
    // choice still applies.
    NkSqlServerLogin login{genel.DBServer, false, genel.DBUserName, genel.DBPassword};
    if (const auto *suite = qobject_cast<const TNkPelmarGenelCmp *>(&genel)) {
        if (!suite->SqlServerInstance.isEmpty())
            login.server = suite->SqlServerInstance;
        login.osAuthent = suite->SqlServerOSAuthent;
    }
    return login;
}

QString NkDatabaseCreationService::firebirdHost() const
{
    return nkFirebirdServiceHost(m_companyConnection);
}

NkCreationSettings NkDatabaseCreationService::creationSettings() const
{
    const TNkGenelCmp &genel = generalComponent();
    NkCreationSettings settings;
    settings.databaseType = genel.DatabaseType;
    settings.programDizini = genel.ProgramDizini();
    settings.iniDizini = genel.IniDizini();
    settings.utilsDizini = genel.UtilsDizini();
    settings.firebirdHost = firebirdHost();
    settings.password = genel.DBPassword;
    settings.sqlServerLogin = sqlServerLogin();
    settings.aliasAddition = nkSetting(NkSettingKeys::DbAliasAddition);
    settings.unicode = genel.DBIsUnicode();
    // At least one second: text that is no number reads as 0, so it, 0 and -5 all become 1, while
    // 600 stays 600.
    settings.timeoutSeconds = std::max(1, nkSetting(NkSettingKeys::CreationTimeout).toInt());
    return settings;
}

NkSqlServerRegistry NkDatabaseCreationService::registry() const
{
    return NkSqlServerRegistry(generalComponent().DatabaseType == dbtSQLServer, sqlServerLogin(), m_master);
}

void NkDatabaseCreationService::VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu,
                                                  const QString &calismaYili, const QString &arsivParca,
                                                  const QString &karakterSeti, const QString &collation,
                                                  const QString &onEk)
{
    // off this thread: a new working year makes up to five databases, and the
    // interface and the sockets are served meanwhile
    const NkCreationSettings settings = creationSettings();
    // The lambda holds the settings and the arguments by reference, so this call must not return
    // before the work is finished.
    nkRunInBackground([&] {
        NkDatabaseCreator(settings).VeritabaniOlustur(dosyaAdi, sirketKodu, calismaYili, arsivParca, karakterSeti,
                                                      collation, onEk);
    });
}

bool NkDatabaseCreationService::YarimKalmis(const QString &dosyaAdi, const QString &arsivParca)
{
    // Runs on the calling thread, which waits for the answer.
    return NkDatabaseCreator(creationSettings()).YarimKalmis(dosyaAdi, arsivParca);
}

void NkDatabaseCreationService::MSSQLMasterBaglan() { registry().MSSQLMasterBaglan(); }

bool NkDatabaseCreationService::MSSQLVeritabaniVarMi(const QString &ad) { return registry().MSSQLVeritabaniVarMi(ad); }

void NkDatabaseCreationService::MSSQLVeritabaniBagla(const QString &ad, const QString &veriDosyasi)
{
    registry().MSSQLVeritabaniBagla(ad, veriDosyasi);
}

bool NkDatabaseCreationService::MSSQLDosyaKullaniliyorMu(const QString &klasor)
{
    return registry().MSSQLDosyaKullaniliyorMu(klasor);
}

QList<QPair<QString, QString>> NkDatabaseCreationService::MSSQLVeritabanlariniAyir(const QString &klasor)
{
    return registry().MSSQLVeritabanlariniAyir(klasor);
}
