/*
 * Rewrites texts by plain character replacement, by inverting their UTF-16 units or by hashing.
 * The functions keep no state; only EnDeCrypt undoes itself when applied twice.
 */
#include "core/text/NkTextEncodings.h"

#include "platform/CodePage1254.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace NkText {

QString ReplaceLineBreaks(const QString &text, const QString &marker)
{
    QString result = text;
    // The pair has to go first, otherwise one CR LF would leave two markers.
    return result.replace(u"\r\n"_s, marker).replace(u'\r', marker).replace(u'\n', marker);
}

QString EncodeLineBreak(const QString &text, const QString &marker)
{
    // Removal runs after the replacement, so an "&" inside the marker is lost too.
    return AccellTemizle(ReplaceLineBreaks(text, marker));
}

QString DecodeLineBreak(const QString &text, const QString &marker)
{
    QString result = text;
    return result.replace(marker, u"\r\n"_s);
}

QString AccellTemizle(const QString &text)
{
    QString result = text;
    return result.remove(u'&');
}

QString EnDeCrypt(const QString &text)
{
    QString result = text;
    for (QChar &unit : result)
        unit = QChar(static_cast<char16_t>(0xFFFF - unit.unicode()));
    return result;
}

QString Md5Metni(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(platform::toCodePage1254(text), QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace NkText
