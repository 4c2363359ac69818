#pragma once
#include <QString>
#include <functional>

class QObject;

// The components of a form as its routines see them: every object below the
// root, depth first in creation order, so that panels, frames, tab pages and
// custom-field pages are entered where they stand. The inner parts of
// composite widgets (item views, combo boxes, spin boxes, line edits) are
// theirs, not the form's, and are not entered.
void nkWalkComponents(QObject *root, const std::function<void(QObject *)> &visit);

// The first component of the walk with exactly that name, or null.
QObject *nkFindComponent(QObject *root, const QString &name);
