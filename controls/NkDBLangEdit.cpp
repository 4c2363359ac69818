/*
 * Keeps a multi-select edit and a text field holding a code list in step through the callbacks of
 * a data link. A change in the data ticks the items again; a tick asks the link for edit state
 * first, then marks it modified and has the record updated, which brings the codes to the field.
 * Whether the user may change anything follows from the link, its source and the edit state.
 */
#include "controls/NkDBLangEdit.h"

#include "controls/NkFieldDataLink.h"
#include "core/db/NkField.h"

#include <QFocusEvent>

TNkDBLangEdit::TNkDBLangEdit(QWidget *parent) : TNkLangEditBase(parent), m_link(new NkFieldDataLink(this))
{
    NK_FieldType = ftInteger;
    m_link->OnDataChange = [this] { showField(); };
    m_link->OnUpdateData = [this] { writeField(); };
    m_link->OnEditingChange = [this] { followEditing(); };
}

QString TNkDBLangEdit::DataField() const
{
    return m_link->FieldName();
}

void TNkDBLangEdit::SetDataField(const QString &field)
{
    m_link->SetFieldName(field);
}

NkDataSource *TNkDBLangEdit::DataSource() const
{
    return m_link->DataSource();
}

void TNkDBLangEdit::SetDataSource(NkDataSource *source)
{
    m_link->SetDataSource(source);
    // The read-only state depends on the source's dataset and AutoEdit, so a new source means
    // working it out again.
    followEditing();
}

void TNkDBLangEdit::followEditing()
{
    const bool bound = m_link->DataSource() && m_link->DataSource()->DataSet();
    // An unbound edit stays writable. A bound one is writable only while the link is active and
    // either the source starts editing by itself or editing is already on.
    setReadOnly(bound && !(m_link->Active() && (m_link->DataSource()->AutoEdit || m_link->Editing())));
}

void TNkDBLangEdit::showField()
{
    const NkField *field = m_link->Field();
    NK_SetCheckedValue(field ? field->AsString() : QString());
}

void TNkDBLangEdit::writeField()
{
    NkField *field = m_link->Field();
    QString values = NK_GetCheckedValue();
    // No ticked item clears the field instead of storing a blank text.
    if (values.trimmed().isEmpty()) {
        field->Clear();
        return;
    }
    // The stored list ends in a comma, so "3,5" is written as "3,5,".
    if (!values.endsWith(u','))
        values += u',';
    field->SetAsString(values);
}

void TNkDBLangEdit::NK_ItemsYukle(NkDataSet &dataSet, const QString &itemsField, const QString &valuesField)
{
    TNkLangEditBase::NK_ItemsYukle(dataSet, itemsField, valuesField);
    // The field may have been shown before these items existed, so its codes are ticked again on
    // the new list.
    showField();
}

void TNkDBLangEdit::DoAfterClear()
{
    if (!m_link->Edit())
        return;
    // The notice of this clearing is held back, since it would run showField in the middle of the
    // edit's own clearing.
    m_link->WithoutDataChange([this] { m_link->Field()->Clear(); });
}

void TNkDBLangEdit::DoBeforeCheck()
{
    m_link->Edit();
}

void TNkDBLangEdit::DoAfterCheck()
{
    if (!m_link->Edit())
        return;
    m_link->Modified();
    m_link->UpdateRecord();
}

void TNkDBLangEdit::focusOutEvent(QFocusEvent *event)
{
    TNkLangEditBase::focusOutEvent(event);
    m_link->UpdateOnExit(*this);
}
