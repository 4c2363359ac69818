#pragma once
#include "core/db/NkParams.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class NkDataSet;

// One column of a dataset; reads and writes the value of the current row.
class NkField
{
public:
    NkField(NkDataSet *dataSet, int index, QString name, NkDataType type, int size);

    const QString &FieldName() const { return m_name; }
    NkDataType DataType() const { return m_type; }
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    NkDataSet *DataSet() const { return m_dataSet; }

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;

private:
    NkDataSet *m_dataSet;
    int m_index;
    QString m_name;
    NkDataType m_type;
    int m_size;
};

// Rows held in memory with a cursor over them. Subclasses fill the rows when
// the dataset opens.
class NkDataSet : public QObject
{
    Q_OBJECT
public:
    explicit NkDataSet(QObject *parent = nullptr);
    ~NkDataSet() override;

    void Open();
    void Close();
    bool Active() const { return m_active; }
    void SetActive(bool active) { active ? Open() : Close(); }

    int FieldCount() const { return int(m_fields.size()); }
    NkField *Fields(int index) const;
    NkField *FindField(const QString &name) const;
    // Raises when there is no such field.
    NkField &FieldByName(const QString &name) const;

    int RecordCount() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    // 1-based number of the current row; 0 when there is none.
    int RecNo() const { return m_rows.empty() ? 0 : m_cursor + 1; }
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    void First();
    void Next();
    void Prior();
    void Last();

    // Value of a field in the current row.
    QVariant FieldValue(int field) const;

protected:
    // Fills the fields and rows; called by Open.
    virtual void InternalOpen() = 0;

    void ClearData();
    NkField &AddField(const QString &name, NkDataType type, int size);
    void AppendRow(std::vector<QVariant> values) { m_rows.push_back(std::move(values)); }

private:
    std::vector<std::unique_ptr<NkField>> m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    int m_cursor = -1;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;
};
