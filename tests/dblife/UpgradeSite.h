#pragma once
#include "core/NkSettings.h"
#include "core/databases/DatabaseCreation.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkUpgradeRun.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QHash>
#include <memory>

// The statements of a script in tests/dblife/data (one a line, "--" lines
// passed over), each with its ";" when `terminated`.
QStringList olderProductScript(const QString &name, bool terminated);

// Settings the site reads from a table.
class UpgradeSiteSettings : public NkSettingsSource
{
public:
    QHash<QString, QString> values;
    QString read(const QString &name) const override { return values.value(name); }
};

// An installation of the previous version beside a current one, on the
// private Firebird server. The old databases are made from the scripts below
// (only the tables and columns the copy's rules name, in WIN1254); the
// current company and file databases, and every year database a run makes,
// from the program's own creation scripts. Companies FIRMA1..FIRMA<n>, each
// with the working year 2024, their stock movements in PELMAR.FDB; the one
// named `broken` holds a name longer than the current structure takes.
class UpgradeSite
{
public:
    explicit UpgradeSite(int companies, int broken = 0);
    // Another process's site: the program folder is the environment's, both sides are there already.
    UpgradeSite(int companies, const QString &token);
    ~UpgradeSite();

    int companies;
    std::unique_ptr<TempProgramFolder> programFolder;
    std::shared_ptr<UpgradeSiteSettings> settings = std::make_shared<UpgradeSiteSettings>();
    std::shared_ptr<ScriptedDialogs> dialogs;
    TNkGenelCmp genel;
    QString token;
    std::unique_ptr<TNkAdConnection> company; // the current company database

    QString sourceFolder() const; // the old "Database" folder, with "/"
    QString targetFolder() const; // the current data folder, with "/"
    // An older product's "DATA" folder (kind 1 or 2): the same companies,
    // each with the working years 2023 and 2024, the main file in the newest.
    QString olderFolder(int kind) const;
    void buildOlderSource(int kind);
    // Runs the statements on the older product's main file of FIRMA1's newest year.
    void addOlderRows(int kind, const QStringList &statements);
    QList<NkUpgradeCompanyYear> olderRows() const; // the newest years, as the wizard offers them
    NkTransferSide targetSide() const;
    NkUpgradeSettings upgradeSettings();
    QList<NkUpgradeCompanyYear> rows() const;
    QSet<qint64> structureUpdated; // the year keys the last run handed to the structure update
    bool structureUpdateRan = false;

    // Every table's rows of the old databases, by file and table.
    QMap<QString, QStringList> sourceSnapshot() const;
    // Mends the broken company's name in its old database.
    void mendBroken(int broken);

private:
    void prepare();
    void buildSource(int broken);
    void buildTarget();
    void createDatabase(const QString &path, const QString &code, const QString &year, const QString &part);
};
