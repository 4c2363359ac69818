#pragma once
#include "dblife/NkTransferProblem.h"
#include "dblife/NkTransferSide.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class NkDatabaseCreationLink;
class TD_Genel;
class TNkGenelCmp;

// The three gauges of the transfer form.
enum class NkTransferGauge { Sirket, Yil, Tablo };

// What the transfer form shows while a run goes on; called on the run's thread
// (the main thread), so the form may repaint inside.
class NkTransferProgress
{
public:
    virtual ~NkTransferProgress() = default;
    // A gauge's position, maximum and whole text, its position text (" 3/12") included.
    virtual void GaugeChanged(NkTransferGauge gauge, qint64 position, qint64 maximum, const QString &text) = 0;
    // The source and target database of the moment; "..." for none.
    virtual void DatabasesChanged(const QString &source, const QString &target) = 0;
    // Databases copied of those known so far, and tables copied in all.
    virtual void CountersChanged(int databasesDone, int databases, int tables) = 0;
};

// How a run ended.
struct NkTransferResult
{
    QList<NkTransferProblem> problems; // what could not move, in the order found
    QString error;                     // what ended the copy early; empty when it ran to its end
    QString logPath;                   // "DBTransfer.Log" when anything is listed

    bool Succeeded() const { return problems.isEmpty() && error.isEmpty(); }
    // "Transfer İşlemi Tamamlandı." or the failure message naming the count and the list.
    QString Message() const;
};

// What a run needs of the program around it.
struct NkTransferSettings
{
    QString settingsFolder;  // TNkGenelCmp.IniDizini, ending with "/"
    QStringList oldSettings; // the source installation's NAME=value lines ("merkan_OLD.ini")
    NkTransferSide source;   // built from the old settings and the typed credentials
    NkTransferSide target;   // the current installation
    // TAnaF.SunucuAktifAyarla: servers and timers off for the whole run, on again after it.
    std::function<void(bool)> serversActive;
    // Detaches the SQL Server databases whose files lie in the folder before
    // they are removed (TD_Genel.MSSQLVeritabanlariniAyir); unused under Firebird.
    std::function<void(const QString &folder)> detachFolder;
    // Closes the file store on the target's file database (TNkDBResDosya.Close).
    std::function<void()> closeFileStore;
};

// The engine transfer's second run, without widgets: the company and file
// databases, then every company and working year through the shared company
// and year datasets (their databases made on the target as a new year's
// are), each database copied by NkTransferCopier. Every target is entered in
// a journal before it is made, so a failed or killed run is undone exactly;
// the source is only read. Files in the settings folder: "merkan_OLD.ini"
// (the old settings, kept until the copy ends), "DBTransfer.Journal" and
// "DBTransfer.Log" (what could not move), all owner-only.
class NkTransferRun
{
public:
    NkTransferRun(TNkGenelCmp &genel, TD_Genel &data, NkTransferSettings settings);
    ~NkTransferRun();

    // ---- First run, before the restart
    // Every source database at the program's structure version, company codes
    // valid and distinct in plain capitals, DB_TYPE "0" or "1" and no target
    // present yet. Empty when the transfer may go, else the message; nothing
    // is changed either way.
    static QString CheckBeforeRestart(TNkGenelCmp &genel, const NkTransferSide &source,
                                      const NkTransferSide &target, const QString &dbType);
    // Copies "merkan.ini" to "merkan_OLD.ini", owner-only; raises NkError when it cannot.
    static void KeepOldSettings(const QString &settingsFolder);

    // ---- Second run
    // Whether the old settings are held: the transfer is pending.
    static bool Pending(const QString &settingsFolder);
    // A pending run enters every database the data module makes in the journal
    // before it makes it: the login's company and file databases too. Returns
    // the journaling link that is to replace TD_Genel.VeritabaniIslemleri,
    // delegating to `inner`; the caller owns it.
    static std::unique_ptr<NkDatabaseCreationLink> JournalingCreation(const QString &settingsFolder,
                                                                      NkDatabaseCreationLink &inner);
    // The start-up after a run that was killed: the journal is there, so what it
    // made is removed and the old settings come back ("merkan.ini" from
    // "merkan_OLD.ini"). False when there was nothing to undo.
    static bool RollBackInterrupted(const QString &settingsFolder,
                                    const std::function<void(const QString &folder)> &detachFolder = {});

    // The copy. On success the pending state ends: "merkan_OLD.ini" becomes
    // the kept copy of the old engine's settings ("merkan_FB.ini" or
    // "merkan_MS.ini") and the journal goes. Otherwise "DBTransfer.Log" holds
    // the list and RollBack is to follow.
    NkTransferResult Run(NkTransferProgress &progress);
    // Removes only what the journal names (a folder only when left empty, so a
    // foreign file stays), and puts the old settings back. The program is to
    // restart after it.
    void RollBack(NkTransferProgress &progress);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
