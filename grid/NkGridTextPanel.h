#pragma once
#include <QWidget>
#include <memory>

namespace Ui {
class TNkGridTextPanel;
}
class NkField;
class TNKRXDBGrid;

// The long-text panel "PanelBLOB" of a grid: a memo bound to the field, or,
// for a text holding an HTML page, an internal viewer that loads nothing from
// outside. Shown as a modal window whose size is kept per form, grid and field.
class TNkGridTextPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TNkGridTextPanel(QWidget *parent = nullptr);
    ~TNkGridTextPanel() override;

    Ui::TNkGridTextPanel &Form() const { return *ui; }

    // Opens the field of the grid's selected cell and waits until it closes.
    static void ShowField(TNKRXDBGrid &grid, NkField &field);

private:
    std::unique_ptr<Ui::TNkGridTextPanel> ui;
};
