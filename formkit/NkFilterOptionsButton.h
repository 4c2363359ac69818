#pragma once
#include "controls/NkFFormExtPopup.h"

#include <QPointer>
#include <QToolButton>

// The filter-options button of a list form's status bar: it drops the shared
// filter popup's menu, which then acts on this button's form.
class TNkFilterOptionsButton : public QToolButton
{
    Q_OBJECT
public:
    TNkFilterOptionsButton(TNkFFormExtPopup *popup, QWidget *parent);

    // What the Ctrl+F command does: the menu opens as if the button were clicked.
    void OpenMenu();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<TNkFFormExtPopup> m_popup;
};
