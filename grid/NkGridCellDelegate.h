#pragma once
#include <QStyledItemDelegate>

class TNKRXDBGrid;

// Paints a grid cell with its column's font and colours through the grid's
// cell parameters, and lets number cells take arithmetic ("12*3+4" stores 40).
class NkGridCellDelegate : public QStyledItemDelegate
{
public:
    explicit NkGridCellDelegate(TNKRXDBGrid &grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool takesArithmetic(const QModelIndex &index) const;

    TNKRXDBGrid &m_grid;
};
