#include "core/cipher/NkLineCipher.h"
#include "fuzz/FuzzInput.h"
#include "offline/NkOfflineProtocol.h"

#include <cstdlib>

// What a centre sends a branch: the bytes as a received line (deciphered
// under the key) and as an already deciphered text, through the reply
// dispatch, the log-in reply reader and the package announcement reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    const QString key = NkLineCipher::protocolKey();
    using Tur = NkOfflineProtocol::Cevap::Tur;
    for (const NkOfflineProtocol::Cevap &cevap : {NkOfflineProtocol::CevapOku(text, key), NkOfflineProtocol::MetinOku(text)}) {
        if (cevap.gizle && (cevap.tur != Tur::Mesaj || cevap.text != NkOfflineProtocol::Bitti))
            std::abort();
        if (cevap.tur == Tur::DosyaIndir && cevap.dosya.fileSize < 0 && !text.contains(u'-'))
            std::abort();
    }
    NkOfflineProtocol::MerkezBilgisiOku(text);
    const NkOfflineProtocol::PaketDosyasi dosya = NkOfflineProtocol::DosyaDuyurusuOku(text);
    NkOfflineProtocol::IndirmeAdresi(QStringLiteral("127.0.0.1"), QStringLiteral("3056"), dosya.fileName);
    const qint64 step = NkOfflineProtocol::IlerlemeAdimi(dosya.fileSize);
    if (step < 0 || (dosya.fileSize > 0 && step > dosya.fileSize))
        std::abort();
    return 0;
}
