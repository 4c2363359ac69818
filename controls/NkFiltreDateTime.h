#pragma once
#include "controls/NkEdit.h"
#include "controls/NkFilterTypes.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPointer>

class TNkFiltreTimeEdit;

// Date filter; paired with a time edit that holds a time, it compares the
// whole moment, otherwise the day alone.
class TNkFiltreDateEdit : public QDateEdit, public NkColumnFilter<TDateFilterType>
{
    Q_OBJECT
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
public:
    explicit TNkFiltreDateEdit(QWidget *parent = nullptr);
    QString About() const { return QStringLiteral("s1.03"); }
    QString GetTanim() const;

    QPointer<TNkFiltreTimeEdit> F_NkFltTimeEdit;
    TFiltreDateType F_FieldType = dtTimeStamp;
    QString F_NkRaporText;
    // 0 Firebird, 1 SQL Server; copied in when the form opens.
    quint16 DatabaseType = 0;

    // "11.11.1111" typed into the edit stands for today: the filter compares
    // with the day it runs on, and a saved criterion keeps "today".
    static QDate TodayMarker() { return {1111, 11, 11}; }
    bool SaysToday() const { return date() == TodayMarker(); }
    // The day the filter compares with.
    QDate FilterDate() const;

    // No date: the edit shows nothing.
    bool IsEmptyDate() const;
    void ClearDate();

    void GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A digit filled the section and the edit moved on to the next one.
    bool m_sectionFilled = false;
};

// Time filter; when paired with a date edit, the date edit carries the time.
class TNkFiltreTimeEdit : public TNkTimeEdit, public NkColumnFilter<TDateFilterType>
{
    Q_OBJECT
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
public:
    explicit TNkFiltreTimeEdit(QWidget *parent = nullptr) : TNkTimeEdit(parent) { }

    QPointer<TNkFiltreDateEdit> F_NkFltDateEdit;
    TFiltreDateType F_FieldType = dtTimeStamp;
    quint16 DatabaseType = 0;

    // "9.5.0" (Firebird) or "9:5:0" (SQL Server); empty for an empty or
    // impossible time.
    QString TimeText(quint16 engine) const;

    void GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const;
};

// Number filter; 0 filters nothing.
class TNkFiltreCalcEdit : public QDoubleSpinBox, public NkColumnFilter<TDateFilterType>
{
    Q_OBJECT
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
public:
    explicit TNkFiltreCalcEdit(QWidget *parent = nullptr);
    QString About() const { return QStringLiteral("s1.03"); }
    QString GetTanim() const;

    void GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const;
};
