#pragma once
#include "controls/NkLangEditBase.h"

class NkDataSource;
class NkFieldDataLink;

// Multi-select edit bound to a text field that keeps the code list ("3,5,").
// Codes are always used unquoted; each tick writes the field at once.
class TNkDBLangEdit : public TNkLangEditBase
{
    Q_OBJECT
public:
    explicit TNkDBLangEdit(QWidget *parent = nullptr);

    QString DataField() const;
    void SetDataField(const QString &field);
    NkDataSource *DataSource() const;
    void SetDataSource(NkDataSource *source);
    NkFieldDataLink *DataLink() const { return m_link; }

    void NK_ItemsYukle(NkDataSet &dataSet, const QString &itemsField, const QString &valuesField) override;

protected:
    void DoAfterClear() override;
    void DoBeforeCheck() override;
    void DoAfterCheck() override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void writeField();
    void followEditing();

    NkFieldDataLink *m_link;
};
