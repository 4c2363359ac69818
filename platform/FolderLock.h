#pragma once
#include <QString>

namespace platform {

// An advisory lock (flock) on a folder, held while the object lives, so that
// programs working on the same data folder keep out of each other's way:
// shared by the runs that work inside a company's folder (the rollover, the
// year form's making), exclusive for the removal that moves its years away.
// Taken without waiting.
class FolderLock
{
public:
    enum class Kind { Shared, Exclusive };
    FolderLock(const QString &folder, Kind kind);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // True when another holds a lock that excludes this one. A folder that is
    // not there (a SQL Server's files on its own machine) refuses nothing.
    bool refused() const { return m_refused; }

private:
    int m_fd = -1;
    bool m_refused = false;
};

} // namespace platform
