#pragma once
#include <QComboBox>
#include <QStringList>

// Drop-down showing captions while FieldList keeps a stored code per item.
class TNkLangComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString About READ About CONSTANT)
public:
    explicit TNkLangComboBox(QWidget *parent = nullptr) : QComboBox(parent) { }

    QString About() const { return QStringLiteral("s1.01"); }

    const QStringList &FieldList() const { return m_fieldList; }
    void SetFieldList(const QStringList &list) { m_fieldList = list; }
    // The code of the selected item; empty without a selection or a code.
    QString GetValue() const
    {
        const int index = currentIndex();
        return index >= 0 && index < m_fieldList.size() ? m_fieldList.at(index) : QString();
    }

private:
    QStringList m_fieldList;
};
