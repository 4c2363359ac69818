/*
 * Keeps the columns of a sheet, their widths and formats, and fits widths to the shown text. A
 * column starts pending at the back of the store and joins on its first reported change, which
 * makes it visible to Find, GetItem and Count. Alignment and bold set on a column are also written
 * to its joined cells, and AutoFit measures those cells and sets widths through GetColumn and
 * SetWidth.
 */
#include "grid/xls/XLSColumns.h"
#include "grid/xls/XLSCells.h"
#include "grid/xls/XLSError.h"
#include "grid/xls/XLSTextMeasure.h"
#include "grid/xls/XLSWorkbook.h"
#include <algorithm>

TColumn::TColumn(TColumns &owner, uint16_t col, uint32_t formatIndex)
    : m_owner(owner), m_format(formatIndex), m_col(col), m_width(TXLSUnits::screen().defaultColumnWidth),
      m_widthChars(TXLSUnits::screen().charsFromPixels(m_width))
{
}

TXLSSharedTables &TColumn::tables() const
{
    return m_owner.Tables();
}

void TColumn::join()
{
    if (!m_joined)
        m_owner.ItemChanged(*this);
}

void TColumn::SetWidth(int pixels)
{
    // Setting the width a column already has neither marks it as custom nor joins it.
    if (pixels == m_width)
        return;
    m_width = pixels;
    m_widthChars = TXLSUnits::screen().charsFromPixels(pixels);
    m_customWidth = 1;
    join();
}

template <class Value>
void TColumn::applyToCells(void (TCustomXLSItem<TCell>::*setter)(Value), Value value)
{
    // Walks all joined cells of the sheet, not just this column's, so the cost grows with the
    // whole sheet.
    const TCells &cells = m_owner.Sheet().Cells();
    for (qsizetype i = 0; i < cells.Count(); ++i) {
        TCell *cell = cells.Item(i);
        if (cell->Col() == m_col)
            (cell->*setter)(value);
    }
}

void TColumn::SetHAlign(uint8_t alignment)
{
    TCustomXLSItem::SetHAlign(alignment);
    applyToCells<uint8_t>(&TCustomXLSItem<TCell>::SetHAlign, alignment);
}

void TColumn::SetFontBold(bool bold)
{
    TCustomXLSItem::SetFontBold(bold);
    applyToCells<bool>(&TCustomXLSItem<TCell>::SetFontBold, bold);
}

TColumns::TColumns(TSheet &sheet, TXLSSharedTables &tables) : TCustomXLSItems(sheet, tables)
{
    m_positions.fill(-1);
}

void TColumns::ItemChanged(TColumn &column)
{
    Q_ASSERT(&column == &m_store.back());
    // Taken before the push, so the stored number is the index the column is about to get in
    // m_items.
    m_positions[column.Col()] = int16_t(m_items.size());
    m_items.push_back(&column);
    column.m_joined = 1;
}

TColumn *TColumns::Find(int col) const
{
    if (col < 0 || col > TCells::kMaxCol || m_positions[size_t(col)] < 0)
        return nullptr;
    return m_items[size_t(m_positions[size_t(col)])];
}

TColumn *TColumns::GetColumn(int col)
{
    if (col < 0 || col > TCells::kMaxCol)
        throw EXLSError(XLSErrorCode::InvalidRowOrColumn);
    if (TColumn *existing = Find(col))
        return existing;
    // At most one column is pending, and it is dropped here, so a pointer to it from an earlier
    // GetColumn dies. Pointers to joined columns survive, because a deque keeps its other elements
    // in place when its end changes.
    if (!m_store.empty() && !m_store.back().Joined())
        m_store.pop_back();
    return &m_store.emplace_back(*this, uint16_t(col), uint32_t(0));
}

TColumn *TColumns::GetItem(qsizetype index) const
{
    if (index < 0 || index >= Count())
        throw EXLSListError::forIndex(index);
    return m_items[size_t(index)];
}

void TColumns::AutoFit()
{
    std::array<int, TCells::kMaxCol + 1> best{};
    TXLSTextMeasure measure(TXLSUnits::screen());
    const TCells &cells = Sheet().Cells();
    for (qsizetype i = 0; i < cells.Count(); ++i) {
        const TCell *cell = cells.Item(i);
        const QString text = cell->GetDisplayText();
        if (text.isEmpty())
            continue;
        const qsizetype fontIndex = cell->Format().fontIndex;
        const int width = measure.cellWidth(text, Tables().FontTable.load(fontIndex), fontIndex);
        best[cell->Col()] = std::max(best[cell->Col()], std::min(width, kAutoFitMaxWidth));
    }
    for (int col = 0; col <= TCells::kMaxCol; ++col) {
        // A column without shown text keeps 0 here and is left alone, so no column is made for it.
        if (best[size_t(col)] > 0)
            GetColumn(col)->SetWidth(best[size_t(col)]);
    }
}
