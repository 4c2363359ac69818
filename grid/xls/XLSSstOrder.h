#pragma once
#include <cstdint>
#include <vector>

class TWorkbook;

// The shared strings the cells show, in the order of the file's string table:
// by first use, sheet by sheet and cell by cell; strings no cell shows any
// more stay out. Mostly the cells use every string in the order it arrived:
// then a string's place is its own number and no map is kept.
class TSstOrder
{
public:
    explicit TSstOrder(const TWorkbook &workbook);

    uint32_t Count() const { return m_count; }
    // The shared string at that place of the table.
    uint32_t stringAt(uint32_t index) const { return m_strings.empty() ? index : m_strings[index]; }
    // The place of a shared string the cells show.
    uint32_t indexOf(uint32_t stringId) const { return m_indexOf.empty() ? stringId : m_indexOf[stringId]; }

private:
    template <class Visit>
    static void forEachString(const TWorkbook &workbook, Visit &&visit);
    static bool inArrivalOrder(const TWorkbook &workbook);

    uint32_t m_count = 0;
    std::vector<uint32_t> m_strings; // both empty in arrival order
    std::vector<uint32_t> m_indexOf;
};
