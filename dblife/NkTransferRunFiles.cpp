#include "dblife/NkTransferRunFiles.h"
#include "dblife/NkJournaledCreation.h"
#include "dblife/NkTransferRun.h"

#include "core/NkErrors.h"
#include "dblife/NkTransferJournal.h"
#include "platform/OwnerOnlyFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const QString SettingsFile = u"merkan.ini"_s;
const QString OldSettingsFile = u"merkan_OLD.ini"_s;

void removeFile(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw NkError(u"%1 silinemedi"_s.arg(path));
}

void renameFile(const QString &from, const QString &to)
{
    removeFile(to);
    if (!QFile::rename(from, to))
        throw NkError(u"%1 -> %2 taşınamadı"_s.arg(from, to));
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
        if (detachFolder)
            detachFolder(databaseFolder + u'/');
        journal.RollBack(removeFile, QFileInfo(databaseFolder).absolutePath());
    }
    if (QFileInfo::exists(settingsFolder + OldSettingsFile))
        renameFile(settingsFolder + OldSettingsFile, settingsFolder + SettingsFile);
}

void NkTransferRun::KeepOldSettings(const QString &settingsFolder)
{
    QFile current(settingsFolder + SettingsFile);
    QSaveFile kept(settingsFolder + OldSettingsFile);
    if (!current.open(QIODevice::ReadOnly))
        throw NkError(u"%1 okunamadı: %2"_s.arg(current.fileName(), current.errorString()));
    if (!kept.open(QIODevice::WriteOnly) || !platform::restrictToOwner(kept) || kept.write(current.readAll()) < 0
        || !kept.commit())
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
