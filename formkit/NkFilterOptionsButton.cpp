#include "formkit/NkFilterOptionsButton.h"

#include "controls/NkFFormExtPopup.h"

#include <QMenu>

TNkFilterOptionsButton::TNkFilterOptionsButton(TNkFFormExtPopup *popup, QWidget *parent)
    : QToolButton(parent), m_popup(popup)
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(popup->PopupMenu());
}

void TNkFilterOptionsButton::OpenMenu()
{
    if (!m_popup)
        return;
    // the popup serves every list form; it acts on the one it is opened from
    m_popup->SetPopupComponent(this);
    showMenu();
}

void TNkFilterOptionsButton::mousePressEvent(QMouseEvent *event)
{
    if (m_popup)
        m_popup->SetPopupComponent(this);
    QToolButton::mousePressEvent(event);
}
