/*
 * Runs the closing of a popup window on behalf of its TNkPopup. Escape, a window deactivation and
 * the timer all lead to close(), and closeEvent then tells the owner through OnPopupClose and
 * ClosePopup. The owner is used without a null test, so it has to outlive the form.
 */
#include "controls/PopupFormU.h"

#include "controls/NkPopupU.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>

TPopupForm::TPopupForm(TNkPopup *owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner)
{
    // Closing only hides the form, so the object is still there for the code that runs after
    // close().
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_close = new QAction(this);
    m_close->setObjectName(QStringLiteral("AFormClose"));
    m_close->setShortcut(Qt::Key_Escape);
    m_close->setShortcutContext(Qt::WindowShortcut);
    addAction(m_close);
    connect(m_close, &QAction::triggered, this, &QWidget::close);
    m_timerClose.setInterval(1);
    m_timerClose.setSingleShot(true);
    connect(&m_timerClose, &QTimer::timeout, this, [this] {
        if (!m_closing && ShouldClose())
            close();
    });
}

bool TPopupForm::ShouldClose() const
{
    if (m_owner->Busy())
        return false;
    // Focus in another window decides at once. Otherwise a frameless active window keeps the popup
    // open, and so does having no active window in this application.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() != this)
        return true;
    QWidget *active = QApplication::activeWindow();
    if (active && active != this)
        return !active->windowFlags().testFlag(Qt::FramelessWindowHint);
    return active == this;
}

void TPopupForm::closeWhenDue()
{
    if (!isVisible() || m_closing)
        return;
    if (ShouldClose()) {
        m_closingOnDeactivation = true;
        close();
    } else {
        // One more look after 1 ms. The timer is single-shot, so if the answer is still no, the
        // popup stays until the next deactivation.
        m_timerClose.start();
    }
}

bool TPopupForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        closeWhenDue();
    return QWidget::event(event);
}

void TPopupForm::showEvent(QShowEvent *event)
{
    m_close->setEnabled(m_owner->EscPopupClose);
    QWidget::showEvent(event);
    if (m_owner->OnPopupShow)
        m_owner->OnPopupShow(this);
}

void TPopupForm::closeEvent(QCloseEvent *event)
{
    // A close that arrives while the owner is being told is just accepted, so OnPopupClose does
    // not run twice.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    bool accept = true;
    if (m_owner->OnPopupClose)
        m_owner->OnPopupClose(this, accept);
    m_owner->m_closed = true;
    m_owner->ClosePopup();
    event->accept();
}
