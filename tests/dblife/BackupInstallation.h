#pragma once
#include "dblife/ZipBackup.h"
#include "dblife/ZipRestore.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/RunProgram.h"

#include <QString>
#include <QStringList>

// A small installation on the private Firebird server, in a folder the
// server can reach: a database folder with SIRKET.FDB and DOSYA.FDB, company
// year folders, a program folder and a backup folder. Each database holds
// the table KAYIT with the names it was made with. Removed at the end.
class BackupInstallation
{
public:
    BackupInstallation();
    // One another process made: used as it is and left in place.
    explicit BackupInstallation(const QString &existingRoot);
    ~BackupInstallation();

    QString root;
    QString dbDir;      // with "/"
    QString programDir; // with "/"
    QString iniDir;     // with "/"
    QString backupDir;
    // The runs' clock: a second later at each reading, so that runs one
    // after the other name their archives and folders apart.
    std::function<QDateTime()> clock;

    // Creates a database under the root with KAYIT holding the names.
    QString createDatabase(const QString &relativePath, const QStringList &names) const;
    // SIRKET.FDB, DOSYA.FDB and ABC/2024/{PELMAR,GMUHASEBE}.FDB.
    void createStandard() const;
    std::vector<NkYedekSirketi> companies() const;
    NkYedekOrtami backupContext() const;
    NkGeriYuklemeOrtami restoreContext() const;

    // Gives the database folder the server's group, so that the server may
    // write into the work folders the runs make beside it.
    void shareDatabaseFolderWithServer() const;

    static QStringList names(const QString &database);
    // Restores a backup file with gbak into a new database and reads its names.
    QStringList restoredNames(const QString &backupFile) const;
    // Extracts an entry of an archive with unzip into the root.
    QString unzipEntry(const QString &archive, const QString &entry) const;
    static NkDatabaseNames layoutNames();

private:
    bool m_owned = true;
};

// What the backup form runs on over an installation: the program folder it
// finds is the installation's while this lives, and the company database
// holds the company ABC with its data in `folder` (VERIYOLU) and the years.
class BackupFormSite
{
public:
    BackupFormSite(const BackupInstallation &site, const QString &folder, const QList<int> &years);
    ~BackupFormSite();

    CompanyDatabase company;
    std::unique_ptr<TNkAdConnection> sirketDB;

private:
    QByteArray m_previousFolder;
};
