#pragma once
#include "core/db/NkParams.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <vector>

class NkEngineLiterals;

// One column of a statement: the kind of field its value belongs to, the
// column name, the value, whether a text value is quoted, and the text written
// when the value is null or blank.
struct RSQLHelper
{
    NkDataType FieldClass = NkDataType::Unknown;
    QString FieldName;
    QVariant Value;
    bool Quote = true;
    QVariant NullValue;
};

// Builds INSERT statements from typed column values, written as literals by
// the general component's literal operations (NkEngineLiterals).
class TSQLHelper : public QObject
{
    Q_OBJECT
public:
    explicit TSQLHelper(QObject *owner = nullptr);
    ~TSQLHelper() override;

    // The general component: a QObject offering NkEngineLiterals.
    QPointer<QObject> GenelCmp;

    // A column whose null text is "NULL". With quote off a text value is
    // written unchanged: an SQL expression of the caller's.
    void AddField(NkDataType fieldClass, const QString &fieldName, bool quote, const QVariant &value);
    void AddFieldEx(NkDataType fieldClass, const QString &fieldName, const QVariant &nullValue, bool quote,
                    const QVariant &value);
    void Clear();
    int Count() const { return int(m_fields.size()); }

    // "INSERT INTO t (a,b) VALUES(x,y)"; empty without columns.
    QString GetInsertSQL(const QString &table, bool clear);
    // The literal of one column by its field class; raises when the value does
    // not convert to that class.
    QString FieldValueSQL(const RSQLHelper &field) const;

private:
    const NkEngineLiterals &genelCmp() const;

    std::vector<RSQLHelper> m_fields;
};
