#pragma once
#include "grid/NkChartData.h"

#include <QObject>
#include <functional>

class QAbstractSeries;
class QChart;
class NkChartMarksItem;
class NkChartShapeItem;

// Fills a Qt chart with the viewer's series for a chart type and applies the
// display options. Qt Charts has no arrow or Gantt series: those are drawn
// by NkChartShapeItem over hidden point series that carry the axes and the
// clicks. Depth in "3D" shows as shading whose strength follows the depth.
// Value marks are drawn by NkChartMarksItem in every style; a pie labels its slices.
class NkChartBuilder : public QObject
{
    Q_OBJECT
public:
    explicit NkChartBuilder(QChart &chart, QObject *parent = nullptr);

    // Replaces every series of the chart.
    void Build(const NkChartData &data, const NkChartOptions &options);

    // A click on a point: its series (in data order) and point index.
    std::function<void(int series, int point)> OnPointClicked;

    // The text of a point mark for the style.
    static QString MarkText(const NkChartData &data, int series, int point, NkChartOptions::MarksStyle style);

private:
    void buildBars(const NkChartData &data, const NkChartOptions &options, bool horizontal);
    void buildXY(const NkChartData &data, const NkChartOptions &options);
    void buildPies(const NkChartData &data, const NkChartOptions &options);
    void buildShapes(const NkChartData &data, const NkChartOptions &options);
    void applyCommon(const NkChartOptions &options);

    QChart &m_chart;
    NkChartShapeItem *m_shapes = nullptr;
    NkChartMarksItem *m_marks = nullptr;
};
