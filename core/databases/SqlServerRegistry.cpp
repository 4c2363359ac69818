/*
 * Builds the T-SQL that looks up, attaches and detaches databases, and runs it over a connection
 * to master. That connection is opened at the first query and then reused; it is either the
 * registry's own or one lent by the caller. When the registry is not set up for SQL Server, its
 * methods do nothing and answer false or an empty list. Detaching returns name and data file
 * pairs, the same two values that attaching takes.
 */
#include "core/databases/SqlServerRegistry.h"

#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkNextRow.h"
#include "core/sql/NkSqlIdentifiers.h"
#include "core/sql/NkSqlLiterals.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A folder as a LIKE pattern that matches it literally, followed by "%".
QString folderPattern(const QString &folder)
{
    QString escaped = folder;
    // The opening bracket has to be escaped first, because the other two replacements add brackets
    // of their own. A folder C:\A_1 becomes 'C:\A[_]1%'; in the reverse order the added [_] would
    // itself be broken up.
    escaped.replace(u"["_s, u"[[]"_s).replace(u"%"_s, u"[%]"_s).replace(u"_"_s, u"[_]"_s);
    return nkSqlQuoted(escaped + u'%');
}

} // namespace

void nkConfigureSqlServerConnection(TNkAdConnection &connection, const NkSqlServerLogin &login,
                                    const QString &database)
{
    connection.SetDriverName(u"MSSQL"_s);
    connection.Params().SetValue(u"Database"_s, database);
    connection.Params().SetValue(u"Server"_s, login.server);
    connection.Params().SetValue(u"OSAuthent"_s, login.osAuthent ? u"Yes"_s : u"No"_s);
    connection.Params().SetValue(u"DriverID"_s, u"MSSQL"_s);
    // An empty user or password is not written, so it does not overwrite a value already set on
    // the connection.
    if (!login.user.isEmpty())
        connection.Params().SetValue(u"User_Name"_s, login.user);
    if (!login.password.isEmpty())
        connection.Params().SetValue(u"Password"_s, login.password);
}

QString nkSqlServerDatabaseCountStatement(const QString &name)
{
    return u"SELECT COUNT(*) FROM SYS.SYSDATABASES WHERE NAME=%1"_s.arg(nkSqlQuoted(name));
}

QString nkSqlServerAttachStatement(const QString &name, const QString &dataFile)
{
    // The three values go in with one arg call, so a "%2" inside a name or path is not taken for a
    // placeholder. The log file is not asked for but derived from the data file's path.
    return u"CREATE DATABASE %1 ON ( FILENAME = N%2), ( FILENAME = N%3) FOR ATTACH; "_s.arg(
        nkQuoteSqlServerName(name), nkSqlQuoted(dataFile), nkSqlQuoted(nkSqlServerLogFile(dataFile)));
}

QString nkSqlServerFolderCountStatement(const QString &folder)
{
    return u"SELECT COUNT(*) FROM SYS.SYSDATABASES WHERE FILENAME LIKE "_s + folderPattern(folder);
}

QString nkSqlServerFolderDatabasesStatement(const QString &folder)
{
    return u"SELECT * FROM sys.sysdatabases WHERE FILENAME LIKE "_s + folderPattern(folder);
}

QString nkSqlServerDetachStatement(const QString &name)
{
    return u"EXEC master.dbo.sp_detach_db @dbname = N%1, @skipchecks = 'false', @keepfulltextindexfile=N'true'"_s
        .arg(nkSqlQuoted(name));
}

// Members are initialised in declaration order, so m_ownMaster has to be declared before m_master,
// which takes its pointer.
NkSqlServerRegistry::NkSqlServerRegistry(bool sqlServer, NkSqlServerLogin login)
    : m_sqlServer(sqlServer), m_login(std::move(login)), m_ownMaster(std::make_unique<TNkAdConnection>()),
      m_master(m_ownMaster.get())
{
}

// The lent connection is not owned and has to outlive the registry. If it is already open it is
// used as it is, and the login is not applied.
NkSqlServerRegistry::NkSqlServerRegistry(bool sqlServer, NkSqlServerLogin login, TNkAdConnection &master)
    : m_sqlServer(sqlServer), m_login(std::move(login)), m_master(&master)
{
}

void NkSqlServerRegistry::MSSQLMasterBaglan()
{
    if (!m_sqlServer || m_master->Connected())
        return;
    nkConfigureSqlServerConnection(*m_master, m_login, u"master"_s);
    m_master->Open();
}

qint64 NkSqlServerRegistry::count(const QString &sql)
{
    MSSQLMasterBaglan();
    QSqlQuery query(m_master->Database());
    // A query that runs but returns no row raises too, so a failure is not mistaken for a count of
    // 0.
    if (!query.exec(sql) || !query.next())
        throw NkDbError(query.lastError().text(), sql, query.lastError().nativeErrorCode());
    return query.value(0).toLongLong();
}

bool NkSqlServerRegistry::MSSQLVeritabaniVarMi(const QString &Ad)
{
    return m_sqlServer && count(nkSqlServerDatabaseCountStatement(Ad)) > 0;
}

void NkSqlServerRegistry::MSSQLVeritabaniBagla(const QString &Ad, const QString &VeriDosyasi)
{
    // The existence check also opens the master connection that the attach below uses. It goes by
    // name alone: a database already registered under this name is left as it is, whatever its
    // data file.
    if (!m_sqlServer || MSSQLVeritabaniVarMi(Ad))
        return;
    m_master->ExecuteDirect(nkSqlServerAttachStatement(Ad, VeriDosyasi));
}

bool NkSqlServerRegistry::MSSQLDosyaKullaniliyorMu(const QString &Klasor)
{
    return m_sqlServer && count(nkSqlServerFolderCountStatement(Klasor)) > 0;
}

QList<QPair<QString, QString>> NkSqlServerRegistry::MSSQLVeritabanlariniAyir(const QString &Klasor)
{
    if (!m_sqlServer)
        return {};
    MSSQLMasterBaglan();
    const QString sql = nkSqlServerFolderDatabasesStatement(Klasor);
    QSqlQuery query(m_master->Database());
    if (!query.exec(sql))
        throw NkDbError(query.lastError().text(), sql, query.lastError().nativeErrorCode());
    QList<QPair<QString, QString>> found;
    while (nkNextRow(query))
        found.append({query.value(u"NAME"_s).toString().trimmed(), query.value(u"FILENAME"_s).toString().trimmed()});
    // The rows are read to the end and the result released before the first detach, which runs on
    // the same connection.
    query.finish();
    QList<QPair<QString, QString>> detached;
    try {
        for (const auto &database : std::as_const(found)) {
            m_master->ExecuteDirect(nkSqlServerDetachStatement(database.first));
            // Added only after its detach succeeded: if the third of three fails, the list holds
            // the first two, and just those are attached again.
            detached.append(database);
        }
    } catch (...) {
        // all or none: the ones already detached are attached again
        for (const auto &[name, dataFile] : std::as_const(detached))
            m_master->ExecuteDirect(nkSqlServerAttachStatement(name, dataFile));
        throw;
    }
    return detached;
}
