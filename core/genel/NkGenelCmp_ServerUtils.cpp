// Server and database utilities of the general component: engine versions and
// clock, SQL Server discovery, the Firebird client check, index switches and
// per-user work tables.
#include "core/genel/NkGenelCmp.h"

#include "core/ErrorLog.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/senders/NkSqlServerDiscovery.h"
#include "core/sql/NkScalarQuery.h"
#include "core/sql/NkServerSql.h"
#include "platform/FirebirdServices.h"
#include "platform/SqlBrowserClient.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int browserTimeoutMs = 5000;

} // namespace

QString TNkGenelCmp::GetDBEngineVersion(TNkAdConnection *connection) const
{
    // A null connection gives an empty version text, which the two methods below then pass to
    // their converters.
    return connection ? connection->GetServerVersion() : QString();
}

int TNkGenelCmp::GetMSSQLEngineVersionInt(TNkAdConnection *connection) const
{
    return nkEngineVersionInt(GetDBEngineVersion(connection));
}

int TNkGenelCmp::GetMSSQLEngineVersion(TNkAdConnection *connection) const
{
    // Works from the same version text as GetMSSQLEngineVersionInt but returns the engine code
    // that key generation chooses by.
    return nkMSSQLEngineCode(GetDBEngineVersion(connection));
}

QDateTime TNkGenelCmp::GetServerDate(TNkAdConnection *connection)
{
    // a read of the clock commits nothing of the caller's
    try {
        // A failure is logged and gives a null QDateTime, so callers have to test isValid before
        // using the clock.
        return nkReadScalar(connection, nkServerDateSql(nkEngineOf(connection))).toDateTime();
    } catch (const NkError &error) {
        HataLogYaz(error.message());
        return {};
    }
}

void TNkGenelCmp::FindSQLServers(QStringList &servers, bool localOnly)
{
    // Cleared first, so the list holds this search's results only and stays empty when nobody
    // replies.
    servers.clear();
    // A setting that is not a number turns into port 0.
    const auto port = quint16(nkSetting(NkSettingKeys::SqlBrowserPort).toUInt());
    // The loopback address asks this machine only. The limited broadcast address reaches the local
    // network segment and is not routed beyond it, which is why the broadcast flag passed below is
    // the opposite of localOnly.
    const QString address = localOnly ? u"127.0.0.1"_s : u"255.255.255.255"_s;
    for (const QByteArray &reply : platform::querySqlBrowser(address, port, !localOnly, browserTimeoutMs))
        servers << nkSqlBrowserInstances(reply);
}

// Tells the user about an unsupported client library but does not stop the program; the caller
// decides what follows from false.
bool TNkGenelCmp::FirebirdSurumKontrol()
{
    const QString version = platform::firebirdClientVersion();
    if (nkFirebirdClientSupported(version))
        return true;
    nkDialogs().message(nkTranslate(u"Bilgi"_s),
                        nkTranslate(u"Uyumsuz firebird sürümü : "_s) + u'\n' + nkTranslate(u"Kullanılan Sürüm : "_s)
                            + version + u'\n' + nkTranslate(u"Gerekli Sürüm : 2.1.xxxx"_s),
                        NkDialogService::Icon::Information, NkDialogService::Ok, NkDialogService::Ok);
    return false;
}

QString TNkGenelCmp::GetFirebirdPath(const QString &password)
{
    try {
        platform::FirebirdServiceConnection service(nkSetting(NkSettingKeys::ServiceAttachHost),
                                                    nkSetting(NkSettingKeys::ServiceAttachUser), password);
        QString folder = service.serverRootDirectory();
        // The folder is returned with a closing slash, so callers can append a file name directly.
        if (!folder.endsWith(u'/'))
            folder += u'/';
        return folder;
    } catch (const platform::FirebirdServiceError &error) {
        // The service error is rethrown as NkError, the type the other database helpers throw as
        // well.
        throw NkError(error.message());
    }
}

void TNkGenelCmp::DBIndexSetEnabled(TNkAdConnection *connection, bool enabled)
{
    // Errors reach the caller here, unlike in ReBuildIndexInFB, which logs them: a caller that
    // switches indexes off has to handle a failed switch itself.
    connection->ExecuteDirect(nkIndexSwitchSql(nkEngineOf(connection), enabled));
}

bool TNkGenelCmp::ReBuildIndexInFB(TNkAdConnection *connection)
{
    // False stands both for another engine, where no statement is run, and for a failed run; only
    // the failure leaves a log entry.
    if (nkEngineOf(connection) != dbtFirebird)
        return false;
    try {
        connection->ExecuteDirect(nkIndexStatisticsSql());
        return true;
    } catch (const NkError &error) {
        HataLogYaz(error.message());
        return false;
    }
}

void TNkGenelCmp::EmptyTempTable(TNkAdConnection *connection, const QString &tableName, qint64 userNumber)
{
    // The work table rows belong to a user number, so without a positive one nothing is deleted.
    if (userNumber <= 0)
        return;
    try {
        // With raiseOnError false, SQLCalistir1 logs a failing statement itself. The catch below
        // is for what can still throw around it, such as the commit. That commit also covers other
        // work pending on the connection.
        SQLCalistir1(connection, nkEmptyTempTableSql(nkEngineOf(connection), tableName, userNumber), QVariant(), false);
    } catch (const NkError &error) {
        HataLogYaz(error.message());
    }
}
