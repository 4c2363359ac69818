/*
 * Shows the fields and records of a data source as a table, with the user's own choice, order and
 * width of columns. The column list in m_columns refers to fields by name; SetColumns, ReadLayout
 * and a model reset end in applyColumns, which turns the list into header positions, widths and
 * hidden flags. Three ready-made editors float over the viewport, and placeEditors puts at most
 * one of them on the focused cell after each focus change or scroll. Keys pass through
 * handEditorKey before the table's own handling, so an editor or the date-time panel gets them
 * first.
 */
#include "grid/NKRXDBGrid.h"

#include "core/NkColor.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/DBGCustomize.h"
#include "grid/NkGridCellDelegate.h"
#include "grid/NkDGEditors.h"
#include "grid/NkGridColumnChooser.h"
#include "grid/NkGridDateTimePanel.h"
#include "grid/NkGridFrozenView.h"
#include "grid/NkGridHeader.h"
#include "grid/NkGridLayout.h"
#include "grid/NkGridTextPanel.h"
#include "grid/NkRxDBGridPopup.h"
#include "grid/Nk_SecCiktiU.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

// The editors are made in the initialiser list because hideEditors and placeEditors use them
// without a null test, and the overridden view events can call those as soon as a model is set.
// They are children of the viewport, so the rectangles from visualRect fit them unchanged.
TNKRXDBGrid::TNKRXDBGrid(QWidget *parent)
    : QTableView(parent), m_dateEdit(new TNkDGDateEdit(viewport(), this)),
      m_timeEdit(new TNkDGTimeEdit(viewport(), this)), m_checkBox(new TNkDGCheckBox(viewport(), this))
{
    // A child that was never hidden explicitly would appear together with the grid.
    hideEditors();
    setHorizontalHeader(new NkGridHeader(*this));
    setItemDelegate(new NkGridCellDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Rows get one fixed height, the font height measured here plus 4 pixels: a font 16 pixels
    // high gives rows of 20.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setModel(&m_model);
    // setModel gives the view a new selection model, so it can be handed over only afterwards.
    m_model.SetSelectionModel(selectionModel());
    // Connected after setModel, so the view's own reset handling runs first and the header
    // sections already match the new fields. A column list that was set or restored earlier
    // survives the reset; defaults are built only for an empty one.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_columns.empty())
            buildDefaultColumns();
        applyColumns();
    });
    SetReadOnly(false);
    if (QAbstractButton *indicator = IndicatorButton())
        indicator->installEventFilter(this);
    // Grids made before the main form's popup get no menu.
    if (TNkRxDBGridPopup::GridMenu()) {
        setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports this position in viewport coordinates, hence the mapping through
        // viewport() and not through the grid.
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
            TNkRxDBGridPopup::ShowGridMenu(*this, viewport()->mapToGlobal(point));
        });
    }
}

TNKRXDBGrid::~TNKRXDBGrid()
{
    // m_model is a member and dies before the QTableView base does, so the view lets go of it
    // while both are still whole.
    setModel(nullptr);
}

void TNKRXDBGrid::SetDataSource(NkDataSource *source)
{
    m_model.SetDataSource(source);
}

void TNKRXDBGrid::SetReadOnly(bool readOnly)
{
    // placeEditors and handEditorKey test this flag, while the edit triggers below govern the
    // editors the view opens through its delegate. Both must change together.
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
}

// Replacing the list invalidates pointers obtained earlier from ColumnOf.
void TNKRXDBGrid::SetColumns(TNkGridColumns columns)
{
    m_columns = std::move(columns);
    applyColumns();
}

void TNKRXDBGrid::SetFixedCols(int count)
{
    // A negative count becomes 0. The frozen view is made at the first count above 0 and then
    // kept; going back to 0 only tells it to follow 0 columns.
    m_fixedCols = qMax(0, count);
    if (!m_frozen && m_fixedCols > 0)
        m_frozen = new NkGridFrozenView(*this);
    if (m_frozen)
        m_frozen->Follow(m_fixedCols);
}

void TNKRXDBGrid::resizeEvent(QResizeEvent *event)
{
    // The base lays out the viewport first, so the frozen view follows the new size.
    QTableView::resizeEvent(event);
    if (m_frozen)
        m_frozen->Follow(m_fixedCols);
}

// Appends one column per field without clearing the list, so the caller must make sure that it is
// empty.
void TNKRXDBGrid::buildDefaultColumns()
{
    for (int i = 0; i < m_model.columnCount(); ++i) {
        const NkField *field = m_model.FieldAt(i);
        TNkGridColumn column;
        column.FieldName = field->FieldName();
        column.TitleCaption = field->DisplayLabel();
        column.Width = horizontalHeader()->defaultSectionSize();
        column.Font = font();
        column.TitleFont = font();
        m_columns.push_back(std::move(column));
    }
}

// The view shows the grid's columns in their order; fields without a
// visible column stay hidden at the end.
void TNKRXDBGrid::applyColumns()
{
    QHeaderView *header = horizontalHeader();
    // Everything is hidden first, so a field that has left the column list does not stay on screen
    // from the previous layout.
    for (int i = 0; i < m_model.columnCount(); ++i)
        setColumnHidden(i, true);
    // Advances only for columns whose field exists in the dataset. With columns A, X, B and no
    // field X, A goes to place 0 and B to place 1. A hidden column still takes a place.
    int visual = 0;
    for (const TNkGridColumn &column : m_columns) {
        const NkField *field = m_model.DataSet() ? m_model.DataSet()->FindField(column.FieldName) : nullptr;
        const int logical = field ? m_model.ColumnOf(field) : -1;
        if (logical < 0)
            continue;
        // The visual index is looked up anew on each pass because earlier moves shift the other
        // sections. With fields a, b, c and columns c, a, the first move gives c, a, b; then a is
        // already at place 1 and b stays last.
        header->moveSection(header->visualIndex(logical), visual++);
        setColumnWidth(logical, column.Width);
        setColumnHidden(logical, !column.Visible);
    }
    // The frozen view follows only after order, widths and visibility are settled.
    if (m_frozen)
        m_frozen->Follow(m_fixedCols);
    viewport()->update();
    header->viewport()->update();
}

// Matches by exact field name, and the first match wins. The pointer leads into m_columns and
// holds only until that list changes.
const TNkGridColumn *TNKRXDBGrid::ColumnOf(const NkField *field) const
{
    if (!field)
        return nullptr;
    for (const TNkGridColumn &column : m_columns)
        if (column.FieldName == field->FieldName())
            return &column;
    return nullptr;
}

NkField *TNKRXDBGrid::SelectedField() const
{
    // Without a current cell the column passed on is -1, so callers test the result for null.
    return m_model.FieldAt(currentIndex().column());
}

// The position counts in m_columns, not in the model, whose columns follow the dataset's fields.
// It is -1 when there is no field or no column lists it.
int TNKRXDBGrid::SelectedIndex() const
{
    const NkField *field = SelectedField();
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (field && m_columns[size_t(i)].FieldName == field->FieldName())
            return i;
    return -1;
}

void TNKRXDBGrid::GetCellParams(TNkCellParams &params) const
{
    const QColor window = nkColorFromValue(NkGridColor::clWindow, palette());
    // Only odd record numbers are tinted (1, 3, 5), and only where the background is still white
    // or the window colour, so a colour of the cell's own is kept. Setting OnGetCellParams
    // switches the tint off altogether.
    if (ZebraColor != NkGridColor::clNone && m_model.DataSet() && !OnGetCellParams && params.RecNo % 2 == 1
        && (params.Background == QColor(Qt::white) || params.Background == window))
        params.Background = nkColorFromValue(ZebraColor, palette());
    if (params.Highlight) {
        params.Background = palette().color(QPalette::Highlight);
        params.FontColor = palette().color(QPalette::HighlightedText);
    }
    // Runs last, so the form's handler can override even the highlight colours.
    if (OnGetCellParams)
        OnGetCellParams(params);
}

void TNKRXDBGrid::SetGenelCmp(TNkGenelCmp *genel)
{
    // The file names depend on this component's folder, so it is set first. The design layout must
    // be written before the user's is read, or the user's arrangement would be saved as the
    // design.
    m_genel = genel;
    WriteLayout(DesignLayoutFileName());
    ReadLayout(UserLayoutFileName());
}

void TNKRXDBGrid::ReadLayout(const QString &fileName)
{
    // Starts from the current count, and SetFixedCols is called only after a successful read; the
    // columns are applied either way.
    int fixedCols = m_fixedCols;
    if (NkGridLayout::read(fileName, m_columns, fixedCols))
        SetFixedCols(fixedCols);
    applyColumns();
}

void TNKRXDBGrid::WriteLayout(const QString &fileName) const
{
    NkGridLayout::write(fileName, m_columns, m_fixedCols);
}

QString TNKRXDBGrid::layoutFileName(const QString &suffix) const
{
    const QString folder = m_genel ? m_genel->GridDizini() : QString();
    // The folder is put in front as it stands, with no separator added, and is empty without a
    // general component. A grid named grid1 in a window of class TForm1 gives TForm1_grid1.ini for
    // the user and TForm1_grid1_o.ini for the design. window() is the top-level ancestor at the
    // time of the call, so the grid must already sit in its form.
    return folder + QString::fromLatin1(window()->metaObject()->className()) + u'_' + objectName() + suffix;
}

QString TNKRXDBGrid::UserLayoutFileName() const
{
    return layoutFileName(QStringLiteral(".ini"));
}

QString TNKRXDBGrid::DesignLayoutFileName() const
{
    return layoutFileName(QStringLiteral("_o.ini"));
}

void TNKRXDBGrid::Customize()
{
    if (!m_model.DataSet() || !m_model.DataSet()->Active())
        return;
    TCustomizeForm dialog(this, m_genel, this);
    if (dialog.exec() == QDialog::Accepted)
        WriteLayout(UserLayoutFileName());
}

void TNKRXDBGrid::SelectedOutput()
{
    if (!DataSource())
        return;
    TNk_SecCiktiF dialog(this, m_genel, this);
    dialog.exec();
}

void TNKRXDBGrid::copyDisplayText() const
{
    const NkDataSet *dataSet = m_model.DataSet();
    const NkField *field = SelectedField();
    if (!dataSet || !dataSet->Active() || !field)
        return;
    const QString text = field->DisplayText();
    // A blank text leaves the clipboard as it was; any other text is copied with its outer spaces.
    if (!text.trimmed().isEmpty())
        QApplication::clipboard()->setText(text);
}

void TNKRXDBGrid::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Tests Ctrl alone, so Ctrl+Shift+End is swallowed as well.
    if (event->key() == Qt::Key_End && modifiers.testFlag(Qt::ControlModifier) && !KeyVK_END) {
        event->accept();
        return;
    }
    // Must come before the base class, whose any-key trigger would open the delegate's editor over
    // the cell.
    if (handEditorKey(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
        copyDisplayText();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TNKRXDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The clicked cell becomes current first, since SelectedField and the panel work from the
    // focus.
    if (const QModelIndex cell = indexAt(event->position().toPoint()); cell.isValid())
        setCurrentIndex(cell);
    NkField *field = SelectedField();
    const bool longText = field && (field->DataType() == NkDataType::Memo || field->DataType() == NkDataType::WideMemo
                                    || field->DataType() == NkDataType::Blob);
    if (!longText) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    TNkGridTextPanel::ShowField(*this, *field);
}

QAbstractButton *TNKRXDBGrid::IndicatorButton() const
{
    // Found by type among direct children only. The in-grid editors lie one level deeper, under
    // the viewport, so the check box cannot be taken for the corner button.
    return findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
}

TNkGridColumnChooser &TNKRXDBGrid::ColumnChooser()
{
    if (!m_chooser)
        m_chooser = new TNkGridColumnChooser(*this);
    return *m_chooser;
}

void TNKRXDBGrid::SetIndicatorPressed(bool pressed)
{
    m_indicatorPressed = pressed;
    if (QAbstractButton *indicator = IndicatorButton())
        indicator->update();
    viewport()->update();
}

// The indicator cell: a press inside and a release inside drop the column
// chooser, which the table's own select-all never sees.
bool TNKRXDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    auto *indicator = qobject_cast<QAbstractButton *>(watched);
    if (!indicator || Nk_PopupMenuType != TNkGridPopupMenuType::gptFullMenu)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (indicator->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            SetIndicatorPressed(true);
        return true;
    case QEvent::MouseButtonRelease:
        // A release inside leaves the pressed state set here; only a release outside clears it in
        // this filter.
        if (m_indicatorPressed && indicator->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            ColumnChooser().ShowColumnPanel(horizontalHeader()->height());
        else if (m_indicatorPressed)
            SetIndicatorPressed(false);
        return true;
    // A widget treats a double click as a press by default, so it is swallowed too.
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::Paint: {
        // The button draws itself first and the text goes on top. With the filter still installed,
        // the resent event would come straight back here and recurse without end.
        indicator->removeEventFilter(this);
        QCoreApplication::sendEvent(indicator, event);
        indicator->installEventFilter(this);
        QPainter painter(indicator);
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSize(10);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(indicator->rect(), Qt::AlignCenter, QStringLiteral("::"));
        return true;
    }
    default: return QTableView::eventFilter(watched, event);
    }
}

void TNKRXDBGrid::hideEditors()
{
    for (QWidget *editor : std::initializer_list<QWidget *>{m_dateEdit, m_timeEdit, m_checkBox}) {
        editor->hide();
        editor->move(-1000, editor->y());
    }
}

// The editor of the focused cell's field kind goes over the cell.
void TNKRXDBGrid::placeEditors()
{
    // Hiding first means that each early return below leaves no editor over the old cell.
    hideEditors();
    const QModelIndex cell = currentIndex();
    NkField *field = m_model.FieldAt(cell.column());
    const TNkGridColumn *column = ColumnOf(field);
    if (m_readOnly || !field || !column || !DataSource())
        return;
    const QRect rect = visualRect(cell);
    const NkDataType type = field->DataType();
    const bool stamp = type == NkDataType::DateTime;
    // On a DateTime column the value 99 in DropDownRows picks the time editor instead of the date
    // editor.
    const bool timeStamp = stamp && column->DropDownRows == 99;
    QWidget *editor = nullptr;
    // Tested before the column's ReadOnly, so a listed field gets its check box in a read-only
    // column too.
    if (BoolControlsList.contains(field->FieldName())) {
        m_checkBox->Bind(DataSource(), field->FieldName(), type == NkDataType::Boolean);
        editor = m_checkBox;
    } else if (column->ReadOnly) {
        return;
    } else if (type == NkDataType::Date || (stamp && !timeStamp && !TStampControlsList.contains(field->FieldName()))) {
        m_dateEdit->Bind(DataSource(), field->FieldName());
        editor = m_dateEdit;
    } else if (type == NkDataType::Time || timeStamp) {
        m_timeEdit->SetDataSource(DataSource());
        m_timeEdit->SetDataField(field->FieldName());
        editor = m_timeEdit;
    }
    // Other field types end here, and so do DateTime fields in TStampControlsList without the 99
    // mark; handEditorKey opens the panel for those.
    if (!editor)
        return;
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Base, nkColorFromValue(column->Color, palette()));
    colours.setColor(QPalette::Text, nkColorFromValue(column->FontColor, palette()));
    editor->setPalette(colours);
    editor->setGeometry(rect);
    editor->show();
    editor->raise();
}

void TNKRXDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base may scroll the new cell into view, so the cell's rectangle is final only after this
    // call.
    QTableView::currentChanged(current, previous);
    placeEditors();
}

void TNKRXDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeEditors();
}

QWidget *TNKRXDBGrid::selectedFieldEditor() const
{
    for (QWidget *editor : std::initializer_list<QWidget *>{m_dateEdit, m_timeEdit, m_checkBox})
        if (editor->isVisible() && editor->isEnabled())
            return editor;
    return nullptr;
}

void TNKRXDBGrid::TakeKeyFromEditor(int key)
{
    // The focus leaves the editor before the key arrives. The event carries no text, so
    // handEditorKey does not count it as typing and an arrow or Tab reaches the table's
    // navigation.
    setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
}

void TNKRXDBGrid::ShowDateTimePanel()
{
    TNkGridDateTimePanel::ShowFor(*this);
}

// Typing and F2 in a cell with an editor go to the editor; in a time-stamp
// cell entered through the panel they open the panel instead of the cell's
// own editor.
bool TNKRXDBGrid::handEditorKey(QKeyEvent *event)
{
    const NkField *field = SelectedField();
    if (m_readOnly || !field)
        return false;
    const int key = event->key();
    const bool f2 = key == Qt::Key_F2 && event->modifiers() == Qt::NoModifier;
    // Control characters are not printable, so Tab, Backspace and Ctrl+C do not count as typing
    // and go on to the caller.
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint() && key != Qt::Key_Return
                       && key != Qt::Key_Enter;
    if (!f2 && !typed)
        return false;
    if (QWidget *editor = selectedFieldEditor()) {
        editor->setFocus();
        editor->raise();
        if (editor == m_checkBox) {
            // Only Space toggles the box. Other typed keys merely give it the focus, and are still
            // consumed.
            if (key == Qt::Key_Space)
                m_checkBox->click();
        } else if (typed) {
            // The character that brought the focus is passed on, so the first keystroke is not
            // lost. F2 only moves the focus.
            QKeyEvent copy(event->type(), key, event->modifiers(), event->text());
            QCoreApplication::sendEvent(editor, &copy);
        }
        return true;
    }
    // Reached only when no editor lies on the cell, so a listed field shown with the time editor
    // gets its typing there and not in the panel.
    if (TStampControlsList.contains(field->FieldName())) {
        ShowDateTimePanel();
        return true;
    }
    return false;
}
