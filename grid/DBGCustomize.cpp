/*
 * Lets the user reorder, show, hide and restyle the columns of a grid without touching it until
 * the dialog is accepted. The list items, m_fieldNames and the columns of RxDBGrid1 are three
 * parallel sequences: row i means the same column in each. Every move must therefore change all
 * three, which is why dragging and the buttons both end in itemDropped. Accepting copies the
 * result to m_grid, while cancelling just drops the working copy.
 */
#include "grid/DBGCustomize.h"

#include "core/NkColor.h"
#include "core/NkDialogService.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/NKRXDBGrid.h"
#include "ui_DBGCustomize.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>

TCustomizeForm::TCustomizeForm(TNKRXDBGrid *grid, TNkGenelCmp *genel, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCustomizeForm>()), m_grid(grid), m_genel(genel)
{
    ui->setupUi(this);
    // m_genel may be null; the texts then stay as written in the code.
    if (m_genel) {
        m_genel->ControlDilYukle(this);
        setWindowTitle(m_genel->_(QStringLiteral("Tablo Özelleştirme")));
    }
    ui->StatusBar1->addWidget(new QLabel(QStringLiteral("Toplam Sütun Sayısı : "), ui->StatusBar1));
    m_countPanel = new QLabel(ui->StatusBar1);
    ui->StatusBar1->addWidget(m_countPanel);
    // Filled before the signals are connected, so loading triggers no slot; the button states are
    // set by hand at the end.
    fill();
    connect(ui->BtnYukari, &QPushButton::clicked, this, &TCustomizeForm::BtnYukariClick);
    connect(ui->BtnAsagi, &QPushButton::clicked, this, &TCustomizeForm::BtnAsagiClick);
    connect(ui->BtnFont, &QPushButton::clicked, this, &TCustomizeForm::BtnFontClick);
    connect(ui->BtnRenk, &QPushButton::clicked, this, &TCustomizeForm::BtnRenkClick);
    connect(ui->CheckBox1, &QCheckBox::clicked, this, &TCustomizeForm::CheckBox1Click);
    connect(ui->BtnTamam, &QPushButton::clicked, this, &TCustomizeForm::BtnTamamClick);
    connect(ui->BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->CheckListBox1, &QListWidget::currentRowChanged, this, &TCustomizeForm::updateButtons);
    connect(ui->CheckListBox1->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                // The model reports the row before which the item lands, counted while it is still
                // in its old place. Dragging row 1 to before row 4 gives 3 once it is taken out;
                // dragging row 3 up to 1 stays 1.
                itemDropped(from, to > from ? to - 1 : to);
            });
    updateButtons();
}

TCustomizeForm::~TCustomizeForm() = default;

void TCustomizeForm::fill()
{
    ui->RxDBGrid1->SetDataSource(m_grid->DataSource());
    ui->RxDBGrid1->SetColumns(m_grid->Columns());
    ui->RxDBGrid1->setPalette(m_grid->palette());
    const NkField *selected = m_grid->SelectedField();
    int selectedRow = 0;
    for (const TNkGridColumn &column : m_grid->Columns()) {
        auto *item = new QListWidgetItem(column.TitleCaption + u'-' + column.FieldName, ui->CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column.Visible ? Qt::Checked : Qt::Unchecked);
        // The name is appended only afterwards, so the size is still this column's row. With no
        // selected field, row 0 is chosen.
        if (selected && selected->FieldName() == column.FieldName)
            selectedRow = m_fieldNames.size();
        m_fieldNames << column.FieldName;
    }
    if (!m_fieldNames.isEmpty())
        ui->CheckListBox1->setCurrentRow(selectedRow);
    m_countPanel->setText(QString::number(m_fieldNames.size()));
    ui->RxCalcEdit1->setValue(m_grid->FixedCols());
}

void TCustomizeForm::updateButtons()
{
    const bool selected = ui->CheckListBox1->currentRow() >= 0;
    for (QPushButton *button : {ui->BtnYukari, ui->BtnAsagi, ui->BtnFont, ui->BtnRenk})
        button->setEnabled(selected);
}

// The field name and the working column follow a dropped item.
void TCustomizeForm::itemDropped(int from, int to)
{
    m_fieldNames.move(from, to);
    TNkGridColumns work = ui->RxDBGrid1->Columns();
    // Here `to` is the final position, as in QList::move. With A B C D, from 0 and to 2, erasing
    // leaves B C D and inserting at 2 gives B C A D, the same order as the names.
    TNkGridColumn moved = std::move(work[size_t(from)]);
    work.erase(work.begin() + from);
    work.insert(work.begin() + to, std::move(moved));
    ui->RxDBGrid1->SetColumns(std::move(work));
}

void TCustomizeForm::moveItem(int from, int to)
{
    // Covers both ends and a missing selection: moving row 0 up asks for -1, moving the last row
    // down asks for count, and no current row gives from = -1.
    if (from < 0 || to < 0 || to >= ui->CheckListBox1->count())
        return;
    // takeItem hands over ownership and insertItem gives it back, with the check state kept on the
    // item. This pair removes and inserts rather than emitting rowsMoved, so itemDropped has to be
    // called directly.
    QListWidgetItem *item = ui->CheckListBox1->takeItem(from);
    ui->CheckListBox1->insertItem(to, item);
    itemDropped(from, to);
    // Selects the moved item again, so that repeated clicks carry the same column further.
    ui->CheckListBox1->setCurrentRow(to);
}

void TCustomizeForm::BtnYukariClick()
{
    const int row = ui->CheckListBox1->currentRow();
    moveItem(row, row - 1);
}

void TCustomizeForm::BtnAsagiClick()
{
    const int row = ui->CheckListBox1->currentRow();
    moveItem(row, row + 1);
}

void TCustomizeForm::BtnFontClick()
{
    const int row = ui->CheckListBox1->currentRow();
    if (row < 0)
        return;
    // Columns are edited in a copy and set back whole; a cancelled font dialog leaves the working
    // grid as it was.
    TNkGridColumns work = ui->RxDBGrid1->Columns();
    QFontDialog dialog(work[size_t(row)].Font, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    work[size_t(row)].Font = dialog.selectedFont();
    ui->RxDBGrid1->SetColumns(std::move(work));
}

void TCustomizeForm::BtnRenkClick()
{
    const int row = ui->CheckListBox1->currentRow();
    if (row < 0)
        return;
    TNkGridColumns work = ui->RxDBGrid1->Columns();
    QColorDialog dialog(nkColorFromValue(work[size_t(row)].Color, palette()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    work[size_t(row)].Color = nkColorValue(dialog.selectedColor());
    ui->RxDBGrid1->SetColumns(std::move(work));
}

void TCustomizeForm::CheckBox1Click(bool checked)
{
    // The caption names what the next click will do, so it changes with the state.
    ui->CheckBox1->setText(checked ? QStringLiteral("Hepsini Kaldır") : QStringLiteral("Hepsini İşaretle"));
    if (m_genel)
        ui->CheckBox1->setText(m_genel->_(ui->CheckBox1->text()));
    for (int i = 0; i < ui->CheckListBox1->count(); ++i)
        ui->CheckListBox1->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TCustomizeForm::BtnTamamClick()
{
    // Check marks reach the columns only here; until then the working grid keeps the visibility it
    // was loaded with.
    TNkGridColumns work = ui->RxDBGrid1->Columns();
    bool anyVisible = false;
    for (int i = 0; i < ui->CheckListBox1->count(); ++i) {
        work[size_t(i)].FieldName = m_fieldNames[i];
        work[size_t(i)].Visible = ui->CheckListBox1->item(i)->checkState() == Qt::Checked;
        anyVisible = anyVisible || work[size_t(i)].Visible;
    }
    // Refused before m_grid is changed, and the dialog stays open with the user's edits intact.
    if (!anyVisible) {
        const auto text = [this](const QString &s) { return m_genel ? m_genel->_(s) : s; };
        nkDialogs().message(text(QStringLiteral("Bilgi")), text(QStringLiteral("En az bir tane alan seçmelisiniz")),
                            NkDialogService::Icon::Information, NkDialogService::Ok, NkDialogService::Ok);
        return;
    }
    m_grid->SetColumns(std::move(work));
    if (m_grid->FixedCols() != ui->RxCalcEdit1->value())
        m_grid->SetFixedCols(ui->RxCalcEdit1->value());
    accept();
}
