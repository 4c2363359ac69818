/*
 * Gives a form's text store a fixed object name and finds it by that name among the form's direct
 * children.
 */
#include "controls/FormTrsObject.h"

using namespace Qt::StringLiterals;

namespace {
const QString StoreName = u"TranslatedObject1"_s;
} // namespace

TFormTrsObject::TFormTrsObject(QObject *form) : QObject(form)
{
    setObjectName(StoreName);
}

TFormTrsObject *TFormTrsObject::of(QObject *form)
{
    return form ? form->findChild<TFormTrsObject *>(StoreName, Qt::FindDirectChildrenOnly) : nullptr;
}
