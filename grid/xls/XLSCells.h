#pragma once
#include "grid/xls/XLSItems.h"

class TCells;

class TCell : public TCustomXLSItem
{
public:
    TCell(TCustomXLSItems &owner, uint16_t row, uint16_t col, uint32_t formatIndex);

    uint16_t Row() const { return m_row; }
    uint16_t Col() const { return m_col; }
    const TCellValue &Value() const { return m_value; }

    // Null leaves the cell out of the sheet; anything else makes it join.
    // Throws EXLSError 3 for values a cell cannot hold.
    void SetValue(const QVariant &value);
    QString GetDisplayText() const;

private:
    TCellValue m_value;
    uint16_t m_row;
    uint16_t m_col;
};

class TCells : public TCustomXLSItems
{
public:
    static constexpr int kMaxRow = 65535;
    static constexpr int kMaxCol = 255;

    TCells(TSheet &sheet, TXLSFormatTables &tables);

    // The cell at that position (0-based). A new cell stays pending, and the
    // pointer valid, only until the next miss on this sheet's cells: callers
    // look a cell up again for every change. Positions beyond the format's
    // limits throw EXLSError 5.
    TCell *GetCell(int row, int col);
    TCell *Item(qsizetype index) const { return static_cast<TCell *>(itemAt(index)); }
    TCell *Find(int row, int col) const;

protected:
    QByteArrayView ItemKey(const TCustomXLSItem &item, KeyBuffer &buffer) const override;

private:
    std::deque<TCell> m_store;
};
