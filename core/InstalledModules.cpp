/*
 * Holds one shared module record, created on the first call.
 */
#include "core/InstalledModules.h"

NkInstalledModules &nkInstalledModules()
{
    static NkInstalledModules modules;
    return modules;
}
