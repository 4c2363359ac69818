#pragma once
#include "offline/NkOfflinePaketHazirlayici.h"

#include <QString>

// Where the test centre keeps what a package is built from, all in a folder
// the database server reaches: <server>/<company>/<year>/PELMAR.FDB and
// GMUHASEBE.FDB, <server>/DOSYA.FDB, the versioned empty ERP database the
// copies start from and the package work folder.
struct OfflineTestPaths
{
    QString companyDatabase;
    QString serverFolder;
    QString programFolder; // with the creation archive
    QString tempFolder;

    QString erp(const QString &sirketKodu, int year) const;
    QString gm(const QString &sirketKodu, int year) const;
    QString file() const;
    QString erpTemplate() const;
    QString workFolder() const;
};

// What the main form would copy for a build, for the test centre.
NkOfflinePaketAyarlari offlineTestAyarlari(const OfflineTestPaths &paths);
