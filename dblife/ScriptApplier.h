#pragma once
#include "dblife/DropGuard.h"
#include "dblife/StructureScript.h"
#include "dblife/StructureStatements.h"
#include "dblife/UpdateProgress.h"

#include <QFile>
#include <QString>
#include <functional>
#include <vector>

class TNkAdConnection;
class TNkGenelCmp;
class NkUpdateReport;

// Routines a "CALLPROC=<n>" line runs, by number.
using NkRoutineList = std::vector<std::function<void()>>;

struct NkApplySettings
{
    NkStatementSettings statements;
    NkUpdateMode mode = NkUpdateMode::Normal;
    QString logPath; // the database's log of this run, appended to
    // Called after each applied item's lines, before its version is written:
    // a run killed in between calls it again for the item, so it must only
    // add what is missing.
    std::function<void(const NkScriptItem &)> beforeVersion = {};
    // Called after each applied item, its version written.
    std::function<void()> itemApplied = {};
    // The record of the commands not run outlives the database's update
    // (nkUpdateDatabase), for a run over many databases to release once its
    // final text has been shown: a run killed before names them all again.
    bool keepRecord = false;
};

// Applies structure holders to one open database (ScriptUygula): the items
// above the database's version, line by line; a failing line is logged,
// counted and passed over, and each applied item's version is written. In the
// normal mode each line's work commits together with the record of it (and of
// the item's unfinished copies), so a run killed inside an item is taken up by
// the next at the following line, holding back the same drops.
class NkScriptApplier
{
public:
    NkScriptApplier(TNkGenelCmp &genel, TNkAdConnection &connection, NkApplySettings settings,
                    NkUpdateReport *report = nullptr);

    // Returns how many items ran. `runEnds` false when more of the same
    // database's update follows (endRun() then ends it): the record of the
    // commands not run stays for it.
    int ScriptUygula(const NkScriptHolder &holder, bool withTokens, const NkRoutineList &routines = {},
                     bool runEnds = true);
    // The database's update is done: its record goes.
    void endRun();
    // Whether a record of this run stands (until endRun()).
    bool recordOpen() const { return m_progress.isOpen(); }

    // VERSION_ID_GEN read with step 0; 0 when missing or unreadable.
    qint64 structureVersion();
    // How many of the holder's items ScriptUygula runs on a database of that version.
    int itemsToRun(const NkScriptHolder &holder, qint64 version) const;

    // Lines that failed (or drops held back) since this applier was made,
    // with those of the killed run whose record this run took up.
    int failures() const { return m_failures; }
    QString logPath() const { return m_settings.logPath; }

private:
    bool itemRuns(const NkScriptItem &item, qint64 version) const;
    // Opens the line records of a normal run (through `open`) and takes up
    // what a killed run recorded. A record the server reports damaged is set
    // aside; any other failure reaches the caller, the record left as it is.
    void openRecord(const std::function<void()> &open);
    // A damaged record would stop every later run too: it goes, counted as a
    // failure, and the run goes on from the database's version with a new one.
    void setAsideDamagedRecord();
    // Once an applier: the commands not run that a killed run recorded count as this run's.
    void takeUpRecord();
    void applyItem(const NkScriptItem &item, bool withTokens, const NkRoutineList &routines);
    // The unfinished copies a killed run recorded for the item (its lines
    // before `first`), back in the guard; they and the drops they held back
    // count as failures.
    void resumeUnfinishedCopies(const NkScriptItem &item, int first, bool withTokens);
    void applyLine(const NkScriptItem &item, int index, bool withTokens, const NkRoutineList &routines);
    void runStatement(const NkScriptItem &item, int index, const QString &statement);
    // Runs the line's work (when any) in one transaction with the record that
    // the line is done, and commits both.
    void commitLine(const NkScriptItem &item, int index, const std::function<void()> &work = {});
    // A failed line counts as done: a later run does not try it again.
    void recordFailedLine(const NkScriptItem &item, int index);
    // A column the statement adds that the table has already (a database
    // created with it, or restored from a later installation).
    bool addsExistingColumn(const QString &statement);
    void writeVersion(const QString &version);
    void logLine(const QString &text);
    void logFailure(const QString &statement, const QString &error);

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_connection;
    NkApplySettings m_settings;
    NkUpdateReport *m_report;
    NkDropGuard m_dropGuard;
    NkUpdateProgress m_progress;
    QFile m_log;
    int m_failures = 0;
    bool m_recordTakenUp = false;
    // The record taken up counted the commands its run did not run.
    bool m_recordedFailures = false;
};
