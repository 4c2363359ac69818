/*
 * Runs a dialog in which items change sides between two lists. The buttons, the space key and a
 * drop all end in MoveSelected, which carries the texts over, picks a new row in the list they
 * left and refreshes the buttons. An event filter on both lists adds the space key and limits
 * dragging to the opposite list. The caller reads the result with Items after the dialog closes.
 */
#include "controls/NkDualListBoxU.h"

#include "controls/NkMainFormCaption.h"
#include "core/genel/NkGenelCmp.h"
#include "ui_NkDualListBoxU.h"

#include <QDropEvent>
#include <QKeyEvent>

TNkDualListBoxF::TNkDualListBoxF(const NkDualListTexts &texts, TNkGenelCmp *genelCmp, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TNkDualListBoxF>())
{
    ui->setupUi(this);
    setWindowTitle(nkMainFormCaption());
    ui->NkFormHeader1->SetTitle(texts.Title);
    ui->Label1->setText(texts.Label1Caption);
    ui->Label2->setText(texts.Label2Caption);
    ui->BtnOK->setText(texts.Caption_BtnOK);
    ui->BtnCancel->setText(texts.Caption_BtnCnc);
    ui->ListBox1->addItems(texts.List1);
    ui->ListBox2->addItems(texts.List2);
    // The captions are set before this call, so the translation finds them in place.
    if (genelCmp)
        genelCmp->ControlDilYukle(this);

    connect(ui->BtnOK, &TsBitBtnNK::OnClick, this, &QDialog::accept);
    connect(ui->BtnCancel, &TsBitBtnNK::OnClick, this, &QDialog::reject);
    connect(ui->IncludeBtn, &QPushButton::clicked, this, [this] { MoveSelected(ui->ListBox1, ui->ListBox2); });
    connect(ui->ExcludeBtn, &QPushButton::clicked, this, [this] { MoveSelected(ui->ListBox2, ui->ListBox1); });
    connect(ui->IncAllBtn, &QPushButton::clicked, this, [this] { MoveAll(ui->ListBox1, ui->ListBox2); });
    connect(ui->ExAllBtn, &QPushButton::clicked, this, [this] { MoveAll(ui->ListBox2, ui->ListBox1); });
    for (QListWidget *list : {ui->ListBox1, ui->ListBox2}) {
        connect(list, &QListWidget::itemSelectionChanged, this, &TNkDualListBoxF::UpdateButtons);
        list->installEventFilter(this);
        // Keys reach the list itself, while mouse and drag events reach its viewport, so both need
        // the filter.
        list->viewport()->installEventFilter(this);
    }
    UpdateButtons();
}

TNkDualListBoxF::~TNkDualListBoxF() = default;

QListWidget *TNkDualListBoxF::ListBox1() const
{
    return ui->ListBox1;
}

QListWidget *TNkDualListBoxF::ListBox2() const
{
    return ui->ListBox2;
}

QPushButton *TNkDualListBoxF::Button(const QString &name) const
{
    // The answer is null when no button has that object name.
    return findChild<QPushButton *>(name);
}

QStringList TNkDualListBoxF::Items(int list) const
{
    // Any number but 1 means the right list.
    const QListWidget *box = list == 1 ? ui->ListBox1 : ui->ListBox2;
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->item(i)->text();
    return items;
}

QListWidget *TNkDualListBoxF::other(QListWidget *list) const
{
    return list == ui->ListBox1 ? ui->ListBox2 : ui->ListBox1;
}

QPushButton *TNkDualListBoxF::moveButtonOf(QListWidget *list) const
{
    return list == ui->ListBox1 ? ui->IncludeBtn : ui->ExcludeBtn;
}

void TNkDualListBoxF::MoveSelected(QListWidget *from, QListWidget *to)
{
    // The topmost selected row is remembered, because the selection is gone once the items have
    // moved.
    int first = -1;
    for (int i = 0; i < from->count() && first < 0; ++i)
        if (from->item(i)->isSelected())
            first = i;
    // The index moves on only past an item that stays. With A and B selected in A, B, C, taking A
    // brings B to row 0, where it is taken next.
    for (int i = 0; i < from->count();) {
        if (from->item(i)->isSelected()) {
            to->addItem(from->item(i)->text());
            // takeItem hands the item over to the caller, so it must be deleted here.
            delete from->takeItem(i);
        } else {
            ++i;
        }
    }
    if (from->isEnabled())
        from->setFocus();
    if (from->count() > 0) {
        // The row that slid into the gap is selected, or the last one. Taking rows 3 and 4 out of
        // five leaves three, so 3 is clamped to 2; with nothing selected, -1 becomes 0. An empty
        // list is kept out, as clamp needs a valid range.
        const int index = std::clamp(first, 0, from->count() - 1);
        from->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    UpdateButtons();
}

void TNkDualListBoxF::MoveAll(QListWidget *from, QListWidget *to)
{
    from->selectAll();
    MoveSelected(from, to);
}

void TNkDualListBoxF::UpdateButtons()
{
    const auto hasSelection = [](QListWidget *list) { return !list->selectedItems().isEmpty(); };
    ui->IncludeBtn->setEnabled(ui->ListBox1->count() > 0 && hasSelection(ui->ListBox1));
    ui->IncAllBtn->setEnabled(ui->ListBox1->count() > 0);
    ui->ExcludeBtn->setEnabled(ui->ListBox2->count() > 0 && hasSelection(ui->ListBox2));
    ui->ExAllBtn->setEnabled(ui->ListBox2->count() > 0);
}

bool TNkDualListBoxF::eventFilter(QObject *watched, QEvent *event)
{
    auto *list = qobject_cast<QListWidget *>(watched);
    // For an event of the viewport, the list is the parent.
    if (!list && watched->parent())
        list = qobject_cast<QListWidget *>(watched->parent());
    if (!list)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            if (QPushButton *button = moveButtonOf(list); button->isEnabled())
                button->click();
            // The key is consumed even when the button is disabled, so the list never uses space
            // to change its selection.
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        UpdateButtons();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // only from the other list
        auto *drag = static_cast<QDropEvent *>(event);
        // A drag begun in a list names the list as its source, not the viewport.
        if (drag->source() != other(list)) {
            drag->ignore();
            return true;
        }
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->source() == other(list))
            MoveSelected(other(list), list);
        drop->acceptProposedAction();
        // The items have already moved. A drag that ended as a move would make the source list
        // remove its selected rows, and MoveSelected has just selected a remaining one there.
        // Answering true likewise keeps the target list from inserting the dropped data a second
        // time.
        drop->setDropAction(Qt::IgnoreAction);
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
