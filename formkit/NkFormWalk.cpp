/*
 * Walks the object tree below a root, visiting an object before its children. Both public
 * functions share walk(): one visitor always answers false and so sees the whole tree, the other
 * stops at the first matching name.
 */
#include "formkit/NkFormWalk.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Such a widget is itself visited; only its children are left out.
bool isComposite(const QObject *object)
{
    return qobject_cast<const QAbstractItemView *>(object) || qobject_cast<const QComboBox *>(object)
        || qobject_cast<const QAbstractSpinBox *>(object) || qobject_cast<const QLineEdit *>(object);
}

// Stops at the first visit that answers true.
bool walk(QObject *parent, const std::function<bool(QObject *)> &visit)
{
    // a visit may add components; the ones there at the start are walked
    const QObjectList children = parent->children();
    // A visit must not delete a sibling still to come, because the copied list would keep its
    // pointer.
    for (QObject *child : children) {
        if (visit(child))
            return true;
        if (!isComposite(child) && walk(child, visit))
            return true;
    }
    return false;
}

} // namespace

void nkWalkComponents(QObject *root, const std::function<void(QObject *)> &visit)
{
    if (root)
        walk(root, [&](QObject *object) {
            visit(object);
            return false;
        });
}

QObject *nkFindComponent(QObject *root, const QString &name)
{
    QObject *found = nullptr;
    // An empty name gives null; otherwise the first unnamed object would match.
    if (root && !name.isEmpty())
        walk(root, [&](QObject *object) {
            if (object->objectName() == name)
                found = object;
            return found != nullptr;
        });
    return found;
}
