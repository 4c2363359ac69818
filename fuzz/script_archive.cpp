/*
 * Feeds the fuzzer's bytes to the script archive reader as an .azt file.
 */
#include "core/files/ScriptArchive.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFile(data, size, QStringLiteral("fuzz.azt"));
    fuzzRead([&] { nkReadScriptArchive(path); });
    return 0;
}
