/*
 * Paints the column titles from the grid's own column definitions: the base header fills the paint
 * option first, then caption and colours are laid over it.
 */
#include "grid/NkGridHeader.h"

#include "core/NkColor.h"
#include "grid/NKRXDBGrid.h"

#include <QStyleOptionHeader>

NkGridHeader::NkGridHeader(TNKRXDBGrid &grid) : QHeaderView(Qt::Horizontal, &grid), m_grid(grid)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
}

void NkGridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // A logical index stays with its field when the user drags a title; a section without a grid
    // column keeps the base look.
    const TNkGridColumn *column = m_grid.ColumnOf(m_grid.Model().FieldAt(logicalIndex));
    if (!column)
        return;
    option->text = column->TitleCaption;
    option->palette.setColor(QPalette::ButtonText, nkColorFromValue(column->TitleFontColor, palette()));
    option->palette.setColor(QPalette::Button, nkColorFromValue(column->TitleColor, palette()));
}
