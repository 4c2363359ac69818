#pragma once
#include "tests/offline/OfflineSites.h"
#include "tests/support/MerkanProgram.h"

#include <QStringList>

// Where the centre keeps what a package is built from, in the data folder the
// program made: SIRKET.FDB, DOSYA.FDB and <company>/<year>/PELMAR.FDB and
// GMUHASEBE.FDB; the folder the builds work in and the one the zips are left in.
struct OfflineTestPaths
{
    QString companyDatabase;
    QString serverFolder; // the data folder, without "/" at the end
    QString workFolder;
    QString tempFolder;

    QString erp(const QString &sirketKodu, int year) const;
    QString gm(const QString &sirketKodu, int year) const;
    QString file() const;
};

// The centre as a branch meets it: the program itself run without a display
// over a program folder of its own, with the ERP and the general ledger
// installed beside it, its company and file databases made at its first
// start. In them company "DEMO" (key 1, years 2025 and 2026, taken offline)
// and "IKI" (key 2, not offline), each with its ERP and general-ledger
// databases brought to version, branches, and the users "ali" and "li"
// (OfflineCentre::parola()) with and without the offline rights.
class OfflinePackageSites
{
public:
    OfflinePackageSites();
    ~OfflinePackageSites();

    MerkanProgram &centre() { return m_centre; }
    quint16 gatewayPort() const { return m_centre.gatewayPort(); }
    const OfflineTestPaths &paths() const { return m_paths; }
    // The real databases.
    QString erpPath(const QString &sirketKodu, int year) const { return m_paths.erp(sirketKodu, year); }
    // Statements on the centre's company database, each committed.
    void runCompany(const QStringList &statements) const { run(m_paths.companyDatabase, statements); }
    // The build folders and zips in the work and temporary folders.
    QStringList packageEntries() const;
    // Waits until no build's folder is left.
    bool waitForBuilds() const;
    // Statements on a database of the server, each committed.
    static void run(const QString &database, const QStringList &statements);
    // Rows of a statement, each row its values joined by "|".
    static QStringList rows(const QString &database, const QString &sql);
    static QStringList rows(TNkAdConnection &connection, const QString &sql);
    // Extracts an entry of a zip into the server's folder; its path there.
    QString extract(const QString &zip, const QString &entry);

private:
    MerkanProgram m_centre;
    OfflineTestPaths m_paths;
    int m_extracted = 0;
};
