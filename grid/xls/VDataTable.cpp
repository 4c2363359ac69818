/*
 * Stores each distinct fixed-size record once, back to back in one byte array, with a hash index
 * beside it that holds only hashes and positions. The constructor adds the default record first,
 * which makes it entry 0 and means Count() is at least 1.
 */
#include "grid/xls/VDataTable.h"
#include "grid/xls/XLSError.h"

namespace {
constexpr uint32_t kTableBuckets = 16383;
}

TVirtualDataTable::TVirtualDataTable(qsizetype recordSize, QByteArrayView defaultRecord)
    : m_recordSize(recordSize), m_index(kTableBuckets)
{
    findOrAdd(defaultRecord);
}

QByteArrayView TVirtualDataTable::record(qsizetype index) const
{
    if (index < 0 || index >= Count())
        throw EXLSListError::forIndex(index);
    return QByteArrayView(m_records).sliced(index * m_recordSize, m_recordSize);
}

qsizetype TVirtualDataTable::findOrAdd(QByteArrayView record)
{
    Q_ASSERT(record.size() == m_recordSize);
    const uint32_t hash = THashedList::hashOf(record);
    const qsizetype found = m_index.find(hash, record, [this](qsizetype pos) {
        return QByteArrayView(m_records).sliced(pos * m_recordSize, m_recordSize);
    });
    if (found >= 0)
        return found;
    m_records.append(record.data(), record.size());
    // Bytes and hash are added as a pair, so the n-th hash belongs to the n-th record.
    m_index.add(hash);
    return Count() - 1;
}
