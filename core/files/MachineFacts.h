#pragma once
#include <QString>

// The few facts the program reads about its machine.

// The computer's name.
QString nkMachineName();
// The IPv4 address of this computer: the last the resolver lists for its own
// name; empty when the name does not resolve.
QString nkLocalIPv4();
// Windows version code the start-up check compares (1 Windows 95 ... 11
// Windows 8; 0 unknown). This program runs on Linux, which counts as the newest
// system the check knows.
int nkOSVersionCode();
