#pragma once
#include "grid/xls/VDataTable.h"
#include "grid/xls/XLSFont.h"
#include <array>

// One cell format: a distinct combination of font, number format, alignment,
// fill and borders. Written as one XF record.
struct TXLSXFEntry
{
    uint16_t fontIndex = 0;
    uint16_t numberFormat = 0; // position in TFormatStrings
    uint8_t hAlign = 0;        // general
    uint8_t vAlign = 2;        // bottom
    uint8_t rotation = 0;
    uint8_t wrap = 0;
    uint8_t fillPattern = 0;
    uint8_t patternColor = XLSColorIndex::DefaultForeground;
    uint8_t fillColor = XLSColorIndex::DefaultBackground;
    uint8_t merge = 0;
    uint8_t indent = 0;
    std::array<uint8_t, 4> borderColor{58, 58, 58, 58}; // left, right, top, bottom
    std::array<uint8_t, 4> borderStyle{0, 0, 0, 0};
    uint8_t styleFormat = 0;
    uint8_t locked = 1;

    QByteArray toRecord() const;
    static TXLSXFEntry fromRecord(QByteArrayView record);
    static constexpr qsizetype kRecordSize = 23;
};

using TVirtualXFTable = TVirtualEntryTable<TXLSXFEntry>;
