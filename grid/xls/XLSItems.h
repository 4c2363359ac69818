#pragma once
#include "grid/xls/XLSFont.h"
#include "grid/xls/XLSFormat.h"
#include "grid/xls/XLSFormatStr.h"
#include "grid/xls/XLSFormatXF.h"
#include "grid/xls/XLSSharedStrings.h"

class TSheet;

// The tables a workbook's items share: number formats, fonts, cell formats
// and texts.
struct TXLSSharedTables
{
    TFormatStrings FormatStrings;
    TVirtualFontTable FontTable;
    TVirtualXFTable XFTable;
    TSharedStrings Strings;
};

// The format setters of a cell or a column (Item): its index into the
// cell-format table, changed copy-on-write. An item joins its collection
// when it first receives something worth saving. Item provides FormatIndex(),
// setFormatIndex(), tables() and join().
template <class Item>
class TCustomXLSItem
{
public:
    TXLSXFEntry Format() const;
    TXLSFontEntry Font() const;

    void SetFillColor(uint8_t colorIndex);
    void SetFillColorRGB(TXLSColor color);
    void SetFillPattern(uint8_t pattern);
    void SetHAlign(uint8_t alignment);
    void SetNumberFormat(qsizetype formatIndex);
    void SetFontBold(bool bold);
    void SetFontName(const QString &name);
    void SetFontColor(uint8_t colorIndex);
    void SetFontColorRGB(TXLSColor color);

protected:
    TCustomXLSItem() = default;
    TCustomXLSItem(const TCustomXLSItem &) = delete;
    TCustomXLSItem &operator=(const TCustomXLSItem &) = delete;

private:
    enum class Joining { WhenNotDefault, Always };

    Item &self() { return static_cast<Item &>(*this); }
    const Item &self() const { return static_cast<const Item &>(*this); }
    template <class Field>
    void setFormatField(Field TXLSXFEntry::*field, Field value, Joining joining);
    template <class Field>
    void setFontField(Field TXLSFontEntry::*field, const Field &value);
};

// The cells or the columns of one sheet.
class TCustomXLSItems
{
public:
    TCustomXLSItems(const TCustomXLSItems &) = delete;
    TCustomXLSItems &operator=(const TCustomXLSItems &) = delete;

    TSheet &Sheet() const { return m_sheet; }
    TXLSSharedTables &Tables() const { return m_tables; }

protected:
    TCustomXLSItems(TSheet &sheet, TXLSSharedTables &tables) : m_sheet(sheet), m_tables(tables) {}
    ~TCustomXLSItems() = default;

private:
    TSheet &m_sheet;
    TXLSSharedTables &m_tables;
};
