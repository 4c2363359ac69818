#pragma once
#include "core/genel/NkGenelCmp.h"
#include "offline/NkOfflinePaketHazirlayici.h"
#include "tests/offline/OfflineSites.h"
#include "tests/offline/OfflineTestSettings.h"
#include "tests/support/TempProgramFolder.h"

#include <QStringList>
#include <memory>

// The centre of OfflineSites with what a package is built from: company
// "DEMO" (key 1, years 2025 and 2026, taken offline) and "IKI" (key 2, not
// offline), each with its ERP and general-ledger databases brought to version
// in a folder the database server reaches, a file database, branches and
// users with and without the offline rights. Its gateway builds packages
// with the real builder.
class OfflinePackageSites
{
public:
    OfflinePackageSites();
    ~OfflinePackageSites();

    OfflineCentre &centre() { return *m_centre; }
    const OfflineTestPaths &paths() const { return m_paths; }
    // The real databases.
    QString erpPath(const QString &sirketKodu, int year) const { return m_paths.erp(sirketKodu, year); }
    QString workFolder() const { return m_paths.workFolder(); }
    // What the main form would copy for a build.
    NkOfflinePaketAyarlari ayarlar() const { return offlineTestAyarlari(m_paths); }
    // Statements on a database of the server, each committed.
    static void run(const QString &database, const QStringList &statements);
    // Rows of a statement, each row its values joined by "|".
    static QStringList rows(const QString &database, const QString &sql);
    // Extracts an entry of a zip into the server's folder; its path there.
    QString extract(const QString &zip, const QString &entry);

private:
    TempProgramFolder m_program;
    TNkGenelCmp m_genel;
    OfflineTestPaths m_paths;
    std::unique_ptr<OfflineCentre> m_centre;
    int m_extracted = 0;
};
