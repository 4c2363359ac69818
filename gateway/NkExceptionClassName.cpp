/*
 * Turns the dynamic type of an exception into its readable name through the C++ ABI demangler,
 * falling back to the mangled name when that fails.
 */
#include "gateway/NkExceptionClassName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

QString nkExceptionClassName(const std::exception &error)
{
    const char *mangled = typeid(error).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                            &std::free);
    return QString::fromLatin1(status == 0 && plain ? plain.get() : mangled);
}
