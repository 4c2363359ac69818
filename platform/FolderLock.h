#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class HoldFile;

// An advisory lock (flock) on a folder, held while the object lives, so that
// programs working on the same data folder keep out of each other's way:
// shared by the runs that work inside a company's folder (the rollover, the
// year form's making, the maintenance, the restore, the transfer, the
// upgrade), exclusive for the removal that moves its years away. Taken without
// waiting. Each holder leaves a hold file in the folder naming its run, so a
// refusal can say who holds.
class FolderLock
{
public:
    enum class Kind { Shared, Exclusive };
    FolderLock(const QString &folder, Kind kind, const QString &run = {});
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Not taken: another holds a lock that excludes this one, or the lock
    // could not be had at all (failure()). A folder that is not there (a SQL
    // Server's files on its own machine) refuses nothing.
    bool refused() const { return m_refused; }
    // The system's reason when the lock could not be had for another reason
    // than a holder; empty otherwise.
    QString failure() const { return m_failure; }
    // When refused by holders: each live holder's line, empty for one whose
    // line cannot be read, with its hold file.
    struct Holder
    {
        QString file;
        QString line;
    };
    QList<Holder> holders() const;
    // The live holders of any folder's lock, whether or not it is taken here.
    static QList<Holder> Holders(const QString &folder);
    // Removes the hold files of runs gone (killed) from the folder, so that an
    // undo that removes the folder when empty finds it so.
    static void SweepStale(const QString &folder);

    QString folder() const { return m_folder; }

private:
    QString m_folder;
    int m_fd = -1;
    bool m_refused = false;
    QString m_failure;
    std::unique_ptr<HoldFile> m_record;
};

} // namespace platform
