#pragma once
#include <QColor>

class QPalette;

// Colours as the suite's files and layouts keep them: 0x00BBGGRR, or a system
// colour with 0xFF in the high byte (a negative number where the file writes
// it signed, -16777211 the window background) and the system colour's number
// in the low byte. A system colour follows the palette.
inline constexpr quint32 nkSystemColourFlag = 0xFF000000;

inline bool nkIsSystemColour(quint32 value)
{
    return (value & nkSystemColourFlag) == nkSystemColourFlag;
}

// The colour to paint with, system colours from the application's palette.
QColor nkColorFromValue(quint32 value);
QColor nkColorFromValue(quint32 value, const QPalette &palette);

inline quint32 nkColorValue(const QColor &colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}
