#pragma once
#include "controls/NkDBTimeEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>

class NkDataSource;
class NkFieldBinding;
class NkFieldDataLink;
class TNKRXDBGrid;

// The editors a grid lays over its focused cell (date, time, check box). Each
// hands the arrows, Enter and Tab back to its grid so that typing runs on
// from cell to cell.

// Date editor with a drop-down calendar; a blank date clears the field.
class TNkDGDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit TNkDGDateEdit(QWidget *parent = nullptr, TNKRXDBGrid *grid = nullptr);

    void Bind(NkDataSource *source, const QString &fieldName);
    NkFieldDataLink *DataLink() const { return m_link; }
    bool IsBlank() const { return date() == minimumDate(); }
    // Writes the typed date when the dataset is being edited.
    void StoreDate();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();

    QPointer<TNKRXDBGrid> m_grid;
    NkFieldDataLink *m_link;
};

class TNkDGTimeEdit : public TNkDBTimeEdit
{
    Q_OBJECT
public:
    TNkDGTimeEdit(QWidget *parent, TNKRXDBGrid *grid);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<TNKRXDBGrid> m_grid;
};

// Check box over a field listed as a switch: "True"/"False" for a boolean
// field, "1"/"0" for any other.
class TNkDGCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    TNkDGCheckBox(QWidget *parent, TNKRXDBGrid *grid);

    // The captions when checked and when unchecked, separated by ";".
    QString Caption2;

    void Bind(NkDataSource *source, const QString &fieldName, bool booleanField);
    NkFieldBinding *Binding() const { return m_binding; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override;

private:
    QPointer<TNKRXDBGrid> m_grid;
    NkFieldBinding *m_binding = nullptr;
};
