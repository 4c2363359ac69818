#pragma once
#include <functional>

// Ends the program in an orderly way: event loops are left and main() returns
// the code. Tests install their own handler.
void nkRequestExit(int exitCode);
std::function<void(int)> nkInstallExitHandler(std::function<void(int)> handler);

// Exit code of a program whose database connection was lost.
inline constexpr int ExitCodeConnectionLost = 3;
// Exit code of a program whose integration library could not be loaded.
inline constexpr int ExitCodeIntegrationLibraryMissing = 4;
// Exit code of a program whose server port was held by another program.
inline constexpr int ExitCodePortInUse = 5;
