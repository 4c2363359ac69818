/*
 * Lets the user edit the date and time of one field in a single modal window. ShowFor builds the
 * panel, binds both edits to the field, runs the window and writes the field once it has closed.
 * The event filter, which the constructor installs on both edits, makes Enter walk through the
 * controls.
 */
#include "grid/NkGridDateTimePanel.h"

#include "controls/NkFieldDataLink.h"
#include "controls/NkPanelWindow.h"
#include "core/db/NkField.h"
#include "grid/NKRXDBGrid.h"
#include "ui_NkGridDateTimePanel.h"

#include <QKeyEvent>

TNkGridDateTimePanel::TNkGridDateTimePanel(QWidget *parent)
    : QGroupBox(parent), ui(std::make_unique<Ui::TNkGridDateTimePanel>())
{
    ui->setupUi(this);
    ui->sDBDateEdit1->installEventFilter(this);
    ui->NkDBTimeEdit1->installEventFilter(this);
}

TNkGridDateTimePanel::~TNkGridDateTimePanel() = default;

// Enter moves on to the next control.
bool TNkGridDateTimePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows the key, so the edit itself never sees Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TNkGridDateTimePanel::ShowFor(TNKRXDBGrid &grid)
{
    NkField *field = grid.SelectedField();
    if (!field)
        return;
    TNkGridDateTimePanel panel;
    const TNkGridColumn *column = grid.ColumnOf(field);
    // A field that has no grid column gives its own display label as the title.
    panel.setTitle(column ? column->TitleCaption : field->DisplayLabel());
    panel.ui->sDBDateEdit1->Bind(grid.DataSource(), field->FieldName());
    panel.ui->NkDBTimeEdit1->SetDataSource(grid.DataSource());
    panel.ui->NkDBTimeEdit1->SetDataField(field->FieldName());
    const QString title = grid.GenelCmp() ? grid.GenelCmp()->_(QStringLiteral("Tarihi Girişi"))
                                          : QStringLiteral("Tarihi Girişi");
    NkPanelWindow window(&panel, title, &grid);
    connect(panel.ui->BtnTamam, &QPushButton::clicked, &window, &QDialog::accept);
    window.exec();
    // both edits show the one field: the time is written first, then the
    // date the user chose, which keeps that time
    const QDate day = panel.ui->sDBDateEdit1->date();
    // The day was read beforehand because storing the time can make the date edit, bound to the
    // same field, show the field's date again.
    panel.ui->NkDBTimeEdit1->DataLink()->UpdateRecord();
    panel.ui->sDBDateEdit1->setDate(day);
    panel.ui->sDBDateEdit1->StoreDate();
}
