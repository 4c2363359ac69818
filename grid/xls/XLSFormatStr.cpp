/*
 * Keeps the number formats in one list that starts as a copy of the built-ins and grows only at
 * its end, so a position once handed out stays valid. Position and file id are separate numbers:
 * cells use the first, and Add assigns the second.
 */
#include "grid/xls/XLSFormatStr.h"
#include "grid/xls/XLSError.h"
#include <algorithm>

namespace {

// Custom format ids start above the range the format reserves for built-ins.
constexpr uint16_t kFirstCustomId = 164;

const QList<TXLSFormatString> &builtInFormats()
{
    // The order is not that of the ids: id 4 stands at position 26, and id 14 at 13, the value of
    // kShortDateIndex. Moving an entry would shift positions that callers hold.
    static const QList<TXLSFormatString> formats = {
        {0, QStringLiteral("General")},  {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},     {3, QStringLiteral("#,##0")},
        {5, {}},                         {6, {}},
        {7, {}},                         {8, {}},
        {9, QStringLiteral("0%")},       {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")}, {12, QStringLiteral("# ?/?")},
        {13, QStringLiteral("# ?\?/??")}, {14, {}},
        {15, QStringLiteral("dd-mmm-yy")}, {16, QStringLiteral("dd-mmm")},
        {17, QStringLiteral("mmm-yy")},  {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")}, {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")}, {22, {}},
        {42, {}},                        {41, {}},
        {44, {}},                        {43, {}},
        {4, QStringLiteral("#,##0.00")}, {37, {}},
        {38, {}},                        {39, {}},
        {40, {}},                        {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")}, {47, QStringLiteral("mm:ss.0")},
        {48, QStringLiteral("##0.0E+0")}, {49, QStringLiteral("@")},
    };
    return formats;
}

} // namespace

TFormatStrings::TFormatStrings() : m_items(builtInFormats()), m_lastId(49)
{
    Q_ASSERT(m_items.size() == kBuiltInCount);
}

qsizetype TFormatStrings::Add(const QString &pattern)
{
    // The first custom format jumps from 49 to 164 and lands at position 36; the next gets 165.
    m_lastId = std::max<uint16_t>(m_lastId + 1, kFirstCustomId);
    m_items.append({m_lastId, pattern});
    return m_items.size() - 1;
}

// The reference points into the list, so a later Add may leave it dangling.
const TXLSFormatString &TFormatStrings::Item(qsizetype index) const
{
    if (index < 0 || index >= m_items.size())
        throw EXLSListError::forIndex(index);
    return m_items.at(index);
}
