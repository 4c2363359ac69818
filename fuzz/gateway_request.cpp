/*
 * Feeds one framer in pieces and turns each line it completes into request text by two routes,
 * with the key and without. The run aborts when a line still holds a line break, when a text that
 * is not empty lacks its closing one, or when more than 257 bytes stay pending.
 */
#include "core/cipher/NkLineCipher.h"
#include "fuzz/FuzzInput.h"
#include "gateway/NkGatewayLineFramer.h"
#include "gateway/NkGatewayNames.h"
#include "gateway/NkGatewayRequest.h"
#include "platform/CodePage1254.h"

#include <algorithm>
#include <cstdlib>

// A gateway peer's bytes, cut into reads by the first byte, through the
// framer, the request text and the dispatch, as the server hands them on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    // Between 1 and 64, never 0, so the loop moves on: a first byte of 200 gives 9.
    const qsizetype piece = 1 + data[0] % 64;
    NkGatewayLineFramer framer(256);
    const QString key = NkLineCipher::protocolKey();
    for (qsizetype at = 0; at < bytes.size() && !framer.overLimit(); at += piece) {
        // The last piece is cut to what is left, since sliced() must stay within the bytes.
        for (const QByteArray &line : framer.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)))) {
            if (line.contains("\r\n"))
                std::abort();
            const QString received = platform::fromCodePage1254(line);
            for (const QString &text : {NkGatewayRequest::FromLine(received, key), NkGatewayRequest::Normalise(received)}) {
                if (!text.isEmpty() && !text.endsWith(u"\r\n"))
                    std::abort();
                nkGatewayRule(text);
                nkFileNamePart(NkGatewayRequest::Item(text, u"EXENAME"));
                nkIsPlainName(NkGatewayRequest::Item(text, u"EXEDIRNAME"));
            }
        }
        if (framer.pendingBytes() > 256 + 1)
            std::abort();
    }
    return 0;
}
