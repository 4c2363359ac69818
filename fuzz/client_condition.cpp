#include "fuzz/FuzzInput.h"
#include "gateway/NkIstemciSarti.h"

#include <cstdlib>

// A condition the grammar takes is written in a form that reads back as the
// same tree; anything else is refused with NkError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    fuzzRead([&] {
        const QStringList qualifiers{QStringLiteral("S")};
        const NkIstemciSarti sart = NkIstemciSarti::Oku(QStringLiteral("ekSart"), fuzzText(data, size), qualifiers,
                                                        {{QStringLiteral("STOK"), QStringLiteral("S")}});
        if (sart.Bos())
            return;
        const NkIstemciSarti again = NkIstemciSarti::Oku(QStringLiteral("ekSart"), sart.Duz(), qualifiers);
        if (!(*again.Kok() == *sart.Kok()))
            std::abort();
        NkSartDegerleri values;
        sart.Bagli(values);
        // the keyed parts under columns of every kind, chosen by the name's length
        sart.Guvenli(values, [](const QString &column) {
            return std::optional<NkColumnType>(
                NkColumnType{NkColumnType::Kind(column.size() % 5), int(column.size() % 3) * 4, 1});
        });
    });
    return 0;
}
