#pragma once
#include <QStringList>
#include <vector>

class TSheets;

// References to the workbook's own sheets, as formulas of other programs
// expect to find them: one internal document and one XTI per sheet name.
class TXLSLinkTable
{
public:
    struct XTI
    {
        uint16_t supBook;
        uint16_t firstSheet;
        uint16_t lastSheet;
    };

    explicit TXLSLinkTable(const TSheets &sheets);

    const QStringList &SheetNames() const { return m_sheetNames; }
    const std::vector<XTI> &XTIs() const { return m_xtis; }

private:
    QStringList m_sheetNames;
    std::vector<XTI> m_xtis;
};
