/*
 * Keeps a second table view over the grid's left edge in step with the grid. The constructor
 * shares the model, selection and delegate and ties the vertical scroll bars together; Follow then
 * copies column order, visibility and widths, and place sets the geometry. Only scrolling is
 * followed by signals here, so Follow has to be called again when the grid's columns or size
 * change.
 */
#include "grid/NkGridFrozenView.h"

#include "grid/NKRXDBGrid.h"

#include <QHeaderView>
#include <QScrollBar>

NkGridFrozenView::NkGridFrozenView(TNKRXDBGrid &grid) : QTableView(&grid), m_grid(grid)
{
    setModel(grid.model());
    setSelectionModel(grid.selectionModel());
    setItemDelegate(grid.itemDelegate());
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(grid.verticalScrollMode());
    verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(true);
    // The two connections do not loop, because setValue emits nothing when the value stays the
    // same.
    connect(grid.verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grid.verticalScrollBar(), &QAbstractSlider::setValue);
    hide();
}

void NkGridFrozenView::Follow(int count)
{
    const QHeaderView *source = m_grid.horizontalHeader();
    QHeaderView *header = horizontalHeader();
    int shown = 0;
    m_width = 0;
    for (int visual = 0; visual < source->count(); ++visual) {
        const int logical = source->logicalIndex(visual);
        // Sections left of this position are already settled, so the move always comes from the
        // right and leaves them alone.
        header->moveSection(header->visualIndex(logical), visual);
        // Hidden columns do not count: with A, hidden B, C, D and a count of 2, A and C are shown.
        const bool frozen = !m_grid.isColumnHidden(logical) && shown < count;
        setColumnHidden(logical, !frozen);
        if (frozen) {
            ++shown;
            setColumnWidth(logical, m_grid.columnWidth(logical));
            m_width += m_grid.columnWidth(logical);
        }
    }
    setVisible(shown > 0);
    place();
}

void NkGridFrozenView::place()
{
    const int left = m_grid.verticalHeader()->width() + m_grid.frameWidth();
    setGeometry(left, m_grid.frameWidth(), m_width + frameWidth() * 2,
                m_grid.viewport()->height() + m_grid.horizontalHeader()->height());
    verticalHeader()->hide();
    verticalScrollBar()->setValue(m_grid.verticalScrollBar()->value());
}
