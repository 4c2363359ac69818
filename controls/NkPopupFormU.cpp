/*
 * A borderless tool window that closes itself on deactivation or Esc and keeps only a weak pointer
 * to its owning control.
 */
#include "controls/NkPopupFormU.h"

#include <QKeyEvent>

TNkPopupForm::TNkPopupForm(QWidget *control)
    : QWidget(control ? control->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint), m_control(control)
{
}

bool TNkPopupForm::event(QEvent *event)
{
    // Hidden windows skip this, so a deactivation that arrives after hiding does not call close()
    // again.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        close();
    return QWidget::event(event);
}

void TNkPopupForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The pointer is null once the control has been destroyed.
    if (m_control)
        m_control->setFocus();
    close();
}
