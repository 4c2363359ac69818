/*
 * Appends each text as a finished entry to one buffer and looks its bytes up by hash, so comparing
 * needs no decoding. m_ends and m_index grow together, by one for each new text, which keeps their
 * numbering equal. Views from entry point into the buffer and last only until the next intern.
 */
#include "grid/xls/XLSSharedStrings.h"
#include <QHash>
#include <QtEndian>

namespace {
constexpr uint32_t kStringBuckets = 4095;
}

TSharedStrings::TSharedStrings() : m_index(kStringBuckets)
{
}

QByteArrayView TSharedStrings::entry(uint32_t id) const
{
    const qsizetype start = startOf(id);
    return QByteArrayView(m_entries).sliced(start, endOf(id) - start);
}

QString TSharedStrings::text(uint32_t id) const
{
    const QByteArrayView bytes = entry(id);
    const auto units = qFromLittleEndian<uint16_t>(bytes.data());
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<uint16_t>(bytes.data() + kEntryHeaderSize, units, text.data());
    return text;
}

// The entry is written where a new one would go and taken back when the text
// is already known.
uint32_t TSharedStrings::intern(QStringView text)
{
    Q_ASSERT(text.size() <= 0xFFFF);
    const qsizetype start = m_entries.size();
    m_entries.resize(start + kEntryHeaderSize + text.size() * 2);
    char *bytes = m_entries.data() + start;
    qToLittleEndian<uint16_t>(uint16_t(text.size()), bytes);
    bytes[2] = char(kUtf16Option);
    if (!text.isEmpty()) // an empty view may have no data: no copy from null
        qToLittleEndian<uint16_t>(text.utf16(), text.size(), bytes + kEntryHeaderSize);

    const QByteArrayView added = QByteArrayView(m_entries).sliced(start);
    const auto hash = uint32_t(qHash(added, 0));
    const qsizetype found = m_index.find(hash, added, [this](qsizetype id) { return entry(uint32_t(id)); });
    if (found >= 0) {
        m_entries.truncate(start);
        return uint32_t(found);
    }
    const auto id = uint32_t(m_ends.size());
    // Texts 0, 16384, 32768 and so on open a group, whose start must be stored before an end is
    // measured from it. "ab" as the first text ends at 3 + 4 = 7.
    if ((id & kGroupMask) == 0)
        m_groupStarts.append(start);
    m_ends.append(uint32_t(m_entries.size() - m_groupStarts.last()));
    m_index.add(hash);
    return id;
}
