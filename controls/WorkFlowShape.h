#pragma once
#include <QPoint>
#include <QWidget>

// The selection frame of the crop dialog, laid over the picture control: a
// dotted rectangle with eight handles. Dragging a handle moves its edges,
// dragging elsewhere moves the frame; it stays inside the picture control and
// never becomes smaller than MinimumSide.
class TWorkFlowShape : public QWidget
{
    Q_OBJECT
public:
    // Handle codes are bit sets of the edges they move.
    enum Edge { Bottom = 1, Right = 2, Top = 4, Left = 8 };
    static constexpr int MinimumSide = 32;
    static constexpr int HandleSize = 12;

    explicit TWorkFlowShape(QWidget *pictureControl);

    // The handle code under a point of the frame; 0 (move) off the handles.
    int HandleAt(QPoint point) const;

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect handleRect(int handle) const;
    // The frame for the pointer (picture control coordinates) during a drag.
    QRect draggedFrame(QPoint pointer) const;

    bool m_leftPressed = false;
    QPoint m_press;       // in frame coordinates
    QPoint m_pressToEdge; // from the press point to the right and bottom edges
    int m_handle = 0;
};
