#pragma once
#include "grid/xls/VDataTable.h"
#include <QString>

// Colour indexes of the model: 1..56 name palette entries, these two the
// system defaults.
namespace XLSColorIndex {
constexpr uint8_t DefaultForeground = 57;
constexpr uint8_t DefaultBackground = 58;
}

// One font of the workbook. Only bold, colour and face are ever changed; the
// other attributes keep their defaults and are still part of the entry.
struct TXLSFontEntry
{
    static constexpr qsizetype kFaceNameUnits = 100;

    bool bold = false;
    uint8_t colorIndex = XLSColorIndex::DefaultForeground;
    uint16_t height = 10; // points
    QString name = QStringLiteral("Arial");

    QByteArray toRecord() const;
    static TXLSFontEntry fromRecord(QByteArrayView record);
};

using TVirtualFontTable = TVirtualEntryTable<TXLSFontEntry>;
