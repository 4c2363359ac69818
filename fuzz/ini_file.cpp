/*
 * Feeds the fuzzer's bytes to NkIniFile through a file and looks up one key with an empty default.
 */
#include "core/files/IniFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFile(data, size, QStringLiteral("fuzz.ini"));
    fuzzRead([&] {
        NkIniFile ini(path);
        ini.readString(QStringLiteral("NkStored"), QStringLiteral("PORT"), QString());
    });
    return 0;
}
