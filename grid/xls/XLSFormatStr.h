#pragma once
#include <QList>
#include <QString>
#include <cstdint>

struct TXLSFormatString
{
    uint16_t id;
    QString pattern; // empty for the built-ins whose pattern comes from system settings
};

// Number formats of a workbook. Cells name a format by its position here; the
// 36 built-ins come first and only later entries are written to the file.
class TFormatStrings
{
public:
    static constexpr qsizetype kBuiltInCount = 36;
    static constexpr qsizetype kShortDateIndex = 13;

    TFormatStrings();

    qsizetype Add(const QString &pattern);
    qsizetype Count() const { return m_items.size(); }
    const TXLSFormatString &Item(qsizetype index) const;
    static bool isBuiltIn(qsizetype index) { return index < kBuiltInCount; }

private:
    QList<TXLSFormatString> m_items;
    uint16_t m_lastId;
};
