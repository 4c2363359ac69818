#pragma once
#include "controls/NkFilterTypes.h"
#include "controls/NkEdit.h"

#include <QLabel>
#include <QPointer>

// Text filter: the typed values (split at F_Ayirac) compared with the column,
// or the ready SQL of F_SQLCode with the typed text in its literal.
class TNkFiltreEdit : public TNkBtnEdit
{
    Q_OBJECT
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
public:
    explicit TNkFiltreEdit(QWidget *parent = nullptr);

    QString GetTanim() const override;

    QString F_FieldName;
    QString F_FiltreGrubu;
    TFilterType F_FilterType = ftEsit;
    bool F_Customized = false;
    QPointer<QLabel> F_Label;
    QString F_Collate;
    TNkFFieldType F_FieldType = FtString;
    QChar F_Ayirac = u',';
    QString F_SQLCode;
    TNKFSQLUpperType F_UpperType = sutVTSART;
    // Receives every change of this edit's text; cleared when it goes.
    QPointer<TNkFiltreEdit> SyncEdit;

    void GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void TextChanged() override;
};
