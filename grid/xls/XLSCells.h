#pragma once
#include "grid/xls/XLSAlignedChunks.h"
#include "grid/xls/XLSCellPositions.h"
#include "grid/xls/XLSCellValue.h"
#include "grid/xls/XLSItems.h"

class TCells;

// One cell in 16 bytes: a sheet may hold 16 million of them. A text is kept
// as its number in the workbook's shared strings.
class TCell : public TCustomXLSItem<TCell>
{
public:
    uint16_t Row() const { return m_row; }
    uint16_t Col() const { return m_col; }
    uint32_t FormatIndex() const { return m_format; }
    bool Joined() const;
    TCellValue Value() const;

    // The value as the writer reads it, without making texts.
    TCellValue::Kind kind() const { return m_kind; }
    double number() const { return TCellValue::numberOf(m_kind, m_payload); }
    bool boolean() const { return m_payload.integer != 0; }
    uint32_t stringId() const { return m_payload.string; }

    // Null leaves the cell out of the sheet; anything else makes it join.
    // Throws EXLSError 3 for values a cell cannot hold.
    void SetValue(const QVariant &value);
    QString GetDisplayText() const;

private:
    friend class TCells;
    friend class TCustomXLSItem<TCell>;

    TCell(uint16_t row, uint8_t col, uint32_t formatIndex) : m_row(row), m_col(col), m_format(formatIndex) {}
    TCells &owner() const;
    TXLSSharedTables &tables() const;
    void setFormatIndex(uint32_t formatIndex) { m_format = formatIndex; }
    void join();

    uint16_t m_row;
    uint8_t m_col;
    TCellValue::Kind m_kind = TCellValue::Kind::Empty;
    uint32_t m_format;
    TCellPayload m_payload;
};

class TCells : public TCustomXLSItems
{
public:
    static constexpr int kMaxRow = 65535;
    static constexpr int kMaxCol = 255;

    TCells(TSheet &sheet, TXLSSharedTables &tables);

    qsizetype Count() const { return m_count; }
    // The cell at that position (0-based). A new cell stays pending, and the
    // pointer valid, only until the next miss on this sheet's cells: callers
    // look a cell up again for every change. Positions beyond the format's
    // limits throw EXLSError 5.
    TCell *GetCell(int row, int col);
    TCell *Item(qsizetype index) const { return m_store.at(size_t(index)); }
    TCell *Find(int row, int col) const;

private:
    friend class TCell;
    // Joins the pending cell, which reported a change worth saving.
    void ItemChanged(TCell &cell);

    TAlignedChunks<TCell, TCells> m_store; // join order, then the pending cell
    TCellPositions m_positions;
    qsizetype m_count = 0;
    TCell *m_pending = nullptr;
};
