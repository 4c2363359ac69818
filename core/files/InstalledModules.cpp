/*
 * Keeps a single record for the whole process, built on the first call.
 */
#include "core/files/InstalledModules.h"

NkInstalledModules &nkInstalledModules()
{
    static NkInstalledModules modules;
    return modules;
}
