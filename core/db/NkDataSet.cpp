// Open/close, fields, cursor and editing of the dataset. Events fire in the
// order a Delphi dataset fires them; a Before event that raises leaves the
// dataset as it was.
#include "core/db/NkDataSet.h"

#include "core/NkErrors.h"
#include "core/db/NkFilterExpression.h"

#include <QScopeGuard>
#include <algorithm>

using namespace Qt::StringLiterals;

NkDataSet::NkDataSet(QObject *parent) : QObject(parent) {}

NkDataSet::~NkDataSet() = default;

// A dataset named Orders gives "Orders: message"; an unnamed one gives the message alone.
QString NkDataSet::errorText(const QString &message) const
{
    return objectName().isEmpty() ? message : objectName() + u": "_s + message;
}

void NkDataSet::checkActive() const
{
    if (!Active())
        throw NkError(errorText(u"Cannot perform this operation on a closed dataset"_s));
}

void NkDataSet::setState(NkDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    // While controls are disabled a change is only noted, and EnableControls makes up for it with
    // one full refresh.
    if (controlsEnabled())
        Q_EMIT stateChanged();
    else
        m_changedWhileDisabled = true;
}

void NkDataSet::NotifyReset(const std::function<void()> &change)
{
    // Decided once, so aboutToReset and dataSetChanged stay paired even if `change` disables or
    // enables controls. The guard sends the second signal when `change` raises too; otherwise
    // listeners would stay in the middle of a reset.
    const bool notify = controlsEnabled();
    if (notify)
        Q_EMIT aboutToReset();
    else
        m_changedWhileDisabled = true;
    const auto done = qScopeGuard([&] {
        if (notify)
            Q_EMIT dataSetChanged();
    });
    change();
}

void NkDataSet::emitScrolled()
{
    if (controlsEnabled())
        Q_EMIT scrolled();
    else
        m_changedWhileDisabled = true;
}

// Details hear of the move first and may refuse it; then the BeforeScroll event.
void NkDataSet::beforeScroll()
{
    if (controlsEnabled())
        Q_EMIT aboutToScroll();
    fire(BeforeScroll);
}

void NkDataSet::emitRecordChanged(NkField *field)
{
    if (!controlsEnabled()) {
        m_changedWhileDisabled = true;
        return;
    }
    Q_EMIT recordChanged(field);
    if (m_cursor >= 0)
        Q_EMIT rowChanged(m_cursor);
}

void NkDataSet::DisableControls() { ++m_disableCount; }

void NkDataSet::EnableControls()
{
    // Calls nest: two DisableControls need two EnableControls, and a surplus call is ignored.
    // Nothing is sent when nothing changed meanwhile.
    if (m_disableCount == 0 || --m_disableCount > 0 || !m_changedWhileDisabled)
        return;
    m_changedWhileDisabled = false;
    // Single row changes were not recorded, so listeners are told to reread everything.
    Q_EMIT aboutToReset();
    Q_EMIT dataSetChanged();
    Q_EMIT stateChanged();
    Q_EMIT scrolled();
}

// ---- Open and close

void NkDataSet::DoBeforeOpen() { fire(BeforeOpen); }
void NkDataSet::DoBeforeRefresh() { fire(BeforeRefresh); }

void NkDataSet::Open()
{
    if (Active())
        return;
    // Runs before any row or field is touched, so a handler that raises leaves the dataset closed.
    DoBeforeOpen();
    NotifyReset([&] {
        ClearRows();
        ClearFields();
        // Rows and fields from a half-finished open are removed again, and the state has not yet
        // left its closed value.
        try {
            InternalOpen();
        } catch (...) {
            ClearRows();
            ClearFields();
            throw;
        }
        m_fieldDefNames.clear();
        for (const auto &field : m_fields)
            if (!field->Calculated())
                m_fieldDefNames << field->FieldName();
        // Set directly because setState would signal in the middle of the reset; stateChanged
        // follows once the view is built.
        m_state = NkDataSetState::Browse;
        RebuildView();
    });
    if (controlsEnabled()) {
        Q_EMIT stateChanged();
        Q_EMIT scrolled();
    }
    fire(AfterOpen);
    if (!IsEmpty())
        fire(AfterScroll);
}

void NkDataSet::Close()
{
    if (!Active())
        return;
    fire(BeforeClose);
    // A record still being edited is dropped with its buffer, not posted. A BeforeClose handler is
    // the last place to save it.
    NotifyReset([&] {
        m_state = NkDataSetState::Inactive;
        m_buffer.clear();
        m_insertRecord = -1;
        m_modified = false;
        InternalClose();
        ClearRows();
        ClearFields();
    });
    if (controlsEnabled())
        Q_EMIT stateChanged();
    fire(AfterClose);
}

void NkDataSet::Refresh()
{
    checkActive();
    DoBeforeRefresh();
    // Settles a pending edit first, since the refresh may rebuild the rows under it.
    CheckBrowseMode();
    NotifyReset([&] { InternalRefresh(); });
    emitScrolled();
    fire(AfterRefresh);
}

void NkDataSet::InternalRefresh() { RebuildView(CurrentRecordIndex()); }

// ---- Fields

NkField &NkDataSet::AddField(const QString &name, NkDataType type, int size, NkFieldKind kind)
{
    // A field's index is its place in m_fields and also its slot in every record's values and in
    // the buffer, so the three must keep the same order and length.
    m_fields.push_back(std::make_unique<NkField>(this, int(m_fields.size()), name, type, size, kind));
    return *m_fields.back();
}

NkField &NkDataSet::CreateField(const QString &name, NkDataType type, int size, NkFieldKind kind)
{
    if (Active())
        throw NkError(errorText(u"Cannot create field '%1' while the dataset is open"_s.arg(name)));
    if (FindField(name))
        throw NkError(errorText(u"Duplicate field name '%1'"_s.arg(name)));
    // From now on ClearFields keeps the list, so fields created by hand survive closing and
    // reopening.
    m_persistentFields = true;
    return AddField(name, type, size, kind);
}

void NkDataSet::ClearFields()
{
    if (!m_persistentFields)
        m_fields.clear();
}

NkField *NkDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw NkError(u"List index (%1) out of bounds"_s.arg(index));
    return m_fields[size_t(index)].get();
}

NkField *NkDataSet::FindField(const QString &name) const
{
    for (const auto &field : m_fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

NkField &NkDataSet::FieldByName(const QString &name) const
{
    if (NkField *field = FindField(name))
        return *field;
    throw NkError(errorText(u"Field '%1' not found"_s.arg(name)));
}

bool NkDataSet::hasCalculatedFields() const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [](const auto &field) { return field->Calculated(); });
}

// ---- Rows

void NkDataSet::ClearRows()
{
    // m_records owns the rows, while m_order and m_view hold indexes into it: the full sequence
    // and the rows shown. Removing a single row only marks its record dead, so other indexes stay
    // valid; only this method empties the list and voids them all.
    m_records.clear();
    m_order.clear();
    m_orderByRecord = true;
    m_view.clear();
    m_log.clear();
    m_cursor = -1;
    m_eof = m_bof = true;
    ++m_generation;
}

void NkDataSet::AppendRow(std::vector<QVariant> values)
{
    // Pads with nulls, for instance for calculated fields the source does not deliver. The row is
    // not visible until the view is rebuilt.
    values.resize(m_fields.size());
    m_order.push_back(int(m_records.size()));
    m_records.push_back(Record{std::move(values), {}, NkUpdateStatus::Unmodified, true, false});
}

// Values swapped in by withTempValues come first, then the edit buffer, then the record under the
// cursor. Null means there is no current row.
const std::vector<QVariant> *NkDataSet::activeValues() const
{
    if (m_tempValues)
        return m_tempValues;
    if (m_state == NkDataSetState::Edit || m_state == NkDataSetState::Insert)
        return &m_buffer;
    if (m_cursor >= 0)
        return &m_records[size_t(m_view[size_t(m_cursor)])].values;
    return nullptr;
}

QVariant NkDataSet::fieldValue(const NkField &field)
{
    // Calculated values are worked out when first read. This is skipped while temporary values are
    // active, as during OnCalcFields itself.
    if (field.Calculated() && !m_tempValues && m_state == NkDataSetState::Browse && m_cursor >= 0)
        ensureCalculated(m_view[size_t(m_cursor)]);
    const std::vector<QVariant> *values = activeValues();
    if (!values || size_t(field.Index()) >= values->size())
        return {};
    return (*values)[size_t(field.Index())];
}

// Gives the value before any cached change, or the stored one if there is none; the edit buffer is
// never consulted. With a field cached from 5 to 7 it returns 5, and for a row not yet in the
// database it returns nothing.
QVariant NkDataSet::fieldOldValue(const NkField &field) const
{
    if (m_state == NkDataSetState::Insert || m_cursor < 0)
        return {};
    const Record &record = m_records[size_t(m_view[size_t(m_cursor)])];
    if (!record.original.empty())
        return record.original[size_t(field.Index())];
    if (record.status == NkUpdateStatus::Inserted)
        return {};
    return record.values[size_t(field.Index())];
}

void NkDataSet::setFieldValue(NkField &field, const QVariant &value)
{
    checkActive();
    // Inside OnCalcFields only calculated fields may be set. They go straight to the row being
    // calculated, without validation, change events or a switch to edit mode.
    if (m_state == NkDataSetState::CalcFields) {
        if (!field.Calculated())
            throw NkError(errorText(u"Field '%1' cannot be modified"_s.arg(field.FieldName())));
        (*m_tempCalc)[size_t(field.Index())] = field.Convert(value);
        return;
    }
    if (m_state != NkDataSetState::Edit && m_state != NkDataSetState::Insert)
        throw NkError(errorText(u"Dataset not in edit or insert mode"_s));
    if (field.ReadOnly)
        throw NkError(errorText(u"Field '%1' cannot be modified"_s.arg(field.DisplayLabel())));
    // Conversion and validation come before the store, so a value either of them refuses leaves
    // the buffer unchanged.
    const QVariant converted = field.Convert(value);
    if (field.OnValidate)
        field.OnValidate(field, converted);
    m_buffer[size_t(field.Index())] = converted;
    m_modified = true;
    // Runs with the new value in place. The calculated fields follow after it, so they also take
    // in whatever the handler set.
    if (field.OnChange)
        field.OnChange(field);
    if (!field.Calculated() && hasCalculatedFields())
        calculateInto(m_buffer);
    emitRecordChanged(&field);
}

void NkDataSet::calculateInto(std::vector<QVariant> &values)
{
    // Cleared first, so a field the handler leaves alone ends up null and does not show its
    // previous result.
    for (const auto &field : m_fields)
        if (field->Calculated())
            values[size_t(field->Index())] = QVariant();
    if (!OnCalcFields)
        return;
    // The outer target is put back afterwards, because a handler may read another row and start a
    // calculation inside this one.
    std::vector<QVariant> *savedCalc = m_tempCalc;
    m_tempCalc = &values;
    const auto restore = qScopeGuard([&] { m_tempCalc = savedCalc; });
    withTempValues(&values, NkDataSetState::CalcFields, [&] { OnCalcFields(*this); });
}

void NkDataSet::ensureCalculated(int record)
{
    Record &rec = m_records[size_t(record)];
    if (rec.calculated || !hasCalculatedFields())
        return;
    // Marked before the handler runs, so reading a calculated field of the same record does not
    // start the calculation again.
    rec.calculated = true;
    calculateInto(rec.values);
}

QVariant NkDataSet::ValueAt(int row, const NkField &field)
{
    if (row < 0 || row >= RecordCount())
        return {};
    // The row being edited shows its unsaved values; all other rows show their stored ones.
    if (row == m_cursor && (m_state == NkDataSetState::Edit || m_state == NkDataSetState::Insert))
        return m_buffer[size_t(field.Index())];
    const int record = m_view[size_t(row)];
    if (field.Calculated())
        ensureCalculated(record);
    return m_records[size_t(record)].values[size_t(field.Index())];
}

QString NkDataSet::DisplayTextAt(int row, const NkField &field)
{
    if (row < 0 || row >= RecordCount())
        return {};
    if (row == m_cursor)
        return field.DisplayText();
    const int record = m_view[size_t(row)];
    ensureCalculated(record);
    QString text;
    // Makes the other row's values the active ones while the field builds its text, so the cursor
    // need not move and no scroll event fires.
    withTempValues(&m_records[size_t(record)].values, m_state, [&] { text = field.DisplayText(); });
    return text;
}

// ---- Cursor

void NkDataSet::setCursor(int position)
{
    // Going to the position already held sends no signal.
    const bool moved = position != m_cursor;
    m_cursor = position;
    if (moved)
        emitScrolled();
}

void NkDataSet::scrollTo(int position)
{
    // Comes before the flags and cursor change, so a refused move leaves both untouched.
    beforeScroll();
    m_bof = m_eof = false;
    setCursor(position);
    fire(AfterScroll);
}

void NkDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    beforeScroll();
    // On an empty dataset both flags are true and the cursor is -1, so loops that run until Eof
    // end at once.
    m_bof = true;
    m_eof = IsEmpty();
    setCursor(IsEmpty() ? -1 : 0);
    fire(AfterScroll);
}

void NkDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    beforeScroll();
    m_eof = true;
    m_bof = IsEmpty();
    setCursor(RecordCount() - 1);
    fire(AfterScroll);
}

int NkDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    beforeScroll();
    // A further step past an end already reached moves nothing.
    if (!((distance > 0 && !m_eof) || (distance < 0 && !m_bof)))
        return 0;
    m_bof = m_eof = false;
    // With 10 rows and the cursor at 7, a distance of 5 aims at 12, stops at 9, sets Eof and
    // returns 2. A step of 1 from the last row returns 0 but sets Eof, which is what ends a
    // forward loop.
    int target = m_cursor + distance;
    if (target >= RecordCount()) {
        target = RecordCount() - 1;
        m_eof = true;
    } else if (target < 0) {
        target = 0;
        m_bof = true;
    }
    const int moved = target - m_cursor;
    setCursor(target);
    fire(AfterScroll);
    return moved;
}

void NkDataSet::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    // Record numbers start at 1 and are clamped: of 10 rows, 0 goes to the first and 99 to the
    // last. The inner max keeps the bounds in order when there are no rows.
    const int position = std::clamp(recNo, 1, std::max(RecordCount(), 1)) - 1;
    if (IsEmpty() || position == m_cursor)
        return;
    scrollTo(position);
}

// Moves silently, with no signals or events, so the caller must announce the move. When the record
// is not in the view the cursor stays put.
bool NkDataSet::PositionOnRecord(int record)
{
    const auto it = std::find(m_view.begin(), m_view.end(), record);
    if (it == m_view.end())
        return false;
    m_cursor = int(it - m_view.begin());
    m_bof = m_eof = false;
    return true;
}

// ---- Editing

void NkDataSet::CheckBrowseMode()
{
    checkActive();
    if (controlsEnabled())
        Q_EMIT checkBrowseModeRequested();
    if (m_state != NkDataSetState::Edit && m_state != NkDataSetState::Insert)
        return;
    // Lets controls hand over text still being typed before m_modified is read; otherwise that
    // entry would count as no change and be cancelled.
    UpdateRecord();
    if (m_modified)
        Post();
    else
        Cancel();
}

void NkDataSet::UpdateRecord()
{
    if (m_state == NkDataSetState::Edit || m_state == NkDataSetState::Insert)
        Q_EMIT updateRecordRequested();
}

void NkDataSet::Append() { beginInsertAppend(true); }
void NkDataSet::Insert() { beginInsertAppend(false); }

void NkDataSet::beginInsertAppend(bool append)
{
    checkActive();
    CheckBrowseMode();
    fire(BeforeInsert);
    beforeScroll();

    // The new row takes the current row's place, or goes to the end for an append or when no row
    // is current.
    const int position = append || m_cursor < 0 ? RecordCount() : m_cursor;
    const int record = int(m_records.size());
    m_records.push_back(Record{std::vector<QVariant>(m_fields.size()), {}, NkUpdateStatus::Unmodified, true, false});
    auto orderAt = m_order.end();
    // The view may hide or reorder rows, so the place in m_order is found by the record shown
    // there and not by the view position.
    if (position < RecordCount())
        orderAt = std::find(m_order.begin(), m_order.end(), m_view[size_t(position)]);
    // Stays true only while m_order runs in record order. Inserting before the second of {0, 1, 2}
    // gives {0, 3, 1, 2} and turns it off for good until the rows are cleared.
    m_orderByRecord = m_orderByRecord && orderAt == m_order.end();
    m_order.insert(orderAt, record);
    const bool notify = controlsEnabled();
    if (notify)
        Q_EMIT aboutToInsertRow(position);
    // Listeners need the row to appear exactly between the two signals, so nothing else belongs
    // here.
    m_view.insert(m_view.begin() + position, record);
    if (notify)
        Q_EMIT rowInserted(position);
    else
        m_changedWhileDisabled = true;

    m_insertRecord = record;
    m_buffer.assign(m_fields.size(), QVariant());
    m_bof = m_eof = false;
    setCursor(position);
    setState(NkDataSetState::Insert);
    try {
        fire(OnNewRecord);
    } catch (...) {
        // A handler that raises takes the new row away again and returns the dataset to browsing.
        discardInsert();
        setState(NkDataSetState::Browse);
        throw;
    }
    // Defaults set by OnNewRecord do not count as changes, so leaving an untouched new record
    // cancels it instead of posting it.
    m_modified = false;
    if (hasCalculatedFields())
        calculateInto(m_buffer);
    emitRecordChanged(nullptr);
    fire(AfterInsert);
    fire(AfterScroll);
}

void NkDataSet::discardInsert()
{
    const int record = m_insertRecord;
    m_insertRecord = -1;
    m_buffer.clear();
    m_modified = false;
    // The record stays in m_records as a dead entry, because erasing it would shift the indexes of
    // those behind it.
    m_records[size_t(record)].alive = false;
    m_order.erase(std::find(m_order.begin(), m_order.end(), record));
    const auto it = std::find(m_view.begin(), m_view.end(), record);
    if (it != m_view.end())
        removeFromView(int(it - m_view.begin()));
}

void NkDataSet::removeFromView(int position)
{
    const bool notify = controlsEnabled();
    if (notify)
        Q_EMIT aboutToRemoveRow(position);
    m_view.erase(m_view.begin() + position);
    // The following row moves up into the cursor's place. Removing the last of three rows takes
    // the cursor from 2 to 1, and removing the only row gives -1.
    const int cursor = std::min(m_cursor, RecordCount() - 1);
    m_cursor = -2; // no current row while the row goes; also forces the scrolled signal
    if (notify)
        Q_EMIT rowRemoved(position);
    else
        m_changedWhileDisabled = true;
    m_bof = m_eof = IsEmpty();
    setCursor(cursor);
}

void NkDataSet::Edit()
{
    checkActive();
    if (m_state == NkDataSetState::Edit || m_state == NkDataSetState::Insert)
        return;
    if (IsEmpty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    fire(BeforeEdit);
    const int record = m_view[size_t(m_cursor)];
    // During the edit calculated fields are read from the buffer, so they must be filled in before
    // the copy.
    ensureCalculated(record);
    // Changes go to this copy only; the record keeps its old values until the post succeeds, which
    // is what makes Cancel simple.
    m_buffer = m_records[size_t(record)].values;
    m_modified = false;
    setState(NkDataSetState::Edit);
    emitRecordChanged(nullptr);
    fire(AfterEdit);
}

void NkDataSet::checkRequiredFields() const
{
    for (const auto &field : m_fields)
        if (field->Required && !field->Calculated() && m_buffer[size_t(field->Index())].isNull())
            throw NkError(errorText(u"Field '%1' must have a value"_s.arg(field->DisplayLabel())));
}

// Repeats the operation until it succeeds or the handler gives up. Without a handler the action
// stays Fail and the original error goes on; Abort replaces it with NkAbort, and any other answer
// tries again. Exceptions other than NkError bypass the handler.
void NkDataSet::runOperation(const std::function<void()> &operation, const ErrorEvent &onError)
{
    for (;;) {
        try {
            operation();
            return;
        } catch (const NkError &error) {
            NkDataAction action = NkDataAction::Fail;
            if (onError)
                onError(*this, error, action);
            if (action == NkDataAction::Fail)
                throw;
            if (action == NkDataAction::Abort)
                throw NkAbort();
        }
    }
}

void NkDataSet::Post()
{
    checkActive();
    UpdateRecord();
    if (m_state != NkDataSetState::Edit && m_state != NkDataSetState::Insert)
        return;
    fire(BeforePost);
    // If this raises, finishPost is not reached: the dataset stays in its edit or insert state
    // with the buffer intact, so the values can be corrected and posted again.
    runOperation([&] { writeBuffer(); }, OnPostError);
    finishPost();
    fire(AfterPost);
}

void NkDataSet::writeBuffer()
{
    // Part of the repeated operation, so a missing value also reaches OnPostError and is checked
    // again on a retry.
    checkRequiredFields();
    const bool inserting = m_state == NkDataSetState::Insert;
    const int record = inserting ? m_insertRecord : m_view[size_t(m_cursor)];
    if (inserting) {
        // The database is written first and the record after it, so a refused insert leaves no
        // trace in the rows.
        if (!m_cachedUpdates)
            ApplyRecord(NkUpdateKind::Insert, m_buffer, {});
        Record &rec = m_records[size_t(record)];
        rec.values = m_buffer;
        if (m_cachedUpdates) {
            rec.status = NkUpdateStatus::Inserted;
            logChange(record);
        }
    } else {
        Record &rec = m_records[size_t(record)];
        // Calculated fields are left out of the comparison, since they are never written. An edit
        // that ends with equal values sends no statement and logs no change.
        bool changed = false;
        for (const auto &field : m_fields)
            if (!field->Calculated() && !nkSameValue(rec.values[size_t(field->Index())], m_buffer[size_t(field->Index())]))
                changed = true;
        if (!changed)
            return;
        if (!m_cachedUpdates) {
            ApplyRecord(NkUpdateKind::Modify, m_buffer, rec.values);
        } else if (rec.status == NkUpdateStatus::Unmodified) {
            // Taken only at the first change: a value cached from 5 to 7 and then to 9 keeps 5 as
            // its original. A row still marked Inserted keeps that status and simply holds its
            // newest values.
            rec.original = rec.values;
            rec.status = NkUpdateStatus::Modified;
            logChange(record);
        }
        m_records[size_t(record)].values = m_buffer;
    }
    // The posted values may alter the calculated ones, so they are worked out again at the next
    // read.
    m_records[size_t(record)].calculated = false;
}

void NkDataSet::finishPost()
{
    m_insertRecord = -1;
    m_buffer.clear();
    m_modified = false;
    // Back to browsing before the record is placed, so listeners read the stored record and no
    // longer the emptied buffer.
    setState(NkDataSetState::Browse);
    placeCurrentRecord();
}

void NkDataSet::Cancel()
{
    checkActive();
    if (m_state != NkDataSetState::Edit && m_state != NkDataSetState::Insert)
        return;
    fire(BeforeCancel);
    // A new row disappears altogether; for an edit, dropping the buffer is enough because the
    // record was never touched.
    if (m_state == NkDataSetState::Insert)
        discardInsert();
    m_buffer.clear();
    m_modified = false;
    setState(NkDataSetState::Browse);
    emitRecordChanged(nullptr);
    fire(AfterCancel);
}

void NkDataSet::Delete()
{
    checkActive();
    // A row that was never posted is only cancelled, so neither the delete events nor the database
    // are involved.
    if (m_state == NkDataSetState::Insert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw NkError(errorText(u"Cannot perform this operation on an empty dataset"_s));
    // Only the signal is sent, not CheckBrowseMode: unsaved changes to a row about to go are
    // thrown away, not posted.
    if (controlsEnabled())
        Q_EMIT checkBrowseModeRequested();
    fire(BeforeDelete);
    beforeScroll();
    const int record = m_view[size_t(m_cursor)];
    runOperation([&] { deleteRecord(record); }, OnDeleteError);
    m_buffer.clear();
    m_modified = false;
    setState(NkDataSetState::Browse);
    // Reached only when the delete succeeded or was logged, so a refused one leaves the row in
    // view.
    removeFromView(m_cursor);
    fire(AfterDelete);
    fire(AfterScroll);
}

void NkDataSet::deleteRecord(int record)
{
    Record &rec = m_records[size_t(record)];
    if (m_cachedUpdates && rec.status != NkUpdateStatus::Inserted) {
        // A row already modified keeps the original from before its first change; that copy holds
        // the values the database knows it by.
        if (rec.status == NkUpdateStatus::Unmodified)
            rec.original = rec.values;
        // The record stays alive and in m_order, since its deletion is still waiting to be
        // applied.
        rec.status = NkUpdateStatus::Deleted;
        logChange(record);
        return;
    }
    // The database never saw a row inserted under cached updates, so its log entry is withdrawn
    // and no DELETE is needed.
    if (m_cachedUpdates)
        dropFromLog(record);
    else
        ApplyRecord(NkUpdateKind::Delete, rec.values, rec.values);
    // Not reached when ApplyRecord raises, so the record stays whole for a retry.
    rec.alive = false;
    m_order.erase(std::find(m_order.begin(), m_order.end(), record));
}
