#pragma once
#include <QString>

namespace platform {

// True when another open of the file holds an advisory lock on it (flock or a
// POSIX record lock). Linux has no share modes: programs that want exclusive
// use say so with these locks. False when the file cannot be opened at all.
bool fileHasAdvisoryLock(const QString &filePath);

} // namespace platform
