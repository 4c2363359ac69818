#pragma once
#include "grid/xls/XLSNumberFormats.h"
#include <QByteArray>
#include <QString>

class TNKRXDBGrid;
class TXLSFile;

// The grid's rows as the tools menu exports them. Each builder walks the
// records of the grid's open dataset (the caller checks it is open) and gives
// the file's bytes with their byte-order mark; progress shows on the grid's
// status bar.
namespace NkGridExports {

// Tab-separated text for a spreadsheet program, UTF-16 little-endian.
QByteArray Text(TNKRXDBGrid &grid);
// An HTML table, UTF-8.
QByteArray Html(TNKRXDBGrid &grid);
// <ROWS><ROW><FIELD>...</FIELD></ROW></ROWS>, UTF-8.
QByteArray Xml(TNKRXDBGrid &grid);

// Sheet 0 of the workbook from the grid, titles in row 0 coloured like the
// grid's; false, writing nothing, when the records do not fit in a sheet.
bool FillWorkbook(TNKRXDBGrid &grid, TXLSFile &workbook);

// Text parts with their own rules, for the builders and their tests.
// A cell of the text export: line breaks (CR LF, CR, LF) as one blank each,
// double quotes dropped, and text cells starting with "0" as ="..." so that
// the spreadsheet keeps the zeros.
QString TextCell(const QString &cellText, bool textField);
QString HtmlEscaped(const QString &text);
// The text inside CDATA sections, "]]>" split between two of them and
// characters XML cannot carry left out.
QString XmlCData(const QString &text);
// A field name as an element name every XML reader takes: each character a
// name may not hold becomes "_", and "_" goes before a name that would start
// with a digit, "-", ".", or "xml".
QString XmlElementName(const QString &fieldName);
using XLSNumberFormats::WorkbookNumberFormat;

} // namespace NkGridExports
