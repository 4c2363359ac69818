/*
 * Turns a field's value and display format into a cell's value and number format.
 * AddDecimalFormats must run on a new workbook before other formats are added, since
 * WorkbookNumberFormat computes positions without looking at the list.
 */
#include "grid/xls/XLSNumberFormats.h"

#include "core/db/NkField.h"
#include "grid/xls/XLSCells.h"
#include "grid/xls/XLSFile.h"

using namespace Qt::StringLiterals;

namespace XLSNumberFormats {

void AddDecimalFormats(TXLSFile &workbook)
{
    for (int decimals = 1; decimals <= kMaxDecimals; ++decimals)
        workbook.Workbook().FormatStrings().Add(u"0."_s + QString(decimals, u'0'));
}

int WorkbookNumberFormat(const QString &displayFormat)
{
    const qsizetype point = displayFormat.indexOf(u'.');
    const qsizetype separator = displayFormat.indexOf(u';');
    if (point < 0 || separator < 0)
        return -1;
    // ",0.00;-,0.00" has its point at 2 and its separator at 5, so 2 decimals and position 36 - 1
    // + 2 = 37. A separator before the point gives a negative count and so -1.
    const int decimals = int(qMin<qsizetype>(separator - point - 1, kMaxDecimals));
    return decimals < 1 ? -1 : kFirstDecimalFormat - 1 + decimals;
}

void WriteFieldValue(const NkField &field, TCell &cell)
{
    switch (field.DataType()) {
    case NkDataType::Float:
    case NkDataType::Currency:
        // A null number leaves the value unset, but the cell still gets its number format.
        if (!field.IsNull())
            cell.SetValue(field.AsFloat());
        if (const int format = WorkbookNumberFormat(field.DisplayFormat); format >= 0)
            cell.SetNumberFormat(format);
        return;
    case NkDataType::SmallInt:
    case NkDataType::Integer:
    case NkDataType::LargeInt:
        if (!field.OnGetText) {
            if (!field.IsNull())
                cell.SetValue(field.AsLargeInt());
            cell.SetNumberFormat(kIntegerFormat);
            return;
        }
        break;
    default: break;
    }
    cell.SetValue(field.DisplayText());
}

TXLSColor ColorOf(int red, int green, int blue)
{
    return TXLSColor(blue) << 16 | TXLSColor(green) << 8 | TXLSColor(red);
}

} // namespace XLSNumberFormats
