/*
 * Gives the general component its line encryption, line break and text encoding calls. Every call
 * hands its arguments unchanged to NkLineCipher or NkText and returns that result as is, so
 * nothing is kept here between calls.
 */
#include "core/genel/NkGenelCmp.h"

#include "core/cipher/NkLineCipher.h"
#include "core/text/NkTextEncodings.h"

QString TNkGenelCmp::MadSifrele(const QString &text, const QString &key)
{
    return NkLineCipher::encipher(text, key);
}

QString TNkGenelCmp::MadSifreCoz(const QString &line, const QString &key)
{
    return NkLineCipher::decipher(line, key);
}

QString TNkGenelCmp::EncodeLineBreak(const QString &text, const QString &marker)
{
    return NkText::EncodeLineBreak(text, marker);
}

QString TNkGenelCmp::DecodeLineBreak(const QString &text, const QString &marker)
{
    return NkText::DecodeLineBreak(text, marker);
}

QString TNkGenelCmp::AccellTemizle(const QString &text)
{
    return NkText::AccellTemizle(text);
}

QString TNkGenelCmp::EnDeCrypt(const QString &text)
{
    return NkText::EnDeCrypt(text);
}
