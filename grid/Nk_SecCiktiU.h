#pragma once
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <memory>

namespace Ui {
class TNk_SecCiktiF;
}
class QListWidget;
class TNKRXDBGrid;
class TNkGenelCmp;

// Output columns: the user picks fields of a grid's dataset, in the order
// wanted, and previews them as a plain list ("Liste") that can be saved.
class TNk_SecCiktiF : public QDialog
{
    Q_OBJECT
public:
    TNk_SecCiktiF(TNKRXDBGrid *grid, TNkGenelCmp *genel, QWidget *parent = nullptr);
    ~TNk_SecCiktiF() override;

    Ui::TNk_SecCiktiF &Form() const { return *ui; }
    // Width in characters of a field in the list; from its grid column when it has one.
    int DisplayWidth(const QString &fieldName) const;

    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExAllBtnClick();
    void BtnOnIzlemeClick();

private:
    void moveSelected(QListWidget &from, QListWidget &to);
    void moveAll(QListWidget &from, QListWidget &to);
    void updateButtons();

    std::unique_ptr<Ui::TNk_SecCiktiF> ui;
    QPointer<TNKRXDBGrid> m_grid;
    QPointer<TNkGenelCmp> m_genel;
    QHash<QString, int> m_displayWidths;
};
