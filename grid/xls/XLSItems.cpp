#include "grid/xls/XLSItems.h"
#include "grid/xls/XLSError.h"

namespace {
constexpr uint32_t kItemBuckets = 131071;
}

TCustomXLSItem::TCustomXLSItem(TCustomXLSItems &owner, uint32_t formatIndex) : m_owner(owner), m_format(formatIndex)
{
}

TXLSFormatTables &TCustomXLSItem::tables() const
{
    return m_owner.Tables();
}

TXLSXFEntry TCustomXLSItem::Format() const
{
    return tables().XFTable.load(m_format);
}

TXLSFontEntry TCustomXLSItem::Font() const
{
    return tables().FontTable.load(Format().fontIndex);
}

void TCustomXLSItem::join()
{
    if (!m_joined)
        m_owner.ItemChanged(*this);
}

template <class Field>
void TCustomXLSItem::setFormatField(Field TXLSXFEntry::*field, Field value, Joining joining)
{
    TXLSXFEntry entry = Format();
    if (entry.*field == value)
        return;
    entry.*field = value;
    const bool worthSaving = joining == Joining::Always || !(TXLSXFEntry{}.*field == value);
    m_format = uint32_t(tables().XFTable.findOrAdd(entry));
    if (worthSaving)
        join();
}

template <class Field>
void TCustomXLSItem::setFontField(Field TXLSFontEntry::*field, const Field &value)
{
    TXLSFontEntry font = Font();
    if (font.*field == value)
        return;
    font.*field = value;
    const auto fontIndex = uint16_t(tables().FontTable.findOrAdd(font));
    setFormatField(&TXLSXFEntry::fontIndex, fontIndex, Joining::Always);
}

void TCustomXLSItem::SetFillColor(uint8_t colorIndex)
{
    setFormatField(&TXLSXFEntry::fillColor, colorIndex, Joining::WhenNotDefault);
}

void TCustomXLSItem::SetFillColorRGB(TXLSColor color)
{
    SetFillColor(TXLPalette::NearestIndex(color));
}

void TCustomXLSItem::SetFillPattern(uint8_t pattern)
{
    setFormatField(&TXLSXFEntry::fillPattern, pattern, Joining::WhenNotDefault);
}

void TCustomXLSItem::SetHAlign(uint8_t alignment)
{
    setFormatField(&TXLSXFEntry::hAlign, alignment, Joining::WhenNotDefault);
}

void TCustomXLSItem::SetNumberFormat(qsizetype formatIndex)
{
    if (formatIndex < 0 || formatIndex >= tables().FormatStrings.Count())
        throw EXLSListError::forIndex(formatIndex);
    setFormatField(&TXLSXFEntry::numberFormat, uint16_t(formatIndex), Joining::Always);
}

void TCustomXLSItem::SetFontBold(bool bold)
{
    setFontField(&TXLSFontEntry::bold, bold);
}

void TCustomXLSItem::SetFontName(const QString &name)
{
    setFontField(&TXLSFontEntry::name, name.left(TXLSFontEntry::kFaceNameUnits));
}

void TCustomXLSItem::SetFontColor(uint8_t colorIndex)
{
    setFontField(&TXLSFontEntry::colorIndex, colorIndex);
}

void TCustomXLSItem::SetFontColorRGB(TXLSColor color)
{
    SetFontColor(TXLPalette::NearestIndex(color));
}

TCustomXLSItems::TCustomXLSItems(TSheet &sheet, TXLSFormatTables &tables)
    : m_sheet(sheet), m_tables(tables), m_index(kItemBuckets)
{
}

TCustomXLSItems::~TCustomXLSItems() = default;

void TCustomXLSItems::ItemChanged(TCustomXLSItem &item)
{
    if (item.m_joined)
        return;
    Q_ASSERT(m_pending == &item);
    KeyBuffer buffer;
    const uint32_t hash = THashedList::hashOf(ItemKey(item, buffer));
    m_items.push_back(&item);
    m_index.add(hash);
    m_pending = nullptr;
    item.m_joined = 1;
}

qsizetype TCustomXLSItems::IndexOf(QByteArrayView key) const
{
    KeyBuffer buffer;
    return m_index.find(THashedList::hashOf(key), key,
                        [this, &buffer](qsizetype pos) { return ItemKey(*m_items[size_t(pos)], buffer); });
}
