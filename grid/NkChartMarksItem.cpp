/*
 * Paints a text label above each chart point, as a single item parented to the chart. Marks are
 * held in chart values and turned into pixels at every paint, so a resize needs only Relayout, not
 * new marks.
 */
#include "grid/NkChartMarksItem.h"

#include <QChart>
#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double kPadding = 2;
constexpr double kGap = 4; // between the point and its mark

} // namespace

NkChartMarksItem::NkChartMarksItem(QChart &chart, const QFont &font, const QColor &textColour, const QColor &back,
                                   bool transparent)
    : QGraphicsItem(&chart), m_chart(chart), m_font(font), m_textColour(textColour), m_back(back),
      m_transparent(transparent)
{
    // One above the shape item's 10, so marks stay readable over arrows and bars.
    setZValue(11);
    setAcceptedMouseButtons(Qt::NoButton);
}

void NkChartMarksItem::Relayout()
{
    prepareGeometryChange();
    update();
}

QRectF NkChartMarksItem::boundingRect() const
{
    return m_chart.boundingRect();
}

void NkChartMarksItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setFont(m_font);
    const QFontMetricsF metrics(m_font);
    for (const Mark &mark : m_marks) {
        if (!mark.Anchor->isVisible() || mark.Text.isEmpty())
            continue;
        // The series is used unchecked, so it must outlive its marks.
        const QPointF point = m_chart.mapToPosition(mark.Value, mark.Anchor);
        const QSizeF size = metrics.size(Qt::TextSingleLine, mark.Text) + QSizeF(2 * kPadding, 2 * kPadding);
        // A 30 by 12 text gives a 34 by 16 box; for a point at (100, 80) it starts at (83, 60).
        const QRectF box(point.x() - size.width() / 2, point.y() - size.height() - kGap, size.width(), size.height());
        if (!m_transparent) {
            painter->setPen(m_textColour);
            painter->setBrush(m_back);
            painter->drawRect(box);
        }
        painter->setPen(m_textColour);
        painter->drawText(box, Qt::AlignCenter, mark.Text);
    }
    painter->restore();
}
