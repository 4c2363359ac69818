/*
 * Maps colours to the workbook's palette and converts column widths between pixels, characters and
 * the stored unit. A colour is first resolved to plain channels, because a system colour holds
 * only a number, and then matched by distance against the palette. Widths depend on one set of
 * measures picked by the screen's DPI, and storedColumnWidth goes through pixelsFromChars.
 */
#include "grid/xls/XLSFormat.h"

#include "core/NkColor.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

constexpr TXLSColor rgb(uint32_t rrggbb)
{
    // Swaps red and blue: 0xFF9900 becomes 0x0099FF.
    return ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF);
}

// Widest column the format can store: 255 characters.
constexpr double kMaxStoredWidth = 255 * 256;

} // namespace

const std::array<TXLSColor, TXLPalette::kColorCount> &TXLPalette::colors()
{
    static const std::array<TXLSColor, kColorCount> palette = {
        rgb(0x000000), rgb(0xFFFFFF), rgb(0xFF0000), rgb(0x00FF00), rgb(0x0000FF), rgb(0xFFFF00), rgb(0xFF00FF),
        rgb(0x00FFFF), rgb(0x800000), rgb(0x008000), rgb(0x000080), rgb(0x808000), rgb(0x800080), rgb(0x008080),
        rgb(0xC0C0C0), rgb(0x808080), rgb(0x9999FF), rgb(0x993366), rgb(0xFFFFCC), rgb(0xCCFFFF), rgb(0x660066),
        rgb(0xFF8080), rgb(0x0066CC), rgb(0xCCCCFF), rgb(0x000080), rgb(0xFF00FF), rgb(0xFFFF00), rgb(0x00FFFF),
        rgb(0x800080), rgb(0x800000), rgb(0x008080), rgb(0x0000FF), rgb(0x00CCFF), rgb(0xCCFFFF), rgb(0xCCFFCC),
        rgb(0xFFFF99), rgb(0x99CCFF), rgb(0xFF99CC), rgb(0xCC99FF), rgb(0xFFCC99), rgb(0x3366FF), rgb(0x33CCCC),
        rgb(0x99CC00), rgb(0xFFCC00), rgb(0xFF9900), rgb(0xFF6600), rgb(0x666699), rgb(0x969696), rgb(0x003366),
        rgb(0x339966), rgb(0x003300), rgb(0x333300), rgb(0x993300), rgb(0x993366), rgb(0x333399), rgb(0x333333),
    };
    return palette;
}

TXLSColor TXLPalette::resolveSystemColor(TXLSColor color)
{
    return nkColorValue(nkColorFromValue(color));
}

uint8_t TXLPalette::NearestIndex(TXLSColor color)
{
    const TXLSColor rgbValue = resolveSystemColor(color);
    auto channel = [](TXLSColor value, int shift) { return int((value >> shift) & 0xFF); };
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < kColorCount; ++i) {
        const TXLSColor entry = colors()[size_t(i)];
        long squares = 0;
        for (int shift : {0, 8, 16}) {
            const int difference = channel(rgbValue, shift) - channel(entry, shift);
            squares += long(difference) * difference;
        }
        const long distance = std::lround(std::sqrt(double(squares)));
        // The strict comparison keeps the first of equal distances, so a colour listed twice, such
        // as 0x000080 at model indexes 11 and 25, gives 11.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return uint8_t(best + 1);
}

TXLSUnits TXLSUnits::forDpi(int dpi)
{
    if (dpi == 96)
        return {dpi, 64, 7, 5, 0.0834};
    // Every DPI but 96 shares these measures.
    return {dpi, 80, 9, 7, 0.0626};
}

const TXLSUnits &TXLSUnits::screen()
{
    static const TXLSUnits units = [] {
        // Without a GUI application or a screen the measures are those for 96 DPI, and the first
        // call fixes them for the whole run.
        const QScreen *primary = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
        return forDpi(primary ? int(std::lround(primary->logicalDotsPerInchY())) : 96);
    }();
    return units;
}

double TXLSUnits::charsFromPixels(int pixels) const
{
    // At 96 DPI, 12 pixels make (12 - 5) / 7 = 1 character; narrower widths are scaled instead,
    // since taking off the margin would leave nothing of the narrowest.
    if (pixels > 11)
        return double(pixels - cellMargin) / digitWidth;
    return pixels * smallWidthFactor;
}

double TXLSUnits::pixelsFromChars(double chars) const
{
    if (chars >= 1)
        return chars * digitWidth + cellMargin;
    return chars / smallWidthFactor;
}

uint16_t TXLSUnits::storedColumnWidth(double chars) const
{
    // The stored width includes the margin: at 96 DPI one character is 12 pixels, and 12 / 7 * 256
    // rounds to 439.
    const double stored = std::round(pixelsFromChars(chars) / digitWidth * 256);
    // Clamped before the cast, because converting a double outside the 16-bit range is undefined.
    return uint16_t(std::clamp(stored, 0.0, kMaxStoredWidth));
}
