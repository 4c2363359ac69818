#pragma once
#include <QString>

// Texts carried inside one protocol line, the settings store's scramble and
// the MD5 text of passwords.
namespace NkText {

// Every CR LF, then every remaining CR, then every remaining LF becomes the
// marker.
QString ReplaceLineBreaks(const QString &text, const QString &marker);
// As ReplaceLineBreaks; finally every "&" is removed from the whole result.
QString EncodeLineBreak(const QString &text, const QString &marker);
// Every marker becomes CR LF.
QString DecodeLineBreak(const QString &text, const QString &marker);
// Removes every "&" (menu accelerator mark).
QString AccellTemizle(const QString &text);
// Every UTF-16 unit x becomes 65535 - x; its own inverse.
QString EnDeCrypt(const QString &text);
// The MD5 text passwords are kept and compared in: the digest of the text's
// ANSI bytes as 32 upper-case hexadecimal digits.
QString Md5Metni(const QString &text);

} // namespace NkText
