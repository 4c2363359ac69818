#include "core/db/NkDataSet.h"

#include "core/NkErrors.h"

using namespace Qt::StringLiterals;

NkField::NkField(NkDataSet *dataSet, int index, QString name, NkDataType type, int size)
    : m_dataSet(dataSet), m_index(index), m_name(std::move(name)), m_type(type), m_size(size)
{
}

QVariant NkField::Value() const { return m_dataSet->FieldValue(m_index); }
bool NkField::IsNull() const { return Value().isNull(); }
QString NkField::AsString() const { return Value().toString(); }
int NkField::AsInteger() const { return Value().toInt(); }
qint64 NkField::AsLargeInt() const { return Value().toLongLong(); }
double NkField::AsFloat() const { return Value().toDouble(); }
QDateTime NkField::AsDateTime() const { return Value().toDateTime(); }

bool NkField::AsBoolean() const
{
    const QVariant value = Value();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(u"True"_s, Qt::CaseInsensitive) == 0 || text == u"1";
    }
    return value.toBool();
}

NkDataSet::NkDataSet(QObject *parent) : QObject(parent) {}

NkDataSet::~NkDataSet() = default;

void NkDataSet::Open()
{
    if (m_active)
        return;
    ClearData();
    InternalOpen();
    m_active = true;
    First();
}

void NkDataSet::Close()
{
    if (!m_active)
        return;
    m_active = false;
    ClearData();
}

void NkDataSet::ClearData()
{
    m_fields.clear();
    m_rows.clear();
    m_cursor = -1;
    m_eof = m_bof = true;
}

NkField &NkDataSet::AddField(const QString &name, NkDataType type, int size)
{
    m_fields.push_back(std::make_unique<NkField>(this, int(m_fields.size()), name, type, size));
    return *m_fields.back();
}

NkField *NkDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw NkError(u"List index (%1) out of bounds"_s.arg(index));
    return m_fields[size_t(index)].get();
}

NkField *NkDataSet::FindField(const QString &name) const
{
    for (const auto &field : m_fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

NkField &NkDataSet::FieldByName(const QString &name) const
{
    if (NkField *field = FindField(name))
        return *field;
    throw NkError(u"%1: Field '%2' not found"_s.arg(objectName(), name));
}

QVariant NkDataSet::FieldValue(int field) const
{
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return {};
    return m_rows[size_t(m_cursor)][size_t(field)];
}

void NkDataSet::First()
{
    m_cursor = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
}

void NkDataSet::Next()
{
    m_bof = false;
    if (m_cursor + 1 < RecordCount())
        ++m_cursor;
    else
        m_eof = true;
}

void NkDataSet::Prior()
{
    m_eof = false;
    if (m_cursor > 0)
        --m_cursor;
    else
        m_bof = true;
}

void NkDataSet::Last()
{
    m_cursor = RecordCount() - 1;
    m_eof = true;
    m_bof = m_rows.empty();
}
