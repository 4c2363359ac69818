/*
 * Restores a two-key TNkStorage from the fuzzer's bytes as its settings file, then reads back
 * ADMINPWD, the key declared with true as its third field.
 */
#include "controls/NkStorage.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFile(data, size, QStringLiteral("merkan.ini"));
    fuzzRead([&] {
        TNkStorage store({{QStringLiteral("PORT"), QStringLiteral("3055"), false},
                          {QStringLiteral("ADMINPWD"), QString(), true}});
        store.SetFileName(path);
        store.RestoreValues();
        store.GetValue(QStringLiteral("ADMINPWD"));
    });
    return 0;
}
