/*
 * Turns a set of data series into the contents of a QChart. Build empties the chart, lets one of
 * four routines make the series and axes for the chosen type, and finishes with applyCommon for
 * legend, axes and shadow. Qt's own series draw bars, lines, areas and pies; arrows and Gantt
 * lanes are drawn by m_shapes over nearly invisible carrier series. Inactive series are skipped
 * but keep their index, so clicks report through OnPointClicked the position in SeriesList and the
 * point within it. m_shapes and m_marks live from one Build to the next and are laid out again
 * whenever the plot area changes.
 */
#include "grid/NkChartBuilder.h"

#include "core/db/NkFieldText.h"
#include "grid/NkChartMarksItem.h"
#include "grid/NkChartShapeItem.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QLocale>
#include <QPieSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

int NkChartData::ActiveCount() const
{
    return int(std::count_if(SeriesList.begin(), SeriesList.end(), [](const Series &s) { return s.Active; }));
}

namespace {

// The twelve colours repeat: point 13 takes the same one as point 1. The point must not be
// negative.
QColor eachPointColour(int point)
{
    static const QList<QColor> colours{QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x80, 0x00), QColor(0xFF, 0xFF, 0x00),
                                       QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0xFF, 0xFF), QColor(0x80, 0x80, 0x80),
                                       QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0x80, 0x80), QColor(0x00, 0x00, 0x80),
                                       QColor(0x80, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0x80, 0x80, 0x00)};
    return colours[point % colours.size()];
}

QColor pointColour(const NkChartData &data, int series, int point, const NkChartOptions &options)
{
    // A colour set for this very point wins over the palette of ColorEachPoint, and that wins over
    // the series' colour.
    if (const auto it = data.PointColors.find({series, point}); it != data.PointColors.end())
        return it->second;
    return options.ColorEachPoint ? eachPointColour(point) : data.SeriesList[size_t(series)].Color;
}

bool hasPointColours(const NkChartData &data, int series, const NkChartOptions &options)
{
    if (options.ColorEachPoint)
        return true;
    // The map's key is the pair of series and point, so one coloured point is enough to treat the
    // whole series as coloured.
    return std::any_of(data.PointColors.begin(), data.PointColors.end(),
                       [series](const auto &entry) { return entry.first.first == series; });
}

// Depth shows as light falling on the front face: the deeper, the stronger.
QBrush shaded(const QColor &colour, const NkChartOptions &options)
{
    if (!options.View3D)
        return colour;
    // In bounding-box mode 0 to 1 spans whatever shape is filled, so the light runs from its top
    // left to its bottom right at any size. A Depth of 15 gives lighter(115) at the start and
    // darker(130) at the end.
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, colour.lighter(100 + options.Depth));
    gradient.setColorAt(1, colour.darker(100 + options.Depth * 2));
    return gradient;
}

// A category axis takes each text once and no empty one: an empty label
// becomes a blank and a repeated one gets blanks added, so every point keeps
// its place.
QStringList axisCategories(const QStringList &labels)
{
    QStringList categories;
    for (const QString &label : labels) {
        QString category = label.isEmpty() ? u" "_s : label;
        // Blanks are added until the text is new: A, A and two empty labels become A, A with one
        // blank, one blank, and two blanks. The list keeps the length and order of the labels,
        // which lets a point's index serve as its axis position.
        while (categories.contains(category))
            category += u' ';
        categories << category;
    }
    return categories;
}

double seriesTotal(const NkChartData::Series &series)
{
    // The 0.0 seed keeps the sum in double; an integer 0 would cut off the fraction at each step.
    // An empty series gives 0.
    return std::accumulate(series.Values.begin(), series.Values.end(), 0.0);
}

QString number(double value)
{
    return nkFloatText(value, QLocale());
}

// The value axis spans every value of the shown series (their running sums
// for Gantt lanes), and 0 where shapes grow from it, so that no series is
// cut away; a single value gets room around it.
void fitValueAxis(QValueAxis &axis, const NkChartData &data, bool fromZero, bool runningSums = false)
{
    // The infinities are replaced by the first value seen. If they remain, low stays above high,
    // which marks the case without any value.
    double low = fromZero ? 0 : qInf();
    double high = fromZero ? 0 : -qInf();
    for (const NkChartData::Series &s : data.SeriesList) {
        if (!s.Active)
            continue;
        double sum = 0;
        for (const double value : s.Values) {
            // With running sums the values 3 and 4 count as 3 and 7, the ends of the pieces in a
            // Gantt lane.
            sum = runningSums ? sum + value : value;
            low = std::min(low, sum);
            high = std::max(high, sum);
        }
    }
    // Without values the axis runs from 0 to 1. A single value of 5 gives 4 to 6, since an axis
    // needs some length.
    if (low > high)
        low = 0, high = 1;
    else if (low == high)
        low -= 1, high += 1;
    axis.setRange(low, high);
    // Rounds the range to even tick steps and may widen it beyond the values.
    axis.applyNiceNumbers();
}

} // namespace

NkChartBuilder::NkChartBuilder(QChart &chart, QObject *parent) : QObject(parent), m_chart(chart)
{
    // Shapes and marks do not move with the chart by themselves, so they are placed again after
    // each resize or legend change that alters the plot area. Both pointers may be null, depending
    // on the last Build.
    connect(&chart, &QChart::plotAreaChanged, this, [this] {
        if (m_shapes)
            m_shapes->Relayout();
        if (m_marks)
            m_marks->Relayout();
    });
}

// The series and the point must exist in the data, as neither index is checked. A missing label is
// harmless, because value() returns an empty string past the end of the list.
QString NkChartBuilder::MarkText(const NkChartData &data, int series, int point, NkChartOptions::MarksStyle style)
{
    const NkChartData::Series &s = data.SeriesList[size_t(series)];
    const double value = s.Values[size_t(point)];
    const QString label = data.Labels.value(point);
    const double total = seriesTotal(s);
    // The share is taken of the series' own total: of the values 1 and 3, the second gives 75 %. A
    // total of 0 gives an empty text instead of a division by zero.
    const QString percent = total == 0 ? QString() : QLocale().toString(value * 100 / total, 'f', 0) + u" %"_s;
    switch (style) {
    case NkChartOptions::Value: return number(value);
    case NkChartOptions::Percent:
    case NkChartOptions::PercentTotal: return percent;
    case NkChartOptions::Label: return label;
    case NkChartOptions::LabelPercent:
    case NkChartOptions::LabelPercentTotal: return label + u' ' + percent;
    case NkChartOptions::LabelValue: return label + u' ' + number(value);
    case NkChartOptions::LegendText: return s.Title;
    case NkChartOptions::XValue: return QString::number(point);
    }
    return {};
}

void NkChartBuilder::Build(const NkChartData &data, const NkChartOptions &options)
{
    // The series go first, so no series still uses an axis when it is deleted. removeAxis hands
    // ownership back to the caller, hence the delete; axes() returned a list of its own, so the
    // loop may shrink the chart's.
    m_chart.removeAllSeries();
    for (QAbstractAxis *axis : m_chart.axes())
        m_chart.removeAxis(axis), delete axis;
    delete m_shapes;
    // Only the arrow and Gantt route makes a new shape item, and the other code tests this
    // pointer, so it must not keep the deleted one.
    m_shapes = nullptr;
    delete m_marks;
    // Made before the series because the build routines fill it as they go. A pie uses the labels
    // of its slices instead, so there the pointer stays null.
    m_marks = options.Marks && options.ChartType != NkChartOptions::Pie
                  ? new NkChartMarksItem(m_chart, options.MarksFont, options.MarksFontColor, options.MarksBack,
                                         options.MarksTransparent)
                  : nullptr;
    switch (options.ChartType) {
    case NkChartOptions::Bar: buildBars(data, options, false); break;
    case NkChartOptions::HorizontalBar: buildBars(data, options, true); break;
    case NkChartOptions::Pie: buildPies(data, options); break;
    case NkChartOptions::Arrow:
    case NkChartOptions::Gantt: buildShapes(data, options); break;
    default: buildXY(data, options); break;
    }
    // Comes last because it needs the finished axes and lays out shapes and marks against their
    // final ranges.
    applyCommon(options);
}

void NkChartBuilder::buildBars(const NkChartData &data, const NkChartOptions &options, bool horizontal)
{
    const int active = data.ActiveCount();
    QAbstractBarSeries *bars = nullptr;
    // One series in its points' own colours: a stack of one set per point,
    // zero elsewhere, since a bar set has one colour.
    int single = -1;
    // Stays -1 unless exactly one series is active and it has point colours.
    for (int i = 0; i < int(data.SeriesList.size()); ++i)
        if (active == 1 && data.SeriesList[size_t(i)].Active && hasPointColours(data, i, options))
            single = i;
    if (single >= 0 && !horizontal)
        bars = new QStackedBarSeries;
    else if (horizontal)
        bars = new QHorizontalBarSeries;
    else
        bars = new QBarSeries;
    for (int i = 0; i < int(data.SeriesList.size()); ++i) {
        const NkChartData::Series &s = data.SeriesList[size_t(i)];
        if (!s.Active)
            continue;
        const int points = int(s.Values.size());
        // The values 5 and 7 become two sets, 5 0 and 0 7. Stacked, they show bars of 5 and 7,
        // each in its own colour. A horizontal chart keeps one set and the series' colour.
        const int sets = i == single && !horizontal ? points : 1;
        for (int k = 0; k < sets; ++k) {
            auto *set = new QBarSet(s.Title);
            for (int j = 0; j < points; ++j)
                *set << (sets == 1 || j == k ? s.Values[size_t(j)] : 0.0);
            set->setBrush(shaded(sets == 1 ? s.Color : pointColour(data, i, k, options), options));
            // The click delivers the category, which is also the point's index, even in the
            // stacked case where set k has height only at category k. The series index is
            // captured, as the sets do not know it.
            connect(set, &QBarSet::clicked, this, [this, i](int point) {
                if (OnPointClicked)
                    OnPointClicked(i, point);
            });
            bars->append(set);
        }
    }
    m_chart.addSeries(bars);
    auto *categories = new QBarCategoryAxis;
    categories->append(axisCategories(data.Labels));
    auto *values = new QValueAxis;
    // An axis must belong to the chart before a series can be attached to it.
    m_chart.addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    m_chart.addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    bars->attachAxis(categories);
    bars->attachAxis(values);
    // Bars grow from 0, so the range has to include it.
    fitValueAxis(*values, data, true);
    if (single >= 0) {
        // Legend markers exist only once the series is in the chart. The sets of a stack share one
        // title, so all markers but the first are hidden and the legend shows the series once.
        const QList<QLegendMarker *> markers = m_chart.legend()->markers(bars);
        for (qsizetype k = 1; k < markers.size(); ++k)
            markers[k]->setVisible(false);
    }
    // Bars of a category share its middle half, one slot per set.
    const int slots = single >= 0 ? 1 : active;
    int slot = 0;
    for (int i = 0; m_marks && i < int(data.SeriesList.size()); ++i) {
        if (!data.SeriesList[size_t(i)].Active)
            continue;
        // Centres each mark on its bar within the range -0.25 to 0.25 around the category. Two
        // active series give offsets -0.125 and 0.125; a single one gives 0.
        const double offset = slots > 0 ? -0.25 + (slot++ + 0.5) * 0.5 / slots : 0;
        for (int j = 0; j < int(data.SeriesList[size_t(i)].Values.size()); ++j) {
            const double value = data.SeriesList[size_t(i)].Values[size_t(j)];
            // In a horizontal chart the value runs along x and the category along y, so the pair
            // is swapped.
            const QPointF at = horizontal ? QPointF(value, j + offset) : QPointF(j + offset, value);
            m_marks->Add({bars, at, MarkText(data, i, j, options.Style)});
        }
    }
}

void NkChartBuilder::buildXY(const NkChartData &data, const NkChartOptions &options)
{
    // One pair of axes serves the whole chart, so it is added before the loop and each shown
    // series is attached to it. The value range is set after the loop.
    auto *categories = new QBarCategoryAxis;
    categories->append(axisCategories(data.Labels));
    auto *values = new QValueAxis;
    m_chart.addAxis(categories, Qt::AlignBottom);
    m_chart.addAxis(values, Qt::AlignLeft);
    for (int i = 0; i < int(data.SeriesList.size()); ++i) {
        const NkChartData::Series &s = data.SeriesList[size_t(i)];
        if (!s.Active)
            continue;
        QXYSeries *points = nullptr;
        QAreaSeries *area = nullptr;
        // Types without a case of their own are drawn as plain lines.
        switch (options.ChartType) {
        case NkChartOptions::Point: points = new QScatterSeries; break;
        case NkChartOptions::Area: {
            // the area owns its line, so that the chart frees both with the area
            area = new QAreaSeries;
            auto *line = new QLineSeries(area);
            area->setUpperSeries(line);
            points = line;
            break;
        }
        default: points = new QLineSeries; break;
        }
        for (int j = 0; j < int(s.Values.size()); ++j)
            points->append(j, s.Values[size_t(j)]);
        // Sets the colour of the whole series; the point configurations below override it for
        // single points.
        points->setColor(s.Color);
        // a scatter series without its points shows nothing
        points->setPointsVisible(options.ChartType == NkChartOptions::Line
                                 || options.ChartType == NkChartOptions::Point);
        if (hasPointColours(data, i, options))
            for (int j = 0; j < int(s.Values.size()); ++j)
                points->setPointConfiguration(j, QXYSeries::PointConfiguration::Color, pointColour(data, i, j, options));
        points->setName(s.Title);
        // The click gives a position in axis values. Points were added at x = 0, 1, 2, so rounding
        // x gives back the index: a click on a line at 2.4 reports point 2.
        const auto clicked = [this, i](const QPointF &point) {
            if (OnPointClicked)
                OnPointClicked(i, qRound(point.x()));
        };
        QAbstractSeries *shown = points;
        // For an area the chart receives the area and not its line, so name, brush and click
        // handler have to be set on the area.
        if (area) {
            area->setName(s.Title);
            area->setBrush(shaded(s.Color, options));
            area->setPen(QPen(s.Color.darker(130)));
            connect(area, &QAreaSeries::clicked, this, clicked);
            shown = area;
        } else {
            connect(points, &QXYSeries::clicked, this, clicked);
        }
        m_chart.addSeries(shown);
        shown->attachAxis(categories);
        shown->attachAxis(values);
        for (int j = 0; m_marks && j < int(s.Values.size()); ++j)
            m_marks->Add({shown, QPointF(j, s.Values[size_t(j)]), MarkText(data, i, j, options.Style)});
    }
    // Only an area fills down to 0; lines and points use just the span of their values, which
    // keeps small differences visible.
    fitValueAxis(*values, data, options.ChartType == NkChartOptions::Area);
}

void NkChartBuilder::buildPies(const NkChartData &data, const NkChartOptions &options)
{
    // At least 1, so the divisions below never divide by zero.
    const int active = qMax(1, data.ActiveCount());
    int place = 0;
    for (int i = 0; i < int(data.SeriesList.size()); ++i) {
        const NkChartData::Series &s = data.SeriesList[size_t(i)];
        if (!s.Active)
            continue;
        auto *pie = new QPieSeries;
        pie->setName(s.Title);
        // The pies share the width in equal parts, with the centre of each in the middle of its
        // part. Two pies stand at 0.25 and 0.75 with size 0.4. place counts active series only, so
        // a hidden one leaves no gap.
        pie->setHorizontalPosition((place++ + 0.5) / active);
        pie->setPieSize(0.8 / active);
        if (options.View3D && options.Rotation < 360)
            pie->setPieStartAngle(360 - options.Rotation);
        for (int j = 0; j < int(s.Values.size()); ++j) {
            // The label is set even when marks are off, because the legend takes its text for a
            // slice from it.
            QPieSlice *slice = pie->append(MarkText(data, i, j, options.Style), s.Values[size_t(j)]);
            // A pie shows its slices apart unless every point keeps the series' colour.
            const QColor colour = hasPointColours(data, i, options) ? pointColour(data, i, j, options)
                                                                    : s.Color.lighter(100 + 12 * (j % 6));
            // Without point colours the series' colour is lightened by 12 per slice, from 100 for
            // slice 0 to 160 for slice 5, and slice 6 starts again at 100.
            slice->setBrush(shaded(colour, options));
            // This carries the Marks option for pies, which have no mark item.
            slice->setLabelVisible(options.Marks);
            slice->setLabelFont(options.MarksFont);
            slice->setLabelColor(options.MarksFontColor);
            connect(slice, &QPieSlice::clicked, this, [this, i, j] {
                if (OnPointClicked)
                    OnPointClicked(i, j);
            });
        }
        m_chart.addSeries(pie);
    }
}

void NkChartBuilder::buildShapes(const NkChartData &data, const NkChartOptions &options)
{
    const bool gantt = options.ChartType == NkChartOptions::Gantt;
    m_shapes = new NkChartShapeItem(m_chart, gantt ? NkChartShapeItem::Kind::Gantt : NkChartShapeItem::Kind::Arrow);
    QAbstractAxis *horizontal = nullptr;
    QAbstractAxis *vertical = nullptr;
    if (gantt) {
        auto *lanes = new QBarCategoryAxis;
        QStringList titles;
        // Lanes are named after the active series only, in the order in which lane counts them
        // below; both must skip the same series. axisCategories keeps equal titles apart, so no
        // lane is lost.
        for (const NkChartData::Series &s : data.SeriesList)
            if (s.Active)
                titles << s.Title;
        lanes->append(axisCategories(titles));
        horizontal = new QValueAxis;
        vertical = lanes;
    } else {
        auto *categories = new QBarCategoryAxis;
        categories->append(axisCategories(data.Labels));
        horizontal = categories;
        vertical = new QValueAxis;
    }
    m_chart.addAxis(horizontal, Qt::AlignBottom);
    m_chart.addAxis(vertical, Qt::AlignLeft);
    int lane = 0;
    for (int i = 0; i < int(data.SeriesList.size()); ++i) {
        const NkChartData::Series &s = data.SeriesList[size_t(i)];
        if (!s.Active)
            continue;
        // Nearly transparent points: the axes and clicks of the shapes drawn over them.
        auto *carrier = new QScatterSeries;
        carrier->setName(s.Title);
        carrier->setBrush(QColor(0, 0, 0, 1));
        carrier->setBorderColor(Qt::transparent);
        carrier->setMarkerSize(12);
        // Each Gantt piece begins where the previous one ended. The values 3 and 4 draw 0 to 3 and
        // 3 to 7, and the carrier points lie at the ends, 3 and 7.
        double start = 0;
        for (int j = 0; j < int(s.Values.size()); ++j) {
            const double value = s.Values[size_t(j)];
            const QColor colour = pointColour(data, i, j, options);
            if (gantt) {
                carrier->append(start + value, lane);
                m_shapes->Add({carrier, {start, double(lane)}, {start + value, double(lane)}, colour, shaded(colour, options)});
                start += value;
            } else {
                carrier->append(j, value);
                // An arrow runs from the previous point to this one in this point's colour, so n
                // points give n - 1 arrows and the first point has none.
                if (j > 0)
                    m_shapes->Add({carrier, {j - 1.0, s.Values[size_t(j - 1)]}, {double(j), value}, colour, colour});
            }
        }
        // The click returns the carrier point itself, and its place in the list is the point's
        // index. Rounding x would not do here, since in a Gantt lane x is a running sum. Where
        // points coincide, the first is reported.
        connect(carrier, &QXYSeries::clicked, this, [this, i, carrier](const QPointF &point) {
            const QList<QPointF> points = carrier->points();
            const auto found = std::find(points.begin(), points.end(), point);
            if (OnPointClicked && found != points.end())
                OnPointClicked(i, int(found - points.begin()));
        });
        m_chart.addSeries(carrier);
        // The marker would otherwise take over the carrier's nearly transparent brush and look
        // empty in the legend.
        for (QLegendMarker *marker : m_chart.legend()->markers(carrier))
            marker->setBrush(s.Color);
        carrier->attachAxis(horizontal);
        carrier->attachAxis(vertical);
        const QList<QPointF> points = carrier->points();
        // Marks sit on the carrier points, which in a Gantt lane means at the end of each piece.
        for (int j = 0; m_marks && j < int(points.size()); ++j)
            m_marks->Add({carrier, points[j], MarkText(data, i, j, options.Style)});
        ++lane;
    }
    // The value axis lies along the bottom for Gantt and at the left for arrows. Only Gantt needs
    // running sums, as its pieces are laid end to end.
    if (auto *values = qobject_cast<QValueAxis *>(gantt ? horizontal : vertical))
        fitValueAxis(*values, data, true, gantt);
}

void NkChartBuilder::applyCommon(const NkChartOptions &options)
{
    for (QAbstractAxis *axis : m_chart.axes())
        axis->setVisible(!options.HideAxes);
    m_chart.legend()->setVisible(options.Legend);
    static const Qt::Alignment sides[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignRight, Qt::AlignLeft};
    // LegendAt indexes this table directly: 0 is top, 1 bottom, 2 right and 3 left. The order must
    // match the option's values, and a value outside 0 to 3 would read past the table.
    m_chart.legend()->setAlignment(sides[options.LegendAt]);
    m_chart.setDropShadowEnabled(options.View3D);
    // Placing the items here covers a rebuild that leaves the plot area unchanged, when the signal
    // connected in the constructor would not come.
    if (m_shapes)
        m_shapes->Relayout();
    if (m_marks)
        m_marks->Relayout();
}
