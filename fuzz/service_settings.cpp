#include "core/cipher/NkServiceCipher.h"
#include "fuzz/FuzzInput.h"
#include "service/ServiceSettings.h"

// The service's two settings files, as it reads them at start.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    fuzzRead([&] {
        NkServiceConfig config;
        nkReadServiceSettings(bytes, NkServiceCipher::key(), config);
        nkReadServiceVersions(bytes, config);
    });
    return 0;
}
