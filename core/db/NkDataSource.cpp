/*
 * Passes the signals of one dataset on to whatever is connected to the source, so listeners
 * survive a swap of the dataset. SetDataSet drops the old connections, makes the new ones and then
 * announces the change itself. BeginEdit works the other way, from a control to the dataset.
 */
#include "core/db/NkDataSource.h"

#include "core/db/NkDataSet.h"

NkDataSource::NkDataSource(QObject *parent) : QObject(parent) {}

void NkDataSource::SetDataSet(NkDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        // The enabled flag is read when a signal arrives, so SetEnabled needs no reconnecting.
        const auto whenEnabled = [this](auto signal) {
            return [this, signal](auto... args) {
                if (m_enabled)
                    (this->*signal)(args...);
            };
        };
        m_links << connect(dataSet, &NkDataSet::dataSetChanged, this, whenEnabled(&NkDataSource::dataChanged))
                << connect(dataSet, &NkDataSet::scrolled, this, whenEnabled(&NkDataSource::dataChanged))
                << connect(dataSet, &NkDataSet::stateChanged, this, whenEnabled(&NkDataSource::stateChanged))
                << connect(dataSet, &NkDataSet::recordChanged, this, whenEnabled(&NkDataSource::fieldChanged))
                << connect(dataSet, &NkDataSet::updateRecordRequested, this, whenEnabled(&NkDataSource::updateData))
                << connect(dataSet, &NkDataSet::aboutToScroll, this, whenEnabled(&NkDataSource::aboutToScroll))
                << connect(dataSet, &NkDataSet::checkBrowseModeRequested, this,
                           whenEnabled(&NkDataSource::checkBrowseMode))
                << connect(dataSet, &QObject::destroyed, this, [this] { SetDataSet(nullptr); });
    }
    // Sent directly and so even while disabled, since listeners must let go of the old dataset.
    Q_EMIT dataSetReplaced();
    Q_EMIT dataChanged();
    Q_EMIT stateChanged();
}

void NkDataSource::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT dataChanged();
    Q_EMIT stateChanged();
}

bool NkDataSource::BeginEdit()
{
    if (!m_dataSet || !m_dataSet->Active() || !m_enabled)
        return false;
    const NkDataSetState state = m_dataSet->State();
    // A dataset already being edited accepts input even with AutoEdit off.
    if (state == NkDataSetState::Edit || state == NkDataSetState::Insert)
        return true;
    if (!AutoEdit)
        return false;
    m_dataSet->Edit();
    return true;
}
