#pragma once
#include "controls/NkCheckListBox.h"

class NkDataSource;
class NkFieldDataLink;

// Check list bound to a text field holding the checked items' values between
// separators ("|A|B|", empty when nothing is checked): a value matches only as
// a whole piece between two separators.
class TNkDbCheckListBox : public TNkCheckListBox
{
    Q_OBJECT
public:
    explicit TNkDbCheckListBox(QWidget *parent = nullptr);

    QString DataField() const;
    void SetDataField(const QString &field);
    NkDataSource *DataSource() const;
    void SetDataSource(NkDataSource *source);
    QChar Separator() const { return m_separator; }

    // True when a field is bound; otherwise every item is unchecked.
    bool AlanBagli();
    void TumunuIsaretle(bool checked);
    // Checks the items whose values the field holds.
    void DegerleriYukle();
    // Writes the checked items' values into the field (a click on a check mark).
    void DegerleriYaz();

private:
    NkFieldDataLink *m_link;
    QChar m_separator = u'|';
    bool m_updating = false;
};
