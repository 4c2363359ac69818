/*
 * Looks up a record in a file made of the input, writes it back with one column changed, then
 * searches the rewritten file for another key.
 */
#include "formkit/NkFilterSortFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFile(data, size, QStringLiteral("FilterSort.Ini"));
    fuzzRead([&] {
        const NkFilterSortFile file(path);
        std::optional<NkFilterSortRecord> record = file.Find(QStringLiteral("TF_MailKuyrukF"));
        // A record that was found keeps its other values, so Write also meets text that came from
        // the input.
        NkFilterSortRecord next = record.value_or(NkFilterSortRecord{});
        next.key = QStringLiteral("TF_MailKuyrukF");
        next.columns[0] = QStringLiteral("M.KONU");
        file.Write(next);
        file.Find(QStringLiteral("2TA_SirketAramaF"));
    });
    return 0;
}
