/*
 * Holds a workbook as sheets over one set of shared tables. TWorkbook owns the tables and the
 * sheet list; TSheets owns the sheets and passes the tables on to their cells and columns, so
 * strings, fonts and formats are common to the whole workbook.
 */
#pragma once
#include "grid/xls/XLSCells.h"
#include "grid/xls/XLSColumns.h"
#include <QString>
#include <memory>
#include <vector>

class TSheet
{
public:
    TSheet(QString name, TXLSSharedTables &tables);
    // The constructor hands *this to the cells and columns, so members of a copy could still refer
    // to the first sheet.
    TSheet(const TSheet &) = delete;
    TSheet &operator=(const TSheet &) = delete;

    const QString &Name() const { return m_name; }
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    TCells &Cells() { return m_cells; }
    const TCells &Cells() const { return m_cells; }
    TColumns &Columns() { return m_columns; }
    const TColumns &Columns() const { return m_columns; }

private:
    QString m_name;
    bool m_selected = false;
    TCells m_cells;
    TColumns m_columns;
};

class TSheets
{
public:
    static constexpr qsizetype kMaxNameLength = 255;
    // Longest name readers accept.
    static constexpr qsizetype kMaxUsableNameLength = 31;

    explicit TSheets(TXLSSharedTables &tables);

    qsizetype Count() const { return qsizetype(m_sheets.size()); }
    // Throws EXLSListError outside 0 to Count() - 1; the sheet stays owned by the list.
    TSheet *GetItem(qsizetype index) const;
    // Null when no sheet has exactly this name.
    TSheet *Find(const QString &name) const;
    // 0 when the name may be added, else the EXLSError code that refuses it.
    uint8_t CheckName(const QString &name) const;
    qsizetype Add(const QString &name);

private:
    TXLSSharedTables &m_tables;
    // Held by pointer so that a sheet's address survives growth of the list.
    std::vector<std::unique_ptr<TSheet>> m_sheets;
};

class TWorkbook
{
public:
    explicit TWorkbook(int sheetCount);
    TWorkbook(const TWorkbook &) = delete;
    TWorkbook &operator=(const TWorkbook &) = delete;

    TSheets &Sheets() { return m_sheets; }
    const TSheets &Sheets() const { return m_sheets; }
    TFormatStrings &FormatStrings() { return m_tables.FormatStrings; }
    const TFormatStrings &FormatStrings() const { return m_tables.FormatStrings; }
    TVirtualFontTable &FontTable() { return m_tables.FontTable; }
    const TVirtualFontTable &FontTable() const { return m_tables.FontTable; }
    TVirtualXFTable &XFTable() { return m_tables.XFTable; }
    const TVirtualXFTable &XFTable() const { return m_tables.XFTable; }
    const TSharedStrings &Strings() const { return m_tables.Strings; }

private:
    // Must stay before m_sheets, whose constructor takes it: built first, destroyed last.
    TXLSSharedTables m_tables;
    TSheets m_sheets;
};
