/*
 * Makes a one-sheet workbook and saves it through a fresh writer.
 */
#include "grid/xls/XLSFile.h"
#include "grid/xls/XLSWriter.h"

TXLSFile::TXLSFile() : m_workbook(1)
{
}

void TXLSFile::SaveAs(const QString &fileName)
{
    TXLSWriter writer(m_workbook);
    writer.SaveWorkbook(fileName);
}
