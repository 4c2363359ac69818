#pragma once
#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TK_ZamanliGorevlerF;
}
class NkDataSource;
class TD_Genel;
class TNkAdQuery;
class TNkGenelCmp;

// "Zamanlı Görevler": the scheduled SQL tasks of ZAMANLI_GOREV, each checked
// before it is saved (a task holding "delete" in any letter case is refused,
// as the worker skips it) and committed at once.
class TK_ZamanliGorevlerF : public QDialog
{
    Q_OBJECT
public:
    TK_ZamanliGorevlerF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent = nullptr);
    ~TK_ZamanliGorevlerF() override;

    Ui::TK_ZamanliGorevlerF &Form() const { return *ui; }

    TNkAdQuery *const Gorev_Ds;
    NkDataSource *const Gorev_S;

    // The colour dialog of "Renk paleti"; an invalid colour is a cancel.
    std::function<QColor(const QColor &)> RenkSec;

    void FormShow();
    void BtnRenkPaletiClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void gorevTipiBagla();
    void GorevBeforePost();

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    std::unique_ptr<Ui::TK_ZamanliGorevlerF> ui;
};

// Makes the form openable by its class name.
void nkZamanliGorevlerFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data);
