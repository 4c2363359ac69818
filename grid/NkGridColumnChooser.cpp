/*
 * Drops down a list of the grid's columns in which ticking shows or hides a column and dragging
 * moves it. ShowColumnPanel refills the list from the grid, sizes it to the screen and opens it;
 * ticks and drops are written to the grid at once, and closing stores the layout. List row i
 * stands for grid column i throughout, so each change has to keep both in the same order.
 */
#include "grid/NkGridColumnChooser.h"

#include "grid/NKRXDBGrid.h"

#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Used for the rows' size hint and for the panel height, which must agree for the rows to fit.
constexpr int itemHeight = 14;

} // namespace

TNkGridColumnChooser::TNkGridColumnChooser(TNKRXDBGrid &grid)
    : QObject(&grid), CheckListBoxCol(new QListWidget(&PanelColVisbleState)), m_grid(grid)
{
    PanelColVisbleState.setObjectName(QStringLiteral("PanelColVisbleState"));
    CheckListBoxCol->setObjectName(QStringLiteral("CheckListBoxCol"));
    CheckListBoxCol->setDragDropMode(QAbstractItemView::InternalMove);
    CheckListBoxCol->setDefaultDropAction(Qt::MoveAction);
    CheckListBoxCol->setUniformItemSizes(true);
    CheckListBoxCol->setFlow(QListView::TopToBottom);
    auto *layout = new QVBoxLayout(&PanelColVisbleState);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CheckListBoxCol);
    connect(CheckListBoxCol, &QListWidget::itemChanged, this, &TNkGridColumnChooser::itemChecked);
    connect(CheckListBoxCol->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                // Qt reports the target as the row before which the item lands, counted before the
                // item is taken out. Moving row 0 before row 2 reports 2 and ends at row 1; upward
                // moves need no correction.
                itemDropped(from, to > from ? to - 1 : to);
            });
    NkPopup1.OnPopupClose = [this](QWidget *, bool &) { closed(); };
}

TNkGridColumnChooser::~TNkGridColumnChooser()
{
    // The handler goes first, so closing the popup here does not call closed() on a grid that is
    // itself being destroyed.
    NkPopup1.OnPopupClose = nullptr;
    NkPopup1.ClosePopup();
}

void TNkGridColumnChooser::ShowColumnPanel(int titleHeight)
{
    if (m_grid.Nk_PopupMenuType == TNkGridPopupMenuType::gptExcel)
        return;
    fill();
    // The viewport begins below the titles, so going up by their height gives the top of the title
    // row.
    const QPoint origin = m_grid.viewport()->mapToGlobal(QPoint(0, 0)) - QPoint(0, titleHeight);
    const QScreen *screen = m_grid.screen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int screenHeight = screenRect.top() + screenRect.height();
    const int count = qMax(1, CheckListBoxCol->count());
    int columns = 1;
    int height = 0;
    int y = origin.y() + titleHeight;
    // Adds list columns until the panel fits below the titles or, failing that, above them. Thirty
    // entries need 30 * 14 + 4 = 424 pixels in one column and 15 * 14 + 4 = 214 in two. If even
    // one entry per column does not fit, y stays below the titles and ClampToScreen has the last
    // word.
    for (;; ++columns) {
        height = (count + columns - 1) / columns * itemHeight + 4;
        if (titleHeight + origin.y() + height < screenHeight) {
            y = origin.y() + titleHeight;
            break;
        }
        if (origin.y() - screenRect.top() >= height) {
            y = origin.y() - height;
            break;
        }
        if (columns >= count)
            break;
    }
    int widest = 0;
    for (int i = 0; i < CheckListBoxCol->count(); ++i)
        widest = qMax(widest, CheckListBoxCol->fontMetrics().horizontalAdvance(CheckListBoxCol->item(i)->text()));
    CheckListBoxCol->setWrapping(columns > 1);
    // Qt's check marks take more room than the item text's margin allows for
    widest += CheckListBoxCol->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    PanelColVisbleState.resize((widest + 25) * columns, height);
    // Stays pressed while the panel is open; closed() releases it.
    m_grid.SetIndicatorPressed(true);
    NkPopup1.PopupAt(&PanelColVisbleState,
                     TNkPopup::ClampToScreen(QPoint(origin.x(), y), PanelColVisbleState.size(), screenRect));
}

void TNkGridColumnChooser::fill()
{
    // Setting up the items fires itemChanged, and itemChecked would write the half-filled list
    // back to the grid without this flag.
    m_filling = true;
    CheckListBoxCol->clear();
    for (const TNkGridColumn &column : m_grid.Columns()) {
        auto *item = new QListWidgetItem(column.TitleCaption, CheckListBoxCol);
        item->setSizeHint(QSize(item->sizeHint().width(), itemHeight));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column.Visible ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void TNkGridColumnChooser::itemChecked()
{
    if (m_filling)
        return;
    TNkGridColumns columns = m_grid.Columns();
    for (int i = 0; i < CheckListBoxCol->count() && i < int(columns.size()); ++i)
        columns[size_t(i)].Visible = CheckListBoxCol->item(i)->checkState() == Qt::Checked;
    m_grid.SetColumns(std::move(columns));
    // The ticks are read back from the grid, so they show the visibility it really took over. The
    // flag keeps these changes from starting another round.
    m_filling = true;
    for (int i = 0; i < CheckListBoxCol->count() && i < int(m_grid.Columns().size()); ++i)
        CheckListBoxCol->item(i)->setCheckState(m_grid.Columns()[size_t(i)].Visible ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

void TNkGridColumnChooser::itemDropped(int from, int to)
{
    TNkGridColumns columns = m_grid.Columns();
    TNkGridColumn moved = std::move(columns[size_t(from)]);
    // The list has already moved its row; this repeats the move on the columns. As to counts
    // without the moved column, erasing comes before inserting: A B C D with from 0 and to 2
    // becomes B C A D.
    columns.erase(columns.begin() + from);
    columns.insert(columns.begin() + to, std::move(moved));
    m_grid.SetColumns(std::move(columns));
}

void TNkGridColumnChooser::closed()
{
    m_grid.SetIndicatorPressed(false);
    // The layout is written at each close, changed or not, but only for a grid that has a
    // GenelCmp.
    if (m_grid.GenelCmp())
        m_grid.WriteLayout(m_grid.UserLayoutFileName());
}
