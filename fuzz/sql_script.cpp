#include "core/db/NkSqlScript.h"
#include "fuzz/FuzzInput.h"

// The first byte picks the engine, the rest is the script.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const NkDialect dialect = data[0] & 1 ? NkDialect::SqlServer : NkDialect::Firebird;
    fuzzRead([&] { nkSplitScript(fuzzText(data + 1, size - 1), dialect); });
    return 0;
}
