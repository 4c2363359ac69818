#pragma once
#include "core/db/NkMemTable.h"
#include "core/db/NkDataSource.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TK_AdminStoreListF;
}
class TNkAdminStore;
class TNkPopup;

// The administrator store's list: one row per setting (name, description,
// value, type); a value is edited in a drop-down at its cell by the
// setting's type. "Tamam" writes the values back and saves the store;
// "Varsayılan Değerleri Yükle" removes the store's file.
class TK_AdminStoreListF : public QDialog
{
    Q_OBJECT
public:
    explicit TK_AdminStoreListF(TNkAdminStore &store, QWidget *parent = nullptr);
    ~TK_AdminStoreListF() override;

    Ui::TK_AdminStoreListF &Form() const { return *ui; }
    TNkMemTable &Table() { return m_table; }
    TNkPopup &Popup() const { return *m_popup; }

    // The drop-down editor of the current row's value; `typed` is a key the
    // user typed into the cell (empty for a double click).
    void DegerDuzenle(const QString &typed);
    void ButtonTamamClick();
    void ButtonVarsayilanClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void storeEditedValue();
    void storeValue(const QString &value);
    bool onValueColumn() const;

    std::unique_ptr<Ui::TK_AdminStoreListF> ui;
    TNkAdminStore &m_store;
    TNkMemTable m_table;
    NkDataSource m_source;
    TNkPopup *m_popup;
    QWidget *m_editing = nullptr;
};
