#pragma once
#include <QString>
#include <functional>

// Texts written in the code carry "^M" for a line break (CR LF) and "^T" for
// an apostrophe. nkTranslate looks a text up in the loaded language (through
// the installed lookup) and then resolves the escapes. It is the locked lookup
// (DilCevir) that any thread may use.
QString nkTranslate(const QString &text);
QString nkResolveEscapes(const QString &text);
inline QString DilCevir(const QString &metin)
{
    return nkTranslate(metin);
}

// CR LF, then CR, then LF become "^M".
QString nkMarkLineBreaks(const QString &text);

// Key form of a text for the language lookup: line breaks (CR LF, CR, LF)
// become "^M", every "&" goes, "'" becomes "^T".
QString nkLanguageKey(const QString &text);

// The language lookup; returns the text unchanged when it has no translation.
std::function<QString(const QString &)> nkInstallTranslationLookup(std::function<QString(const QString &)> lookup);
