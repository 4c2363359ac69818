#pragma once
#include <QByteArray>
#include <QString>

// Cipher of the service settings file, shared with the service program: each
// ANSI byte is shifted by the matching byte of a fixed 18-byte key (mod 256,
// the key repeating), and CR and LF in the result are written as "|^13|" and
// "|^10|" so that the enciphered text is one line.
namespace NkServiceCipher {

// The build's key: 17 printable characters followed by the byte 0x1A.
QByteArray key();

QByteArray encipher(const QByteArray &plain, const QByteArray &key);
QByteArray decipher(const QByteArray &line, const QByteArray &key);

// The same over text in the Windows-1254 code page; empty when the text does
// not survive the round trip (a character the code page cannot hold).
QString Sifrele(const QString &text);
QString SifreCoz(const QString &text);

} // namespace NkServiceCipher
