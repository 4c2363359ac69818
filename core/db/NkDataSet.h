#pragma once
#include "core/db/NkField.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class NkError;
class NkFilterExpression;

enum class NkDataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };
enum class NkUpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class NkUpdateKind { Insert, Modify, Delete };
// What an error event decides: raise the error, abort silently, or try again.
enum class NkDataAction { Fail, Abort, Retry };
// What an apply error event decides: count the error and go on, skip it
// uncounted, try again, or stop applying.
enum class NkUpdateAction { Fail, Skip, Retry, Abort };
// Texts without regard to case match by the Turkish case fold (I/ı, İ/i).
enum NkLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
enum NkFilterOption { foCaseInsensitive = 0x1 };

// A position a dataset can return to while it stays open.
struct NkBookmark
{
    int record = -1;
    quint64 generation = 0;
    bool IsEmpty() const { return record < 0; }
};

// Rows held in memory with a cursor, edit states, Delphi-style events, cached
// updates, filters and client-side indexes. Subclasses fill the rows when the
// dataset opens and write changes where they belong.
//
// Records live in storage and are never moved while the dataset is open; the
// natural order and the visible view (filtered, sorted) are lists of record
// numbers, so bookmarks stay valid across filters, sorts, inserts and deletes.
class NkDataSet : public QObject
{
    Q_OBJECT
public:
    using Event = std::function<void(NkDataSet &)>;
    using ErrorEvent = std::function<void(NkDataSet &, const NkError &, NkDataAction &)>;
    using UpdateErrorEvent = std::function<void(NkDataSet &, const NkError &, NkUpdateKind, NkUpdateAction &)>;
    using FilterEvent = std::function<void(NkDataSet &, bool &accept)>;

    explicit NkDataSet(QObject *parent = nullptr);
    ~NkDataSet() override;

    // ---- Open and close
    void Open();
    void Close();
    bool Active() const { return m_state != NkDataSetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    NkDataSetState State() const { return m_state; }
    // Re-reads the rows where the subclass can, keeping the current record.
    void Refresh();

    // ---- Fields
    int FieldCount() const { return int(m_fields.size()); }
    NkField *Fields(int index) const;
    NkField *FindField(const QString &name) const;
    // Raises when there is no such field.
    NkField &FieldByName(const QString &name) const;
    // Declares a persistent field before opening: data fields bind to the
    // same-named column, calculated fields are filled by OnCalcFields.
    NkField &CreateField(const QString &name, NkDataType type, int size = 0,
                         NkFieldKind kind = NkFieldKind::Data);
    bool HasPersistentFields() const { return m_persistentFields; }
    // Field names of the last open, kept while closed.
    QStringList FieldDefNames() const { return m_fieldDefNames; }

    // ---- Cursor
    int RecordCount() const { return int(m_view.size()); }
    bool IsEmpty() const { return m_view.empty(); }
    // 1-based number of the current row; 0 when there is none.
    int RecNo() const { return m_cursor < 0 ? 0 : m_cursor + 1; }
    void SetRecNo(int recNo);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    void First();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    void Last();
    int MoveBy(int distance);

    NkBookmark GetBookmark() const;
    bool BookmarkValid(const NkBookmark &bookmark) const;
    void GotoBookmark(const NkBookmark &bookmark);

    // Key fields are separated by ";". Moves to the first matching row.
    bool Locate(const QString &keyFields, const QVariantList &values, int options = 0);
    bool Locate(const QString &keyField, const QVariant &value, int options = 0);
    // The result fields ("A;B" gives a list) of the first matching row; null when
    // none matches. The cursor does not move.
    QVariant Lookup(const QString &keyFields, const QVariantList &values, const QString &resultFields);

    // ---- Editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return m_modified; }
    // Asks bound controls to write pending input into the fields.
    void UpdateRecord();
    // Posts or cancels a pending edit, as scrolling does; details do the same first.
    void CheckBrowseMode();

    // ---- Filters and indexes
    QString Filter() const { return m_filterText; }
    void SetFilter(const QString &filter);
    bool Filtered() const { return m_filtered; }
    // A filter that does not fit the fields (an unknown name, a text that is
    // no date for a date field) raises and leaves the view as it was.
    void SetFiltered(bool filtered);
    int FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(int options);
    void SetOnFilterRecord(FilterEvent handler);
    // Adds a client-side index ("A;B:D", ":D" descending) and activates it;
    // it becomes the current order when makeCurrent is true. Texts sort in
    // the Turkish alphabet.
    void Nk_CreateNewIndex(const QString &name, const QString &fields, bool makeCurrent);
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name);
    QString IndexFieldNames() const { return m_indexFields; }
    void SetIndexFieldNames(const QString &fields);

    // ---- Cached updates
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool cached);
    bool UpdatesPending() const { return !m_log.empty(); }
    NkUpdateStatus UpdateStatus() const;
    // Writes the logged changes in the order they were made; returns the number of
    // errors. The log stays as it is until CommitUpdates. maxErrors < 0: no limit.
    int ApplyUpdates(int maxErrors = -1);
    // Forgets the logged changes: the rows as they are become the saved state.
    void CommitUpdates();
    // Puts every row back as it was saved.
    void CancelUpdates();
    // Puts the current row back as it was saved.
    void RevertRecord();
    // Takes back the most recent logged change (a deleted row comes back).
    bool UndoLastChange();

    // ---- Controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    int Tag = 0;

    // ---- Events (one handler each; assigning replaces)
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord, OnCalcFields, BeforeRefresh, AfterRefresh;
    ErrorEvent OnPostError, OnDeleteError;
    UpdateErrorEvent OnUpdateError;
    // Runs before ApplyUpdates writes anything.
    Event BeforeApplyUpdates;

    // ---- Row access for models and controls (row is 0-based in the view)
    QVariant ValueAt(int row, const NkField &field);
    QString DisplayTextAt(int row, const NkField &field);

Q_SIGNALS:
    void stateChanged();
    // The whole view changed (open, close, refresh, filter, order); aboutToReset comes first.
    void aboutToReset();
    void dataSetChanged();
    // The cursor moved to another row.
    void scrolled();
    // The cursor is about to leave its row; a detail that cannot follow raises.
    void aboutToScroll();
    // A pending edit is about to be posted or cancelled; details settle theirs first.
    void checkBrowseModeRequested();
    // A field of the current record changed (field is null when the whole record did).
    void recordChanged(NkField *field);
    void rowChanged(int row);
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    // A posted row takes its place in the order; `to` is its row afterwards.
    void aboutToMoveRow(int from, int to);
    void rowMoved(int from, int to);
    // Bound controls write their pending input now.
    void updateRecordRequested();

protected:
    struct Record
    {
        std::vector<QVariant> values;
        std::vector<QVariant> original; // saved values while a change is pending
        NkUpdateStatus status = NkUpdateStatus::Unmodified;
        bool alive = true;
        bool calculated = false;
    };

    // Fills the rows; called by Open between BeforeOpen and AfterOpen.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Re-reads the rows (the base keeps the ones it has).
    virtual void InternalRefresh();
    virtual void DoBeforeOpen();
    virtual void DoBeforeRefresh();
    // Writes one change where it belongs. The record holds the new values, and
    // `original` the saved ones for an update or delete. Raises on failure.
    virtual void ApplyRecord(NkUpdateKind kind, const std::vector<QVariant> &values,
                             const std::vector<QVariant> &original);
    virtual void DoBeforeApplyUpdates();
    // Called once around a run of ApplyRecord calls.
    virtual void BeginApply() {}
    virtual void EndApply() {}
    virtual void OnUpdateFailed(const NkError &error) {}

    // For subclasses filling rows.
    void ClearFields();
    NkField &AddField(const QString &name, NkDataType type, int size, NkFieldKind kind = NkFieldKind::Data);
    void ReserveRows(size_t count) { m_records.reserve(count); m_order.reserve(count); }
    void AppendRow(std::vector<QVariant> values);
    // Replaces all rows (keeps fields), re-applies filter and order.
    void ClearRows();
    void RebuildView(int keepRecord = -1);
    int RecordAt(int row) const { return m_view[size_t(row)]; }
    int CurrentRecordIndex() const { return m_cursor < 0 ? -1 : m_view[size_t(m_cursor)]; }
    // Moves to the row showing a record without events; false when it is not visible.
    bool PositionOnRecord(int record);
    void NotifyReset(const std::function<void()> &change);
    // Sorts the rows themselves, so the order stays without an index.
    void SortNaturalOrder(const QString &fields);

private:
    friend class NkField;
    QVariant fieldValue(const NkField &field);
    void setFieldValue(NkField &field, const QVariant &value);
    QVariant fieldOldValue(const NkField &field) const;
    const std::vector<QVariant> *activeValues() const;
    void ensureCalculated(int record);
    void calculateInto(std::vector<QVariant> &values);
    bool hasCalculatedFields() const;
    // Runs body with the fields reading `values` in the given state.
    template <typename F> void withTempValues(const std::vector<QVariant> *values, NkDataSetState state, F &&body);
    QString errorText(const QString &message) const;
    void emitScrolled();
    void beforeScroll();
    void emitRecordChanged(NkField *field);
    void discardInsert();
    void writeBuffer();
    void deleteRecord(int record);

    void checkActive() const;
    void setState(NkDataSetState state);
    void beginInsertAppend(bool append);
    void finishPost();
    void checkRequiredFields() const;
    void runOperation(const std::function<void()> &operation, const ErrorEvent &onError);
    void removeFromView(int position);
    void logChange(int record);
    void dropFromLog(int record);
    void restoreRecord(int record);
    void setCursor(int position);
    void scrollTo(int position);
    void fire(const Event &event) { if (event) event(*this); }

    // Filters and indexes
    struct RecordOrder
    {
        std::vector<NkField *> keys;
        std::vector<bool> descending;
    };
    bool passesFilter(int record);
    void applyFilter(const QString &text, int options, bool filtered);
    void bindFilter();
    void refilter();
    void sortView();
    void sortRecords(std::vector<int> &records, const QString &fields);
    RecordOrder recordOrder(const QString &fields) const;
    int compareRecords(const RecordOrder &order, int a, int b) const;
    void placeCurrentRecord();
    int sortedPosition(const RecordOrder &order, int from) const;
    void moveCurrentRow(int to);
    std::vector<NkField *> parseFieldList(const QString &fields, std::vector<bool> *descending = nullptr) const;
    int findRecord(const std::vector<NkField *> &keys, const QVariantList &values, int options);

    bool controlsEnabled() const { return m_disableCount == 0; }

    std::vector<std::unique_ptr<NkField>> m_fields;
    bool m_persistentFields = false;
    QStringList m_fieldDefNames;

    std::vector<Record> m_records;
    std::vector<int> m_order;  // natural order of live records, deleted ones included
    bool m_orderByRecord = true; // ... which is the order they were added in
    std::vector<int> m_view;   // visible records in view order
    int m_cursor = -1;         // position in m_view
    bool m_eof = true;
    bool m_bof = true;
    quint64 m_generation = 0;

    NkDataSetState m_state = NkDataSetState::Inactive;
    std::vector<QVariant> m_buffer; // edit or insert buffer
    int m_insertRecord = -1;
    bool m_modified = false;
    const std::vector<QVariant> *m_tempValues = nullptr;
    std::vector<QVariant> *m_tempCalc = nullptr;

    bool m_cachedUpdates = false;
    std::vector<int> m_log;

    QString m_filterText;
    std::unique_ptr<NkFilterExpression> m_filterExpr;
    bool m_filtered = false;
    int m_filterOptions = 0;
    FilterEvent m_onFilterRecord;
    std::vector<std::pair<QString, QString>> m_indexes;
    QString m_indexName;
    QString m_indexFields;

    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
};

template <typename F>
void NkDataSet::withTempValues(const std::vector<QVariant> *values, NkDataSetState state, F &&body)
{
    const std::vector<QVariant> *savedValues = m_tempValues;
    const NkDataSetState savedState = m_state;
    m_tempValues = values;
    m_state = state;
    struct Restore
    {
        NkDataSet *self;
        const std::vector<QVariant> *values;
        NkDataSetState state;
        ~Restore() { self->m_tempValues = values; self->m_state = state; }
    } restore{this, savedValues, savedState};
    body();
}
