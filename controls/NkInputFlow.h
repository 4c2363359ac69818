#pragma once
#include <QChar>

class QMetaObject;
class QWidget;

// Input-flow routines of data-entry forms.

// Shows the control's nearest tab page, then focuses the control when its
// window is visible and enabled and the control can take the focus.
void SetFocus(QWidget *control);

// The nearest parent of the control of the class, below its window; null when
// the window (or the end of the chain) comes first.
QWidget *ComponentParentBulClass(QWidget *control, const QMetaObject &parentClass);

// Clears the key and moves the focus on from the form's active control, as
// the Tab key does.
void TabMesaj(QWidget *form, QChar &key);

// Key filter of data-entry forms: swallows the apostrophe, turns Enter into
// Tab except in a combo box whose list is open.
void KeyPressKontrol(QWidget *form, QChar &key);
