/*
 * Holds the steps that the export builders have in common. A builder takes the columns, creates a
 * Progress and steps it from the callback it hands to WalkRecords. The walk moves the dataset's
 * own cursor and leaves it past the last record, not where it stood before.
 */
#include "grid/NkGridExportRows.h"

#include "controls/NKProgress.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "grid/NKRXDBGrid.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace NkGridExportRows {

// Gives an empty list without a dataset, and skips a visible column whose field the dataset lacks.
// The entries point at the grid's columns and the dataset's fields without owning them, so neither
// may be rebuilt while the list is in use.
std::vector<Column> VisibleColumns(const TNKRXDBGrid &grid)
{
    std::vector<Column> columns;
    const NkDataSet *dataSet = grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
    if (!dataSet)
        return columns;
    for (const TNkGridColumn &column : grid.Columns())
        if (NkField *field = column.Visible ? dataSet->FindField(column.FieldName) : nullptr)
            columns.push_back({&column, field});
    return columns;
}

QString CellText(const NkField &field)
{
    switch (field.DataType()) {
    case NkDataType::Memo:
    case NkDataType::WideMemo:
    case NkDataType::Blob: return field.AsString().replace(u'\t', u' ');
    default: return field.DisplayText().replace(u'\t', u' ');
    }
}

bool IsTimeStamp(const NkField &field)
{
    return field.DataType() == NkDataType::DateTime && !field.FieldName().contains(u"OZELALANTANIM_"_s);
}

void WalkRecords(NkDataSet &dataSet, const std::function<void()> &perRecord)
{
    NkDataSet::Event afterScroll = std::exchange(dataSet.AfterScroll, nullptr);
    dataSet.DisableControls();
    // Runs on every way out of the walk, an exception from perRecord included. The handler is back
    // in its place before it is called.
    struct Restore
    {
        NkDataSet &dataSet;
        NkDataSet::Event &afterScroll;
        ~Restore()
        {
            dataSet.EnableControls();
            dataSet.AfterScroll = afterScroll;
            if (afterScroll)
                afterScroll(dataSet);
        }
    } restore{dataSet, afterScroll};
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        perRecord();
        QCoreApplication::processEvents();
    }
}

namespace {

// The status bar's panels are its labels, in the order they were added.
QList<QLabel *> panels(const QStatusBar &statusBar)
{
    return statusBar.findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
}

} // namespace

Progress::Progress(const TNKRXDBGrid &grid, const QString &statement) : m_statusBar(grid.StatusBar())
{
    if (!m_statusBar)
        return;
    m_bar = new TNKProgress(m_statusBar);
    // The bar starts 230 pixels in and ends 2 before the right edge: on a status bar 800 wide it
    // is 568 wide.
    m_bar->setGeometry(230, 2, m_statusBar->width() - 232, m_statusBar->height() - 2);
    m_bar->SetForeColor(Qt::blue);
    const QList<QLabel *> labels = panels(*m_statusBar);
    // The maximum is the number in the second label; with fewer labels or other text it is 0.
    bool number = false;
    const double max = labels.size() > 1 ? labels[1]->text().trimmed().toDouble(&number) : 0;
    m_bar->SetMax(number ? max : 0);
    m_bar->SetStatement(statement);
    m_bar->show();
}

Progress::~Progress()
{
    delete m_bar;
    if (m_statusBar)
        m_statusBar->update();
}

void Progress::Step()
{
    if (m_bar)
        m_bar->SetPosition(m_bar->Position() + 1);
}

} // namespace NkGridExportRows
