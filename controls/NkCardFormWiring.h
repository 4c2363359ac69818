#pragma once
#include <QList>

class NkDataSource;
class QWidget;

// What card forms do with the controls their layout made.

// Binds every control of the form that names a field in its "dataField"
// property to that field of the source; a "dataValues" list makes a drop-down
// show its text and store the value.
void nkBindDataFields(QWidget *form, NkDataSource *source);

// Enter in the controls moves on to the next one, as Tab does.
void nkEnterMovesOn(const QList<QWidget *> &controls);
