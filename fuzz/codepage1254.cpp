#include "fuzz/FuzzInput.h"
#include "platform/CodePage1254.h"

#include <cstdlib>

// Bytes to text and back, and text to bytes: every text read from the code
// page must write back to the same text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = platform::fromCodePage1254(fuzzBytes(data, size));
    if (platform::fromCodePage1254(platform::toCodePage1254(text)) != text)
        std::abort();
    platform::toCodePage1254(fuzzText(data, size));
    return 0;
}
