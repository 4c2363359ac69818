#pragma once
#include "controls/NkFormBaseU.h"

#include <memory>

namespace Ui {
class TF_MailKuyrukF;
}
class QActionGroup;
class TD_Genel;
class TNkAdQuery;
class TNkGenelCmp;

// "Mail/SMS Listesi": the queue rows of MAILSMS_KUYRUK that have a company,
// filtered by kind, company and state, and the deletion of what is listed.
class TF_MailKuyrukF : public TNkFormBaseF
{
    Q_OBJECT
public:
    TF_MailKuyrukF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent = nullptr);
    ~TF_MailKuyrukF() override;

    Ui::TF_MailKuyrukF &Form() const { return *ui; }

    TNkAdQuery *const Q;
    QActionGroup *const ActionKS;

    void FiltreleAClick();
    void TemizleAClick();
    void BtnSilClick();
    void DilDosyasiAClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void temelSorgu();
    void gosterimKurallari();

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    std::unique_ptr<Ui::TF_MailKuyrukF> ui;
    bool m_yuklendi = false;
};

// Makes the form openable by its class name.
void nkMailKuyrukFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data);
