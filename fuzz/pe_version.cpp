/*
 * Looks for a product version in the fuzzer's raw bytes.
 */
#include "fuzz/FuzzInput.h"
#include "platform/PeVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    platform::peProductVersion(fuzzBytes(data, size));
    return 0;
}
