/*
 * Shows a grouped table as a chart and as a read-only grid, and lets the user restyle, zoom, print
 * and save the chart. VeriYukle stores the table and the parallel series lists; SerileriOlustur
 * then rebuilds the tick list, reads the table into m_data and ends in SecenekleriUygula, which
 * hands m_data and the current Options to the builder. Ticks and display options enter at
 * SecenekleriUygula and leave the points alone, while a new chart type or a right click rereads
 * the table. Colours picked by double click live in m_data, so they last until the next reread.
 */
#include "grid/NkGrafikU.h"

#include "controls/NKFormHeader.h"
#include "controls/NkPanelLoan.h"
#include "core/NkColor.h"
#include "core/NkDialogService.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/db/NkFieldText.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkChartBuilder.h"
#include "ui_NkGrafikU.h"

#include <QChart>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHintMs = 5000;

} // namespace

TNkGrafikF::TNkGrafikF(TNkGenelCmp *genel, QWidget *parent)
    : TNkFormBaseF(parent), ui(std::make_unique<Ui::TNkGrafikF>()), m_genel(genel)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    ui->Chart1->setRenderHint(QPainter::Antialiasing);
    ui->Chart1->setRubberBand(QChartView::RectangleRubberBand);
    // A chart view is a scroll area, whose mouse and wheel events arrive at the viewport; a filter
    // on the view itself would miss them.
    ui->Chart1->viewport()->installEventFilter(this);
    m_builder = new NkChartBuilder(Chart(), this);
    m_builder->OnPointClicked = [this](int series, int point) { PointClicked(series, point); };

    for (QAction *action : {ui->Kaydet, ui->TamEkran, ui->Yazdir, ui->Secenekler, ui->Kapat})
        ui->ToolBar1->addAction(action);
    auto *printMenu = new QMenu(this);
    printMenu->addAction(ui->YatayYazdir);
    printMenu->addAction(ui->DikeyYazdir);
    ui->Yazdir->setMenu(printMenu);
    // The tool button exists only once the action is on the bar, so this follows the addAction
    // loop. The action has no handler of its own: a click just opens the menu with the two
    // orientations.
    if (auto *button = qobject_cast<QToolButton *>(ui->ToolBar1->widgetForAction(ui->Yazdir)))
        button->setPopupMode(QToolButton::InstantPopup);
    ui->NKRXDBGrid1->SetReadOnly(true);
    ui->NKRXDBGrid1->setContextMenuPolicy(Qt::NoContextMenu);
    ui->NKRXDBGrid1->SetDataSource(&m_source);
    if (m_genel)
        ui->NKRXDBGrid1->SetGenelCmp(m_genel);

    // The handlers read a cancelled dialog from the result: an invalid colour, false from the font
    // and print pickers, an empty file name. A replacement has to answer the same way.
    ColorPicker = [this](const QColor &current) { return QColorDialog::getColor(current, this); };
    FontPicker = [this](QFont &font) {
        bool ok = false;
        font = QFontDialog::getFont(&ok, font, this);
        return ok;
    };
    SaveFilePicker = [this] {
        return QFileDialog::getSaveFileName(this, ui->Kaydet->toolTip(), {}, u"Bitmap (*.BMP)"_s);
    };
    PrintSetup = [this](QPrinter &printer) { return QPrintDialog(&printer, this).exec() == QDialog::Accepted; };

    // Connected after setupUi and after the builder is made, so the form's preset values start no
    // rebuild and a slot that draws finds m_builder set.
    connect(ui->Kaydet, &QAction::triggered, this, &TNkGrafikF::kaydetClick);
    connect(ui->TamEkran, &QAction::triggered, this, &TNkGrafikF::tamEkranClick);
    connect(ui->YatayYazdir, &QAction::triggered, this, [this] { printClick(QPageLayout::Landscape); });
    connect(ui->DikeyYazdir, &QAction::triggered, this, [this] { printClick(QPageLayout::Portrait); });
    connect(ui->Secenekler, &QAction::triggered, this,
            [this] { ui->PageControlSecenek->setVisible(!ui->PageControlSecenek->isVisible()); });
    connect(ui->Kapat, &QAction::triggered, this, &QDialog::reject);
    connect(ui->ButtonZeminRengi, &QPushButton::clicked, this, &TNkGrafikF::zeminRengiClick);
    connect(ui->ButtonYaziTipi, &QPushButton::clicked, this, &TNkGrafikF::yaziTipiClick);
    connect(ui->ComboBoxGrafikTuru, &QComboBox::currentIndexChanged, this, &TNkGrafikF::SerileriOlustur);
    connect(ui->CheckListBoxSeriler, &QListWidget::itemChanged, this, &TNkGrafikF::seriesTicked);
    for (QCheckBox *box : {ui->CheckBox3D, ui->CheckBoxLegend, ui->CheckBoxGosterge, ui->CheckBoxSeffaf,
                           ui->CheckBoxCokRenkli, ui->CheckBoxCizgileriGizle})
        connect(box, &QCheckBox::toggled, this, &TNkGrafikF::optionsChanged);
    for (QComboBox *combo : {ui->ComboBoxKonum, ui->ComboBoxBicim})
        connect(combo, &QComboBox::currentIndexChanged, this, &TNkGrafikF::optionsChanged);
    for (QScrollBar *bar : {ui->ScrollBarDerinlik, ui->ScrollBarRota})
        connect(bar, &QScrollBar::valueChanged, this, &TNkGrafikF::optionsChanged);
}

// Defaulted here and not in the header because unique_ptr can delete the Ui class only where its
// full definition is known.
TNkGrafikF::~TNkGrafikF() = default;

QChart &TNkGrafikF::Chart() const
{
    return *ui->Chart1->chart();
}

void TNkGrafikF::VeriYukle(NkDataSet *table, const QString &xField, const QStringList &fieldNames,
                           const QStringList &captions, const QStringList &valueFormats,
                           const std::vector<quint32> &colours, const QString &title)
{
    setWindowTitle(title);
    ui->NkFormHeader1->SetTitle(title);
    Chart().setTitle(title);
    m_table = table;
    m_xField = xField;
    m_fieldNames = fieldNames;
    m_captions = captions;
    m_valueFormats = valueFormats;
    // Colours are kept as decimal text, so 0x0000FF (red) becomes "255"; fillPoints turns them
    // back with toUInt, and a series without an entry gets 0.
    m_colours.clear();
    for (const quint32 colour : colours)
        m_colours << QString::number(colour);
    m_source.SetDataSet(table);
    ui->NKRXDBGrid1->SetDataSource(&m_source);
    // In a window already on screen fillCheckList keeps only the ticks it finds in the list, so a
    // first load into an empty list would hide all series without these ticked rows.
    if (ui->CheckListBoxSeriler->count() == 0) {
        // Without the blocker each new row would fire itemChanged and redraw the chart from data
        // that is not loaded yet.
        const QSignalBlocker blocker(ui->CheckListBoxSeriler);
        for (const QString &caption : captions) {
            auto *item = new QListWidgetItem(caption, ui->CheckListBoxSeriler);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    SerileriOlustur();
}

void TNkGrafikF::SetColumnTitle(const QString &fieldName, const QString &title)
{
    // Works on a copy and hands the whole set back through SetColumns; a field that no column
    // shows changes no title.
    TNkGridColumns columns = ui->NKRXDBGrid1->Columns();
    for (TNkGridColumn &column : columns)
        if (column.FieldName == fieldName)
            column.TitleCaption = title;
    ui->NKRXDBGrid1->SetColumns(std::move(columns));
}

NkChartOptions TNkGrafikF::Options() const
{
    NkChartOptions options;
    // An empty selection has index -1 and is taken as the first entry. The index is cast straight
    // to the enum, here and for the two combos below, so the entries must stand in enumerator
    // order.
    options.ChartType = NkChartOptions::Type(qMax(0, ui->ComboBoxGrafikTuru->currentIndex()));
    options.View3D = ui->CheckBox3D->isChecked();
    options.Depth = ui->ScrollBarDerinlik->value();
    // The rotation bar is disabled while 3D is off, and its maximum then counts instead of its
    // position.
    options.Rotation = ui->ScrollBarRota->isEnabled() ? ui->ScrollBarRota->value() : ui->ScrollBarRota->maximum();
    options.Legend = ui->CheckBoxLegend->isChecked();
    options.LegendAt = NkChartOptions::LegendSide(qMax(0, ui->ComboBoxKonum->currentIndex()));
    options.Marks = ui->CheckBoxGosterge->isChecked();
    options.MarksTransparent = ui->CheckBoxSeffaf->isChecked();
    options.Style = NkChartOptions::MarksStyle(qMax(0, ui->ComboBoxBicim->currentIndex()));
    options.ColorEachPoint = ui->CheckBoxCokRenkli->isChecked();
    options.HideAxes = ui->CheckBoxCizgileriGizle->isChecked();
    options.MarksBack = m_marksBack;
    options.MarksFont = m_marksFont;
    options.MarksFontColor = m_marksFontColor;
    return options;
}

void TNkGrafikF::fillCheckList()
{
    // Ticks are carried over by field name, so they have to be collected before clear() removes
    // the rows.
    m_tickedBefore.clear();
    for (int i = 0; i < ui->CheckListBoxSeriler->count(); ++i)
        if (ui->CheckListBoxSeriler->item(i)->checkState() == Qt::Checked)
            m_tickedBefore << m_fieldNames.value(i);
    const QSignalBlocker blocker(ui->CheckListBoxSeriler);
    ui->CheckListBoxSeriler->clear();
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
        auto *item = new QListWidgetItem(m_captions.value(i), ui->CheckListBoxSeriler);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Until the window is shown every series starts ticked; afterwards only those ticked
        // before the rebuild.
        const bool ticked = !isVisible() || m_tickedBefore.contains(m_fieldNames[i]);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void TNkGrafikF::fillPoints()
{
    // Starting from empty data also drops the colours given to single points, and a series colour
    // changed by hand returns to the one from VeriYukle.
    m_data = {};
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i)
        m_data.SeriesList.push_back({m_captions.value(i), m_fieldNames[i], m_valueFormats.value(i),
                                     nkColorFromValue(m_colours.value(i).toUInt()), {}, true});
    if (!m_table)
        return;
    // The walk moves the table's cursor, and the grid shows the same table, so its controls stay
    // off until the end. The lambda lets a bad value stop the walk while First and EnableControls
    // below still run.
    m_table->DisableControls();
    // A missing field or a value that is no number ends the filling.
    [&] {
        const NkField *label = m_table->FindField(m_xField);
        for (m_table->First(); !m_table->Eof(); m_table->Next()) {
            // A row is gathered whole before any of it is stored, so Labels and each series'
            // Values stay equally long. If the third row holds text in one field, every series
            // keeps exactly two points.
            std::vector<double> row;
            for (const NkChartData::Series &series : m_data.SeriesList) {
                const NkField *field = m_table->FindField(series.Field);
                bool number = field != nullptr;
                // A null counts as 0 and the walk goes on; only a missing field or a failed
                // conversion leaves number false.
                const double value = field && !field->IsNull() ? field->Value().toDouble(&number) : 0;
                if (!number)
                    return;
                row.push_back(value);
            }
            m_data.Labels << (label ? label->DisplayText() : QString());
            for (size_t i = 0; i < row.size(); ++i)
                m_data.SeriesList[i].Values.push_back(row[i]);
        }
    }();
    m_table->First();
    m_table->EnableControls();
}

void TNkGrafikF::SerileriOlustur()
{
    fillCheckList();
    fillPoints();
    SecenekleriUygula();
}

void TNkGrafikF::SecenekleriUygula()
{
    // Row i of the list belongs to series i. A series without a row keeps the Active value that
    // fillPoints gave it.
    for (int i = 0; i < int(m_data.SeriesList.size()) && i < ui->CheckListBoxSeriler->count(); ++i)
        m_data.SeriesList[size_t(i)].Active = ui->CheckListBoxSeriler->item(i)->checkState() == Qt::Checked;
    // Must come before Options(), which looks at whether the rotation bar is enabled to choose the
    // angle.
    ui->ScrollBarDerinlik->setEnabled(ui->CheckBox3D->isChecked());
    ui->ScrollBarRota->setEnabled(ui->CheckBox3D->isChecked());
    m_builder->Build(m_data, Options());
}

void TNkGrafikF::seriesTicked()
{
    SecenekleriUygula();
}

void TNkGrafikF::optionsChanged()
{
    SecenekleriUygula();
}

void TNkGrafikF::PointClicked(int series, int point)
{
    // Remembered for the double click, which recolours whatever was clicked last.
    m_clickedSeries = series;
    m_clickedPoint = point;
    const NkChartData::Series &s = m_data.SeriesList.at(size_t(series));
    const QString text = m_data.Labels.value(point) + u" = "_s + nkFloatText(s.Values.at(size_t(point)), QLocale());
    nkDialogs().balloon(ui->Chart1, s.Title, text, NkDialogService::Icon::Information, kHintMs);
}

void TNkGrafikF::ClickedColour(const QColor &colour)
{
    // A negative series means nothing has been clicked yet; an invalid colour means the picker was
    // cancelled.
    if (m_clickedSeries < 0 || !colour.isValid())
        return;
    if (m_data.ActiveCount() < 2)
        m_data.PointColors[{m_clickedSeries, m_clickedPoint}] = colour;
    else
        m_data.SeriesList[size_t(m_clickedSeries)].Color = colour;
    // Builds straight from m_data, since going through SerileriOlustur would reset it and lose the
    // colour just set.
    m_builder->Build(m_data, Options());
}

QString TNkGrafikF::BitmapFileName(const QString &chosen)
{
    // "sales.bmp" stays as it is, "sales" becomes "sales.BMP" and "sales.png" becomes
    // "sales.png.BMP".
    return chosen.endsWith(u".bmp"_s, Qt::CaseInsensitive) ? chosen : chosen + u".BMP"_s;
}

bool TNkGrafikF::SaveBitmap(const QString &fileName) const
{
    // Grabs the view as it stands on screen, with its present size and zoom. The format is named,
    // so the suffix does not decide it.
    return ui->Chart1->grab().save(fileName, "BMP");
}

void TNkGrafikF::Print(QPrinter &printer, QPageLayout::Orientation orientation) const
{
    // The orientation has to be set before the painter opens the printer, or the first page would
    // not follow it.
    printer.setPageOrientation(orientation);
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = ui->Chart1->size();
    // Grows or shrinks the view's size to the largest that fits the page in the same proportions:
    // 800 x 400 on a 3000 x 4000 page gives 3000 x 1500, placed at the top left.
    size.scale(page.size(), Qt::KeepAspectRatio);
    ui->Chart1->render(&painter, QRectF(page.topLeft(), size));
}

void TNkGrafikF::kaydetClick()
{
    const QString chosen = SaveFilePicker();
    if (!chosen.isEmpty())
        SaveBitmap(BitmapFileName(chosen));
}

void TNkGrafikF::printClick(QPageLayout::Orientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog so that it opens with the chosen orientation; Print sets it again, so
    // the menu entry wins over a change made in the dialog.
    printer.setPageOrientation(orientation);
    if (PrintSetup(printer))
        Print(printer, orientation);
}

void TNkGrafikF::tamEkranClick()
{
    QDialog window(this, Qt::Window | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    NkPanelLoan loan(ui->PanelGrafik);
    // Adding the panel to the layout makes it a child of the local dialog, which deletes its
    // children when it goes. The loan therefore has to end before this function does.
    layout->addWidget(ui->PanelGrafik);
    ui->PanelGrafik->show();
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
    loan.GiveBack();
}

void TNkGrafikF::zeminRengiClick()
{
    const QColor colour = ColorPicker(m_marksBack);
    if (colour.isValid()) {
        m_marksBack = colour;
        SecenekleriUygula();
    }
}

void TNkGrafikF::yaziTipiClick()
{
    // The picker works on a copy, so one that alters the font and then returns false leaves the
    // marks as they were.
    QFont font = m_marksFont;
    if (FontPicker(font)) {
        m_marksFont = font;
        SecenekleriUygula();
    }
}

bool TNkGrafikF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->Chart1->viewport())
        return TNkFormBaseF::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel:
        if (ui->PageControl1->currentWidget() == ui->TabGrafik) {
            // Factors multiply: one step in and one step out leave 1.2 * 0.8 = 0.96 of the first
            // scale. The right click below resets the zoom exactly.
            Chart().zoom(static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? 1.2 : 0.8);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        ui->Chart1->setFocus();
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            Chart().zoomReset();
            SerileriOlustur();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (m_clickedSeries >= 0) {
            // The picker opens with the series' colour, even where the clicked point has been
            // given its own.
            const QColor current = m_data.SeriesList[size_t(m_clickedSeries)].Color;
            ClickedColour(ColorPicker(current));
            return true;
        }
        break;
    default: break;
    }
    return TNkFormBaseF::eventFilter(watched, event);
}
