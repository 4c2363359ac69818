#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

namespace NkText {

// True when the text equals one of the texts exactly.
bool NkIn(const QString &text, const QStringList &texts);
// Upper case by the locale's linguistic rules (Turkish: "i" becomes "İ").
QString NkUpperCase(const QString &text);
// Plain upper-case letters for codes: a-z upper-cased, the Turkish letters to
// their base letter, the apostrophe to the null character (the length stays).
QChar CharFUpEng(QChar c);
QString FUPEng(const QString &text);
// The Turkish identity-number check.
bool CheckTCNoA(const QString &text);

} // namespace NkText
