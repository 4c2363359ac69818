#pragma once
#include <QBrush>
#include <QColor>
#include <QGraphicsItem>
#include <QPointF>
#include <vector>

class QAbstractSeries;
class QChart;

// The series Qt Charts lacks, painted over the plot area: arrows from each
// point to the next, and Gantt bars (a lane per series, each group a bar
// laid after the one before). Each shape series rides on a hidden point
// series of the chart that gives it the axes and takes the clicks.
class NkChartShapeItem : public QGraphicsItem
{
public:
    enum class Kind { Arrow, Gantt };
    struct Shape
    {
        QAbstractSeries *Carrier;
        QPointF From; // chart values; a Gantt bar's start, an arrow's tail
        QPointF To;
        QColor Color;
        QBrush Fill; // a Gantt bar's face
    };

    NkChartShapeItem(QChart &chart, Kind kind);

    void Add(const Shape &shape) { m_shapes.push_back(shape); }
    const std::vector<Shape> &Shapes() const { return m_shapes; }
    Kind ShapeKind() const { return m_kind; }

    // The plot area moved or changed size.
    void Relayout();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QChart &m_chart;
    Kind m_kind;
    std::vector<Shape> m_shapes;
};
