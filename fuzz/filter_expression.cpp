/*
 * Builds a filter expression from the input; an odd size turns the second argument on.
 */
#include "core/db/NkFilterExpression.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzRead([&] { NkFilterExpression(fuzzText(data, size), size % 2 == 1); });
    return 0;
}
