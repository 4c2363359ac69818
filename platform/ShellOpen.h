#pragma once
#include <QString>

namespace platform {

// Opens a file or address with the desktop's associated program (a running
// GUI application is needed); with parameters, starts the file itself as a
// program with them. True when the desktop accepted it.
bool shellOpen(const QString &fileOrAddress, const QString &parameters = {});

} // namespace platform
