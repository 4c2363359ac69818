#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Data types a parameter or field can carry, as the query layer sees them.
// BCD: an exact decimal (NUMERIC, DECIMAL) held as an NkDecimal.
enum class NkDataType {
    Unknown, String, Memo, WideString, WideMemo, SmallInt, Integer, LargeInt, Float, Currency, BCD, Boolean,
    Date, Time, DateTime, Blob
};

bool nkIsTextType(NkDataType type);
// Whole numbers and decimals: the types a number format applies to.
bool nkIsNumericType(NkDataType type);
NkDataType nkDataTypeOf(const QVariant &value);

// A named statement parameter (":NAME" in the SQL text).
class NkParam
{
public:
    explicit NkParam(QString name) : m_name(std::move(name)) {}

    const QString &Name() const { return m_name; }
    NkDataType DataType() const { return m_type; }
    void SetDataType(NkDataType type) { m_type = type; }

    const QVariant &Value() const { return m_value; }
    // Sets the value; a parameter of unknown type takes the value's type.
    void SetValue(const QVariant &value);
    void SetAsString(const QString &value) { m_type = NkDataType::String; m_value = value; }
    void SetAsInteger(qint64 value) { m_type = NkDataType::LargeInt; m_value = value; }
    void SetAsFloat(double value) { m_type = NkDataType::Float; m_value = value; }
    void Clear() { m_value = QVariant(); }
    bool IsNull() const { return m_value.isNull(); }
    QString AsString() const { return m_value.toString(); }

private:
    QString m_name;
    NkDataType m_type = NkDataType::Unknown;
    QVariant m_value;
};

// The parameters of one statement, in the order they first appear in its text.
class NkParams
{
public:
    int Count() const { return int(m_items.size()); }
    NkParam &operator[](int index) { return m_items[size_t(index)]; }
    const NkParam &operator[](int index) const { return m_items[size_t(index)]; }

    NkParam *FindParam(const QString &name);
    const NkParam *FindParam(const QString &name) const;
    // Raises when there is no such parameter.
    NkParam &ParamByName(const QString &name);

    // Rebuilds the list from a statement text, keeping values of names that stay.
    void Rebuild(const QStringList &names);
    void Clear() { m_items.clear(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<NkParam> m_items;
};
