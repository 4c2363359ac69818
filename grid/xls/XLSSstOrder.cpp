/*
 * Numbers the strings that cells show by first use. The constructor first walks the cells with
 * inArrivalOrder and keeps no map when ids already equal places; otherwise a second walk fills
 * m_strings (place to id) and m_indexOf (id to place).
 */
#include "grid/xls/XLSSstOrder.h"
#include "grid/xls/XLSWorkbook.h"

template <class Visit>
void TSstOrder::forEachString(const TWorkbook &workbook, Visit &&visit)
{
    const TSheets &sheets = workbook.Sheets();
    for (qsizetype s = 0; s < sheets.Count(); ++s) {
        const TCells &cells = sheets.GetItem(s)->Cells();
        for (qsizetype c = 0; c < cells.Count(); ++c) {
            const TCell *cell = cells.Item(c);
            if (cell->kind() == TCellValue::Kind::String && !visit(cell->stringId()))
                return;
        }
    }
}

// In arrival order the strings seen so far are exactly those numbered below
// the next new one.
bool TSstOrder::inArrivalOrder(const TWorkbook &workbook)
{
    uint32_t next = 0;
    bool ordered = true;
    forEachString(workbook, [&](uint32_t id) {
        if (id == next)
            ++next;
        // Ids 0, 1, 0, 2 pass; 0, 2 stops at the 2, as next is still 1.
        ordered = id <= next;
        return ordered;
    });
    // A string in the table that no cell shows also calls for a map.
    return ordered && next == workbook.Strings().Count();
}

TSstOrder::TSstOrder(const TWorkbook &workbook)
{
    if (inArrivalOrder(workbook)) {
        m_count = uint32_t(workbook.Strings().Count());
        return;
    }
    constexpr uint32_t kUnused = UINT32_MAX;
    m_indexOf.assign(size_t(workbook.Strings().Count()), kUnused);
    forEachString(workbook, [this](uint32_t id) {
        if (m_indexOf[id] == kUnused) {
            // Ids 2, 0, 2 give m_strings {2, 0}, with m_indexOf[2] = 0 and m_indexOf[0] = 1.
            m_indexOf[id] = uint32_t(m_strings.size());
            m_strings.push_back(id);
        }
        return true;
    });
    m_count = uint32_t(m_strings.size());
}
