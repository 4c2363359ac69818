// The visible view of a dataset: filters, client-side indexes, locate, lookup
// and bookmarks.
#include "core/db/NkDataSet.h"

#include "core/NkErrors.h"
#include "core/db/NkFilterExpression.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// ---- View

void NkDataSet::RebuildView(int keepRecord)
{
    m_view.clear();
    m_view.reserve(m_order.size());
    for (const int record : m_order) {
        const Record &rec = m_records[size_t(record)];
        if (rec.alive && rec.status != NkUpdateStatus::Deleted && (!m_filtered || passesFilter(record)))
            m_view.push_back(record);
    }
    sortView();
    if (keepRecord >= 0 && PositionOnRecord(keepRecord))
        return;
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
}

bool NkDataSet::passesFilter(int record)
{
    if (!m_filterExpr && !m_onFilterRecord)
        return true;
    ensureCalculated(record);
    bool accept = true;
    withTempValues(&m_records[size_t(record)].values, NkDataSetState::Filter, [&] {
        if (m_filterExpr)
            accept = m_filterExpr->Evaluate([&](const QString &name) { return FieldByName(name).Value(); });
        if (accept && m_onFilterRecord)
            m_onFilterRecord(*this, accept);
    });
    return accept;
}

void NkDataSet::refilter()
{
    if (!Active())
        return;
    CheckBrowseMode();
    const int keep = CurrentRecordIndex();
    NotifyReset([&] { RebuildView(keep); });
    emitScrolled();
}

void NkDataSet::SetFilter(const QString &filter)
{
    m_filterExpr = filter.trimmed().isEmpty() ? nullptr : std::make_unique<NkFilterExpression>(filter);
    m_filterText = filter;
    if (m_filtered)
        refilter();
}

void NkDataSet::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    refilter();
}

void NkDataSet::SetOnFilterRecord(FilterEvent handler)
{
    m_onFilterRecord = std::move(handler);
    if (m_filtered)
        refilter();
}

// ---- Indexes

std::vector<NkField *> NkDataSet::parseFieldList(const QString &fields, std::vector<bool> *descending) const
{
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

void NkDataSet::sortRecords(std::vector<int> &records, const QString &fields)
{
    if (fields.isEmpty() || records.size() < 2)
        return;
    std::vector<bool> descending;
    const std::vector<NkField *> keys = parseFieldList(fields, &descending);
    for (const NkField *key : keys)
        if (key->Calculated())
            for (const int record : records)
                ensureCalculated(record);
    std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
        for (size_t i = 0; i < keys.size(); ++i) {
            const size_t slot = size_t(keys[i]->Index());
            const int order = nkCompareValues(m_records[size_t(a)].values[slot], m_records[size_t(b)].values[slot]);
            if (order != 0)
                return descending[i] ? order > 0 : order < 0;
        }
        return false;
    });
}

void NkDataSet::sortView() { sortRecords(m_view, m_indexFields); }

void NkDataSet::SortNaturalOrder(const QString &fields) { sortRecords(m_order, fields); }

void NkDataSet::Nk_CreateNewIndex(const QString &name, const QString &fields, bool makeCurrent)
{
    if (Active())
        parseFieldList(fields); // refuses unknown fields now rather than at the next sort
    auto it = std::find_if(m_indexes.begin(), m_indexes.end(),
                           [&](const auto &index) { return index.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (it != m_indexes.end())
        it->second = fields;
    else
        m_indexes.emplace_back(name, fields);
    if (makeCurrent)
        SetIndexName(name);
}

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
    for (size_t row = 0; row < m_view.size(); ++row) {
        const int record = m_view[row];
        ensureCalculated(record);
        const std::vector<QVariant> &rowValues = m_records[size_t(record)].values;
        bool match = true;
        for (size_t i = 0; i < keys.size() && match; ++i) {
            const QVariant &have = rowValues[size_t(keys[i]->Index())];
            const QVariant &want = values[qsizetype(i)];
            if (partial && want.typeId() == QMetaType::QString && !have.isNull())
                match = have.toString().startsWith(want.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else if (caseInsensitive)
                match = have.isNull() == want.isNull() && nkCompareValues(have, want, true) == 0;
            else
                match = nkSameValue(have, want);
        }
        if (match)
            return int(row);
    }
    return -1;
}

bool NkDataSet::Locate(const QString &keyFields, const QVariantList &values, int options)
{
    checkActive();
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

QVariant NkDataSet::Lookup(const QString &keyFields, const QVariantList &values, const QString &resultFields)
{
    checkActive();
    const std::vector<NkField *> results = parseFieldList(resultFields);
    const int row = findRecord(parseFieldList(keyFields), values, 0);
    if (row < 0)
        return {};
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
    return {m_view[size_t(m_cursor)], m_generation};
}

bool NkDataSet::BookmarkValid(const NkBookmark &bookmark) const
{
    return Active() && bookmark.generation == m_generation && bookmark.record >= 0
        && std::find(m_view.begin(), m_view.end(), bookmark.record) != m_view.end();
}

void NkDataSet::GotoBookmark(const NkBookmark &bookmark)
{
    checkActive();
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        throw NkError(errorText(u"Record not found"_s));
    scrollTo(int(std::find(m_view.begin(), m_view.end(), bookmark.record) - m_view.begin()));
}
