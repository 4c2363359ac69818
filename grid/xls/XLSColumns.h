#pragma once
#include "grid/xls/XLSItems.h"
#include <array>
#include <deque>
#include <vector>

class TCell;
class TColumns;

class TColumn : public TCustomXLSItem<TColumn>
{
public:
    TColumn(TColumns &owner, uint16_t col, uint32_t formatIndex);

    uint16_t Col() const { return m_col; }
    uint32_t FormatIndex() const { return m_format; }
    bool Joined() const { return m_joined != 0; }
    int Width() const { return m_width; } // screen pixels
    double WidthChars() const { return m_widthChars; }
    bool CustomWidth() const { return m_customWidth != 0; }

    void SetWidth(int pixels);
    // These two reach every existing cell of the column too.
    void SetHAlign(uint8_t alignment);
    void SetFontBold(bool bold);

private:
    friend class TColumns;
    friend class TCustomXLSItem<TColumn>;

    TXLSSharedTables &tables() const;
    void setFormatIndex(uint32_t formatIndex) { m_format = formatIndex; }
    void join();
    template <class Value>
    void applyToCells(void (TCustomXLSItem<TCell>::*setter)(Value), Value value);

    TColumns &m_owner;
    uint32_t m_format;
    uint8_t m_joined = 0;
    uint16_t m_col;
    int m_width;
    double m_widthChars;
    uint8_t m_customWidth = 0;
};

class TColumns : public TCustomXLSItems
{
public:
    static constexpr int kAutoFitMaxWidth = 10000;

    TColumns(TSheet &sheet, TXLSSharedTables &tables);

    qsizetype Count() const { return qsizetype(m_items.size()); }
    // The column of that number (0..255); a new one stays pending like a cell.
    TColumn *GetColumn(int col);
    TColumn *GetItem(qsizetype index) const;
    TColumn *Find(int col) const;
    // Widens every column that has shown text to the widest text it shows.
    void AutoFit();

private:
    friend class TColumn;
    // Joins the pending column, which reported a change worth saving.
    void ItemChanged(TColumn &column);

    std::deque<TColumn> m_store;     // items never move; the last may be pending
    std::vector<TColumn *> m_items;  // join order
    std::array<int16_t, 256> m_positions; // by column number, -1 for none
};
