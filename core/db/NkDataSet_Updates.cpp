// Cached updates: the change log, applying it, and taking changes back.
#include "core/db/NkDataSet.h"

#include "core/NkErrors.h"

#include <QScopeGuard>
#include <algorithm>

using namespace Qt::StringLiterals;

void NkDataSet::SetCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
    // Pending changes belong to the mode in which they were made, so they must be applied or
    // cancelled first.
    if (UpdatesPending())
        throw NkError(errorText(u"Cannot switch cached updates while changes are pending"_s));
    m_cachedUpdates = cached;
}

NkUpdateStatus NkDataSet::UpdateStatus() const
{
    // The insert state is tested before the cursor, so a new row counts as inserted even when the
    // view is empty.
    if (m_state == NkDataSetState::Insert)
        return NkUpdateStatus::Inserted;
    if (m_cursor < 0)
        return NkUpdateStatus::Unmodified;
    return m_records[size_t(m_view[size_t(m_cursor)])].status;
}

// Each record is logged once, at its first change. That order is the one in which updates are
// applied and, reversed, undone.
void NkDataSet::logChange(int record)
{
    if (std::find(m_log.begin(), m_log.end(), record) == m_log.end())
        m_log.push_back(record);
}

void NkDataSet::dropFromLog(int record)
{
    m_log.erase(std::remove(m_log.begin(), m_log.end(), record), m_log.end());
}

// Does nothing here; a derived class writes the change. The arguments are the kind of change, the
// current values and the old values.
void NkDataSet::ApplyRecord(NkUpdateKind, const std::vector<QVariant> &, const std::vector<QVariant> &) {}

void NkDataSet::DoBeforeApplyUpdates() { fire(BeforeApplyUpdates); }

int NkDataSet::ApplyUpdates(int maxErrors)
{
    checkActive();
    CheckBrowseMode();
    DoBeforeApplyUpdates();
    int errors = 0;
    BeginApply();
    // Pairs EndApply with BeginApply on every way out, including the early return and an exception
    // other than NkError.
    const auto end = qScopeGuard([&] { EndApply(); });
    for (const int record : m_log) {
        const Record &rec = m_records[size_t(record)];
        const NkUpdateKind kind = rec.status == NkUpdateStatus::Inserted ? NkUpdateKind::Insert
            : rec.status == NkUpdateStatus::Deleted                      ? NkUpdateKind::Delete
                                                                         : NkUpdateKind::Modify;
        // One pass per attempt. Success and Skip go on to the next record, Retry tries the same
        // one again, and the rest count as errors. The log is left as it is; CommitUpdates clears
        // it.
        for (;;) {
            // Reset for each attempt, so an error without a handler, or with one that sets
            // nothing, counts as a failure.
            NkUpdateAction action = NkUpdateAction::Fail;
            try {
                // An empty original means that no earlier values were kept, so the current ones
                // also serve as the old ones.
                ApplyRecord(kind, rec.values, rec.original.empty() ? rec.values : rec.original);
                break;
            } catch (const NkError &error) {
                OnUpdateFailed(error);
                if (OnUpdateError)
                    OnUpdateError(*this, error, kind, action);
            }
            if (action == NkUpdateAction::Retry)
                continue;
            if (action == NkUpdateAction::Skip)
                break;
            ++errors;
            // A maxErrors of 0 stops at the first error, 2 stops at the third, and a negative
            // value sets no limit.
            if (action == NkUpdateAction::Abort || (maxErrors >= 0 && errors > maxErrors))
                return errors;
            break;
        }
    }
    return errors;
}

void NkDataSet::CommitUpdates()
{
    for (const int record : m_log) {
        Record &rec = m_records[size_t(record)];
        if (rec.status == NkUpdateStatus::Deleted) {
            // The slot in m_records stays and is only marked dead, so the numbers of the other
            // records remain valid.
            rec.alive = false;
            m_order.erase(std::find(m_order.begin(), m_order.end(), record));
        }
        rec.status = NkUpdateStatus::Unmodified;
        rec.original.clear();
        // clear alone keeps the capacity, so this asks for the memory to be released.
        rec.original.shrink_to_fit();
    }
    m_log.clear();
}

// Takes back all logged changes of one record. The caller must also drop it from the log and
// rebuild the view.
void NkDataSet::restoreRecord(int record)
{
    Record &rec = m_records[size_t(record)];
    if (rec.status == NkUpdateStatus::Inserted) {
        rec.alive = false;
        m_order.erase(std::find(m_order.begin(), m_order.end(), record));
    } else if (!rec.original.empty()) {
        rec.values = std::move(rec.original);
        // A vector that was moved from has no guaranteed content, and empty is what marks a record
        // without old values.
        rec.original.clear();
    }
    rec.status = NkUpdateStatus::Unmodified;
    // The calculated fields were worked out from the values just replaced.
    rec.calculated = false;
}

void NkDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    if (m_log.empty())
        return;
    const int keep = CurrentRecordIndex();
    NotifyReset([&] {
        for (auto it = m_log.rbegin(); it != m_log.rend(); ++it)
            restoreRecord(*it);
        m_log.clear();
        // If the current record was a cancelled insert, it is dead by now and the view falls back
        // to its first row.
        RebuildView(keep);
    });
    emitScrolled();
}

void NkDataSet::RevertRecord()
{
    checkActive();
    Cancel();
    // Read after Cancel, which can change the current record.
    const int record = CurrentRecordIndex();
    if (record < 0 || m_records[size_t(record)].status == NkUpdateStatus::Unmodified)
        return;
    NotifyReset([&] {
        restoreRecord(record);
        dropFromLog(record);
        RebuildView(record);
    });
    emitScrolled();
}

bool NkDataSet::UndoLastChange()
{
    checkActive();
    Cancel();
    if (m_log.empty())
        return false;
    // The log is ordered by first change: after editing A, B and then A again, this takes back B.
    // All changes of the record go at once.
    const int record = m_log.back();
    NotifyReset([&] {
        restoreRecord(record);
        m_log.pop_back();
        // A restored record becomes current, which brings a deleted one back into sight. An undone
        // insert is dead, so the current record is kept instead.
        RebuildView(m_records[size_t(record)].alive ? record : CurrentRecordIndex());
    });
    emitScrolled();
    return true;
}
