#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

class NkDataSet;
class NkDataSource;
class NkField;
class QItemSelectionModel;

// The table model every grid shows a dataset through: one column per visible
// field, one row per row of the dataset's view. The model's current row and
// the dataset's cursor follow each other; editing a cell edits the dataset's
// row (moving to it first), which posts when the cursor leaves it.
class NkDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit NkDataSetModel(QObject *parent = nullptr);
    ~NkDataSetModel() override;

    NkDataSource *DataSource() const { return m_source; }
    void SetDataSource(NkDataSource *source);
    NkDataSet *DataSet() const;

    // The field shown in a column (null outside the columns).
    NkField *FieldAt(int column) const;
    int ColumnOf(const NkField *field) const;

    int CurrentRow() const;
    // Moves the dataset's cursor; false when a scroll handler refused.
    bool SetCurrentRow(int row);
    // Keeps a view's current index and the cursor in step both ways.
    void SetSelectionModel(QItemSelectionModel *selection);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Numbers show right-aligned, everything else left.
    static Qt::Alignment FieldAlignment(const NkField &field);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    void bind();
    void beginReset();
    void endReset();
    void rebuildColumns();
    void emitRowChanged(int row);
    void followCursor();

    QPointer<NkDataSource> m_source;
    QPointer<NkDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_links;
    QMetaObject::Connection m_sourceLink;
    QPointer<QItemSelectionModel> m_selection;
    std::vector<NkField *> m_columns;
    int m_rows = 0;
    bool m_resetting = false;
    bool m_syncing = false;
};
