#pragma once
#include "grid/xls/XLSFormat.h"

#include <QString>

class NkField;
class TCell;
class TXLSFile;

// The number formats every export of records to a workbook shares: nine
// decimal formats after the writer's built-in ones, and how a field's value
// goes into a cell by its kind.
namespace XLSNumberFormats {

// "0.0" ... "0.000000000" take these positions when added first.
inline constexpr int kFirstDecimalFormat = 36;
inline constexpr int kMaxDecimals = 9;
inline constexpr int kIntegerFormat = 1;

void AddDecimalFormats(TXLSFile &workbook);
// The workbook's number-format position for a display format such as
// ",0.00;-,0.00" (one to nine decimals, more are clamped); -1 for none.
int WorkbookNumberFormat(const QString &displayFormat);
// Floats by their display format, integers without a text handler as
// integers, anything else as its display text.
void WriteFieldValue(const NkField &field, TCell &cell);
// Red, green and blue as the workbook's colour.
TXLSColor ColorOf(int red, int green, int blue);

} // namespace XLSNumberFormats
