#pragma once
#include <QColor>
#include <QFont>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

// What the chart viewer draws: one label per group, one series per charted
// field with a value per group.
struct NkChartData
{
    struct Series
    {
        QString Title;
        QString Field;
        QString ValueFormat;
        QColor Color;
        std::vector<double> Values;
        bool Active = true;
    };
    QStringList Labels;
    std::vector<Series> SeriesList;
    // Points the user recoloured: (series, point) -> colour.
    std::map<std::pair<int, int>, QColor> PointColors;

    int ActiveCount() const;
};

// The viewer's display options, as its "Seçenekler" page sets them.
struct NkChartOptions
{
    enum Type { Line, Bar, HorizontalBar, Area, Point, Pie, FastLine, Arrow, Gantt };
    enum LegendSide { Top, Bottom, Right, Left };
    enum MarksStyle { Value, Percent, Label, LabelPercent, LabelValue, LegendText, PercentTotal, LabelPercentTotal, XValue };

    Type ChartType = Bar;
    bool View3D = true;
    int Depth = 15;     // 1..100
    int Rotation = 360; // 270..360; 360 is the plain front view
    bool Legend = true;
    LegendSide LegendAt = Right;
    bool Marks = false;
    bool MarksTransparent = false;
    MarksStyle Style = Label;
    bool ColorEachPoint = false;
    bool HideAxes = false;
    QColor MarksBack = Qt::white;
    QFont MarksFont;
    QColor MarksFontColor = Qt::black;
};
