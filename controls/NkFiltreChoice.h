#pragma once
#include "controls/NkFilterTypes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QStringList>

class QButtonGroup;

// Drop-down filter: the chosen text compared like the text filter's, or, with
// F_SQLCode, the selected item's line of Values as a ready condition.
class TNkFiltreComboBox : public QComboBox, public NkColumnFilter<TFilterType>, public NkTextFilterOptions
{
    Q_OBJECT
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
public:
    explicit TNkFiltreComboBox(QWidget *parent = nullptr) : QComboBox(parent) { }
    QString About() const { return QStringLiteral("s1.03"); }
    QString GetTanim() const;

    bool F_SQLCode = false;
    QStringList Values;

    void GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const;
};

// Coded drop-down: captions shown, the selected item's Values line compared.
class TNkFiltreLangCombo : public QComboBox, public NkColumnFilter<TDateFilterType>
{
    Q_OBJECT
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
public:
    explicit TNkFiltreLangCombo(QWidget *parent = nullptr) : QComboBox(parent) { }
    QString About() const { return QStringLiteral("s1.03"); }
    QString GetTanim() const;

    QPointer<QLabel> F_Label; // for the form designer only
    QStringList Values;
    // The selection the clearing routines return to.
    int F_ItemIndex = 0;

    QString GetValue() const;
    void SetValue(const QString &Value, int DefaultIndex);
    void GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const;
};

// Radio group whose items each stand for a complete condition (F_SQLValues).
class TNkFiltreRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
public:
    explicit TNkFiltreRadioGroup(QWidget *parent = nullptr);
    QString About() const { return QStringLiteral("s1.03"); }
    QString GetTanim() const;

    QString F_FiltreGrubu;
    int F_DefaultIndex = -1;
    QStringList F_SQLValues;

    void SetItems(const QStringList &captions);
    QStringList Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

    void GetFilterCode(const QString &FilterGroup, QString &SQL) const;

private:
    QButtonGroup *m_buttons;
};
