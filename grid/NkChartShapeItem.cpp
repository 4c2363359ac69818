/*
 * Paints arrows or Gantt bars over the plot area, one kind per item. Shapes are held in chart
 * values and mapped through their carrier series at every paint, so a moved plot area needs only
 * Relayout.
 */
#include "grid/NkChartShapeItem.h"

#include <QChart>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

namespace {

constexpr double kArrowHead = 10;
constexpr double kLaneHalfHeight = 0.3; // of a lane's one unit

void paintArrow(QPainter &painter, const QPointF &from, const QPointF &to, const QColor &colour)
{
    painter.setPen(QPen(colour, 2));
    painter.setBrush(colour);
    const QLineF line(from, to);
    painter.drawLine(line);
    // Under one pixel there is no usable direction, so coinciding points get no head.
    if (line.length() < 1)
        return;
    const double angle = qDegreesToRadians(line.angle());
    const auto wing = [&](double offset) {
        // Line angles run counter-clockwise while y grows downwards, hence the negated sine. On an
        // arrow pointing right, the wings lie about 9 pixels behind the tip and 4.3 to either
        // side.
        return to - QPointF(std::cos(angle + offset) * kArrowHead, -std::sin(angle + offset) * kArrowHead);
    };
    painter.drawPolygon(QPolygonF{to, wing(M_PI / 7), wing(-M_PI / 7)});
}

} // namespace

NkChartShapeItem::NkChartShapeItem(QChart &chart, Kind kind) : QGraphicsItem(&chart), m_chart(chart), m_kind(kind)
{
    setZValue(10);
    setAcceptedMouseButtons(Qt::NoButton);
}

void NkChartShapeItem::Relayout()
{
    prepareGeometryChange();
    update();
}

QRectF NkChartShapeItem::boundingRect() const
{
    return m_chart.plotArea();
}

void NkChartShapeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setClipRect(m_chart.plotArea());
    painter->setRenderHint(QPainter::Antialiasing);
    for (const Shape &shape : m_shapes) {
        // Switching a carrier invisible takes its shapes away too.
        if (!shape.Carrier->isVisible())
            continue;
        if (m_kind == Kind::Arrow) {
            paintArrow(*painter, m_chart.mapToPosition(shape.From, shape.Carrier),
                       m_chart.mapToPosition(shape.To, shape.Carrier), shape.Color);
            continue;
        }
        // A bar at y 2 spans 2.3 down to 1.7, leaving 0.4 free between lanes.
        const QPointF topLeft = m_chart.mapToPosition({shape.From.x(), shape.From.y() + kLaneHalfHeight}, shape.Carrier);
        const QPointF bottomRight = m_chart.mapToPosition({shape.To.x(), shape.To.y() - kLaneHalfHeight}, shape.Carrier);
        painter->setPen(shape.Color.darker(150));
        painter->setBrush(shape.Fill);
        // A reversed axis would give a negative width or height.
        painter->drawRect(QRectF(topLeft, bottomRight).normalized());
    }
    painter->restore();
}
