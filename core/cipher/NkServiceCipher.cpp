/*
 * Shifts bytes by a repeating key and keeps the result on one line. encipher shifts first and then
 * replaces CR and LF by marks; decipher must restore them before shifting back, because the marks
 * themselves are not shifted. Sifrele and SifreCoz wrap the two for texts in the code page, using
 * the built-in key.
 */
#include "core/cipher/NkServiceCipher.h"

#include "platform/CodePage1254.h"

namespace NkServiceCipher {

namespace {

const QByteArray CrMark = QByteArrayLiteral("|^13|");
const QByteArray LfMark = QByteArrayLiteral("|^10|");

QByteArray shifted(const QByteArray &bytes, const QByteArray &key, int direction)
{
    QByteArray result(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The key needs at least one byte, as the index is taken modulo its size.
        const int k = static_cast<unsigned char>(key[i % key.size()]);
        // The mask wraps in both directions: 250 shifted by 10 gives 260, stored as 4, and 4 - 10
        // = -6 becomes 250 again.
        result[i] = static_cast<char>((static_cast<unsigned char>(bytes[i]) + direction * k) & 0xFF);
    }
    return result;
}

bool fitsCodePage(const QString &text)
{
    return platform::fromCodePage1254(platform::toCodePage1254(text)) == text;
}

} // namespace

QByteArray key()
{
    return QByteArrayLiteral(MERKAN_SERVICE_SETTINGS_KEY) + '\x1A';
}

QByteArray encipher(const QByteArray &plain, const QByteArray &key)
{
    QByteArray line = shifted(plain, key, 1);
    line.replace('\r', CrMark);
    line.replace('\n', LfMark);
    return line;
}

QByteArray decipher(const QByteArray &line, const QByteArray &key)
{
    QByteArray bytes = line;
    bytes.replace(CrMark, "\r");
    bytes.replace(LfMark, "\n");
    return shifted(bytes, key, -1);
}

QString Sifrele(const QString &text)
{
    if (!fitsCodePage(text))
        return {};
    return platform::fromCodePage1254(encipher(platform::toCodePage1254(text), key()));
}

QString SifreCoz(const QString &text)
{
    if (!fitsCodePage(text))
        return {};
    return platform::fromCodePage1254(decipher(platform::toCodePage1254(text), key()));
}

} // namespace NkServiceCipher
