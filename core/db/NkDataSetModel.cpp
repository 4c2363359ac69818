/*
 * Presents the rows and visible fields of a dataset as a Qt table, with the dataset found through
 * a data source. Signals from the dataset are turned into the begin and end calls Qt requires
 * around resets, inserts, removals and moves, while cell texts and values are read from the
 * dataset on request. The cached row count and column list therefore change only between such a
 * pair. The cursor flows both ways between dataset and selection model, and one flag stops either
 * side from echoing the other. Cell edits go into the dataset's current row through the data
 * source.
 */
#include "core/db/NkDataSetModel.h"

#include "core/NkErrors.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkDataSource.h"

#include <QItemSelectionModel>

NkDataSetModel::NkDataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

NkDataSetModel::~NkDataSetModel() = default;

NkDataSet *NkDataSetModel::DataSet() const { return m_dataSet; }

void NkDataSetModel::SetDataSource(NkDataSource *source)
{
    // Without this, the previous source could still trigger a rebind after being replaced.
    disconnect(m_sourceLink);
    m_source = source;
    if (source)
        m_sourceLink = connect(source, &NkDataSource::dataSetReplaced, this, &NkDataSetModel::bind);
    bind();
}

void NkDataSetModel::bind()
{
    // The reset opens before the old links go, so views drop their indexes while the old columns
    // and count still stand.
    beginReset();
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_dataSet = m_source ? m_source->DataSet() : nullptr;
    if (NkDataSet *ds = m_dataSet) {
        // Qt's beginMoveRows takes the row to insert before, counted while the moving row is still
        // in place, whereas the dataset reports the final row. Moving down from 2 to 5 therefore
        // passes 6; moving up from 5 to 2 passes 2.
        m_links << connect(ds, &NkDataSet::aboutToReset, this, &NkDataSetModel::beginReset)
                << connect(ds, &NkDataSet::dataSetChanged, this, &NkDataSetModel::endReset)
                << connect(ds, &NkDataSet::aboutToInsertRow, this,
                           [this](int row) { beginInsertRows({}, row, row); })
                << connect(ds, &NkDataSet::rowInserted, this,
                           [this] {
                               // Counted between the begin and end calls, so rowCount() changes
                               // exactly when Qt expects it to.
                               ++m_rows;
                               endInsertRows();
                           })
                << connect(ds, &NkDataSet::aboutToRemoveRow, this,
                           [this](int row) { beginRemoveRows({}, row, row); })
                << connect(ds, &NkDataSet::rowRemoved, this,
                           [this] {
                               --m_rows;
                               endRemoveRows();
                           })
                << connect(ds, &NkDataSet::aboutToMoveRow, this,
                           [this](int from, int to) { beginMoveRows({}, from, from, {}, to > from ? to + 1 : to); })
                << connect(ds, &NkDataSet::rowMoved, this, [this] { endMoveRows(); })
                << connect(ds, &NkDataSet::rowChanged, this, &NkDataSetModel::emitRowChanged)
                << connect(ds, &NkDataSet::stateChanged, this, [this] { emitRowChanged(CurrentRow()); })
                << connect(ds, &NkDataSet::scrolled, this, &NkDataSetModel::followCursor)
                << connect(ds, &QObject::destroyed, this, [this] {
                       // The columns point at fields the dataset owns, so this reset also empties
                       // the list before a view can reach them.
                       beginReset();
                       m_dataSet = nullptr;
                       endReset();
                   });
    }
    endReset();
}

void NkDataSetModel::beginReset()
{
    // Resets do not nest: a second begin joins the one already open, and a single endReset closes
    // it.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void NkDataSetModel::endReset()
{
    // Does nothing if a reset is open; otherwise it opens one, so a dataSetChanged that arrives
    // alone still gives Qt a matched pair.
    beginReset();
    rebuildColumns();
    m_rows = m_dataSet && m_dataSet->Active() ? m_dataSet->RecordCount() : 0;
    // Cleared before followCursor, which leaves the selection alone while a reset is open.
    m_resetting = false;
    endResetModel();
    followCursor();
}

void NkDataSetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataSet)
        return;
    for (int i = 0; i < m_dataSet->FieldCount(); ++i)
        if (m_dataSet->Fields(i)->Visible)
            m_columns.push_back(m_dataSet->Fields(i));
}

void NkDataSetModel::emitRowChanged(int row)
{
    // With no columns the last index would be column -1, which is invalid, so nothing is emitted.
    if (row >= 0 && row < m_rows && !m_columns.empty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

NkField *NkDataSetModel::FieldAt(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : nullptr;
}

int NkDataSetModel::ColumnOf(const NkField *field) const
{
    const auto it = std::find(m_columns.begin(), m_columns.end(), field);
    return it == m_columns.end() ? -1 : int(it - m_columns.begin());
}

int NkDataSetModel::CurrentRow() const
{
    // RecNo counts from 1 and gives 0 for no row, so no row becomes -1 here.
    return m_dataSet && m_dataSet->Active() ? m_dataSet->RecNo() - 1 : -1;
}

bool NkDataSetModel::SetCurrentRow(int row)
{
    if (!m_dataSet || !m_dataSet->Active() || row < 0 || row >= m_rows)
        return false;
    if (row == CurrentRow())
        return true;
    try {
        // Moving may run handlers and settle a pending edit. An NkAbort from them means refusal,
        // and listeners are told the row that is still current; other exceptions pass to the
        // caller.
        m_dataSet->SetRecNo(row + 1);
    } catch (const NkAbort &) {
        followCursor();
        return false;
    }
    // The cursor may have ended on a different row than asked for, so success is judged by where
    // it is now.
    return CurrentRow() == row;
}

void NkDataSetModel::followCursor()
{
    const int row = CurrentRow();
    Q_EMIT currentRowChanged(row);
    if (!m_selection || m_syncing || m_resetting)
        return;
    m_syncing = true;
    // Keeps the user's column as the row changes: an invalid current index (column -1) becomes 0,
    // and a column beyond the last is cut to the last.
    const int column = std::max(m_selection->currentIndex().column(), 0);
    m_selection->setCurrentIndex(row >= 0 ? index(row, std::min(column, columnCount() - 1)) : QModelIndex(),
                                 QItemSelectionModel::NoUpdate);
    m_syncing = false;
}

void NkDataSetModel::SetSelectionModel(QItemSelectionModel *selection)
{
    m_selection = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || !current.isValid())
            return;
        // While this is set, the scrolled signal raised by the move does not write back into the
        // selection model.
        m_syncing = true;
        const bool moved = SetCurrentRow(current.row());
        m_syncing = false;
        // The view has already moved to the refused row, so it is put back on the dataset's row
        // once the flag is clear.
        if (!moved)
            followCursor();
    });
    followCursor();
}

int NkDataSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int NkDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

Qt::Alignment NkDataSetModel::FieldAlignment(const NkField &field)
{
    switch (field.DataType()) {
    case NkDataType::SmallInt:
    case NkDataType::Integer:
    case NkDataType::LargeInt:
    case NkDataType::Float:
    case NkDataType::Currency:
    case NkDataType::BCD: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

QVariant NkDataSetModel::data(const QModelIndex &index, int role) const
{
    NkField *field = FieldAt(index.column());
    // Bounded by the dataset's live count rather than m_rows, since the row is looked up in the
    // dataset's own view.
    if (!index.isValid() || !field || !m_dataSet || index.row() >= m_dataSet->RecordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_dataSet->DisplayTextAt(index.row(), *field);
    case Qt::EditRole: return m_dataSet->ValueAt(index.row(), *field);
    case Qt::TextAlignmentRole: {
        const Qt::Alignment alignment = FieldAlignment(*field);
        // Left alignment returns no value, which leaves the choice to the view's default.
        return alignment == Qt::AlignLeft ? QVariant() : QVariant(alignment | Qt::AlignVCenter);
    }
    default: return {};
    }
}

QVariant NkDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const NkField *field = FieldAt(section);
    return field ? QVariant(field->DisplayLabel()) : QVariant();
}

Qt::ItemFlags NkDataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (const NkField *field = FieldAt(index.column()); field && !field->ReadOnly && !field->Calculated())
        result |= Qt::ItemIsEditable;
    return result;
}

bool NkDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    NkField *field = FieldAt(index.column());
    // The move comes last in the test, so a call rejected for its role or index never shifts the
    // cursor.
    if (role != Qt::EditRole || !field || !index.isValid() || !SetCurrentRow(index.row()))
        return false;
    try {
        if (!m_source->BeginEdit())
            return false;
        // The value stays in the row being edited and is not posted here. No dataChanged is sent
        // from this method either; views are refreshed through the dataset's own signals.
        field->SetValue(value);
    } catch (const NkAbort &) {
        return false;
    }
    return true;
}
