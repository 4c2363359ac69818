#pragma once
#include "controls/NkEdit.h"
#include "controls/NkFilterTypes.h"

#include <QPointer>

// Text filter: the typed values (split at F_Ayirac) compared with the column,
// or the ready SQL of F_SQLCode with the typed text in its literal.
class TNkFiltreEdit : public TNkBtnEdit, public NkColumnFilter<TFilterType>, public NkTextFilterOptions
{
    Q_OBJECT
    Q_PROPERTY(QString F_FiltreGrubu MEMBER F_FiltreGrubu)
public:
    explicit TNkFiltreEdit(QWidget *parent = nullptr);

    QString GetTanim() const override;

    TNkFFieldType F_FieldType = FtString;
    QString F_SQLCode;
    // Receives every change of this edit's text; cleared when it goes.
    QPointer<TNkFiltreEdit> SyncEdit;

    void GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void TextChanged() override;
};
