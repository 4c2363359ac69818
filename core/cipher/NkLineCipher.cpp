/*
 * Turns texts into enciphered Base64 lines and back. encipher goes through code page bytes,
 * padding, Blowfish and Base64; the two decipher functions take the same steps backwards. decipher
 * answers an unreadable line with an empty text, while decipherChecked raises an error that says
 * what failed. All three fetch the key schedule before they look at the text, so an empty key
 * raises even when the text is empty too.
 */
#include "core/cipher/NkLineCipher.h"

#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/cipher/NkBlowfish.h"
#include "platform/CodePage1254.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Every call would rebuild the key schedule (521 block encryptions); each
// thread keeps the last one it built instead.
const NkBlowfish &scheduleFor(const QString &key)
{
    struct Cached
    {
        QString key;
        NkBlowfish schedule;
    };
    thread_local std::optional<Cached> cached;
    // The new entry is built before emplace drops the old one, so a key that raises leaves the
    // cache as it was. A reference returned earlier on this thread shows the new schedule after
    // the change, so it must not be kept across a call with another key.
    if (!cached || cached->key != key)
        cached.emplace(Cached{key, NkBlowfish(platform::toCodePage1254(key))});
    return cached->schedule;
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The peers' Base64 reading: a character outside the alphabet ends the
// decoding; as the last group's fourth character it leaves two bytes, as its
// third one byte. Anywhere earlier the line is unreadable: nullopt.
std::optional<QByteArray> peerBase64Decode(const QByteArray &line)
{
    QByteArray bytes;
    bytes.reserve(line.size() / 4 * 3);
    for (qsizetype group = 0; group < line.size(); group += 4) {
        int values[4];
        int valid = 0;
        // Counts the valid characters at the start of the group. The caller has checked that the
        // length is a multiple of 4, so the index stays inside the line.
        while (valid < 4 && (values[valid] = base64Value(line[group + valid])) >= 0)
            ++valid;
        const bool lastGroup = group + 4 == line.size();
        if (valid < 4 && !(lastGroup && valid >= 2))
            return std::nullopt;
        // Four 6-bit values make 24 bits, and missing ones count as zero. "QUI=" has the values
        // 16, 20 and 8, which give 0x414200; with three valid characters the bytes 0x41 and 0x42
        // are kept.
        const quint32 bits = (quint32(values[0]) << 18) | (quint32(values[1]) << 12)
                             | (valid > 2 ? quint32(values[2]) << 6 : 0) | (valid > 3 ? quint32(values[3]) : 0);
        bytes.append(static_cast<char>(bits >> 16));
        if (valid > 2)
            bytes.append(static_cast<char>(bits >> 8));
        if (valid > 3)
            bytes.append(static_cast<char>(bits));
        if (valid < 4)
            break;
    }
    return bytes;
}

// Count of padding bytes at the end of `bytes`, or 0 when they are not a
// valid padding of 1 to 8 bytes.
int paddingLength(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return 0;
    // The last byte states the length: a block ending in 03 03 03 gives 3, one ending in 05 03
    // gives 0 because the bytes before it do not match.
    const int n = static_cast<quint8>(bytes.back());
    if (n < 1 || n > NkBlowfish::BlockSize || n > bytes.size())
        return 0;
    for (qsizetype i = bytes.size() - n; i < bytes.size(); ++i)
        if (static_cast<quint8>(bytes[i]) != n)
            return 0;
    return n;
}

[[noreturn]] void rejectLine(const QString &why)
{
    throw NkError(u"The enciphered line cannot be read: %1"_s.arg(why));
}

} // namespace

namespace NkLineCipher {

QString protocolKey()
{
    return nkSetting(NkSettingKeys::LineCipherKey);
}

QString encipher(const QString &plain, const QString &key)
{
    const NkBlowfish &schedule = scheduleFor(key);
    if (plain.isEmpty())
        return {};
    QByteArray bytes = platform::toCodePage1254(plain);
    // The result is 1 to 8, never 0: 5 bytes get three bytes of value 3, and 8 bytes get a whole
    // block of value 8. A valid line therefore has padding to remove whatever the text's length.
    const int padding = NkBlowfish::BlockSize - bytes.size() % NkBlowfish::BlockSize;
    bytes.append(padding, static_cast<char>(padding));
    schedule.encryptEcb(bytes);
    return QString::fromLatin1(bytes.toBase64());
}

QString decipher(const QString &line, const QString &key)
{
    const NkBlowfish &schedule = scheduleFor(key);
    const QByteArray encoded = platform::toCodePage1254(line);
    if (encoded.isEmpty() || encoded.size() % 4 != 0)
        return {};
    std::optional<QByteArray> bytes = peerBase64Decode(encoded);
    if (!bytes)
        return {};
    // The decoded bytes need not be whole blocks here; an incomplete one at the end passes through
    // undeciphered.
    schedule.decryptEcb(*bytes);
    // With invalid padding the length is 0 and nothing is cut off.
    bytes->chop(paddingLength(*bytes));
    return platform::fromCodePage1254(*bytes);
}

QString decipherChecked(const QString &line, const QString &key)
{
    const NkBlowfish &schedule = scheduleFor(key);
    if (line.isEmpty())
        return {};
    if (line.size() % 4 != 0)
        rejectLine(u"its length %1 is not a multiple of 4"_s.arg(line.size()));
    // Without this option Qt skips characters outside the alphabet, and a damaged line would
    // decode to shifted bytes instead of being rejected.
    auto decoded = QByteArray::fromBase64Encoding(platform::toCodePage1254(line),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        rejectLine(u"it is not Base64"_s);
    QByteArray bytes = std::move(decoded.decoded);
    if (bytes.size() % NkBlowfish::BlockSize != 0)
        rejectLine(u"its %1 bytes are not whole 8-byte blocks"_s.arg(bytes.size()));
    schedule.decryptEcb(bytes);
    const int padding = paddingLength(bytes);
    // encipher adds at least one padding byte, so 0 can only mean that the padding is invalid.
    if (padding == 0)
        rejectLine(u"its padding is not valid (wrong key or damaged line)"_s);
    bytes.chop(padding);
    return platform::fromCodePage1254(bytes);
}

} // namespace NkLineCipher
