#pragma once
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

namespace Ui {
class TK_SMSTanimF;
}
class NkDataSource;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class TD_Genel;
class TNkAdQuery;
class TNkDBLangEdit;
class TNkGenelCmp;

// "Otomatik SMS Tanımları": the one row of MAIL_SMS_TANIM the mail/SMS worker
// generates its automatic SMS from (birthdays, instalment reminders, overdue
// instalments), a tab each.
class TK_SMSTanimF : public QDialog
{
    Q_OBJECT
public:
    TK_SMSTanimF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent = nullptr);
    ~TK_SMSTanimF() override;

    Ui::TK_SMSTanimF &Form() const { return *ui; }

    TNkAdQuery *const SMS_Ds;
    NkDataSource *const SMS_S;

    void FormShow();
    void BtnTamamClick();
    void IptalExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // One tab: its switch, the controls it enables and their fields.
    struct Sekme
    {
        QCheckBox *anahtar;
        QGroupBox *grup;
        TNkDBLangEdit *sirketler;
        QPlainTextEdit *sablon;
        QString anahtarAlani, sirketAlani, sablonAlani;
        QString gunAlani; // empty on the birthday tab
        int varsayilanGun;
        QString varsayilanSablon;
    };
    bool acik(const Sekme &sekme) const;
    // Enables the tab's controls by its switch; with `varsayilanlar` an edit
    // also gets the defaults the switch implies.
    void anahtarDegisti(const Sekme &sekme, bool varsayilanlar);

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    std::unique_ptr<Ui::TK_SMSTanimF> ui;
    std::vector<Sekme> m_sekmeler;
};

// Makes the form openable by its class name.
void nkSMSTanimFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data);
