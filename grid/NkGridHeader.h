#pragma once
#include <QHeaderView>

class TNKRXDBGrid;

// Column titles as the grid's columns give them: caption, font and colours.
class NkGridHeader : public QHeaderView
{
public:
    explicit NkGridHeader(TNKRXDBGrid &grid);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;

private:
    TNKRXDBGrid &m_grid;
};
