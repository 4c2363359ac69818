#include "core/db/NkSqlTranslate.h"
#include "fuzz/FuzzInput.h"

// The first byte picks the engine and the switches, the rest is the statement.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    NkTranslateContext context;
    context.dialect = data[0] & 1 ? NkDialect::SqlServer : NkDialect::Firebird;
    context.unicode = data[0] & 2;
    context.useSequences = data[0] & 4;
    context.serverMajorVersion = [] { return 16; };
    const QString text = fuzzText(data + 1, size - 1);
    fuzzRead([&] { nkTranslateSql(text, context); });
    nkKeepFirebirdOnlyText(text);
    return 0;
}
