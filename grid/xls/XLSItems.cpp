/*
 * Changes the look of a cell or column by moving it to another entry of the shared tables, not by
 * editing an entry, since other items may point at the same one. The setters end in
 * setFormatField, which loads the current entry, alters one field, finds or adds the result and
 * stores its index. Font setters first find or add the font, then set its index as a format field.
 */
#include "grid/xls/XLSItems.h"
#include "grid/xls/XLSCells.h"
#include "grid/xls/XLSColumns.h"
#include "grid/xls/XLSError.h"

template <class Item>
TXLSXFEntry TCustomXLSItem<Item>::Format() const
{
    return self().tables().XFTable.load(self().FormatIndex());
}

template <class Item>
TXLSFontEntry TCustomXLSItem<Item>::Font() const
{
    return self().tables().FontTable.load(Format().fontIndex);
}

template <class Item>
template <class Field>
void TCustomXLSItem<Item>::setFormatField(Field TXLSXFEntry::*field, Field value, Joining joining)
{
    TXLSXFEntry entry = Format();
    // Setting the value an item already has neither adds an entry nor makes it join, even with
    // Joining::Always.
    if (entry.*field == value)
        return;
    entry.*field = value;
    // Compared with a default entry, not with the old value: setting fillColor back to 58 changes
    // the index but does not make the item join.
    const bool worthSaving = joining == Joining::Always || !(TXLSXFEntry{}.*field == value);
    self().setFormatIndex(uint32_t(self().tables().XFTable.findOrAdd(entry)));
    if (worthSaving)
        self().join();
}

template <class Item>
template <class Field>
void TCustomXLSItem<Item>::setFontField(Field TXLSFontEntry::*field, const Field &value)
{
    TXLSFontEntry font = Font();
    if (font.*field == value)
        return;
    font.*field = value;
    const auto fontIndex = uint16_t(self().tables().FontTable.findOrAdd(font));
    setFormatField(&TXLSXFEntry::fontIndex, fontIndex, Joining::Always);
}

template <class Item>
void TCustomXLSItem<Item>::SetFillColor(uint8_t colorIndex)
{
    setFormatField(&TXLSXFEntry::fillColor, colorIndex, Joining::WhenNotDefault);
}

template <class Item>
void TCustomXLSItem<Item>::SetFillColorRGB(TXLSColor color)
{
    SetFillColor(TXLPalette::NearestIndex(color));
}

template <class Item>
void TCustomXLSItem<Item>::SetFillPattern(uint8_t pattern)
{
    setFormatField(&TXLSXFEntry::fillPattern, pattern, Joining::WhenNotDefault);
}

template <class Item>
void TCustomXLSItem<Item>::SetHAlign(uint8_t alignment)
{
    setFormatField(&TXLSXFEntry::hAlign, alignment, Joining::WhenNotDefault);
}

template <class Item>
void TCustomXLSItem<Item>::SetNumberFormat(qsizetype formatIndex)
{
    if (formatIndex < 0 || formatIndex >= self().tables().FormatStrings.Count())
        throw EXLSListError::forIndex(formatIndex);
    setFormatField(&TXLSXFEntry::numberFormat, uint16_t(formatIndex), Joining::Always);
}

template <class Item>
void TCustomXLSItem<Item>::SetFontBold(bool bold)
{
    setFontField(&TXLSFontEntry::bold, bold);
}

template <class Item>
void TCustomXLSItem<Item>::SetFontName(const QString &name)
{
    // Cut before the comparison, because the record keeps 100 units and a longer name would never
    // equal the stored one.
    setFontField(&TXLSFontEntry::name, name.left(TXLSFontEntry::kFaceNameUnits));
}

template <class Item>
void TCustomXLSItem<Item>::SetFontColor(uint8_t colorIndex)
{
    setFontField(&TXLSFontEntry::colorIndex, colorIndex);
}

template <class Item>
void TCustomXLSItem<Item>::SetFontColorRGB(TXLSColor color)
{
    SetFontColor(TXLPalette::NearestIndex(color));
}

// The member templates are defined only here, so another Item type needs its own instantiation in
// this place to link.
template class TCustomXLSItem<TCell>;
template class TCustomXLSItem<TColumn>;
