#pragma once
#include "controls/NkFormBaseU.h"
#include "core/datamodule/D_GenelForms.h"

#include <QChar>
#include <functional>
#include <memory>

namespace Ui {
class TK_SirketF;
}
class QActionGroup;
class TD_Genel;
class TNkDBResDosya;
class TNkGenelCmp;

// "Şirket Kayıt İşlemleri": the installation's companies over the data
// module's Sirket_Ds, with their working years from Yil_Ds. Checks, keys,
// commits, the company folder and the years' databases stay with the module;
// while shown the form is the module's company form. Files by concern:
//   K_SirketU.cpp          controls, bindings, show and close, the module's link
//   K_SirketU_Komutlar.cpp years, search, branches, franchise test, logo, helps
class TK_SirketF : public TNkFormBaseF, public NkCompanyFormLink
{
    Q_OBJECT
public:
    TK_SirketF(TNkGenelCmp &genel, TD_Genel &data, TNkDBResDosya &dosyalar, QWidget *parent = nullptr);
    ~TK_SirketF() override;

    Ui::TK_SirketF &Form() const { return *ui; }

    // The picture chosen for the logo; an empty name when none was.
    std::function<QString()> ResimSec;

    // ---- Commands
    // The company code's key filter: the character to let through, or a null
    // one to swallow the key.
    QChar DBEdit14KeyPress(QChar key);
    void IQGrap1Click() override;
    void YilSilExecute();
    void SirketBulExecute();
    void SubeKayitExecute();
    void ButtonFC_TESTClick();
    void DBCheckEFATClick() override;
    void DBCheckOFFLINEClick() override;
    void VeriYoluClick();
    void LogoEkleClick();
    void LogoKaldirClick();
    void LogoGosterClick();
    void MailClick();
    void WebClick();
    void SslYardimClick();
    void EDefterYardim(const QString &metin);

    // ---- What the data module reaches
    QObject *DBEdit14() const override;
    QObject *DBEdit1() const override;
    QObject *DBEdit4() const override;
    QObject *DBEdit3() const override;
    QObject *DBEdit31() const override;
    QObject *DBEdit32() const override;
    QObject *NkDBBtnEdit1() const override;
    QObject *Image1() const override;
    QObject *DBGridYIL() const override;
    QObject *DBEditEDEF_SUBEADI() const override;
    QString EDefterAyMetni() const override;
    void SetSirketKoduEnabled(bool enabled) override;
    void SetEDefterEnabled(bool enabled) override;
    void SetActionsBusy(bool busy) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void alanlariBagla();
    void komutlariBagla();
    void yardimlariBagla();
    void FormShow();
    void baglantiyiBirak();
    bool sirketDuzenleniyor() const;
    // Being edited, or no saved company to act on.
    bool sirketKayitsiz() const;
    // Stops (after its message) while the company is not saved.
    void kayitliOlmali();
    QString logoAnahtari() const;
    void logoYenile();
    bool sirketKoduTusu(QKeyEvent *key);
    // With years "Çalışma Yılı Oluştur" opens the rollover, a form another
    // folder registers: until it does, the button and its key are disabled.
    void yilOlusturDurumu();

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    TNkDBResDosya &m_dosyalar;
    std::unique_ptr<Ui::TK_SirketF> ui;
    QActionGroup *m_komutlar;
    bool m_tusYeniden = false;
};

// Makes the company form openable by its class name.
void nkSirketFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data, TNkDBResDosya &dosyalar);
