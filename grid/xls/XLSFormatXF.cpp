/*
 * Packs a cell format into 23 bytes and reads it back. The record does not mark its fields, so
 * toRecord and fromRecord must go through them in the same order, and a new field needs a place in
 * both.
 */
#include "grid/xls/XLSFormatXF.h"

QByteArray TXLSXFEntry::toRecord() const
{
    QByteArray record;
    record.reserve(kRecordSize);
    auto put8 = [&record](uint8_t value) { record.append(char(value)); };
    auto put16 = [&](uint16_t value) {
        put8(uint8_t(value & 0xFF));
        put8(uint8_t(value >> 8));
    };
    put16(fontIndex);
    put16(numberFormat);
    for (uint8_t value : {hAlign, vAlign, rotation, wrap, fillPattern, patternColor, fillColor, merge, indent})
        put8(value);
    for (uint8_t value : borderColor)
        put8(value);
    for (uint8_t value : borderStyle)
        put8(value);
    put8(styleFormat);
    put8(locked);
    // 2 + 2 + 9 + 4 + 4 + 1 + 1 = 23 bytes; a field added above without raising kRecordSize stops
    // here in debug builds.
    Q_ASSERT(record.size() == kRecordSize);
    return record;
}

TXLSXFEntry TXLSXFEntry::fromRecord(QByteArrayView record)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(record.data());
    TXLSXFEntry entry;
    qsizetype at = 0;
    auto get8 = [&]() { return bytes[at++]; };
    auto get16 = [&]() {
        // Read in its own statement, because within one expression the order of the two reads is
        // not fixed.
        const uint16_t low = get8();
        return uint16_t(low | (uint16_t(get8()) << 8));
    };
    entry.fontIndex = get16();
    entry.numberFormat = get16();
    for (uint8_t *field : {&entry.hAlign, &entry.vAlign, &entry.rotation, &entry.wrap, &entry.fillPattern,
                           &entry.patternColor, &entry.fillColor, &entry.merge, &entry.indent})
        *field = get8();
    for (uint8_t &value : entry.borderColor)
        value = get8();
    for (uint8_t &value : entry.borderStyle)
        value = get8();
    entry.styleFormat = get8();
    entry.locked = get8();
    return entry;
}
