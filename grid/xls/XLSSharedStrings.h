#pragma once
#include "grid/xls/HList.h"
#include <QByteArray>
#include <QList>
#include <QString>

// The workbook's texts, each kept once and numbered in the order it first
// arrived, held as the string-table entry the file stores: character count
// (16-bit), option byte 0x01, the characters as UTF-16LE.
class TSharedStrings
{
public:
    static constexpr qsizetype kEntryHeaderSize = 3;
    static constexpr uint8_t kUtf16Option = 0x01;

    TSharedStrings();

    qsizetype Count() const { return m_ends.size(); }
    // The number of the text (at most 65535 units), added when new.
    uint32_t intern(QStringView text);
    QByteArrayView entry(uint32_t id) const;
    QString text(uint32_t id) const;

private:
    // Entries are counted in groups of 2^14: a group of the longest texts
    // spans under 4 GiB, so an entry's end is held in 32 bits from the start
    // of its group.
    static constexpr int kGroupBits = 14;
    static constexpr uint32_t kGroupMask = (1u << kGroupBits) - 1;

    qsizetype endOf(uint32_t id) const { return m_groupStarts[id >> kGroupBits] + m_ends[id]; }
    qsizetype startOf(uint32_t id) const
    {
        return (id & kGroupMask) == 0 ? m_groupStarts[id >> kGroupBits] : endOf(id - 1);
    }

    QByteArray m_entries; // back to back
    QList<uint32_t> m_ends;
    QList<qsizetype> m_groupStarts;
    THashedList m_index;
};
