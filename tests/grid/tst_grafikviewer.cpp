/*
 * Builds a chart viewer over a four-row table held in memory, works the form's own controls and
 * then reads back what the chart became. init and cleanup give each test its own table and viewer,
 * so a test may change both freely. Control runs from a control on the form to a rebuilt chart;
 * the checks look at its series, axes and child items, at the viewer's data, or at the pixels of a
 * grabbed picture. The free helpers reduce the different kinds of series to plain counts, so that
 * one test body can serve many chart types.
 */
#include "controls/NkMemoryData.h"
#include "core/db/NkField.h"
#include "grid/NkChartMarksItem.h"
#include "grid/NkChartShapeItem.h"
#include "grid/NkGrafikU.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"
#include "ui_NkGrafikU.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPieSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A bool adds as 0 or 1, so a series the chart holds but hides is left out, where series().size()
// would count it.
int visibleSeries(const QChart &chart)
{
    int count = 0;
    for (const QAbstractSeries *series : chart.series())
        count += series->isVisible();
    return count;
}

// A pixel matches when red, green and blue are each less than 40 away. For pure red, (216, 39, 39)
// matches and (215, 0, 0) does not, which leaves room for blended edges. One matching pixel is
// enough, so this shows that a colour was painted somewhere, not how much of it.
bool hasColourNear(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 40 && qAbs(pixel.green() - colour.green()) < 40
                && qAbs(pixel.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

// The points a series of the chart draws, per bar set for bars.
QList<int> pointCounts(const QAbstractSeries *series)
{
    // An area series has no points of its own; they lie in its upper line, which is read without a
    // null check and so must be set.
    if (const auto *area = qobject_cast<const QAreaSeries *>(series))
        return {int(area->upperSeries()->count())};
    // A line counts its points whether or not their markers show, because the line runs through
    // them. A scatter series has nothing but markers, so with those switched off it counts as 0
    // and fails the comparison with the label count.
    if (const auto *points = qobject_cast<const QXYSeries *>(series))
        return {points->pointsVisible() || series->type() != QAbstractSeries::SeriesTypeScatter ? int(points->count())
                                                                                               : 0};
    // Bars of both directions share this base class. One bar series holds a set for each data
    // series, so two data series give two counts here from a single chart series.
    if (const auto *bars = qobject_cast<const QAbstractBarSeries *>(series)) {
        QList<int> counts;
        for (const QBarSet *set : bars->barSets())
            counts << int(set->count());
        return counts;
    }
    if (const auto *pie = qobject_cast<const QPieSeries *>(series))
        return {int(pie->count())};
    // A kind of series not known above adds no count, so the caller's total of drawn series falls
    // short and the test fails instead of passing it over.
    return {};
}

} // namespace

// The chart viewer over a grouped table, rendered offscreen.
class TestGrafikViewer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> folder;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TNkMemoryData> table;
    std::unique_ptr<TNkGrafikF> viewer;

private Q_SLOTS:
    // Qt Test calls this before each test function and each of its data rows.
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        dialogs = ScriptedDialogs::install();
        table = std::make_unique<TNkMemoryData>();
        table->CreateField(u"AY"_s, NkDataType::String, 20);
        table->CreateField(u"TUTAR"_s, NkDataType::Float);
        table->CreateField(u"ADET"_s, NkDataType::LargeInt);
        table->Open();
        const QStringList months{u"Ocak"_s, u"Şubat"_s, u"Mart"_s, u"Nisan"_s};
        for (int i = 0; i < months.size(); ++i) {
            table->Append();
            table->FieldByName(u"AY"_s).SetValue(months[i]);
            table->FieldByName(u"TUTAR"_s).SetValue(10.0 * (i + 1));
            // The counts fall (4, 3, 2, 1) while the amounts rise (10, 20, 30, 40), so swapped
            // series or reversed rows show up in the values.
            table->FieldByName(u"ADET"_s).SetValue(4 - i);
            table->Post();
        }
        viewer = std::make_unique<TNkGrafikF>(nullptr);
        viewer->resize(900, 600);
        // Entry i of each list belongs to series i, so the lists must keep the same length and
        // order. The colours carry red in their lowest byte: 0x0000FF is drawn red and 0x00FF00
        // green, which the picture checks rely on.
        viewer->VeriYukle(table.get(), u"AY"_s, {u"TUTAR"_s, u"ADET"_s}, {u"Tutar"_s, u"Adet"_s}, {QString(), QString()},
                          {0x0000FF, 0x00FF00}, u"Satış"_s);
    }
    void cleanup()
    {
        // The viewer goes before the table, because it was loaded through a raw pointer to it.
        viewer.reset();
        table.reset();
        dialogs.reset();
        folder.reset();
    }

    void opensWithItsStartOptions()
    {
        const Ui::TNkGrafikF &ui = viewer->Form();
        QCOMPARE(viewer->Chart().title(), u"Satış"_s);
        QCOMPARE(ui.ComboBoxGrafikTuru->currentText(), u"Dikey Çubuk"_s);
        QVERIFY(ui.CheckBox3D->isChecked());
        QCOMPARE(ui.ScrollBarDerinlik->value(), 15);
        QCOMPARE(ui.ScrollBarRota->value(), 360);
        QCOMPARE(ui.ComboBoxKonum->currentText(), u"Sağda"_s);
        QCOMPARE(ui.ComboBoxBicim->currentText(), u"Etiket"_s);
        // The viewer is not shown in this test, so isVisible would be false whatever the option
        // says. isVisibleTo asks whether the page would show if the viewer did.
        QVERIFY(!ui.PageControlSecenek->isVisibleTo(viewer.get()));
        QCOMPARE(viewer->Data().Labels, (QStringList{u"Ocak"_s, u"Şubat"_s, u"Mart"_s, u"Nisan"_s}));
        QCOMPARE(viewer->Data().SeriesList[1].Values, (std::vector<double>{4, 3, 2, 1}));
        QCOMPARE(ui.CheckListBoxSeriler->count(), 2);
    }

    void everyChartTypeBuilds_data()
    {
        // The type is the index in the chart type box, and the series are counted as the chart
        // holds them: the bar types expect 1, since one bar series carries both data series as
        // sets.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("shapes");
        QTest::newRow("Çizgi") << 0 << 2 << 0;
        QTest::newRow("Dikey Çubuk") << 1 << 1 << 0;
        QTest::newRow("Yatay Çubuk") << 2 << 1 << 0;
        QTest::newRow("Bölge") << 3 << 2 << 0;
        QTest::newRow("Nokta") << 4 << 2 << 0;
        QTest::newRow("Pasta") << 5 << 2 << 0;
        QTest::newRow("Hızlı Çizgi") << 6 << 2 << 0;
        // With two series of four points, 6 shapes come to three a series, as between neighbouring
        // points, and the 8 of the next row to one for each point.
        QTest::newRow("Ok") << 7 << 2 << 6;
        QTest::newRow("Gantt") << 8 << 2 << 8;
    }
    void everyChartTypeBuilds()
    {
        QFETCH(int, type);
        QFETCH(int, series);
        QFETCH(int, shapes);
        viewer->Form().ComboBoxGrafikTuru->setCurrentIndex(type);
        QCOMPARE(viewer->Chart().series().size(), series);
        const auto items = viewer->Chart().childItems();
        // The shapes are painted by a graphics item below the chart and are not chart series.
        // Graphics items need not be QObjects, hence dynamic_cast. When there is no such item the
        // count is taken as 0, which the plain types expect.
        const auto found = std::find_if(items.begin(), items.end(),
                                        [](QGraphicsItem *item) { return dynamic_cast<NkChartShapeItem *>(item); });
        QCOMPARE(found == items.end() ? 0 : int(dynamic_cast<NkChartShapeItem *>(*found)->Shapes().size()), shapes);
        // Objects handed to deleteLater go only when that event is delivered, and no event loop
        // runs here. Without this the picture could still show parts of the former chart type. The
        // child items were collected before it, so they must not be touched after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QImage picture = viewer->Form().Chart1->grab().toImage();
        // The pie is exempt from the colour check; the other types must paint the first series in
        // its red.
        QVERIFY(hasColourNear(picture, QColor(255, 0, 0)) || type == 5);
        QVERIFY(!nkSaveScreenshot(viewer->Form().Chart1->grab(), u"grafik_%1"_s.arg(type)).isEmpty());
    }

    // The value axis spans both series (10 to 40 and 4 to 1), from 0 where
    // shapes grow from it; every series draws all its points.
    void everyShownSeriesIsDrawn_data()
    {
        // Type 5, the pie, has no row because it has no value axis to check; pieShowsEverySeries
        // covers it.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("fromZero");
        QTest::addColumn<bool>("runningSums");
        QTest::newRow("Çizgi") << 0 << false << false;
        QTest::newRow("Dikey Çubuk") << 1 << true << false;
        QTest::newRow("Yatay Çubuk") << 2 << true << false;
        QTest::newRow("Bölge") << 3 << true << false;
        QTest::newRow("Nokta") << 4 << false << false;
        QTest::newRow("Hızlı Çizgi") << 6 << false << false;
        QTest::newRow("Ok") << 7 << true << false;
        QTest::newRow("Gantt") << 8 << true << true;
    }
    void everyShownSeriesIsDrawn()
    {
        QFETCH(int, type);
        QFETCH(bool, fromZero);
        QFETCH(bool, runningSums);
        viewer->Form().ComboBoxGrafikTuru->setCurrentIndex(type);
        const NkChartData &data = viewer->Data();
        QList<QValueAxis *> valueAxes;
        for (QAbstractAxis *axis : viewer->Chart().axes())
            if (auto *values = qobject_cast<QValueAxis *>(axis))
                valueAxes << values;
        // A failed comparison leaves the test function, so first() below never runs on an empty
        // list.
        QCOMPARE(valueAxes.size(), 1);
        const QValueAxis &axis = *valueAxes.first();
        for (const NkChartData::Series &series : data.SeriesList) {
            double sum = 0;
            for (const double value : series.Values) {
                // For the type that lays its values end to end, the axis must reach the running
                // sum: 10, 30, 60 and 100 for the first series, where the largest single value is
                // 40. For the other types each value is checked by itself.
                sum = runningSums ? sum + value : value;
                QVERIFY2(axis.min() <= sum && sum <= axis.max(),
                         qPrintable(u"%1 outside %2..%3"_s.arg(sum).arg(axis.min()).arg(axis.max())));
            }
        }
        QVERIFY(!fromZero || axis.min() <= 0);
        // a line or point chart starts near its lowest value, not at 10
        QVERIFY(axis.min() <= 1);

        const int labels = int(data.Labels.size());
        // This counts data series, not chart series: a bar chart reaches 2 through the two sets of
        // its one series, the other types through two series.
        int drawn = 0;
        for (const QAbstractSeries *series : viewer->Chart().series())
            for (const int count : pointCounts(series)) {
                QCOMPARE(count, labels);
                ++drawn;
            }
        QCOMPARE(drawn, 2);
        // the second series (green) shows beside the first (red); the axes
        // of the chart type before go first
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QImage picture = viewer->Form().Chart1->grab().toImage();
        QVERIFY(hasColourNear(picture, QColor(255, 0, 0)));
        QVERIFY(hasColourNear(picture, QColor(0, 255, 0)));
    }

    // Every option change rebuilds the series; the old ones go, lines under areas too.
    void rebuildFreesTheOldSeries()
    {
        viewer->Form().ComboBoxGrafikTuru->setCurrentIndex(3);
        QList<QPointer<QObject>> old;
        for (QAbstractSeries *series : viewer->Chart().series()) {
            // A QPointer turns null when its object is destroyed, so it can be asked after the
            // rebuild, when a plain pointer would dangle.
            old << series;
            if (auto *area = qobject_cast<QAreaSeries *>(series))
                old << area->upperSeries();
        }
        // Two areas and the upper line of each make four.
        QCOMPARE(old.size(), 4);
        viewer->Form().CheckBoxLegend->toggle();
        // Deferred deletes are not delivered in this test, so the old objects must be gone by the
        // time the toggle returns.
        for (const QPointer<QObject> &series : old)
            QVERIFY(series.isNull());
    }

    void pieShowsEverySeries()
    {
        viewer->Form().ComboBoxGrafikTuru->setCurrentIndex(5);
        QCOMPARE(viewer->Chart().series().size(), 2);
        for (const QAbstractSeries *series : viewer->Chart().series())
            QCOMPARE(pointCounts(series), QList<int>{4});
    }

    void chartTypeChangeKeepsTheTickedSeries()
    {
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        viewer->Form().CheckListBoxSeriler->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(viewer->Chart().series().size(), 1);
        // In the line chart each ticked series is a chart series of its own, so a single visible
        // one named Tutar shows that the untick outlived the change of type.
        viewer->Form().ComboBoxGrafikTuru->setCurrentIndex(0);
        QCOMPARE(viewer->Form().CheckListBoxSeriler->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(visibleSeries(viewer->Chart()), 1);
        QCOMPARE(viewer->Chart().series().first()->name(), u"Tutar"_s);
    }

    void clickedPointShowsItsValueAndTakesAColour()
    {
        // The arguments are the series and the point, both counted from 0: series 0, point 1 is
        // the amount of Şubat, 20.
        viewer->PointClicked(0, 1);
        QCOMPARE(dialogs->balloons().size(), 1);
        QCOMPARE(dialogs->balloons()[0].header, u"Tutar"_s);
        QCOMPARE(dialogs->balloons()[0].text, u"Şubat = 20"_s);
        QCOMPARE(dialogs->balloons()[0].durationMs, 5000);
        // Two series show: the series takes the colour.
        viewer->ClickedColour(Qt::blue);
        QCOMPARE(viewer->Data().SeriesList[0].Color, QColor(Qt::blue));
        QVERIFY(viewer->Data().PointColors.empty());
        // One series: only the point.
        viewer->Form().CheckListBoxSeriler->item(1)->setCheckState(Qt::Unchecked);
        viewer->PointClicked(0, 2);
        viewer->ClickedColour(Qt::green);
        // The colour goes to the point clicked last, kept under its series and point, while the
        // series itself stays blue.
        QCOMPARE(viewer->Data().PointColors.at({0, 2}), QColor(Qt::green));
        QCOMPARE(viewer->Data().SeriesList[0].Color, QColor(Qt::blue));
        const QImage picture = viewer->Form().Chart1->grab().toImage();
        // The second series was green but is unticked by now, so green in the picture can come
        // only from the recoloured point.
        QVERIFY(hasColourNear(picture, QColor(0, 255, 0)));
        nkSaveScreenshot(viewer->Form().Chart1->grab(), u"grafik_recoloured"_s);
    }

    void everyGroupKeepsItsPlaceOnTheAxis()
    {
        // An empty label (a group without a value) and a repeated one.
        table->First();
        table->Edit();
        // The labels become an empty one, Mart, Mart and Nisan.
        table->FieldByName(u"AY"_s).Clear();
        table->Post();
        table->Next();
        table->Edit();
        table->FieldByName(u"AY"_s).SetValue(u"Mart"_s);
        table->Post();
        viewer->SerileriOlustur();
        const auto axes = viewer->Chart().axes(Qt::Horizontal);
        QCOMPARE(axes.size(), 1);
        // A category axis takes the same category only once. Labels passed to it as they stand
        // would merge the two Mart groups, and the bars after them would stand under the wrong
        // names; hence four categories for four rows.
        QCOMPARE(qobject_cast<QBarCategoryAxis *>(axes.first())->count(), 4);
    }

    void bitmapNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // The ending .BMP is added unless the name already ends so in any mix of case. Another
        // extension is kept and not replaced, so a.png becomes a.png.BMP.
        QTest::newRow("plain") << u"/tmp/a"_s << u"/tmp/a.BMP"_s;
        QTest::newRow("lower") << u"/tmp/a.bmp"_s << u"/tmp/a.bmp"_s;
        QTest::newRow("mixed") << u"/tmp/a.Bmp"_s << u"/tmp/a.Bmp"_s;
        QTest::newRow("other extension") << u"/tmp/a.png"_s << u"/tmp/a.png.BMP"_s;
    }
    void bitmapNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(TNkGrafikF::BitmapFileName(chosen), written);
    }

    void kaydetWritesABitmap()
    {
        const QString chosen = folder->filePath(u"grafik"_s);
        // The picker stands in for the file dialog, which would otherwise wait for a user. It
        // captures by reference, so the action must be triggered while this function is still
        // running.
        viewer->SaveFilePicker = [&] { return chosen; };
        viewer->Form().Kaydet->trigger();
        QImage image;
        QVERIFY(image.load(chosen + u".BMP"_s, "BMP"));
        QVERIFY(image.width() > 100);
    }

    void printsToPdf()
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder->filePath(u"grafik.pdf"_s));
        viewer->Print(printer, QPageLayout::Landscape);
        // Print sets the orientation on the caller's printer, where it can be read back.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QVERIFY(folder->readFile(u"grafik.pdf"_s).startsWith("%PDF"));
    }

    void optionsReachTheChart()
    {
        Ui::TNkGrafikF &ui = viewer->Form();
        ui.CheckBoxLegend->setChecked(false);
        QVERIFY(!viewer->Chart().legend()->isVisible());
        ui.CheckBoxCizgileriGizle->setChecked(true);
        for (const QAbstractAxis *axis : viewer->Chart().axes())
            QVERIFY(!axis->isVisible());
        ui.CheckBox3D->setChecked(false);
        QVERIFY(!ui.ScrollBarDerinlik->isEnabled());
        QVERIFY(!ui.ScrollBarRota->isEnabled());
        ui.CheckBoxGosterge->setChecked(true);
        // The child items are fetched after the box is ticked, because the list is a snapshot and
        // would miss an item added later.
        const auto items = viewer->Chart().childItems();
        const auto marks = std::find_if(items.begin(), items.end(),
                                        [](QGraphicsItem *item) { return dynamic_cast<NkChartMarksItem *>(item); });
        QVERIFY(marks != items.end());
        const auto &texts = dynamic_cast<NkChartMarksItem *>(*marks)->Marks();
        // Two series of four points give eight marks. They run through the points of one series
        // first: index 1 is the second month, not the second series.
        QCOMPARE(texts.size(), size_t(8));
        QCOMPARE(texts[1].Text, u"Şubat"_s); // "Etiket": the label
        // texts refers into the marks item, which a rebuild may replace, so it is not read after
        // this change.
        ui.ComboBoxBicim->setCurrentIndex(4); // "Etiket ve Değer"
        nkSaveScreenshot(viewer->Form().Chart1->grab(), u"grafik_marks"_s);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included below.
MERKAN_TEST_MAIN(TestGrafikViewer)
#include "tst_grafikviewer.moc"
