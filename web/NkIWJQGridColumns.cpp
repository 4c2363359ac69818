/*
 * Writes a column's cell format as jqGrid option text and keeps the grid's columns and pager
 * buttons in order. The lists own their items through unique_ptr, so a pointer from Add or a
 * lookup survives later additions and moves, and ends with Clear, assignment or the list itself.
 * FormatterText only reads the format and returns text for the column's options.
 */
#include "web/NkIWJQGridColumns.h"

#include "web/OIIWServisler.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString TNkColumnFormat::FormatterText(const QString &gridName, const QString &dataField) const
{
    QStringList pieces;
    switch (FormatTuru) {
    case TNkColumnFormatTur::ftNone: return {};
    case TNkColumnFormatTur::ftInteger: pieces << u"formatter: \"integer\""_s; break;
    case TNkColumnFormatTur::ftCurrency: pieces << u"formatter: \"currency\""_s; break;
    case TNkColumnFormatTur::ftEmail: pieces << u"formatter: \"email\""_s; break;
    case TNkColumnFormatTur::ftLink: pieces << u"formatter: \"link\""_s; break;
    case TNkColumnFormatTur::ftCheckBox: pieces << u"formatter: \"checkbox\""_s; break;
    case TNkColumnFormatTur::ftImage: pieces << u"formatter: formatImage_%1%2"_s.arg(gridName, dataField); break;
    }
    if (FormatTuru == TNkColumnFormatTur::ftInteger || FormatTuru == TNkColumnFormatTur::ftCurrency) {
        pieces << u", formatoptions :{ "_s << u"decimalSeparator: \".\","_s << u"thousandsSeparator: \",\","_s
               << u"decimalPlaces: %1"_s.arg(DecimalPlaces);
        // Blanks only decide whether the option is written; a prefix such as "$ " keeps its space.
        if (!BasEk.trimmed().isEmpty())
            pieces << u",prefix: "_s + JSDizgi(BasEk);
        if (!SonEk.trimmed().isEmpty())
            pieces << u",suffix: "_s + JSDizgi(SonEk);
        pieces << u"}"_s;
    }
    return pieces.join(u' ');
}

TNkColumns &TNkColumns::operator=(const TNkColumns &other)
{
    if (this == &other)
        return *this;
    // Self-assignment has to return before this, or the source would be emptied. The copies keep
    // the source's Grid pointer.
    m_items.clear();
    for (const auto &item : other.m_items)
        m_items.push_back(std::make_unique<TNkColumn>(*item));
    return *this;
}

TNkColumn *TNkColumns::Add()
{
    m_items.push_back(std::make_unique<TNkColumn>());
    return m_items.back().get();
}

int TNkColumns::IndexOf(const TNkColumn *column) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == column)
            return int(i);
    return -1;
}

void TNkColumns::Move(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    // The target counts positions after the removal: moving 0 to 2 in A B C D gives B C A D.
    auto item = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(item));
}

TNkColumn *TNkColumns::FindByField(const QString &name) const
{
    for (const auto &item : m_items)
        if (item->DataField().compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TNkGridButtonItem *TNkGridButtons::Add()
{
    m_items.push_back(std::make_unique<TNkGridButtonItem>());
    return m_items.back().get();
}
