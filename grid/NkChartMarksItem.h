#pragma once
#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QPointF>
#include <vector>

class QAbstractSeries;
class QChart;

// The value marks of a chart's points: a text beside each point in a box of
// the marks' colour (none when transparent), drawn over the plot area since
// Qt's own point labels carry no box.
class NkChartMarksItem : public QGraphicsItem
{
public:
    struct Mark
    {
        QAbstractSeries *Anchor; // the series whose axes place the point
        QPointF Value;
        QString Text;
    };

    NkChartMarksItem(QChart &chart, const QFont &font, const QColor &textColour, const QColor &back, bool transparent);

    void Add(const Mark &mark) { m_marks.push_back(mark); }
    const std::vector<Mark> &Marks() const { return m_marks; }
    void Relayout();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QChart &m_chart;
    QFont m_font;
    QColor m_textColour;
    QColor m_back;
    bool m_transparent;
    std::vector<Mark> m_marks;
};
