/*
 * Connects the controls of a card form to their data and to the Enter key. nkBindDataFields walks
 * the form's children at all depths and picks those with a "dataField" property. nkEnterMovesOn
 * gives each listed control a filter that replaces Enter with Tab.
 */
#include "controls/NkCardFormWiring.h"

#include "controls/NkDBEdit.h"
#include "controls/NkFieldBinding.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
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
        // This Tab passes through the same filter, which lets it by because it is not Enter.
        QCoreApplication::sendEvent(watched, &tab);
        // Swallows the Enter, so it does not also press the dialog's default button.
        return true;
    }
};

} // namespace

// The source must not be null. Without a dataset, or with the field missing from it, controls are
// still bound but get no length limit.
void nkBindDataFields(QWidget *form, NkDataSource *source)
{
    for (QWidget *control : form->findChildren<QWidget *>()) {
        const QString alan = control->property("dataField").toString();
        if (alan.isEmpty())
            continue;
        if (auto *dbEdit = qobject_cast<TNkDBCustomEdit *>(control)) {
            dbEdit->SetDataSource(source);
            dbEdit->SetDataField(alan);
        } else {
            auto *binding = new NkFieldBinding(control, source, alan);
            const QStringList values = control->property("dataValues").toStringList();
            if (!values.isEmpty()) {
                binding->Values = values;
                // The values arrive after the binding was made, so it has to load once more with
                // them.
                binding->Reload();
            }
        }
        // a text edit takes no more than its column holds
        const NkField *field = source->DataSet() ? source->DataSet()->FindField(alan) : nullptr;
        if (auto *edit = qobject_cast<QLineEdit *>(control);
            edit && field && field->DataType() == NkDataType::String && field->Size() > 0)
            edit->setMaxLength(field->Size());
    }
}

void nkEnterMovesOn(const QList<QWidget *> &controls)
{
    // Each control owns its filter, which therefore goes when the control does.
    for (QWidget *control : controls)
        control->installEventFilter(new EnterIleGec(control));
}
