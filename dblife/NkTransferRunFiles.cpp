/*
 * Ends a transfer either way and tells whether one was cut short, working only from files in the
 * settings folder. The kept copy of the old settings marks a run as pending, and the journal names
 * the databases it created; RollBackInterrupted wants both before it undoes anything. The undo
 * removes what the journal names and only then puts the old settings back. The folder is joined to
 * the file names as given, so it must end in a separator.
 */
#include "dblife/NkTransferRunFiles.h"
#include "dblife/NkJournaledCreation.h"
#include "dblife/NkTransferRun.h"

#include "core/NkErrors.h"
#include "dblife/NkTransferJournal.h"
#include "platform/FolderLock.h"
#include "platform/OwnerOnlyFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString SettingsFile = u"merkan.ini"_s;
const QString OldSettingsFile = u"merkan_OLD.ini"_s;

void removeFile(const QString &path)
{
    // A file already gone counts as removed, so a repeated undo gets past what an earlier attempt
    // finished.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw NkError(u"%1 silinemedi"_s.arg(path));
}

void renameFile(const QString &from, const QString &to)
{
    // QFile::rename does not overwrite, so an older target has to go first.
    removeFile(to);
    if (!QFile::rename(from, to))
        throw NkError(u"%1 -> %2 taşınamadı"_s.arg(from, to));
}

// The data module makes a company's and a year's folders before the first database in them is
// entered, so a run killed in between leaves folders the journal does not name. Only empty ones go.
void removeEmptyFolders(const QString &databaseFolder)
{
    QStringList folders;
    QDirIterator it(databaseFolder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    // the deepest first, so that a folder emptied by its children's removal goes too
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // A path is longer than its parent's, so sorting by length puts /db/A/2024 before /db/A.
    for (const QString &folder : folders) {
        // a killed run's hold files would keep its company folder
        platform::FolderLock::SweepStale(folder);
        // rmdir refuses a folder that still holds something; the ignored result leaves such a
        // folder standing.
        QDir().rmdir(folder);
    }
}

} // namespace

QString nkTransferJournalFile()
{
    return u"DBTransfer.Journal"_s;
}

QString nkTransferLogFile()
{
    return u"DBTransfer.Log"_s;
}

void nkTransferEnded(const QString &settingsFolder, TDatabaseType sourceEngine)
{
    // A stop after this line leaves the old settings pending, but RollBackInterrupted finds no
    // journal and undoes nothing.
    removeFile(settingsFolder + nkTransferJournalFile());
    renameFile(settingsFolder + OldSettingsFile,
               settingsFolder + (sourceEngine == dbtSQLServer ? u"merkan_MS.ini"_s : u"merkan_FB.ini"_s));
}

void nkTransferUndo(const QString &settingsFolder, const std::function<void(const QString &folder)> &detachFolder)
{
    const NkTransferJournal journal(settingsFolder + nkTransferJournalFile());
    const QStringList entries = journal.Entries();
    if (entries.isEmpty()) {
        removeFile(settingsFolder + nkTransferJournalFile());
    } else {
        // the company database is entered first, directly in the target's database folder
        const QString databaseFolder = QFileInfo(entries.first()).absolutePath();
        // Detaching comes before any removal, because SQL Server keeps the files of an attached
        // database open.
        if (detachFolder)
            detachFolder(databaseFolder + u'/');
        removeEmptyFolders(databaseFolder);
        // With a first entry /data/DB/X.fdb the database folder is /data/DB and the folder handed
        // over here is /data.
        journal.RollBack(removeFile, QFileInfo(databaseFolder).absolutePath());
    }
    // Comes last because Pending looks for this file: an exception above leaves it, and the next
    // start tries again.
    if (QFileInfo::exists(settingsFolder + OldSettingsFile))
        renameFile(settingsFolder + OldSettingsFile, settingsFolder + SettingsFile);
}

void NkTransferRun::KeepOldSettings(const QString &settingsFolder)
{
    QFile current(settingsFolder + SettingsFile);
    // QSaveFile replaces the target only on commit, so Pending does not see a half-written copy.
    QSaveFile kept(settingsFolder + OldSettingsFile);
    if (!current.open(QIODevice::ReadOnly))
        throw NkError(u"%1 okunamadı: %2"_s.arg(current.fileName(), current.errorString()));
    const QByteArray settings = current.readAll();
    // The chain stops at the first failure, so access is narrowed before the settings are written,
    // and a short write counts as an error.
    if (!kept.open(QIODevice::WriteOnly) || !platform::restrictToOwner(kept)
        || kept.write(settings) != settings.size() || !kept.commit())
        throw NkError(u"%1 yazılamadı: %2"_s.arg(kept.fileName(), kept.errorString()));
}

bool NkTransferRun::Pending(const QString &settingsFolder)
{
    return QFileInfo::exists(settingsFolder + OldSettingsFile);
}

std::unique_ptr<NkDatabaseCreationLink> NkTransferRun::JournalingCreation(const QString &settingsFolder,
                                                                          NkDatabaseCreationLink &inner)
{
    return std::make_unique<NkJournaledCreation>(NkTransferJournal(settingsFolder + nkTransferJournalFile()), inner);
}

bool NkTransferRun::RollBackInterrupted(const QString &settingsFolder,
                                        const std::function<void(const QString &folder)> &detachFolder)
{
    if (!NkTransferJournal(settingsFolder + nkTransferJournalFile()).Exists() || !Pending(settingsFolder))
        return false;
    nkTransferUndo(settingsFolder, detachFolder);
    return true;
}
