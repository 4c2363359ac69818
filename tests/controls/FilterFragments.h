#pragma once
// Filter controls set up as a user left them, each giving its fragment for
// the empty group.
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"

#include <QDate>

using namespace Qt::StringLiterals;

// A text filter on the column holding the text, with the comparison and kind.
inline QString textFilter(const QString &text, TFilterType type, TNkFFieldType fieldType = FtString,
                          const QString &group = {}, const QString &asked = {}, const QString &column = u"KISA_ADI"_s)
{
    TNkFiltreEdit edit;
    edit.F_FieldName = column;
    edit.F_FilterType = type;
    edit.F_FieldType = fieldType;
    edit.F_FiltreGrubu = group;
    edit.setText(text);
    QString sql;
    edit.GetFilterCode({}, asked, sql);
    return sql;
}

// A date filter on TARIH, paired with a time edit when a time is given.
inline QString dateFilter(quint16 engine, TDateFilterType type, QDate date, const QString &time = {},
                          TFiltreDateType fieldType = dtTimeStamp)
{
    TNkFiltreDateEdit edit;
    TNkFiltreTimeEdit timeEdit;
    timeEdit.SetTimeFormat(TNkTimeEdit::AtfSSDDSS);
    edit.F_FieldName = u"TARIH"_s;
    edit.F_FilterType = type;
    edit.F_FieldType = fieldType;
    edit.DatabaseType = engine;
    if (date.isValid())
        edit.setDate(date);
    if (!time.isNull()) {
        timeEdit.setText(time);
        edit.F_NkFltTimeEdit = &timeEdit;
    }
    QString sql;
    edit.GetFilterCode({}, {}, sql);
    return sql;
}

inline QString timeFilter(quint16 engine, TDateFilterType type, const QString &time, bool paired = false,
                          const QString &column = u"SAAT"_s)
{
    TNkFiltreTimeEdit edit;
    TNkFiltreDateEdit dateEdit;
    edit.SetTimeFormat(TNkTimeEdit::AtfSSDDSS);
    edit.F_FieldName = column;
    edit.F_FilterType = type;
    edit.DatabaseType = engine;
    edit.setText(time);
    if (paired)
        edit.F_NkFltDateEdit = &dateEdit;
    QString sql;
    edit.GetFilterCode({}, {}, sql);
    return sql;
}

inline QString numberFilter(double value, TDateFilterType type)
{
    TNkFiltreCalcEdit edit;
    edit.F_FieldName = u"TUTAR"_s;
    edit.F_FilterType = type;
    edit.setValue(value);
    QString sql;
    edit.GetFilterCode({}, {}, sql);
    return sql;
}
