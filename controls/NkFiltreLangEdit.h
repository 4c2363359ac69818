#pragma once
#include "controls/NkLangEditBase.h"

// Multi-select filter: the ticked items' codes as an IN list, or as LIKE or
// equality terms joined by OR or AND.
class TNkFiltreLangEdit : public TNkLangEditBase
{
    Q_OBJECT
    Q_PROPERTY(QString NK_FilterGroup MEMBER NK_FilterGroup)
public:
    explicit TNkFiltreLangEdit(QWidget *parent = nullptr) : TNkLangEditBase(parent) { }
    QString About() const { return QStringLiteral("s1.03"); }
    QString GetTanim() const override;

    QString NK_FieldName;
    QString NK_FilterGroup;
    // Nothing ticked filters on every item instead of nothing.
    bool NK_FilterAllItems = false;
    // The selection clearing returns to.
    QString NK_FilterDefaultVal;

    TNkFiltreLangEditSQLOperator NK_SQLOperator() const { return m_operator; }
    void SetNK_SQLOperator(TNkFiltreLangEditSQLOperator op) { m_operator = op; }
    TNkFiltreLangEditSQLCompare NK_SQLCompare() const { return m_compare; }
    // Raises NkError for AND while the operator is IN.
    void SetNK_SQLCompare(TNkFiltreLangEditSQLCompare compare);

    void GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const;

protected:
    void DoAfterClear() override;

private:
    QStringList usableCodes(const QStringList &codes) const;

    TNkFiltreLangEditSQLOperator m_operator = soprIN;
    TNkFiltreLangEditSQLCompare m_compare = lngEdCmpOR;
};
