#pragma once
#include <QString>

namespace platform {

// The program folder, with a trailing "/". It is the executable's folder unless
// the environment variable MERKAN_PROGRAM_DIR points elsewhere (tests do that).
QString programFolder();

// Environment variable that overrides the program folder.
inline constexpr const char *ProgramFolderVariable = "MERKAN_PROGRAM_DIR";

} // namespace platform
