/*
 * Feeds the fuzzer's bytes to TFileSearch as a language file, then looks up a single word and a
 * sentence with punctuation, the flag differing between them.
 */
#include "controls/FileSearch.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFile(data, size, QStringLiteral("fuzz.lng"));
    fuzzRead([&] {
        TFileSearch translator;
        translator.SetFilename(path);
        translator.DegerBul(QStringLiteral("Kaydet"), true);
        translator.DegerBul(QStringLiteral("Dikkat : Veritabanı bağlantısı koptu!"), false);
    });
    return 0;
}
