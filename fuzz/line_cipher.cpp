/*
 * Deciphers the fuzzer's text twice under the protocol key, unchecked outside fuzzRead and checked
 * inside it.
 */
#include "core/cipher/NkLineCipher.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = fuzzText(data, size);
    NkLineCipher::decipher(line, NkLineCipher::protocolKey());
    fuzzRead([&] { NkLineCipher::decipherChecked(line, NkLineCipher::protocolKey()); });
    return 0;
}
