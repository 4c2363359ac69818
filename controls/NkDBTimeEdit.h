#pragma once
#include "controls/NkEdit.h"

class NkDataSource;
class NkFieldDataLink;

// Time edit bound to a date-time field: editing the time keeps the stored date.
class TNkDBTimeEdit : public TNkTimeEdit
{
    Q_OBJECT
public:
    explicit TNkDBTimeEdit(QWidget *parent = nullptr);

    QString DataField() const;
    void SetDataField(const QString &field);
    NkDataSource *DataSource() const;
    void SetDataSource(NkDataSource *source);
    NkFieldDataLink *DataLink() const { return m_link; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void writeField();

    NkFieldDataLink *m_link;
};

// True for the keys that change a data-aware edit's text: they put the dataset
// into edit state before they are handled.
bool nkKeyEditsField(const QKeyEvent *event, bool readOnly);
