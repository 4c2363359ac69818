/*
 * Builds a workbook's sheets and guards their names. TWorkbook adds its first sheets through
 * TSheets::Add, which lets CheckName decide and throws the code it returns; a new sheet gets the
 * shared tables that TSheets holds by reference.
 */
#include "grid/xls/XLSWorkbook.h"
#include "grid/xls/XLSError.h"
#include <algorithm>

TSheet::TSheet(QString name, TXLSSharedTables &tables)
    : m_name(std::move(name)), m_cells(*this, tables), m_columns(*this, tables)
{
}

TSheets::TSheets(TXLSSharedTables &tables) : m_tables(tables)
{
}

TSheet *TSheets::GetItem(qsizetype index) const
{
    if (index < 0 || index >= Count())
        throw EXLSListError::forSheetIndex(index);
    return m_sheets[size_t(index)].get();
}

TSheet *TSheets::Find(const QString &name) const
{
    // The match is exact, case included, while CheckName also refuses names that differ just by
    // case.
    for (const auto &sheet : m_sheets) {
        if (sheet->Name() == name)
            return sheet.get();
    }
    return nullptr;
}

// Readers repair, or refuse, a workbook whose sheet names they cannot use in
// references: too long, with a reference's punctuation, quoted, or equal to
// another name but for letter case.
uint8_t TSheets::CheckName(const QString &name) const
{
    // A name of 256 characters gets SheetNameLength, one of 32 gets InvalidSheetName below.
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return XLSErrorCode::SheetNameLength;
    // Control characters count as blank too, since their codes lie below the space.
    const bool blank = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c <= u' '; });
    const bool forbidden = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return QStringView(u":\\/?*[]").contains(c);
    });
    const bool quoted = name.startsWith(u'\'') || name.endsWith(u'\'');
    const bool taken = std::any_of(m_sheets.cbegin(), m_sheets.cend(), [&name](const auto &sheet) {
        return sheet->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (blank || name.size() > kMaxUsableNameLength || forbidden || quoted || taken)
        return XLSErrorCode::InvalidSheetName;
    return 0;
}

qsizetype TSheets::Add(const QString &name)
{
    if (const uint8_t code = CheckName(name))
        throw EXLSError(code);
    m_sheets.push_back(std::make_unique<TSheet>(name, m_tables));
    return Count() - 1;
}

TWorkbook::TWorkbook(int sheetCount) : m_sheets(m_tables)
{
    // A count of 3 gives Sheet1, Sheet2 and Sheet3; zero or less leaves the workbook empty, with
    // no sheet to select.
    for (int i = 1; i <= sheetCount; ++i)
        m_sheets.Add(QStringLiteral("Sheet%1").arg(i));
    if (m_sheets.Count() > 0)
        m_sheets.GetItem(0)->SetSelected(true);
}
