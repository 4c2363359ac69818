#pragma once
#include "core/NkColor.h"

#include <QString>

// Grid colours keep the 32-bit notation of the layout files (core/NkColor.h
// paints them) and their names there.
namespace NkGridColor {

inline constexpr quint32 clBlack = 0x000000;
inline constexpr quint32 clWhite = 0xFFFFFF;
inline constexpr quint32 clNone = 0x1FFFFFFF;
inline constexpr quint32 clSystem = nkSystemColourFlag;
inline constexpr quint32 clWindow = clSystem | 5;
inline constexpr quint32 clWindowText = clSystem | 8;
inline constexpr quint32 clHighlight = clSystem | 13;
inline constexpr quint32 clHighlightText = clSystem | 14;
inline constexpr quint32 clBtnFace = clSystem | 15;

// "clWindow", "clSkyBlue" ... for the named colours, else "$" and eight hex digits.
QString toText(quint32 colour);
// Reads either form back; false for text that is neither.
bool fromText(const QString &text, quint32 &colour);

} // namespace NkGridColor
