#pragma once
#include "grid/NkGridColumn.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class NkDataSet;
class NkField;
class QStatusBar;
class TNKProgress;
class TNKRXDBGrid;

// What the row-by-row exports share: the columns they write, the text of a
// cell, the walk over the records and the progress bar on the status bar.
namespace NkGridExportRows {

// A visible column of the grid that shows a field, in grid order.
struct Column
{
    const TNkGridColumn *GridColumn;
    NkField *Field;
};
std::vector<Column> VisibleColumns(const TNKRXDBGrid &grid);

// The display text with tabs written as blanks; memos and blobs give their whole text.
QString CellText(const NkField &field);
// A date-time field that is not a custom-field definition: the text export
// writes its date and time in two cells.
bool IsTimeStamp(const NkField &field);

// Visits every record from the first on with the dataset's after-scroll
// handler taken off and its controls disabled, letting the interface
// breathe after each one; the handler comes back and runs once at the end.
void WalkRecords(NkDataSet &dataSet, const std::function<void()> &perRecord);

// The bar laid over a grid's status bar while an export runs; gone with the object.
class Progress
{
public:
    Progress(const TNKRXDBGrid &grid, const QString &statement);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void Step();
    TNKProgress *Bar() const { return m_bar; }

private:
    QPointer<QStatusBar> m_statusBar;
    TNKProgress *m_bar = nullptr;
};

} // namespace NkGridExportRows
