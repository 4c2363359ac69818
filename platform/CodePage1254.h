#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// Windows code page 1254 (Turkish), the "ANSI" code page of the suite's
// systems: files and lines shared with them carry one byte per character.

// A character the code page cannot hold becomes this byte.
inline constexpr char CodePage1254DefaultChar = '?';

// One byte per character (a surrogate pair is one character).
QByteArray toCodePage1254(QStringView text);
QString fromCodePage1254(QByteArrayView bytes);

} // namespace platform
