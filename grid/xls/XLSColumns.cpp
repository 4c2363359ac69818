#include "grid/xls/XLSColumns.h"
#include "grid/xls/XLSCells.h"
#include "grid/xls/XLSError.h"
#include "grid/xls/XLSTextMeasure.h"
#include "grid/xls/XLSWorkbook.h"
#include <QtEndian>
#include <algorithm>

namespace {

QByteArrayView columnKey(uint16_t col, std::array<char, 4> &buffer)
{
    qToLittleEndian<uint16_t>(col, buffer.data());
    return QByteArrayView(buffer.data(), 2);
}

} // namespace

TColumn::TColumn(TCustomXLSItems &owner, uint16_t col, uint32_t formatIndex)
    : TCustomXLSItem(owner, formatIndex), m_col(col), m_width(TXLSUnits::screen().defaultColumnWidth),
      m_widthChars(TXLSUnits::screen().charsFromPixels(m_width))
{
}

void TColumn::SetWidth(int pixels)
{
    if (pixels == m_width)
        return;
    m_width = pixels;
    m_widthChars = TXLSUnits::screen().charsFromPixels(pixels);
    m_customWidth = 1;
    join();
}

template <class Value>
void TColumn::applyToCells(void (TCustomXLSItem::*setter)(Value), Value value)
{
    const TCells &cells = static_cast<const TColumns &>(owner()).Sheet().Cells();
    for (qsizetype i = 0; i < cells.Count(); ++i) {
        TCell *cell = cells.Item(i);
        if (cell->Col() == m_col)
            (cell->*setter)(value);
    }
}

void TColumn::SetHAlign(uint8_t alignment)
{
    TCustomXLSItem::SetHAlign(alignment);
    applyToCells<uint8_t>(&TCustomXLSItem::SetHAlign, alignment);
}

void TColumn::SetFontBold(bool bold)
{
    TCustomXLSItem::SetFontBold(bold);
    applyToCells<bool>(&TCustomXLSItem::SetFontBold, bold);
}

TColumns::TColumns(TSheet &sheet, TXLSFormatTables &tables) : TCustomXLSItems(sheet, tables)
{
}

QByteArrayView TColumns::ItemKey(const TCustomXLSItem &item, KeyBuffer &buffer) const
{
    return columnKey(static_cast<const TColumn &>(item).Col(), buffer);
}

TColumn *TColumns::Find(int col) const
{
    if (col < 0 || col > TCells::kMaxCol)
        return nullptr;
    KeyBuffer buffer;
    const qsizetype index = IndexOf(columnKey(uint16_t(col), buffer));
    return index < 0 ? nullptr : static_cast<TColumn *>(itemAt(index));
}

TColumn *TColumns::GetColumn(int col)
{
    if (col < 0 || col > TCells::kMaxCol)
        throw EXLSError(XLSErrorCode::InvalidRowOrColumn);
    if (TColumn *existing = Find(col))
        return existing;
    return makePending(m_store, uint16_t(col), uint32_t(0));
}

TColumn *TColumns::GetItem(qsizetype index) const
{
    if (index < 0 || index >= Count())
        throw EXLSListError::forIndex(index);
    return static_cast<TColumn *>(itemAt(index));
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
        if (best[size_t(col)] > 0)
            GetColumn(col)->SetWidth(best[size_t(col)]);
    }
}
