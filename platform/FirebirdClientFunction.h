#pragma once
#include <QtGlobal>

#include <dlfcn.h>

namespace platform {

// The client library's own definition of a function the program also defines
// (to be bound ahead of the library's by Qt's Firebird driver).
template <typename Function>
Function firebirdClientFunction(Function, const char *name)
{
    void *address = dlsym(RTLD_NEXT, name);
    if (!address)
        qFatal("Firebird client library not loaded: %s not found", name);
    return reinterpret_cast<Function>(address);
}

} // namespace platform
