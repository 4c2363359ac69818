#pragma once
// Filter controls set up as a user left them, each giving its fragment for
// the empty group.
#include "controls/NkFiltreChoice.h"
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkFiltreLangEdit.h"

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

// A date filter on the column, paired with a time edit when a time is given.
inline QString dateFilter(quint16 engine, TDateFilterType type, QDate date, const QString &time = {},
                          TFiltreDateType fieldType = dtTimeStamp, const QString &column = u"TARIH"_s)
{
    TNkFiltreDateEdit edit;
    TNkFiltreTimeEdit timeEdit;
    timeEdit.SetTimeFormat(TNkTimeEdit::AtfSSDDSS);
    edit.F_FieldName = column;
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

inline QString numberFilter(double value, TDateFilterType type, const QString &column = u"TUTAR"_s)
{
    TNkFiltreCalcEdit edit;
    edit.F_FieldName = column;
    edit.F_FilterType = type;
    edit.setValue(value);
    QString sql;
    edit.GetFilterCode({}, {}, sql);
    return sql;
}

// A coded drop-down with three items, the third one's value line given too.
inline QString codedFilter(int index, TDateFilterType type = dftEsit,
                           const QStringList &values = {u"1"_s, u"2"_s, u""_s},
                           const QString &column = u"GONDERIM_TIPI"_s)
{
    TNkFiltreLangCombo combo;
    combo.F_FieldName = column;
    combo.addItems({u"Mail Gönder"_s, u"SMS Gönder"_s, u"Tümü"_s});
    combo.Values = values;
    combo.F_FilterType = type;
    combo.setCurrentIndex(index);
    QString sql;
    combo.GetFilterCode({}, {}, sql);
    return sql;
}

// A radio group of three items, the mail queue list's lines unless others are given.
inline QString radioFilter(int index, const QStringList &lines = {u"HATA_ACIKLAMA<>''"_s,
                                                                  u"COALESCE(HATA_ACIKLAMA,'')=''"_s, u""_s})
{
    TNkFiltreRadioGroup group;
    group.SetItems({u"Hatalı"_s, u"Hatasız"_s, u"Hepsi"_s});
    group.F_SQLValues = lines;
    group.SetItemIndex(index);
    QString sql;
    group.GetFilterCode({}, sql);
    return sql;
}

struct LangSetup
{
    TNkFiltreLangEditSQLOperator op = soprIN;
    TNkFiltreLangEditSQLCompare compare = lngEdCmpOR;
    TNkFFieldType fieldType = FtString;
    QString checked = {};
    bool allItems = false;
    QStringList values{u"A"_s, u"B"_s, u"C'D"_s};
    QString column = u"KOD"_s;
};

// A multi-select edit of three items.
inline QString langFilter(const LangSetup &setup)
{
    TNkFiltreLangEdit edit;
    edit.NK_FieldName = setup.column;
    edit.NK_FieldType = setup.fieldType;
    edit.NK_FilterAllItems = setup.allItems;
    edit.SetNK_SQLOperator(setup.op);
    edit.SetNK_SQLCompare(setup.compare);
    edit.SetNK_Items({u"Birinci"_s, u"İkinci"_s, u"Üçüncü"_s});
    edit.SetNK_Values(setup.values);
    edit.NK_SetCheckedValue(setup.checked);
    QString sql;
    edit.GetFilterCode({}, {}, sql);
    return sql;
}
