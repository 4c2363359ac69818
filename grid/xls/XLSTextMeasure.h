#pragma once
#include "grid/xls/XLSFont.h"
#include "grid/xls/XLSFormat.h"
#include <QFontMetrics>
#include <QHash>
#include <optional>

// Pixel width of texts drawn in the workbook's fonts at the screen's
// resolution. Without a GUI application (a service exporting) a text counts
// one digit width per character.
class TXLSTextMeasure
{
public:
    explicit TXLSTextMeasure(const TXLSUnits &units);

    int textWidth(const QString &text, const TXLSFontEntry &font, qsizetype fontIndex);
    // The width a cell needs to show the text, as the spreadsheet adds its
    // margins: at least 12 pixels.
    int cellWidth(const QString &text, const TXLSFontEntry &font, qsizetype fontIndex);

private:
    const QFontMetrics &metricsFor(const TXLSFontEntry &font, qsizetype fontIndex);

    const TXLSUnits &m_units;
    QHash<qsizetype, QFontMetrics> m_metrics;
};
