#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class TK_MuhasebeciF;
}
class TD_Genel;
class TNkGenelCmp;

// "Muhasebeci Kayıt": the accountants of the installation over the data
// module's Muhasebeci_Ds, whose checks, keys and commits stay there.
class TK_MuhasebeciF : public QDialog
{
    Q_OBJECT
public:
    TK_MuhasebeciF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent = nullptr);
    ~TK_MuhasebeciF() override;

    Ui::TK_MuhasebeciF &Form() const { return *ui; }

    void FormCreate();
    void FormShow();
    void KapatExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void statuBagla();
    void gezgininiBagla();

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    std::unique_ptr<Ui::TK_MuhasebeciF> ui;
};

// Makes the accountant form openable by its class name.
void nkMuhasebeciFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data);
