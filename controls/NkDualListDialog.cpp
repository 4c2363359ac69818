/*
 * Runs the picker in a window that lives for one Execute call, copying its lists back before it
 * goes.
 */
#include "controls/NkDualListDialog.h"

#include <QApplication>

TNkDualListDialog::TNkDualListDialog(QObject *parent) : QObject(parent) {}

bool TNkDualListDialog::Execute()
{
    TNkDualListBoxF window(m_texts, GenelCmp, QApplication::activeWindow());
    if (OnShowWindow)
        OnShowWindow(window);
    if (window.exec() != QDialog::Accepted)
        return false;
    m_texts.List1 = window.Items(1);
    m_texts.List2 = window.Items(2);
    return true;
}
