/*
 * Copies the grid's visible columns and all dataset records into the first sheet of a workbook.
 * Row 0 takes the titles and each record fills the next row, with colours and fonts passing
 * through the grid's own cell hook before they reach the cell. Because values are read from the
 * current record, the dataset cursor is walked from first to last with its controls disabled.
 */
#include "core/NkColor.h"
#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkGridColor.h"
#include "grid/NkGridExportRows.h"
#include "grid/NkGridExports.h"
#include "grid/xls/XLSCells.h"
#include "grid/xls/XLSFile.h"
#include "grid/xls/XLSNumberFormats.h"

using namespace Qt::StringLiterals;

namespace NkGridExports {

namespace {

TXLSColor xlsColor(const QColor &colour)
{
    return XLSNumberFormats::ColorOf(colour.red(), colour.green(), colour.blue());
}

void writeTitles(const TNKRXDBGrid &grid, const std::vector<NkGridExportRows::Column> &columns, TCells &cells)
{
    const QPalette &palette = grid.palette();
    for (int col = 0; col < int(columns.size()); ++col) {
        const TNkGridColumn &column = *columns[size_t(col)].GridColumn;
        TCell *cell = cells.GetCell(0, col);
        cell->SetValue(column.TitleCaption);
        cell->SetFontColorRGB(xlsColor(nkColorFromValue(column.TitleFontColor, palette)));
        // Titles in the standard button colour get no fill, so the sheet's own background shows
        // through.
        if (column.TitleColor != NkGridColor::clBtnFace) {
            cell->SetFillPattern(1);
            cell->SetFillColorRGB(xlsColor(nkColorFromValue(column.TitleColor, palette)));
        }
        if (column.TitleFont.bold())
            cell->SetFontBold(true);
        cell->SetFontName(column.TitleFont.family());
    }
}

// Writes the record the cursor stands on, so the caller must position the dataset first. The
// column's look is only a starting point: GetCellParams may change it per cell, and the cell is
// styled from what comes back.
void writeRecord(TNKRXDBGrid &grid, const std::vector<NkGridExportRows::Column> &columns, int row, TCells &cells)
{
    const QPalette &palette = grid.palette();
    const QColor window = nkColorFromValue(NkGridColor::clWindow, palette);
    for (int col = 0; col < int(columns.size()); ++col) {
        const auto &[column, field] = columns[size_t(col)];
        TNkCellParams params;
        params.Field = field;
        params.RecNo = field->DataSet()->RecNo();
        params.Font = column->Font;
        // Bold is cleared before the hook, so a bold column font alone does not make cells bold;
        // only GetCellParams can.
        params.Font.setBold(false);
        params.FontColor = nkColorFromValue(column->FontColor, palette);
        params.Background = nkColorFromValue(column->Color, palette);
        grid.GetCellParams(params);
        TCell *cell = cells.GetCell(row, col);
        cell->SetFontColorRGB(xlsColor(params.FontColor));
        // White and window-coloured cells stay unfilled, which keeps the sheet's gridlines visible
        // there.
        if (params.Background != QColor(Qt::white) && params.Background != window) {
            cell->SetFillPattern(1);
            cell->SetFillColorRGB(xlsColor(params.Background));
        }
        if (params.Font.bold())
            cell->SetFontBold(true);
        cell->SetFontName(params.Font.family());
        XLSNumberFormats::WriteFieldValue(*field, *cell);
    }
}

} // namespace

bool FillWorkbook(TNKRXDBGrid &grid, TXLSFile &workbook)
{
    XLSNumberFormats::AddDecimalFormats(workbook);
    NkDataSet *dataSet = grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
    // Nothing to export counts as success: the workbook keeps an empty sheet.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return true;
    // Titles, the records and the empty row after them.
    if (dataSet->RecordCount() + 2 > TCells::kMaxRow + 1)
        return false;
    const std::vector<NkGridExportRows::Column> columns = NkGridExportRows::VisibleColumns(grid);
    TCells &cells = workbook.Workbook().Sheets().GetItem(0)->Cells();
    writeTitles(grid, columns, cells);
    dataSet->DisableControls();
    // The destructor enables the controls again on every way out, including an exception from a
    // cell.
    struct Enable
    {
        NkDataSet &dataSet;
        ~Enable() { dataSet.EnableControls(); }
    } enable{*dataSet};
    int row = 1;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        writeRecord(grid, columns, row++, cells);
    // Has to follow the loop, as the widths depend on the cells' contents.
    workbook.Workbook().Sheets().GetItem(0)->Columns().AutoFit();
    return true;
}

} // namespace NkGridExports
