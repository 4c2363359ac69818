#pragma once
#include "grid/xls/XLSWorkbook.h"

// An Excel 97-2003 workbook built in memory and saved once. Starts with one
// sheet, "Sheet1".
class TXLSFile
{
public:
    TXLSFile();

    TWorkbook &Workbook() { return m_workbook; }
    const TWorkbook &Workbook() const { return m_workbook; }
    // Writes the workbook to the path, replacing a file there. Throws EXLSError
    // or ECFileError; on failure the path keeps what it held before.
    void SaveAs(const QString &fileName);

private:
    TWorkbook m_workbook;
};
