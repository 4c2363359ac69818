#pragma once
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace Ui {
class TCustomizeForm;
}
class QLabel;
class TNKRXDBGrid;
class TNkGenelCmp;

// "Tablo Özelleştirme": the user orders, shows, hides, colours and re-fonts the
// columns of a grid on a working copy, and sets its frozen columns; the grid
// changes only on "Tamam".
class TCustomizeForm : public QDialog
{
    Q_OBJECT
public:
    TCustomizeForm(TNKRXDBGrid *grid, TNkGenelCmp *genel, QWidget *parent = nullptr);
    ~TCustomizeForm() override;

    Ui::TCustomizeForm &Form() const { return *ui; }
    const QStringList &FieldNames() const { return m_fieldNames; }

    void BtnYukariClick();
    void BtnAsagiClick();
    void BtnFontClick();
    void BtnRenkClick();
    void CheckBox1Click(bool checked);
    void BtnTamamClick();

private:
    void fill();
    void moveItem(int from, int to);
    void itemDropped(int from, int to);
    void updateButtons();

    std::unique_ptr<Ui::TCustomizeForm> ui;
    QPointer<TNKRXDBGrid> m_grid;
    QPointer<TNkGenelCmp> m_genel;
    QStringList m_fieldNames;
    QLabel *m_countPanel = nullptr;
};
