#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class TK_SifreDegF;
}
class TD_Genel;
class TNkGenelCmp;

// "Yetkili Şifresini Değiştir": a new password for the database user of the
// current login. The caller logs out after a change, so the next login uses it.
class TK_SifreDegF : public QDialog
{
    Q_OBJECT
public:
    TK_SifreDegF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent = nullptr);
    ~TK_SifreDegF() override;

    Ui::TK_SifreDegF &Form() const { return *ui; }
    // The password was changed; cleared when the form is shown.
    bool Degisti = false;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void firebirdSifresiniDegistir(const QString &yeniSifre);

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    std::unique_ptr<Ui::TK_SifreDegF> ui;
};

// The SQL Server statement giving a login a new password: the name as a
// bracketed identifier, the password as a Unicode literal.
QString nkAlterLoginStatement(const QString &login, const QString &password);
