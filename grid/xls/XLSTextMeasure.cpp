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

const QFontMetrics &TXLSTextMeasure::metricsFor(const TXLSFontEntry &font, qsizetype fontIndex)
{
    auto found = m_metrics.constFind(fontIndex);
    if (found != m_metrics.constEnd())
        return *found;
    QFont qfont(font.name);
    qfont.setPixelSize(int(std::lround(double(m_units.dpi) * font.height / 72)));
    qfont.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    return *m_metrics.insert(fontIndex, QFontMetrics(qfont));
}

int TXLSTextMeasure::textWidth(const QString &text, const TXLSFontEntry &font, qsizetype fontIndex)
{
    if (!qGuiApp)
        return int(text.size()) * m_units.digitWidth;
    return metricsFor(font, fontIndex).horizontalAdvance(text);
}

int TXLSTextMeasure::cellWidth(const QString &text, const TXLSFontEntry &font, qsizetype fontIndex)
{
    const double width = textWidth(text, font, fontIndex);
    const double needed = width * kWidthFactor + width * kPaddingPerChar / double(text.size());
    return std::max(kMinCellWidth, int(std::lround(needed)));
}
