/*
 * Draws the crop frame and turns mouse drags into a new geometry. A left press stores the press
 * point, its distance to the right and bottom edges and the handle hit. Each move maps the pointer
 * to parent coordinates, and draggedFrame works out the new frame from those stored values and the
 * current geometry.
 */
#include "controls/WorkFlowShape.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <tuple>

namespace {

// Tested in this order: corners before edges, so a corner handle wins where they meet.
constexpr std::array<int, 8> HandleOrder{12, 6, 3, 9, 8, 4, 2, 1};

// One axis of a whole-frame move: a side pushed past 0 stops there and the
// other side stays, so the frame grows rather than leave the picture.
std::pair<int, int> movedSpan(int low, int high, int newLow, int limit)
{
    // With a span of 20 to 120 and a limit of 200, newLow -10 gives 0 to 120 and newLow 150 gives
    // 20 to 200. From 0 to 100 the length of 100 is kept.
    const int length = high - low;
    if (newLow < 0)
        return {0, high};
    if (newLow + length > limit)
        return {low, limit};
    return {newLow, newLow + length};
}

} // namespace

TWorkFlowShape::TWorkFlowShape(QWidget *pictureControl) : QWidget(pictureControl)
{
    setObjectName(QStringLiteral("WorkFlowShape1"));
    // The background is not filled before painting, so the picture stays visible inside the frame.
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
}

QRect TWorkFlowShape::handleRect(int handle) const
{
    // Centres lie 6 pixels inside the border, half of HandleSize, so the squares touch the edge
    // without being cut off. Code 8 has no vertical bit and sits at half height.
    const int x = handle & Right ? width() - 6 : handle & Left ? 6 : width() / 2;
    const int y = handle & Bottom ? height() - 6 : handle & Top ? 6 : height() / 2;
    return {x - HandleSize / 2, y - HandleSize / 2, HandleSize, HandleSize};
}

int TWorkFlowShape::HandleAt(QPoint point) const
{
    for (int handle : HandleOrder)
        if (handleRect(handle).contains(point))
            return handle;
    return 0;
}

QRect TWorkFlowShape::draggedFrame(QPoint pointer) const
{
    const QWidget *picture = parentWidget();
    const QRect frame = geometry();
    int left = frame.x();
    int top = frame.y();
    // The sum is used because QRect::right() is one less; right - left is then the exact width.
    int right = frame.x() + frame.width();
    int bottom = frame.y() + frame.height();
    const int handle = m_handle;
    const QPoint press = m_press;
    if (handle == 0) {
        std::tie(left, right) = movedSpan(left, right, pointer.x() - press.x(), picture->width());
        std::tie(top, bottom) = movedSpan(top, bottom, pointer.y() - press.y(), picture->height());
        return {left, top, right - left, bottom - top};
    }
    // With right at 100, left can go up to 68. The inner max keeps the upper bound from falling
    // below 0, which std::clamp does not allow.
    if (handle & Left)
        left = std::clamp(pointer.x() - press.x(), 0, std::max(0, right - MinimumSide));
    if (handle & Top)
        top = std::clamp(pointer.y() - press.y(), 0, std::max(0, bottom - MinimumSide));
    // A press at x 95 in a frame 100 wide stores 5, so a pointer at 150 puts the edge at 155.
    if (handle & Right)
        right = std::min(std::max(pointer.x() + m_pressToEdge.x(), left + MinimumSide), picture->width());
    if (handle & Bottom)
        bottom = std::min(std::max(pointer.y() + m_pressToEdge.y(), top + MinimumSide), picture->height());
    return {left, top, right - left, bottom - top};
}

void TWorkFlowShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's size, so it is shrunk to keep the
    // right and bottom lines visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0x00, 0xFF, 0x00));
    for (int handle : HandleOrder)
        painter.drawRect(handleRect(handle).adjusted(0, 0, -1, -1));
}

void TWorkFlowShape::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_leftPressed = true;
    m_press = event->position().toPoint();
    m_pressToEdge = QPoint(width() - m_press.x(), height() - m_press.y());
    m_handle = HandleAt(m_press);
}

void TWorkFlowShape::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_leftPressed || !(event->buttons() & Qt::LeftButton))
        return;
    // The event position is relative to the frame, so it must be mapped before setGeometry moves
    // the frame.
    setGeometry(draggedFrame(mapToParent(event->position().toPoint())));
}

void TWorkFlowShape::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
}

void TWorkFlowShape::mouseDoubleClickEvent(QMouseEvent *)
{
    // The base class would treat this as another press; without that call the second click starts
    // no drag.
    Q_EMIT doubleClicked();
}

void TWorkFlowShape::moveEvent(QMoveEvent *)
{
    if (parentWidget())
        parentWidget()->update();
}

void TWorkFlowShape::resizeEvent(QResizeEvent *)
{
    if (parentWidget())
        parentWidget()->update();
}
