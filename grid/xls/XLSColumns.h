#pragma once
#include "grid/xls/XLSItems.h"

class TColumns;

class TColumn : public TCustomXLSItem
{
public:
    TColumn(TCustomXLSItems &owner, uint16_t col, uint32_t formatIndex);

    uint16_t Col() const { return m_col; }
    int Width() const { return m_width; } // screen pixels
    double WidthChars() const { return m_widthChars; }
    bool CustomWidth() const { return m_customWidth != 0; }

    void SetWidth(int pixels);
    // These two reach every existing cell of the column too.
    void SetHAlign(uint8_t alignment) override;
    void SetFontBold(bool bold) override;

private:
    template <class Value>
    void applyToCells(void (TCustomXLSItem::*setter)(Value), Value value);

    uint16_t m_col;
    int m_width;
    double m_widthChars;
    uint8_t m_customWidth = 0;
};

class TColumns : public TCustomXLSItems
{
public:
    static constexpr int kAutoFitMaxWidth = 10000;

    TColumns(TSheet &sheet, TXLSFormatTables &tables);

    // The column of that number (0..255); a new one stays pending like a cell.
    TColumn *GetColumn(int col);
    TColumn *GetItem(qsizetype index) const;
    TColumn *Find(int col) const;
    // Widens every column that has shown text to the widest text it shows.
    void AutoFit();

protected:
    QByteArrayView ItemKey(const TCustomXLSItem &item, KeyBuffer &buffer) const override;

private:
    std::deque<TColumn> m_store;
};
