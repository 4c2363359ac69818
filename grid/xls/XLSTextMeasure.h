#pragma once
#include "grid/xls/XLSFont.h"
#include "grid/xls/XLSFormat.h"
#include <QFontMetrics>
#include <QHash>
#include <vector>

// Pixel width of texts drawn in the workbook's fonts at the screen's
// resolution: the sum of the characters' advances, without kerning, as the
// spreadsheet's own measuring does. Scripts that need shaping are measured
// whole. Without a GUI application (a service exporting) a text counts one
// digit width per character.
class TXLSTextMeasure
{
public:
    explicit TXLSTextMeasure(const TXLSUnits &units);

    int textWidth(const QString &text, const TXLSFontEntry &font, qsizetype fontIndex);
    // The width a cell needs to show the text, as the spreadsheet adds its
    // margins: at least 12 pixels.
    int cellWidth(const QString &text, const TXLSFontEntry &font, qsizetype fontIndex);

private:
    struct FontMeasure
    {
        QFontMetrics metrics;
        std::vector<int> advances; // by character code below kShapedFrom; -1 not yet measured
    };
    // From Hebrew on, characters join and change shape.
    static constexpr char16_t kShapedFrom = 0x0590;

    FontMeasure &measureFor(const TXLSFontEntry &font, qsizetype fontIndex);

    const TXLSUnits &m_units;
    QHash<qsizetype, FontMeasure> m_fonts;
};
