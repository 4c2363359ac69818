// The visible view of a dataset: filters, client-side indexes, locate, lookup
// and bookmarks.
#include "core/db/NkDataSet.h"

#include "core/NkErrors.h"
#include "core/db/NkFilterExpression.h"
#include "core/db/NkTextOrder.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// ---- View

void NkDataSet::RebuildView(int keepRecord)
{
    // Binding comes first because passesFilter evaluates the expression for each record below.
    bindFilter();
    m_view.clear();
    m_view.reserve(m_order.size());
    // m_order is the natural order, so the view starts out in it. m_view holds record numbers,
    // which index m_records, and not copies of the records.
    for (const int record : m_order) {
        const Record &rec = m_records[size_t(record)];
        if (rec.alive && rec.status != NkUpdateStatus::Deleted && (!m_filtered || passesFilter(record)))
            m_view.push_back(record);
    }
    // Sorting comes before positioning, since m_cursor is a row number and would point at another
    // record after a sort.
    sortView();
    if (keepRecord >= 0 && PositionOnRecord(keepRecord))
        return;
    // This is reached when no record was to be kept or the view no longer holds it. The cursor
    // falls back to the first row; in an empty view it is -1 with both m_bof and m_eof set.
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
}

// A record must pass both the expression and the handler. The expression goes first, so the
// handler is asked only about records that the expression accepted. With neither set, every record
// passes, even while m_filtered is on.
bool NkDataSet::passesFilter(int record)
{
    if (!m_filterExpr && !m_onFilterRecord)
        return true;
    // Calculated fields may take part in the filter, so their values must be there before the row
    // is read.
    ensureCalculated(record);
    const std::vector<QVariant> &values = m_records[size_t(record)].values;
    if (m_filterExpr && !m_filterExpr->Evaluate(values))
        return false;
    // A handler that leaves accept alone keeps the record.
    bool accept = true;
    if (m_onFilterRecord)
        withTempValues(&values, NkDataSetState::Filter, [&] { m_onFilterRecord(*this, accept); });
    return accept;
}

// The filter reads the fields of the last open.
void NkDataSet::bindFilter()
{
    if (m_filtered && m_filterExpr)
        m_filterExpr->Bind(*this);
}

// Shared last step of the filter and index setters. On a closed dataset they only store their
// settings.
void NkDataSet::refilter()
{
    if (!Active())
        return;
    // The pending edit is settled before the current record is remembered, because posting can
    // move a row or take it out of the view.
    CheckBrowseMode();
    const int keep = CurrentRecordIndex();
    NotifyReset([&] { RebuildView(keep); });
    emitScrolled();
}

// The new filter is parsed and fitted to the fields before it replaces the old one.
void NkDataSet::applyFilter(const QString &text, int options, bool filtered)
{
    // Blank text means no expression at all, so passesFilter has nothing to evaluate.
    auto expression = text.trimmed().isEmpty()
        ? nullptr
        : std::make_unique<NkFilterExpression>(text, (options & foCaseInsensitive) != 0);
    // An error thrown here or by the parse above leaves the members untouched, so the old filter
    // stays in force.
    if (expression && filtered && Active())
        expression->Bind(*this);
    // Worked out before m_filtered is overwritten: switching the filter off (filtered false,
    // m_filtered still true) must rebuild the view too. With both false, the new text is only
    // stored.
    const bool viewChanges = filtered || m_filtered;
    m_filterExpr = std::move(expression);
    m_filterText = text;
    m_filterOptions = options;
    m_filtered = filtered;
    if (viewChanges)
        refilter();
}

void NkDataSet::SetFilter(const QString &filter) { applyFilter(filter, m_filterOptions, m_filtered); }

// The case option is handed to the expression when it is built, so a change of options parses the
// text again.
void NkDataSet::SetFilterOptions(int options) { applyFilter(m_filterText, options, m_filtered); }

void NkDataSet::SetFiltered(bool filtered)
{
    if (filtered != m_filtered)
        applyFilter(m_filterText, m_filterOptions, filtered);
}

void NkDataSet::SetOnFilterRecord(FilterEvent handler)
{
    m_onFilterRecord = std::move(handler);
    // The handler takes part only while filtering is on, so otherwise the view cannot change.
    if (m_filtered)
        refilter();
}

// ---- Indexes

std::vector<NkField *> NkDataSet::parseFieldList(const QString &fields, std::vector<bool> *descending) const
{
    // Splits a list such as "Name:D; Id" into the fields Name and Id and, if asked for, the flags
    // true and false. A part without a suffix, or with ":A", sorts ascending. Empty parts between
    // semicolons are skipped.
    std::vector<NkField *> result;
    for (const QString &part : fields.split(u';', Qt::SkipEmptyParts)) {
        QString name = part.trimmed();
        bool desc = false;
        if (name.endsWith(u":D"_s, Qt::CaseInsensitive)) {
            desc = true;
            name.chop(2);
        } else if (name.endsWith(u":A"_s, Qt::CaseInsensitive)) {
            name.chop(2);
        }
        result.push_back(&FieldByName(name.trimmed()));
        if (descending)
            descending->push_back(desc);
    }
    return result;
}

NkDataSet::RecordOrder NkDataSet::recordOrder(const QString &fields) const
{
    RecordOrder order;
    // keys and descending run in parallel: entry i of one belongs to entry i of the other.
    order.keys = parseFieldList(fields, &order.descending);
    return order;
}

// The first key that differs decides; 0 means equal on all keys. It reads the stored values as
// they are, so calculated keys must be filled in by the caller beforehand.
int NkDataSet::compareRecords(const RecordOrder &order, int a, int b) const
{
    const std::vector<QVariant> &first = m_records[size_t(a)].values;
    const std::vector<QVariant> &second = m_records[size_t(b)].values;
    for (size_t i = 0; i < order.keys.size(); ++i) {
        const size_t slot = size_t(order.keys[i]->Index());
        // A descending key only flips the sign: a result of -1 becomes 1.
        if (const int result = nkCollateValues(first[slot], second[slot]); result != 0)
            return order.descending[i] ? -result : result;
    }
    return 0;
}

void NkDataSet::sortRecords(std::vector<int> &records, const QString &fields)
{
    if (fields.isEmpty() || records.size() < 2)
        return;
    const RecordOrder order = recordOrder(fields);
    // The calculation is done up front, because compareRecords does not trigger it. It is skipped
    // when no key is a calculated field.
    if (std::any_of(order.keys.begin(), order.keys.end(), [](const NkField *key) { return key->Calculated(); }))
        for (const int record : records)
            ensureCalculated(record);
    // The sort must be stable: records with equal keys keep the order they came in, which for the
    // view is the natural order. sortedPosition relies on that.
    std::stable_sort(records.begin(), records.end(), [&](int a, int b) { return compareRecords(order, a, b) < 0; });
}

// A posted record takes its place in the filtered and ordered view: its row
// alone leaves the view or moves, instead of the whole view being rebuilt.
void NkDataSet::placeCurrentRecord()
{
    // Needs a current row, as m_cursor is used as an index unchecked.
    const int record = m_view[size_t(m_cursor)];
    if (m_filtered && !passesFilter(record)) {
        removeFromView(m_cursor);
        return;
    }
    if (!m_indexFields.isEmpty()) {
        ensureCalculated(record);
        // Without index fields the row keeps its place, so only an indexed view gets here.
        moveCurrentRow(sortedPosition(recordOrder(m_indexFields), m_cursor));
    }
    emitRecordChanged(nullptr);
}

// The row the record at `from` belongs on, among the other rows as sorted.
int NkDataSet::sortedPosition(const RecordOrder &order, int from) const
{
    const int record = m_view[size_t(from)];
    // Numbers the rows as if the record at `from` were taken out: with from 2, other(1) is row 1
    // and other(2) is row 3. A position in this numbering is therefore also the final row after
    // the move.
    const auto other = [&](int i) { return m_view[size_t(i < from ? i : i + 1)]; };
    // Binary search for the first row where `after` holds, or `high` if there is none. It needs
    // `after` to be false up to some row and true from there on, which the sorted rows provide.
    const auto firstOther = [&](int low, int high, auto &&after) {
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (after(other(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    // equal keys stay in natural order, as the full sort leaves them
    const int others = RecordCount() - 1;
    // While the natural order follows the record numbers, ties are settled by comparing numbers,
    // with no need to walk m_order.
    if (m_orderByRecord) // ... the order of the record numbers
        return firstOther(0, others, [&](int r) {
            const int result = compareRecords(order, r, record);
            return result > 0 || (result == 0 && r > record);
        });
    // firstEqual and firstAfter enclose the rows whose keys equal those of the record. If there
    // are none, the record goes right at firstEqual.
    const int firstEqual = firstOther(0, others, [&](int r) { return compareRecords(order, r, record) >= 0; });
    const int firstAfter = firstOther(firstEqual, others, [&](int r) { return compareRecords(order, r, record) > 0; });
    if (firstEqual == firstAfter)
        return firstEqual;
    std::vector<int> equals;
    for (int i = firstEqual; i < firstAfter; ++i)
        equals.push_back(other(i));
    // Sorted by record number only so that the binary search below works; the order of the rows is
    // not taken from it.
    std::sort(equals.begin(), equals.end());
    int before = 0;
    // Counts the equal records that precede this one in m_order. With firstEqual 4, equals 7 and
    // 9, and m_order running 9, record, 7, the count is 1 and the result is row 5.
    for (auto it = m_order.begin(); it != m_order.end() && *it != record; ++it)
        before += std::binary_search(equals.begin(), equals.end(), *it) ? 1 : 0;
    return firstEqual + before;
}

void NkDataSet::moveCurrentRow(int to)
{
    const int from = m_cursor;
    if (to == from)
        return;
    // Asked once, so that aboutToMoveRow and rowMoved are sent as a pair or not at all.
    const bool notify = controlsEnabled();
    if (notify)
        Q_EMIT aboutToMoveRow(from, to);
    const auto at = [&](int row) { return m_view.begin() + row; };
    // Rotating shifts only the rows between the two places. In a b c d, moving row 1 to 3 gives a
    // c d b, and moving row 3 to 1 gives a d b c.
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else
        std::rotate(at(to), at(from), at(from + 1));
    m_cursor = to;
    if (notify)
        Q_EMIT rowMoved(from, to);
    else
        m_changedWhileDisabled = true;
    emitScrolled();
}

// With no index fields sortRecords returns at once and the view stays in natural order.
void NkDataSet::sortView() { sortRecords(m_view, m_indexFields); }

// Reorders m_order itself, unlike an index, which orders only the view. The view picks up the new
// order at its next rebuild. Clearing m_orderByRecord makes sortedPosition settle ties by m_order,
// as record numbers no longer tell the order.
void NkDataSet::SortNaturalOrder(const QString &fields)
{
    sortRecords(m_order, fields);
    m_orderByRecord = false;
}

void NkDataSet::Nk_CreateNewIndex(const QString &name, const QString &fields, bool makeCurrent)
{
    if (Active())
        parseFieldList(fields); // refuses unknown fields now rather than at the next sort
    // Names are compared without regard to case, and an existing index gets the new field list
    // instead of a second entry.
    auto it = std::find_if(m_indexes.begin(), m_indexes.end(),
                           [&](const auto &index) { return index.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (it != m_indexes.end())
        it->second = fields;
    else
        m_indexes.emplace_back(name, fields);
    if (makeCurrent)
        SetIndexName(name);
}

// An empty name returns the view to natural order. An unknown name throws before anything is
// assigned, so the current index stays.
void NkDataSet::SetIndexName(const QString &name)
{
    QString fields;
    if (!name.isEmpty()) {
        auto it = std::find_if(m_indexes.begin(), m_indexes.end(),
                               [&](const auto &index) { return index.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == m_indexes.end())
            throw NkError(errorText(u"Index '%1' not found"_s.arg(name)));
        fields = it->second;
    }
    m_indexName = name;
    m_indexFields = fields;
    refilter();
}

void NkDataSet::SetIndexFieldNames(const QString &fields)
{
    // A bare field list belongs to no named index, so the name is cleared.
    m_indexName.clear();
    m_indexFields = fields;
    refilter();
}

// ---- Locate and lookup

int NkDataSet::findRecord(const std::vector<NkField *> &keys, const QVariantList &values, int options)
{
    if (values.size() != qsizetype(keys.size()))
        throw NkError(errorText(u"%1 key fields but %2 values"_s.arg(keys.size()).arg(values.size())));
    const bool caseInsensitive = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    // texts are sought as typed, or by their Turkish case fold
    QVariantList wanted = values;
    // The sought texts are folded once here rather than again for every row.
    if (caseInsensitive)
        for (QVariant &want : wanted)
            if (want.typeId() == QMetaType::QString)
                want = nkTurkishFold(want.toString());
    const auto matches = [&](const QVariant &have, const QVariant &want) {
        // Values that are not text, and null fields, are compared as values. A partial search
        // still treats a number field as text, so "12" finds 1234; an exact search does not.
        if (want.typeId() != QMetaType::QString || have.isNull() || (!partial && have.typeId() != QMetaType::QString))
            return caseInsensitive ? have.isNull() == want.isNull() && nkCompareValues(have, want, true) == 0
                                   : nkSameValue(have, want);
        const QString text = have.toString();
        if (caseInsensitive)
            return nkFoldsTo(text, want.toString(), partial);
        return partial ? text.startsWith(want.toString()) : text == want.toString();
    };
    // Searches the view from the top, so records hidden by the filter are not found and the first
    // match in the current order wins. The result is a row, not a record number.
    for (size_t row = 0; row < m_view.size(); ++row) {
        const int record = m_view[row];
        ensureCalculated(record);
        const std::vector<QVariant> &rowValues = m_records[size_t(record)].values;
        bool match = true;
        for (size_t i = 0; i < keys.size() && match; ++i)
            match = matches(rowValues[size_t(keys[i]->Index())], wanted[qsizetype(i)]);
        if (match)
            return int(row);
    }
    return -1;
}

bool NkDataSet::Locate(const QString &keyFields, const QVariantList &values, int options)
{
    checkActive();
    // Settling the edit can move or remove rows, so it has to happen before the search returns a
    // row number.
    CheckBrowseMode();
    const int row = findRecord(parseFieldList(keyFields), values, options);
    if (row < 0)
        return false;
    scrollTo(row);
    return true;
}

bool NkDataSet::Locate(const QString &keyField, const QVariant &value, int options)
{
    return Locate(keyField, QVariantList{value}, options);
}

// Reads from the first matching row without moving the cursor or settling an edit. Options of 0
// ask for an exact, case-sensitive match. No match gives an invalid QVariant, one result field its
// bare value, and several fields a list in the order asked for.
QVariant NkDataSet::Lookup(const QString &keyFields, const QVariantList &values, const QString &resultFields)
{
    checkActive();
    const std::vector<NkField *> results = parseFieldList(resultFields);
    const int row = findRecord(parseFieldList(keyFields), values, 0);
    if (row < 0)
        return {};
    // findRecord has already calculated the matching record, so calculated result fields can be
    // read directly.
    const std::vector<QVariant> &rowValues = m_records[size_t(m_view[size_t(row)])].values;
    if (results.size() == 1)
        return rowValues[size_t(results.front()->Index())];
    QVariantList list;
    for (const NkField *field : results)
        list << rowValues[size_t(field->Index())];
    return list;
}

// ---- Bookmarks

NkBookmark NkDataSet::GetBookmark() const
{
    if (m_cursor < 0)
        return {};
    // The bookmark keeps the record number and not the row, so it still fits after sorting or
    // filtering.
    return {m_view[size_t(m_cursor)], m_generation};
}

bool NkDataSet::BookmarkValid(const NkBookmark &bookmark) const
{
    // A record that the filter hides makes its bookmark invalid, though the record still exists.
    return Active() && bookmark.generation == m_generation && bookmark.record >= 0
        && std::find(m_view.begin(), m_view.end(), bookmark.record) != m_view.end();
}

void NkDataSet::GotoBookmark(const NkBookmark &bookmark)
{
    checkActive();
    CheckBrowseMode();
    // Checked after CheckBrowseMode, because posting the edit may take the bookmarked record out
    // of the view.
    if (!BookmarkValid(bookmark))
        throw NkError(errorText(u"Record not found"_s));
    scrollTo(int(std::find(m_view.begin(), m_view.end(), bookmark.record) - m_view.begin()));
}
