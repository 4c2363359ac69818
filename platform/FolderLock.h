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

    // False when another holds a lock that excludes this one, or the folder
    // cannot be opened.
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform
