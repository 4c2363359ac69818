#pragma once
#include "controls/NkPopupU.h"
#include "controls/PopupFormU.h"

#include <QListWidget>
#include <QObject>
#include <QWidget>

class TNKRXDBGrid;

// The drop-down list of a grid's columns that its indicator button opens:
// checking an item shows its column, dragging an item moves it, and the
// user layout is saved as the list closes.
class TNkGridColumnChooser : public QObject
{
    Q_OBJECT
public:
    explicit TNkGridColumnChooser(TNKRXDBGrid &grid);
    ~TNkGridColumnChooser() override;

    // Drops the list below (or above) the titles; nothing for a gptExcel grid.
    void ShowColumnPanel(int titleHeight);

    QWidget PanelColVisbleState;
    QListWidget *CheckListBoxCol;
    TNkPopup NkPopup1;

private:
    void fill();
    void itemChecked();
    void itemDropped(int from, int to);
    void closed();

    TNKRXDBGrid &m_grid;
    bool m_filling = false;
};
