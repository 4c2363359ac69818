#pragma once
#include <QColor>
#include <QString>

class QPalette;

// Grid colours keep the 32-bit notation of the layout files: 0x00BBGGRR, or a
// system colour (high bit set) that follows the palette.
namespace NkGridColor {

inline constexpr quint32 clBlack = 0x000000;
inline constexpr quint32 clWhite = 0xFFFFFF;
inline constexpr quint32 clNone = 0x1FFFFFFF;
inline constexpr quint32 clSystem = 0xFF000000;
inline constexpr quint32 clWindow = clSystem | 5;
inline constexpr quint32 clWindowText = clSystem | 8;
inline constexpr quint32 clHighlight = clSystem | 13;
inline constexpr quint32 clHighlightText = clSystem | 14;
inline constexpr quint32 clBtnFace = clSystem | 15;

// "clWindow", "clSkyBlue" ... for the named colours, else "$" and eight hex digits.
QString toText(quint32 colour);
// Reads either form back; false for text that is neither.
bool fromText(const QString &text, quint32 &colour);
// The colour to paint with.
QColor resolve(quint32 colour, const QPalette &palette);

} // namespace NkGridColor
