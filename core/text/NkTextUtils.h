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
// A path in lines of at most `columns` characters, each line but the last
// ending at a folder separator; a single name longer than that keeps a line
// of its own, whole.
QString PathLines(const QString &path, int columns);
// The columns of a database's path shown beside a gauge.
inline constexpr int DatabasePathColumns = 50;

} // namespace NkText
