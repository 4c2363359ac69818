#pragma once
#include <QtGlobal>
#include <array>
#include <cstdint>

// Colours are 0x00BBGGRR. A value with the high byte 0xFF refers to a system
// colour by its number in the low byte.
using TXLSColor = uint32_t;

class TXLPalette
{
public:
    static constexpr int kColorCount = 56;
    static constexpr int kFileIndexOffset = 7; // model index + 7 = colour index in the file

    static const std::array<TXLSColor, kColorCount> &colors();
    // Model colour index 1..56 of the palette entry nearest to the colour.
    static uint8_t NearestIndex(TXLSColor color);
    static TXLSColor resolveSystemColor(TXLSColor color);
};

// Screen units, fixed once from the screen's vertical dots per inch.
struct TXLSUnits
{
    int dpi;
    int defaultColumnWidth; // pixels
    int digitWidth;         // pixels
    int cellMargin;         // pixels
    double smallWidthFactor; // characters per pixel for widths of at most 11 pixels

    static const TXLSUnits &screen();
    static TXLSUnits forDpi(int dpi);

    double charsFromPixels(int pixels) const;
    double pixelsFromChars(double chars) const;
    // Width in 1/256 of a character as COLINFO stores it.
    uint16_t storedColumnWidth(double chars) const;
};
