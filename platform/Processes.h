#pragma once
#include <QString>

namespace platform {

// True when a running process was started from a program file of that name
// (file name part only, letter case ignored).
bool processRunning(const QString &programFileName);

} // namespace platform
