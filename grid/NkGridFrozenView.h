#pragma once
#include <QTableView>

class TNKRXDBGrid;

// The frozen columns of a grid: a view over the same model and selection laid
// over the grid's left edge, showing its first visible columns and following
// its vertical scrolling.
class NkGridFrozenView : public QTableView
{
public:
    explicit NkGridFrozenView(TNKRXDBGrid &grid);

    // Shows the first `count` visible columns of the grid; hides itself for 0.
    void Follow(int count);

private:
    void place();

    TNKRXDBGrid &m_grid;
    int m_width = 0;
};
