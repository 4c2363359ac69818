/*
 * Shows another grid's data over the whole screen and refreshes it on a timer. GridTamEkran builds
 * the window on the stack, GridAyarla attaches it to the source grid's data source and columns,
 * and the modal loop runs until the window closes. Both grids share one dataset, so a refresh in
 * Timer1Timer reopens the data of the source too. GridAyarla has to run before the settings are
 * used, because their file and key names come from the source grid and the component. The
 * destructor writes the interval and font size back.
 */
#include "grid/K_NkRXDBGridTamEkranU.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "grid/NKRXDBGrid.h"
#include "ui_K_NkRXDBGridTamEkranU.h"

#include <QScreen>

namespace {

constexpr int defaultFontSize = 12;

} // namespace

TK_NkRXDBGridTamEkranF::TK_NkRXDBGridTamEkranF(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), ui(std::make_unique<Ui::TK_NkRXDBGridTamEkranF>())
{
    ui->setupUi(this);
    if (const QScreen *screen = this->screen())
        setGeometry(QRect(QPoint(0, 0), screen->size()));
    connect(ui->sSpinEdit1, &QSpinBox::valueChanged, this, &TK_NkRXDBGridTamEkranF::sSpinEdit1Change);
    connect(ui->SpeedButtonBuyult, &QToolButton::clicked, this, [this] {
        if (!NKRXDBGrid1()->Columns().empty())
            applyFontSize(firstColumnFontSize() + 1);
    });
    connect(ui->sSpeedButton2, &QToolButton::clicked, this, [this] {
        if (!NKRXDBGrid1()->Columns().empty())
            applyFontSize(firstColumnFontSize() - 1);
    });
    connect(ui->sSpeedButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(&m_timer, &QTimer::timeout, this, &TK_NkRXDBGridTamEkranF::Timer1Timer);
}

TK_NkRXDBGridTamEkranF::~TK_NkRXDBGridTamEkranF()
{
    // Nothing is written when GridAyarla never ran or when the source grid or the component is
    // gone, as the key and file names need both.
    if (!m_settings || !m_source || !m_genel)
        return;
    m_settings->setValue(settingName(QStringLiteral("_Interval")), QString::number(ui->sSpinEdit1->value()));
    m_settings->setValue(settingName(QStringLiteral("_FontSize")),
                         QString::number(m_fontSize.value_or(firstColumnFontSize())));
    try {
        m_settings->save();
    } catch (const std::exception &) {
        // a window that closes keeps closing; the old settings stay
    }
}

void TK_NkRXDBGridTamEkranF::GridTamEkran(TNKRXDBGrid *grid, TNkGenelCmp *genel)
{
    TK_NkRXDBGridTamEkranF window;
    window.GridAyarla(grid, genel);
    window.exec();
}

TNKRXDBGrid *TK_NkRXDBGridTamEkranF::NKRXDBGrid1() const
{
    return ui->NKRXDBGrid1;
}

void TK_NkRXDBGridTamEkranF::GridAyarla(TNKRXDBGrid *source, TNkGenelCmp *genel)
{
    // Both pointers are set first: settingsFileName and settingName dereference them further down.
    m_source = source;
    m_genel = genel;
    TNKRXDBGrid &grid = *ui->NKRXDBGrid1;
    // The callback holds its own QPointer to the source, so it does nothing once that grid is
    // destroyed.
    grid.OnGetCellParams = [source = QPointer<TNKRXDBGrid>(source)](TNkCellParams &params) {
        if (source)
            source->GetCellParams(params);
    };
    grid.SetDataSource(source->DataSource());
    grid.SetColumns(source->Columns());
    grid.setContextMenuPolicy(Qt::NoContextMenu);
    grid.SetReadOnly(true);
    grid.SetGenelCmp(genel);

    m_settings.emplace(settingsFileName());
    if (!m_settings->loaded())
        return;
    ui->sSpinEdit1->setValue(m_settings->number(settingName(QStringLiteral("_Interval")), 0));
    applyFontSize(m_settings->number(settingName(QStringLiteral("_FontSize")), firstColumnFontSize()));
    // setValue signals only a changed value; the direct call also sets the timer when the stored
    // minutes equal what the spin box already held.
    sSpinEdit1Change(ui->sSpinEdit1->value());
}

int TK_NkRXDBGridTamEkranF::firstColumnFontSize() const
{
    const TNkGridColumns &columns = ui->NKRXDBGrid1->Columns();
    return columns.empty() ? defaultFontSize : columns.front().Font.pointSize();
}

void TK_NkRXDBGridTamEkranF::applyFontSize(int size)
{
    TNKRXDBGrid &grid = *ui->NKRXDBGrid1;
    TNkGridColumns columns = grid.Columns();
    // Sizes below 1 are raised to 1, since Qt does not accept a point size of zero or less.
    for (TNkGridColumn &column : columns)
        column.Font.setPointSize(qMax(1, size));
    QFont font = grid.font();
    font.setPointSize(qMax(1, size));
    grid.setFont(font);
    grid.verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    grid.SetColumns(std::move(columns));
    m_fontSize = size;
}

void TK_NkRXDBGridTamEkranF::sSpinEdit1Change(int minutes)
{
    // Minutes become milliseconds, so 5 gives 300000; zero stops the refresh.
    m_timer.setInterval(minutes * 60000);
    if (minutes > 0)
        m_timer.start();
    else
        m_timer.stop();
}

void TK_NkRXDBGridTamEkranF::Timer1Timer()
{
    NkDataSet *dataSet = m_source && m_source->DataSource() ? m_source->DataSource()->DataSet() : nullptr;
    if (!dataSet)
        return;
    auto *query = qobject_cast<TNkAdQuery *>(dataSet);
    // A copy and not a reference, so that closing the query cannot change the values put back
    // before Open.
    const NkParams params = query ? query->Params() : NkParams();
    dataSet->Close();
    if (query)
        query->Params() = params;
    dataSet->Open();
}

QString TK_NkRXDBGridTamEkranF::settingsFileName() const
{
    return m_genel->GridDizini() + QStringLiteral("GridFullScreen.Ini");
}

QString TK_NkRXDBGridTamEkranF::settingName(const QString &suffix) const
{
    // A grid named Grid1 in a window of class TListe gives TListe_Grid1_Interval, which keeps
    // equal grid names in different window classes apart.
    return QString::fromLatin1(m_source->window()->metaObject()->className()) + u'_' + m_source->objectName() + suffix;
}
