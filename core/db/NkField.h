#pragma once
#include "core/db/NkParams.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class NkDataSet;

enum class NkFieldKind { Data, Calculated };

// How a field takes part in generated INSERT/UPDATE/DELETE statements.
enum NkProviderFlag { pfInUpdate = 0x1, pfInWhere = 0x2, pfInKey = 0x4 };

// One column of a dataset; reads and writes the value of the dataset's active
// record (the current row, the edit buffer, or the row being calculated).
class NkField
{
public:
    NkField(NkDataSet *dataSet, int index, QString name, NkDataType type, int size, NkFieldKind kind);

    const QString &FieldName() const { return m_name; }
    NkDataType DataType() const { return m_type; }
    void SetDataType(NkDataType type) { m_type = type; }
    // Characters of a text field; digits after the decimal point of a BCD field.
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    // A CHAR column: values are blank-padded to Size characters, as the server keeps them.
    bool FixedChar = false;
    // Slot of the field in a record; also its position in Fields().
    int Index() const { return m_index; }
    NkDataSet *DataSet() const { return m_dataSet; }
    NkFieldKind FieldKind() const { return m_kind; }
    bool Calculated() const { return m_kind == NkFieldKind::Calculated; }

    QVariant Value() const;
    void SetValue(const QVariant &value);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    void SetAsString(const QString &value) { SetValue(value); }
    void SetAsInteger(int value) { SetValue(value); }
    void SetAsLargeInt(qint64 value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsDateTime(const QDateTime &value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }

    // The value before the record's pending changes (null for a new record).
    QVariant OldValue() const;

    // The text shown by controls: OnGetText when assigned, else AsString, which
    // writes numbers and dates in the program's locale. SetAsString reads back
    // what AsString writes, and numbers and dates in C and ISO form too.
    QString DisplayText() const;
    // Stores text typed by a user: OnSetText when assigned, else SetAsString.
    void SetText(const QString &text);

    int ProviderFlags = pfInUpdate | pfInWhere;
    bool IsKey() const { return ProviderFlags & pfInKey; }
    // "TABLE.COLUMN" the value comes from; empty when unknown.
    QString Origin;
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void SetDisplayLabel(const QString &label) { m_displayLabel = label; }
    // Number format of a numeric field as the forms set it (",0.00;-,0.00");
    // exports read it, the display text does not.
    QString DisplayFormat;
    // The same number while it is typed: no thousands grouping ("0.00;-0.00").
    QString EditFormat;
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;
    int Tag = 0;

    std::function<QString(const NkField &)> OnGetText;
    std::function<void(NkField &, const QString &)> OnSetText;
    // Runs before a new value is stored; may raise to refuse it.
    std::function<void(NkField &, const QVariant &)> OnValidate;
    std::function<void(NkField &)> OnChange;

    // The value converted to what the field holds; raises for text that is not a number or date.
    QVariant Convert(const QVariant &value) const;

private:
    friend class NkDataSet;
    NkDataSet *m_dataSet;
    int m_index;
    QString m_name;
    NkDataType m_type;
    int m_size;
    NkFieldKind m_kind;
    QString m_displayLabel;
};

// Value comparison used by filters, locate and indexes: null sorts first,
// moments go by their date and time as stored.
int nkCompareValues(const QVariant &a, const QVariant &b, bool caseInsensitive = false);
bool nkSameValue(const QVariant &a, const QVariant &b);
