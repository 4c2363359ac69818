#pragma once
#include "grid/xls/HList.h"
#include "grid/xls/XLSCellValue.h"
#include "grid/xls/XLSFont.h"
#include "grid/xls/XLSFormat.h"
#include "grid/xls/XLSFormatStr.h"
#include "grid/xls/XLSFormatXF.h"
#include <array>
#include <deque>
#include <vector>

class TSheet;
class TCustomXLSItems;

// The format tables a workbook's items share.
struct TXLSFormatTables
{
    TFormatStrings FormatStrings;
    TVirtualFontTable FontTable;
    TVirtualXFTable XFTable;
};

// A cell or a column: an index into the cell-format table, changed copy-on-write
// by the setters. An item joins its collection when it first receives something
// worth saving; until then it sits in its collection's pending slot and is
// freed by the next miss there.
class TCustomXLSItem
{
public:
    virtual ~TCustomXLSItem() = default;
    TCustomXLSItem(const TCustomXLSItem &) = delete;
    TCustomXLSItem &operator=(const TCustomXLSItem &) = delete;

    uint32_t FormatIndex() const { return m_format; }
    bool Joined() const { return m_joined != 0; }
    TXLSXFEntry Format() const;
    TXLSFontEntry Font() const;

    virtual void SetFillColor(uint8_t colorIndex);
    virtual void SetFillColorRGB(TXLSColor color);
    virtual void SetFillPattern(uint8_t pattern);
    virtual void SetHAlign(uint8_t alignment);
    virtual void SetNumberFormat(qsizetype formatIndex);
    virtual void SetFontBold(bool bold);
    virtual void SetFontName(const QString &name);
    virtual void SetFontColor(uint8_t colorIndex);
    virtual void SetFontColorRGB(TXLSColor color);

protected:
    TCustomXLSItem(TCustomXLSItems &owner, uint32_t formatIndex);
    TXLSFormatTables &tables() const;
    TCustomXLSItems &owner() const { return m_owner; }
    void join();

private:
    friend class TCustomXLSItems;
    enum class Joining { WhenNotDefault, Always };

    template <class Field>
    void setFormatField(Field TXLSXFEntry::*field, Field value, Joining joining);
    template <class Field>
    void setFontField(Field TXLSFontEntry::*field, const Field &value);

    TCustomXLSItems &m_owner;
    uint32_t m_format;
    uint8_t m_joined = 0;
};

// Items of one sheet in the order they joined, found by a byte key.
class TCustomXLSItems
{
public:
    virtual ~TCustomXLSItems();
    TCustomXLSItems(const TCustomXLSItems &) = delete;
    TCustomXLSItems &operator=(const TCustomXLSItems &) = delete;

    qsizetype Count() const { return qsizetype(m_items.size()); }
    TSheet &Sheet() const { return m_sheet; }
    TXLSFormatTables &Tables() const { return m_tables; }

protected:
    using KeyBuffer = std::array<char, 4>;

    TCustomXLSItems(TSheet &sheet, TXLSFormatTables &tables);

    // An item reports a change worth saving: it joins when it has not yet.
    virtual void ItemChanged(TCustomXLSItem &item);
    virtual QByteArrayView ItemKey(const TCustomXLSItem &item, KeyBuffer &buffer) const = 0;
    qsizetype IndexOf(QByteArrayView key) const;

    TCustomXLSItem *itemAt(qsizetype index) const { return m_items[size_t(index)]; }
    // Frees the pending item, if any, and makes a new one in its place.
    // Items live in a deque so that they never move: only the newest can be
    // pending, and adding or dropping at the end leaves the others in place.
    template <class Item, class... Args>
    Item *makePending(std::deque<Item> &store, Args &&...args)
    {
        if (!store.empty() && !store.back().Joined())
            store.pop_back();
        Item *item = &store.emplace_back(*this, std::forward<Args>(args)...);
        m_pending = item;
        return item;
    }

private:
    friend class TCustomXLSItem;

    TSheet &m_sheet;
    TXLSFormatTables &m_tables;
    std::vector<TCustomXLSItem *> m_items; // join order
    THashedList m_index;
    TCustomXLSItem *m_pending = nullptr;
};
