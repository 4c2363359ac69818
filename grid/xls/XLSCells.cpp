/*
 * Creates and finds the cells of a sheet and stores their values in compact form. GetCell returns
 * a joined cell or builds a pending one in the slot after the last joined cell; joining it records
 * its position and raises the count. Until then the next miss builds another cell in that same
 * slot.
 */
#include "grid/xls/XLSCells.h"
#include "grid/xls/XLSColumns.h"
#include "grid/xls/XLSDisplayText.h"
#include "grid/xls/XLSError.h"
#include "grid/xls/XLSWorkbook.h"

static_assert(sizeof(TCell) == 16);

TCells &TCell::owner() const
{
    return TAlignedChunks<TCell, TCells>::ownerOf(this);
}

TXLSSharedTables &TCell::tables() const
{
    return owner().Tables();
}

bool TCell::Joined() const
{
    return owner().m_pending != this;
}

void TCell::join()
{
    TCells &cells = owner();
    if (cells.m_pending == this)
        cells.ItemChanged(*this);
}

TCellValue TCell::Value() const
{
    if (m_kind == TCellValue::Kind::String)
        return TCellValue(m_kind, m_payload, tables().Strings.text(m_payload.string));
    return TCellValue(m_kind, m_payload);
}

void TCell::SetValue(const QVariant &value)
{
    const TCellValue parsed = TCellValue::fromVariant(value);
    // Runs while m_kind still holds the old kind: only a cell turning into a date-time, and still
    // on number format 0, gets the short date format.
    if (parsed.kind() == TCellValue::Kind::DateTime && m_kind != TCellValue::Kind::DateTime
        && Format().numberFormat == 0)
        SetNumberFormat(TFormatStrings::kShortDateIndex);
    TCellPayload payload = parsed.payload();
    if (parsed.isString())
        payload.string = tables().Strings.intern(parsed.string());
    m_payload = payload;
    m_kind = parsed.kind();
    // Setting null on a joined cell changes its value but does not remove it from the sheet.
    if (!parsed.isNull())
        join();
}

QString TCell::GetDisplayText() const
{
    return xlsDisplayText(Value(), tables().FormatStrings, Format().numberFormat);
}

TCells::TCells(TSheet &sheet, TXLSSharedTables &tables) : TCustomXLSItems(sheet, tables), m_store(*this)
{
}

void TCells::ItemChanged(TCell &cell)
{
    Q_ASSERT(m_pending == &cell);
    // The count before the increment is the index of the slot the pending cell was built in.
    m_positions.add(cell.m_row, cell.m_col, uint32_t(m_count));
    ++m_count;
    m_pending = nullptr;
}

TCell *TCells::Find(int row, int col) const
{
    if (row < 0 || row > kMaxRow || col < 0 || col > kMaxCol)
        return nullptr;
    const uint32_t index = m_positions.find(uint16_t(row), uint8_t(col));
    return index == TCellPositions::kNone ? nullptr : Item(index);
}

TCell *TCells::GetCell(int row, int col)
{
    if (row < 0 || row > kMaxRow || col < 0 || col > kMaxCol)
        throw EXLSError(XLSErrorCode::InvalidRowOrColumn);
    if (TCell *existing = Find(row, col))
        return existing;
    // Only a joined column is found here; its format becomes the new cell's starting format,
    // otherwise format 0 is used.
    const TColumn *column = Sheet().Columns().Find(col);
    const uint32_t format = column ? column->FormatIndex() : 0;
    m_pending = new (m_store.room(size_t(m_count))) TCell(uint16_t(row), uint8_t(col), format);
    return m_pending;
}
