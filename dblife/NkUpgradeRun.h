#pragma once
#include "dblife/NkTransferSide.h"
#include "dblife/NkUpgradeCopy.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TNkAdConnection;
class TNkGenelCmp;

// What a run needs of the program around it.
struct NkUpgradeSettings
{
    QString sourceFolder;   // KaynakDataYolu, ending with "/"
    QString settingsFolder; // TNkGenelCmp.IniDizini, ending with "/"
    QString programFolder;  // where "UpgLimit.txt" may be
    NkTransferSide source;  // server and credentials of the old files (their paths come from the folder)
    NkTransferSide target;  // the current installation
    bool azeri = false;     // CheckAZ visible and ticked
    // Kinds 1 and 2: the ticked modules ("OM", "GM", "IM", and "DM" for the fixed assets).
    QSet<QString> modules;
    NkUpgradeDateCorrections dateCorrections;
    // TAnaF.SunucuAktifAyarla: off for the whole run, on again after it.
    std::function<void(bool)> serversActive;
    // TD_Genel.VeritabaniOlustur with the installation's character set and
    // collation: path, company code, year, script part.
    std::function<void(const QString &path, const QString &code, const QString &year, const QString &part)>
        createDatabase;
    // The company dataset learns of a new company.
    std::function<void()> companiesChanged;
    // The structure update in its upgrade mode, on the target year keys the run converted.
    std::function<void(const QSet<qint64> &yearKeys)> structureUpdate;
    // Dest_DsAfterPost: one more row written to a target.
    std::function<void()> rowPosted;
    // The routines of the older products by module ("OM", "GM", "IM"); a
    // module without one is passed over (its tick has no effect yet).
    QHash<QString, std::function<void(NkUpgradeCopy &copy)>> olderProductRoutines;
};

// How a run ended.
struct NkUpgradeResult
{
    QString error;         // the failure shown with the context; empty after success
    QString hataBilgisi;   // the statement or row in hand when it failed
    QList<NkTransferProblem> problems;
    QSet<qint64> convertedYears;

    bool Succeeded() const { return error.isEmpty(); }
    // "Pelmar7 Upgrade işlemi tamamlandı." with the count of listed lines, or the failure message.
    QString Message() const;
};

// The upgrade run without widgets: every ticked company-year in turn. For
// the previous version (kind 0) its databases are copied in their order by
// NkUpgradeCopy; for the older products (kinds 1 and 2) the company and its
// newest working year are made and the ticked modules' routines run. Whatever a company-year makes (databases, its working-year
// row and the company and file database rows) is entered in a journal
// ("UpGrade.Journal", owner-only, each entry on disk before its target), so a
// failure - or a killed run at the next log-in - takes exactly that back; the
// company row stays. Files in the settings folder: "UpGradeError.ini" (the
// log and the listed lines), "UpGradeSrk.ini" (what is left to do, after a
// failure) and "UpgradeSQL.Txt" (the statement in hand, after a failure).
class NkUpgradeRun
{
public:
    using Progress = NkUpgradeCopy::Progress;

    NkUpgradeRun(TNkGenelCmp &genel, TNkAdConnection &company, NkUpgradeSettings settings);
    ~NkUpgradeRun();

    // `rows` are the wizard's offered company-years, in their order.
    NkUpgradeResult Run(int kaynakTipi, const QList<NkUpgradeCompanyYear> &rows, const Progress &progress);

    // The current installation as the run writes it: engine, credentials and
    // layout of the general component, the server of the company connection.
    static NkTransferSide InstallationSide(const TNkGenelCmp &genel, TNkAdConnection &company);
    // Takes back what a killed run's journal names; false when there was none.
    // `company` is the installation's company database.
    static bool RollBackInterrupted(const QString &settingsFolder, const NkTransferSide &target,
                                    TNkAdConnection &company);

    // A file of the folder by its name without regard to case; the plain
    // name when there is none.
    static QString FindFile(const QString &folder, const QString &name);
    // KaynakYilYolu: the company's own folder or the source folder, then its
    // code and year, each found without regard to case; ends with "/".
    static QString YearFolder(const QString &sourceFolder, const NkUpgradeCompanyYear &row);

    static QString JournalFile();   // "UpGrade.Journal"
    static QString LogFile();       // "UpGradeError.ini"
    static QString StateFile();     // "UpGradeSrk.ini"
    static QString StatementFile(); // "UpgradeSQL.Txt"

private:
    struct Private;
    std::unique_ptr<Private> d;
};
