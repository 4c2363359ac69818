/*
 * Steers the keyboard focus in data-entry forms. SetFocus brings a control into view before
 * focusing it, and KeyPressKontrol hands Enter to TabMesaj, which replaces it with a Tab key
 * press. The key parameters are in-out: a null character on return means that the key was
 * consumed.
 */
#include "controls/NkInputFlow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

void showEnclosingTabPage(QWidget *control)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the grandparent
    // of a page. The walk ends at the first match; outer tab widgets are not switched.
    for (QWidget *widget = control; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        QWidget *stack = widget->parentWidget();
        auto *tabs = stack && qobject_cast<QStackedWidget *>(stack) ? qobject_cast<QTabWidget *>(stack->parentWidget())
                                                                     : nullptr;
        if (tabs && tabs->indexOf(widget) >= 0) {
            tabs->setCurrentWidget(widget);
            return;
        }
    }
}

} // namespace

void SetFocus(QWidget *control)
{
    if (!control)
        return;
    // Must come before the test below, since a control on a hidden page is not visible and would
    // be refused the focus.
    showEnclosingTabPage(control);
    QWidget *form = control->window();
    if (form && form->isVisible() && form->isEnabled() && control->isVisible() && control->isEnabled()
        && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
}

QWidget *ComponentParentBulClass(QWidget *control, const QMetaObject &parentClass)
{
    for (QWidget *parent = control ? control->parentWidget() : nullptr; parent && !parent->isWindow();
         parent = parent->parentWidget())
        if (parent->metaObject()->inherits(&parentClass))
            return parent;
    return nullptr;
}

void TabMesaj(QWidget *form, QChar &key)
{
    key = QChar();
    // Posted rather than sent, so the Tab is handled after the current key event; the event queue
    // owns and deletes it.
    if (QWidget *active = form ? form->focusWidget() : nullptr)
        QCoreApplication::postEvent(active, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

void KeyPressKontrol(QWidget *form, QChar &key)
{
    if (key == u'\'') {
        key = QChar();
        return;
    }
    if (key != u'\r')
        return;
    auto *combo = form ? qobject_cast<QComboBox *>(form->focusWidget()) : nullptr;
    if (combo && combo->view()->isVisible())
        return;
    TabMesaj(form, key);
}
