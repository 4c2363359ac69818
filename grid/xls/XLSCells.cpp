#include "grid/xls/XLSCells.h"
#include "grid/xls/XLSColumns.h"
#include "grid/xls/XLSDisplayText.h"
#include "grid/xls/XLSError.h"
#include "grid/xls/XLSWorkbook.h"
#include <QtEndian>

namespace {

QByteArrayView cellKey(uint16_t row, uint16_t col, std::array<char, 4> &buffer)
{
    qToLittleEndian<uint16_t>(row, buffer.data());
    qToLittleEndian<uint16_t>(col, buffer.data() + 2);
    return QByteArrayView(buffer.data(), 4);
}

} // namespace

TCell::TCell(TCustomXLSItems &owner, uint16_t row, uint16_t col, uint32_t formatIndex)
    : TCustomXLSItem(owner, formatIndex), m_row(row), m_col(col)
{
}

void TCell::SetValue(const QVariant &value)
{
    TCellValue parsed = TCellValue::fromVariant(value);
    if (parsed.kind() == TCellValue::Kind::DateTime && m_value.kind() != TCellValue::Kind::DateTime
        && Format().numberFormat == 0)
        SetNumberFormat(TFormatStrings::kShortDateIndex);
    m_value = std::move(parsed);
    if (!m_value.isNull())
        join();
}

QString TCell::GetDisplayText() const
{
    return xlsDisplayText(m_value, tables().FormatStrings, Format().numberFormat);
}

TCells::TCells(TSheet &sheet, TXLSFormatTables &tables) : TCustomXLSItems(sheet, tables)
{
}

QByteArrayView TCells::ItemKey(const TCustomXLSItem &item, KeyBuffer &buffer) const
{
    const auto &cell = static_cast<const TCell &>(item);
    return cellKey(cell.Row(), cell.Col(), buffer);
}

TCell *TCells::Find(int row, int col) const
{
    if (row < 0 || row > kMaxRow || col < 0 || col > kMaxCol)
        return nullptr;
    KeyBuffer buffer;
    const qsizetype index = IndexOf(cellKey(uint16_t(row), uint16_t(col), buffer));
    return index < 0 ? nullptr : Item(index);
}

TCell *TCells::GetCell(int row, int col)
{
    if (row < 0 || row > kMaxRow || col < 0 || col > kMaxCol)
        throw EXLSError(XLSErrorCode::InvalidRowOrColumn);
    if (TCell *existing = Find(row, col))
        return existing;
    const TColumn *column = Sheet().Columns().Find(col);
    const uint32_t format = column ? column->FormatIndex() : 0;
    return makePending(m_store, uint16_t(row), uint16_t(col), format);
}
