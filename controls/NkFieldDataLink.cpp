/*
 * Links a control to a field through callbacks, without knowing the control's type. Source signals
 * end in dataChange, which clears the modified mark and calls OnDataChange; the source's
 * updateData goes to UpdateRecord, which has the control hand over its input through OnUpdateData.
 * Both Edit and UpdateRecord run under WithoutDataChange, so the signals they cause can't
 * overwrite that input.
 */
#include "controls/NkFieldDataLink.h"

#include "core/NkErrors.h"
#include "core/db/NkDataSet.h"

#include "core/NkExceptionGuard.h"

#include <QLineEdit>
#include <QScopeGuard>

NkFieldDataLink::NkFieldDataLink(QObject *control) : QObject(control)
{
}

void NkFieldDataLink::SetDataSource(NkDataSource *source)
{
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_source = source;
    if (source) {
        m_links << connect(source, &NkDataSource::dataChanged, this, &NkFieldDataLink::dataChange)
                << connect(source, &NkDataSource::stateChanged, this,
                           [this] {
                               // Runs even while data changes are muted, so the control still
                               // learns of a state change that Edit() itself caused.
                               if (OnEditingChange)
                                   OnEditingChange();
                               dataChange();
                           })
                << connect(source, &NkDataSource::fieldChanged, this,
                           [this](NkField *field) {
                               if (!field || field == Field())
                                   dataChange();
                           })
                << connect(source, &NkDataSource::updateData, this, &NkFieldDataLink::UpdateRecord)
                << connect(source, &QObject::destroyed, this, [this] { SetDataSource(nullptr); });
    }
    dataChange();
}

void NkFieldDataLink::SetFieldName(const QString &fieldName)
{
    m_fieldName = fieldName;
    dataChange();
}

NkField *NkFieldDataLink::Field() const
{
    NkDataSet *dataSet = m_source ? m_source->DataSet() : nullptr;
    return dataSet && dataSet->Active() ? dataSet->FindField(m_fieldName) : nullptr;
}

bool NkFieldDataLink::Active() const
{
    return m_source && m_source->DataSet() && m_source->DataSet()->Active();
}

bool NkFieldDataLink::Editing() const
{
    if (!Active())
        return false;
    const NkDataSetState state = m_source->DataSet()->State();
    return state == NkDataSetState::Edit || state == NkDataSetState::Insert;
}

// True when the dataset is, or has now been put, in edit state. NkAbort counts as a plain refusal;
// other exceptions reach the caller.
bool NkFieldDataLink::Edit()
{
    if (Editing())
        return true;
    bool editing = false;
    WithoutDataChange([&] {
        try {
            editing = m_source && Field() && m_source->BeginEdit();
        } catch (const NkAbort &) {
            editing = false;
        }
    });
    return editing;
}

void NkFieldDataLink::UpdateRecord()
{
    if (!m_modified || !Field())
        return;
    WithoutDataChange([this] {
        if (OnUpdateData)
            OnUpdateData();
    });
    // Reached only if OnUpdateData didn't throw; after a failure the input still counts as
    // modified and can be written again.
    m_modified = false;
}

void NkFieldDataLink::WithoutDataChange(const std::function<void()> &work)
{
    // The former value is restored, not false, so a nested call doesn't end the outer one's
    // silence.
    const bool was = m_quiet;
    m_quiet = true;
    const auto restore = qScopeGuard([this, was] { m_quiet = was; });
    work();
}

void NkFieldDataLink::dataChange()
{
    if (m_quiet)
        return;
    m_modified = false;
    if (OnDataChange)
        OnDataChange();
}

// For use when the edit loses focus. A failed write brings the user back to the selected text, and
// the exception is reported here because Qt event handlers must not let one escape.
void NkFieldDataLink::UpdateOnExit(QLineEdit &edit)
{
    try {
        UpdateRecord();
    } catch (...) {
        edit.selectAll();
        edit.setFocus();
        nkReportException(std::current_exception());
    }
}
