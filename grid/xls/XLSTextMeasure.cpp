/*
 * Measures text in pixels and turns the result into a cell width. cellWidth builds on textWidth,
 * which adds up character advances cached per font in m_fonts. The cache key is fontIndex alone,
 * so an index must keep meaning the same font for the object's life.
 */
#include "grid/xls/XLSTextMeasure.h"
#include <QFont>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kMinCellWidth = 12;
constexpr double kWidthFactor = 1.035466;
constexpr double kPaddingPerChar = 0.6;
} // namespace

TXLSTextMeasure::TXLSTextMeasure(const TXLSUnits &units) : m_units(units)
{
}

TXLSTextMeasure::FontMeasure &TXLSTextMeasure::measureFor(const TXLSFontEntry &font, qsizetype fontIndex)
{
    auto found = m_fonts.find(fontIndex);
    if (found != m_fonts.end())
        return *found;
    QFont qfont(font.name);
    // Points to pixels: at 96 dpi a 10 point font gives 13.33, set as 13.
    qfont.setPixelSize(int(std::lround(double(m_units.dpi) * font.height / 72)));
    qfont.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    qfont.setKerning(false);
    return *m_fonts.insert(fontIndex, FontMeasure{QFontMetrics(qfont), std::vector<int>(kShapedFrom, -1)});
}

int TXLSTextMeasure::textWidth(const QString &text, const TXLSFontEntry &font, qsizetype fontIndex)
{
    if (!qGuiApp)
        return int(text.size()) * m_units.digitWidth;
    FontMeasure &measure = measureFor(font, fontIndex);
    int width = 0;
    for (QChar c : text) {
        // One such character drops the sum so far and has the whole text measured at once.
        if (c.unicode() >= kShapedFrom)
            return measure.metrics.horizontalAdvance(text);
        int &advance = measure.advances[c.unicode()];
        if (advance < 0)
            advance = measure.metrics.horizontalAdvance(c);
        width += advance;
    }
    return width;
}

int TXLSTextMeasure::cellWidth(const QString &text, const TXLSFontEntry &font, qsizetype fontIndex)
{
    const double width = textWidth(text, font, fontIndex);
    // A text 100 pixels wide with 10 characters needs 103.5 + 6 = 109.5, rounded to 110.
    const double needed = width * kWidthFactor + width * kPaddingPerChar / double(text.size());
    return std::max(kMinCellWidth, int(std::lround(needed)));
}
