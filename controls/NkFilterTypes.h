#pragma once
#include <QLabel>
#include <QPointer>
#include <QString>

// Comparisons and kinds the filter controls and their edits share; the
// ordinals are stored (one byte) by the list-form settings.
enum TFilterType : quint8 {
    ftEsit,
    ftKucuk,
    ftBuyuk,
    ftEsitDegil,
    ftKucukEsit,
    ftBuyukEsit,
    ftLike1,
    ftNotLike1,
    ftLike2,
    ftNotLike2,
    ftIsNull,
    ftIsNotNull,
    ftEmpty,
    ftSQLCode
};
enum TDateFilterType : quint8 {
    dftEsit,
    dftKucuk,
    dftBuyuk,
    dftEsitDegil,
    dftKucukEsit,
    dftBuyukEsit,
    dftIsNull,
    dftIsNotNull,
    dftEmpty
};
// FtString codes are quoted as SQL strings, ftInteger codes go in as they are.
enum TNkFFieldType : quint8 { FtString, ftInteger };
enum TNKFSQLUpperType : quint8 { sutYok, sutVT, sutSART, sutVTSART };
// dtTimeStamp: the column holds a date and a time; dtDateOrTime: one of them.
enum TFiltreDateType : quint8 { dtTimeStamp, dtDateOrTime };
enum TNkFiltreLangEditSQLOperator : quint8 { soprIN, soprLIKE, soprEqual };
enum TNkFiltreLangEditSQLCompare : quint8 { lngEdCmpOR, lngEdCmpAND };

// True when the whole text is a plain decimal number: ASCII digits with an
// optional leading sign and at most one "." ("inf", "nan", "1e5" are not).
bool IsNumberText(const QString &text);
// True when the whole text reads as an integer.
bool nkIsIntegerText(const QString &text);

// What a column filter carries besides its input: the column it compares, its
// filter group, its comparison, and whether that comparison is kept per form.
template <class Comparison> struct NkColumnFilter
{
    QString F_FieldName;
    QString F_FiltreGrubu;
    Comparison F_FilterType{};
    bool F_Customized = false;
};

// The options the text filter and the drop-down share.
struct NkTextFilterOptions
{
    QPointer<QLabel> F_Label; // for the form designer only
    QString F_Collate;
    QChar F_Ayirac = u',';
    TNKFSQLUpperType F_UpperType = sutVTSART;
};
