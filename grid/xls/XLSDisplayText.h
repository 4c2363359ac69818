#pragma once
#include "grid/xls/XLSCellValue.h"
#include "grid/xls/XLSFormatStr.h"

// The text a cell shows under its number format, as far as column widths need
// it: system decimal separator and date patterns, no colours or fractions.
QString xlsDisplayText(const TCellValue &value, const TFormatStrings &formats, qsizetype formatIndex);

// Display pattern of a format entry; the built-ins without a fixed pattern
// take theirs from the system settings.
QString xlsDisplayPattern(const TFormatStrings &formats, qsizetype formatIndex);

// Patterns use the spreadsheet letters: y, m (month), n (minutes), d, h, s,
// AM/PM; quoted texts and backslash escapes are literal.
QString xlsFormatDateTime(const QString &pattern, const QDateTime &value);
// "0" and "#" digit placeholders, "." decimal point, "," thousands, E+00
// exponent, sections for positive;negative;zero.
QString xlsFormatNumber(const QString &pattern, double value);
QString xlsSystemShortDatePattern();
