#pragma once
#include "dblife/NkTransferSide.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class TNkAdConnection;

// The year databases of the current installation that the upgrade and the
// engine transfer make and, on a failure or the developer's wipe, the upgrade
// removes again: files on Firebird, databases by their exact names on SQL
// Server (dropped through its master database, their backup history with them).
class NkUpgradeDatabases
{
public:
    explicit NkUpgradeDatabases(NkTransferSide target);
    ~NkUpgradeDatabases();

    // The year databases in their order of creation, with their creation script part.
    static const QList<QPair<NkTransferKind, QString>> &YearKinds();

    // Path (Firebird) or name (SQL Server) of a year database: what a journal enters.
    QString Name(NkTransferKind kind, const NkCompanyYear &year) const;
    // What the creation is given: the path itself, or the data file on SQL Server.
    QString CreationFile(NkTransferKind kind, const NkCompanyYear &year) const;
    bool Exists(const QString &name);
    // The database by its name, or under SQL Server a data file at its place
    // that a making would attach.
    bool Stands(NkTransferKind kind, const NkCompanyYear &year);
    // Raises NkError when the database stays.
    void Remove(const QString &name);
    // YilVeritabanlariniSil: the company-year's databases and its folder; a
    // database that stays is logged and the others still go. False when any stayed.
    bool RemoveYear(const NkCompanyYear &year, QStringList &log);

private:
    bool sqlServer() const { return m_target.layout.databaseType == dbtSQLServer; }
    TNkAdConnection &master();

    NkTransferSide m_target;
    std::unique_ptr<TNkAdConnection> m_master;
};
