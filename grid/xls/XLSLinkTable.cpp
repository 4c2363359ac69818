/*
 * Collects the distinct sheet names in workbook order, then gives each an XTI whose first and last
 * sheet are both its position among them.
 */
#include "grid/xls/XLSLinkTable.h"
#include "grid/xls/XLSWorkbook.h"

TXLSLinkTable::TXLSLinkTable(const TSheets &sheets)
{
    for (qsizetype i = 0; i < sheets.Count(); ++i) {
        const QString &name = sheets.GetItem(i)->Name();
        if (!m_sheetNames.contains(name))
            m_sheetNames.append(name);
    }
    for (qsizetype i = 0; i < m_sheetNames.size(); ++i)
        m_xtis.push_back({0, uint16_t(i), uint16_t(i)});
}
