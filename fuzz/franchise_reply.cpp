#include "fuzz/FuzzInput.h"
#include "gateway/NkFranchiseSunucu.h"

#include <cstdlib>

// A head office's reply to the check and to the upload, and an upload body
// built from the same bytes as user, password and document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(fuzzBytes(data, size));
    const NkFranchiseSunucu::Kontrol kontrol = NkFranchiseSunucu::KontrolCevabi(reply);
    if (!kontrol.durum.isEmpty() && kontrol.durum != u"GONDER")
        std::abort();
    if (kontrol.durum.isEmpty() && !(kontrol.gun.isEmpty() && kontrol.ay.isEmpty() && kontrol.yil.isEmpty()))
        std::abort();
    NkFranchiseSunucu::GonderimCevabi(reply);
    // the form's separators never come through unencoded
    const QByteArray body = NkFranchiseSunucu::GonderimGovdesi({{}, reply, reply}, reply);
    if (body.count('&') != 3 || body.count('=') != 4)
        std::abort();
    return 0;
}
