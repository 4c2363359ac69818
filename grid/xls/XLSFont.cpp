/*
 * Converts a font to and from a fixed record of 209 bytes: nine bytes of attributes, then 100
 * UTF-16LE units of face name. Both directions must use the same offsets, since nothing in the
 * record describes its layout.
 */
#include "grid/xls/XLSFont.h"
#include <QtEndian>
#include <cstring>

namespace {
// bold, italic, underline, strike-out, underline style, escapement, colour,
// height (16-bit), face name.
constexpr qsizetype kColorOffset = 6;
constexpr qsizetype kHeightOffset = 7;
constexpr qsizetype kNameOffset = 9;
} // namespace

QByteArray TXLSFontEntry::toRecord() const
{
    // The zero fill supplies the attributes not set below, ends a short name and makes equal fonts
    // give identical bytes.
    QByteArray record(kNameOffset + kFaceNameUnits * 2, '\0');
    auto *bytes = reinterpret_cast<uchar *>(record.data());
    bytes[0] = bold ? 1 : 0;
    bytes[kColorOffset] = colorIndex;
    qToLittleEndian<uint16_t>(height, bytes + kHeightOffset);
    const qsizetype units = std::min(name.size(), kFaceNameUnits);
    for (qsizetype i = 0; i < units; ++i)
        qToLittleEndian<uint16_t>(name.at(i).unicode(), bytes + kNameOffset + 2 * i);
    return record;
}

TXLSFontEntry TXLSFontEntry::fromRecord(QByteArrayView record)
{
    const auto *bytes = reinterpret_cast<const uchar *>(record.data());
    TXLSFontEntry entry;
    entry.bold = bytes[0] != 0;
    entry.colorIndex = bytes[kColorOffset];
    entry.height = qFromLittleEndian<uint16_t>(bytes + kHeightOffset);
    entry.name.clear();
    // A name of the full 100 units has no terminator, so the count also ends the loop.
    for (qsizetype i = 0; i < kFaceNameUnits; ++i) {
        const auto unit = qFromLittleEndian<uint16_t>(bytes + kNameOffset + 2 * i);
        if (unit == 0)
            break;
        entry.name.append(QChar(unit));
    }
    return entry;
}
