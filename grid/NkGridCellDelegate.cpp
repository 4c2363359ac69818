/*
 * Styles the cells of the grid and edits its decimal number fields as arithmetic. Before painting,
 * the column's look goes through the grid's GetCellParams and the result into the style option.
 * For editing, takesArithmetic chooses between a plain line editor and Qt's standard one; the
 * methods that fill and read the editor ask it again and cast on its answer, so it must not change
 * while an editor is open.
 */
#include "grid/NkGridCellDelegate.h"

#include "core/NkColor.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/NKRXDBGrid.h"

#include <QLineEdit>

// The grid is also the QObject parent and deletes the delegate, so the reference does not outlive
// it.
NkGridCellDelegate::NkGridCellDelegate(TNKRXDBGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

void NkGridCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call fills the option from the model first; run later, it could overwrite the font
    // and background set below.
    QStyledItemDelegate::initStyleOption(option, index);
    TNkCellParams params;
    params.Field = m_grid.Model().FieldAt(index.column());
    // Records count from 1, model rows from 0.
    params.RecNo = index.row() + 1;
    params.Highlight = option->state.testFlag(QStyle::State_Selected);
    const TNkGridColumn *column = m_grid.ColumnOf(params.Field);
    // A cell whose field has no column falls back to the view's font and the window colours.
    params.Font = column ? column->Font : option->font;
    params.FontColor = nkColorFromValue(column ? column->FontColor : NkGridColor::clWindowText, option->palette);
    params.Background = nkColorFromValue(column ? column->Color : NkGridColor::clWindow, option->palette);
    // The option is written only after this call, so what it changes in params is what gets
    // painted.
    m_grid.GetCellParams(params);
    option->font = params.Font;
    option->backgroundBrush = params.Background;
    // the highlight colours come from the parameters too, so a form may recolour a selected cell
    option->palette.setColor(QPalette::Text, params.FontColor);
    option->palette.setColor(QPalette::HighlightedText, params.FontColor);
    option->palette.setColor(QPalette::Highlight, params.Background);
}

bool NkGridCellDelegate::takesArithmetic(const QModelIndex &index) const
{
    const NkField *field = m_grid.Model().FieldAt(index.column());
    // A true result also promises that the field exists, which the editor methods rely on when
    // they use the pointer unchecked.
    if (!m_grid.GenelCmp() || !field)
        return false;
    switch (field->DataType()) {
    case NkDataType::Float:
    case NkDataType::Currency:
    case NkDataType::BCD: return true;
    // Other types, integers among them, keep Qt's standard editor.
    default: return false;
    }
}

QWidget *NkGridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    // a plain line takes any character, so operators can be typed
    if (takesArithmetic(index))
        return new QLineEdit(parent);
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void NkGridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (takesArithmetic(index))
        static_cast<QLineEdit *>(editor)->setText(m_grid.Model().FieldAt(index.column())->AsString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void NkGridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (!takesArithmetic(index)) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    NkField *field = m_grid.Model().FieldAt(index.column());
    // The field's present value is handed over with the typed text, so it has to be read before
    // setData replaces it.
    const double value = TNkGenelCmp::ExecuteMathScript(static_cast<QLineEdit *>(editor)->text(), field->AsFloat());
    // A refused value ends here, and OnSetText is not told of it.
    if (!model->setData(index, value))
        return;
    // The text is read again after the store, so the handler gets the field's own text and not the
    // typed expression.
    if (field->OnSetText)
        field->OnSetText(*field, field->AsString());
}
