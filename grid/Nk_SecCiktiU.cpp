/*
 * Lets the user move field names between a source and a destination list and previews the dataset
 * with the chosen fields as columns. The constructor fills the source list and records a character
 * width per field, which BtnOnIzlemeClick later joins with the field's label, in destination list
 * order. The move handlers go through moveSelected and moveAll, which end by refreshing the
 * buttons. The list texts are the field names themselves and serve as lookup keys.
 */
#include "grid/Nk_SecCiktiU.h"

#include "controls/NkMainFormCaption.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkListReport.h"
#include "grid/NkListReportPreview.h"
#include "ui_Nk_SecCiktiU.h"

namespace {

// Fields without a grid column keep the width of their values.
int defaultDisplayWidth(const NkField &field)
{
    // Text fields take their declared size; others, and text without a size, take 10 characters.
    return nkIsTextType(field.DataType()) && field.Size() > 0 ? field.Size() : 10;
}

} // namespace

TNk_SecCiktiF::TNk_SecCiktiF(TNKRXDBGrid *grid, TNkGenelCmp *genel, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TNk_SecCiktiF>()), m_grid(grid), m_genel(genel)
{
    ui->setupUi(this);
    if (m_genel)
        m_genel->ControlDilYukle(this);
    setWindowTitle(nkMainFormCaption());
    const NkDataSet *dataSet = grid->DataSource()->DataSet();
    const QFontMetrics metrics(grid->font());
    const int average = qMax(1, metrics.averageCharWidth());
    for (int i = 0; dataSet && i < dataSet->FieldCount(); ++i) {
        const NkField *field = dataSet->Fields(i);
        ui->SrcList->addItem(field->FieldName());
        // Turns pixels into characters: 3 pixels are taken off and half a character is added so
        // that the division rounds to nearest. With an average of 8, a width of 83 gives 84 / 8 =
        // 10 and 87 gives 88 / 8 = 11.
        const TNkGridColumn *column = grid->ColumnOf(field);
        m_displayWidths.insert(field->FieldName(), column ? (column->Width + average / 2 - 3) / average
                                                          : defaultDisplayWidth(*field));
    }
    connect(ui->IncludeBtn, &QPushButton::clicked, this, &TNk_SecCiktiF::IncludeBtnClick);
    connect(ui->ExcludeBtn, &QPushButton::clicked, this, &TNk_SecCiktiF::ExcludeBtnClick);
    connect(ui->IncAllBtn, &QPushButton::clicked, this, &TNk_SecCiktiF::IncAllBtnClick);
    connect(ui->ExAllBtn, &QPushButton::clicked, this, &TNk_SecCiktiF::ExAllBtnClick);
    connect(ui->BtnOnIzleme, &QPushButton::clicked, this, &TNk_SecCiktiF::BtnOnIzlemeClick);
    connect(ui->BtnKapat, &QPushButton::clicked, this, &QDialog::accept);
}

TNk_SecCiktiF::~TNk_SecCiktiF() = default;

int TNk_SecCiktiF::DisplayWidth(const QString &fieldName) const
{
    return m_displayWidths.value(fieldName, 10);
}

void TNk_SecCiktiF::moveSelected(QListWidget &from, QListWidget &to)
{
    int first = -1;
    // Counting down leaves the lowest selected row in first.
    for (int i = from.count() - 1; i >= 0; --i)
        if (from.item(i)->isSelected())
            first = i;
    // Names are gathered before any deletion, since each one shifts the rows below it.
    QStringList moved;
    for (int i = 0; i < from.count(); ++i)
        if (from.item(i)->isSelected())
            moved << from.item(i)->text();
    // Deleting an item also takes it out of its list widget.
    for (const QString &name : moved)
        delete from.findItems(name, Qt::MatchExactly).value(0);
    to.addItems(moved);
    // Selects the row that moved into the gap, or the last one: after rows 3 and 4 of 0..4 leave,
    // first is 3 but 3 rows remain, so row 2 is chosen.
    if (first >= 0 && from.count() > 0) {
        from.clearSelection();
        from.setCurrentRow(qMin(first, from.count() - 1));
    }
    updateButtons();
}

void TNk_SecCiktiF::moveAll(QListWidget &from, QListWidget &to)
{
    while (from.count() > 0)
        to.addItem(from.takeItem(0));
    updateButtons();
}

void TNk_SecCiktiF::updateButtons()
{
    ui->IncludeBtn->setEnabled(ui->SrcList->count() > 0);
    ui->IncAllBtn->setEnabled(ui->SrcList->count() > 0);
    ui->ExcludeBtn->setEnabled(ui->DstList->count() > 0);
    ui->ExAllBtn->setEnabled(ui->DstList->count() > 0);
}

void TNk_SecCiktiF::IncludeBtnClick()
{
    moveSelected(*ui->SrcList, *ui->DstList);
}

void TNk_SecCiktiF::ExcludeBtnClick()
{
    moveSelected(*ui->DstList, *ui->SrcList);
}

void TNk_SecCiktiF::IncAllBtnClick()
{
    moveAll(*ui->SrcList, *ui->DstList);
}

void TNk_SecCiktiF::ExAllBtnClick()
{
    moveAll(*ui->DstList, *ui->SrcList);
}

void TNk_SecCiktiF::BtnOnIzlemeClick()
{
    if (ui->DstList->count() == 0) {
        if (m_genel)
            m_genel->MesajBilgi(m_genel->_(QStringLiteral("Seçili çıktı için en az 1 alan seçilmelidir")), 1);
        return;
    }
    NkDataSet *dataSet = m_grid->DataSource()->DataSet();
    std::vector<NkListReport::Column> columns;
    for (int i = 0; i < ui->DstList->count(); ++i) {
        const QString name = ui->DstList->item(i)->text();
        // A name the dataset no longer knows keeps its column, labelled with the name itself.
        const NkField *field = dataSet->FindField(name);
        columns.push_back({name, field ? field->DisplayLabel() : name, DisplayWidth(name)});
    }
    // The preview holds a reference to the report, so the report must outlive it.
    NkListReport report(QStringLiteral("Liste"), std::move(columns));
    // Both the normal and the exception path enable the controls again, which keeps the two calls
    // paired.
    dataSet->DisableControls();
    try {
        report.Build(*dataSet);
        TNkListReportPreview preview(report, this);
        preview.exec();
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
}
