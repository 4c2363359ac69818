#include "core/db/NkSqlTranslate.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTranslateContext.h"

// The first byte picks the engine and the switches, the rest is the statement.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const NkTranslateContext context = fuzzTranslateContext(data[0]);
    const QString text = fuzzText(data + 1, size - 1);
    fuzzRead([&] { nkTranslateSql(text, context); });
    nkKeepFirebirdOnlyText(text);
    return 0;
}
