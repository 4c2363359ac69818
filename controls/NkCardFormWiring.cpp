#include "controls/NkCardFormWiring.h"

#include "controls/NkFieldBinding.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class EnterIleGec : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // the control takes it as a Tab, so focus skips what takes no focus
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
};

} // namespace

void nkBindDataFields(QWidget *form, NkDataSource *source)
{
    for (QWidget *control : form->findChildren<QWidget *>()) {
        const QString alan = control->property("dataField").toString();
        if (!alan.isEmpty())
            new NkFieldBinding(control, source, alan);
    }
}

void nkEnterMovesOn(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls)
        control->installEventFilter(new EnterIleGec(control));
}
