#pragma once
#include <QString>
#include <functional>

// Texts written in the code carry "^M" for a line break and "^T" for an
// apostrophe. nkTranslate looks a text up in the loaded language (through the
// installed lookup) and then resolves the escapes.
QString nkTranslate(const QString &text);
QString nkResolveEscapes(const QString &text);

// The language lookup; returns the text unchanged when it has no translation.
std::function<QString(const QString &)> nkInstallTranslationLookup(std::function<QString(const QString &)> lookup);
