#pragma once
#include "core/db/NkAdConnection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

// How the program logs in to the SQL Server instance.
struct NkSqlServerLogin
{
    QString server;        // instance
    bool osAuthent = false;
    QString user;
    QString password;
};

// Fills a connection's parameters for one database of the instance.
void nkConfigureSqlServerConnection(TNkAdConnection &connection, const NkSqlServerLogin &login,
                                    const QString &database);

// Statement texts of the registry, exposed for their tests.
QString nkSqlServerDatabaseCountStatement(const QString &name);
QString nkSqlServerAttachStatement(const QString &name, const QString &dataFile);
// Databases with a file under the folder: the folder is matched literally
// (LIKE wildcards in it are escaped), anything below it matches.
QString nkSqlServerFolderCountStatement(const QString &folder);
QString nkSqlServerFolderDatabasesStatement(const QString &folder);
QString nkSqlServerDetachStatement(const QString &name);

// The SQL Server side of the folder layout, on a connection to the instance's
// master database. Under Firebird every routine does nothing (and the
// questions answer false).
class NkSqlServerRegistry
{
public:
    // The master connection is the registry's own, or one that outlives it.
    NkSqlServerRegistry(bool sqlServer, NkSqlServerLogin login);
    NkSqlServerRegistry(bool sqlServer, NkSqlServerLogin login, TNkAdConnection &master);

    // Connects the master connection when it is not connected.
    void MSSQLMasterBaglan();
    bool MSSQLVeritabaniVarMi(const QString &Ad);
    // Attaches the database from its data file and the log file beside it,
    // when no database of that name exists.
    void MSSQLVeritabaniBagla(const QString &Ad, const QString &VeriDosyasi);
    bool MSSQLDosyaKullaniliyorMu(const QString &Klasor);
    // Detaches every database whose files lie under the folder; returns the
    // name and data file of each one detached, so a caller can attach them
    // again when what followed failed.
    QList<QPair<QString, QString>> MSSQLVeritabanlariniAyir(const QString &Klasor);

    TNkAdConnection &MSSQL_MAS() { return *m_master; }

private:
    qint64 count(const QString &sql);

    bool m_sqlServer;
    NkSqlServerLogin m_login;
    std::unique_ptr<TNkAdConnection> m_ownMaster;
    TNkAdConnection *m_master;
};
