#pragma once
#include "core/db/NkDataSet.h"

#include <QStringList>

// A dataset of one text column filled from a list, for routines that walk rows.
class RowsDataSet : public NkDataSet
{
public:
    RowsDataSet(QString fieldName, QStringList values) : m_fieldName(std::move(fieldName)), m_values(std::move(values))
    {
    }

protected:
    void InternalOpen() override
    {
        AddField(m_fieldName, NkDataType::String, 50);
        for (const QString &value : std::as_const(m_values))
            AppendRow({value.isNull() ? QVariant() : QVariant(value)});
    }

private:
    QString m_fieldName;
    QStringList m_values;
};
