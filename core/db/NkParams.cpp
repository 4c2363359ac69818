/*
 * Maps variant values to data types and keeps a statement's parameters. Names are matched without
 * regard to case throughout, by a linear search that lookups and rebuilding share. A rebuild
 * follows a new statement text and carries over the parameters whose names are still in it.
 */
#include "core/db/NkParams.h"

#include "core/NkErrors.h"
#include "core/db/NkDecimal.h"

#include <QDateTime>

bool nkIsTextType(NkDataType type)
{
    return type == NkDataType::String || type == NkDataType::Memo || type == NkDataType::WideString
        || type == NkDataType::WideMemo;
}

bool nkIsNumericType(NkDataType type)
{
    switch (type) {
    case NkDataType::SmallInt:
    case NkDataType::Integer:
    case NkDataType::LargeInt:
    case NkDataType::Float:
    case NkDataType::Currency:
    case NkDataType::BCD: return true;
    default: return false;
    }
}

NkDataType nkDataTypeOf(const QVariant &value)
{
    // Tested apart from the switch because a custom type's id is not a constant that a case label
    // could use.
    if (value.metaType() == QMetaType::fromType<NkDecimal>())
        return NkDataType::BCD;
    switch (value.typeId()) {
    case QMetaType::QString: return NkDataType::String;
    case QMetaType::Bool: return NkDataType::Boolean;
    case QMetaType::Short:
    case QMetaType::UShort: return NkDataType::SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt: return NkDataType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return NkDataType::LargeInt;
    case QMetaType::Float:
    case QMetaType::Double: return NkDataType::Float;
    case QMetaType::QDate: return NkDataType::Date;
    case QMetaType::QTime: return NkDataType::Time;
    case QMetaType::QDateTime: return NkDataType::DateTime;
    case QMetaType::QByteArray: return NkDataType::Blob;
    default: return NkDataType::Unknown;
    }
}

void NkParam::SetValue(const QVariant &value)
{
    // The first typed value fixes the type: after 5 it is Integer, and a later "abc" leaves it so.
    // An empty QVariant leaves it Unknown for the next value to decide.
    if (m_type == NkDataType::Unknown)
        m_type = nkDataTypeOf(value);
    m_value = value;
}

// The pointer leads into the vector, so it is good only until Rebuild or Clear.
NkParam *NkParams::FindParam(const QString &name)
{
    for (NkParam &param : m_items)
        if (param.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

const NkParam *NkParams::FindParam(const QString &name) const
{
    return const_cast<NkParams *>(this)->FindParam(name);
}

NkParam &NkParams::ParamByName(const QString &name)
{
    if (NkParam *param = FindParam(name))
        return *param;
    throw NkError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void NkParams::Rebuild(const QStringList &names)
{
    std::vector<NkParam> rebuilt;
    for (const QString &name : names) {
        bool seen = false;
        for (const NkParam &param : rebuilt)
            seen = seen || param.Name().compare(name, Qt::CaseInsensitive) == 0;
        // A name used twice gets one entry: ID, NAME, id gives ID and NAME.
        if (seen)
            continue;
        // The old entry is copied whole, with its type, value and earlier spelling.
        if (NkParam *old = FindParam(name))
            rebuilt.push_back(*old);
        else
            rebuilt.emplace_back(name);
    }
    // Replaced only now, because FindParam above still searches the old list.
    m_items = std::move(rebuilt);
}
