#pragma once
#include "core/datamodule/D_GenelForms.h"
#include "ui_TK_PersonelYetkiF.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class TD_Genel;
class TNkAdQuery;
class QPlainTextEdit;

// The rights editor: for one active user and one company, the rights tree,
// terminals, working years, extra conditions and list limits. The data
// module drives it on a change of user or company.
class TK_PersonelYetkiF : public QDialog, public NkRightsFormLink
{
    Q_OBJECT
public:
    explicit TK_PersonelYetkiF(QWidget *parent = nullptr);
    ~TK_PersonelYetkiF() override;
    // Esc and "Kapat": the save question first while changes are pending.
    void reject() override;

    // The parts of EK_YETKILER in their stored order, with their memos.
    static const std::array<const char *, 8> &EkYetkiParcalari();

    // NkRightsFormLink
    bool SaveButtonVisible() const override;
    void HideSaveButton() override;
    void ButtonYetkiKaydetClick() override;
    QStringList SelectedTerminals() const override;
    void SetSelectedTerminals(const QStringList &terminals) override;
    void SetSubUserButtons(bool addEnabled, bool deleteEnabled) override;
    void SetCrmButtons(bool addEnabled, bool deleteEnabled) override;
    void SetRightsTreeTag(int tag) override;
    void YetkileriIsaretle(const QString &yetkiler) override;
    void CalismaYillariAc() override;
    void EkYetkileriYukle() override;
    void CalismaYiliListesiYukle() override;

    void ButtonIptalClick();
    void EkYetkileriKaydet();
    // Quick panel and pop-up commands.
    void TumYetkileriVer();
    void YetkileriAyarla(const QString &filtre, bool deger);
    void BuModuleTamYetkiVer();
    void YetkileriKopyala();
    void YetkileriYapistir();
    void Button17Click();
    void Button18Click();
    void HizliYetkilendirme();
    void YetkiAdiKopyala();
    // Terminal buttons ">", ">>", "<", "<<".
    void TerminalEkle();
    void TerminalTumunuEkle();
    void TerminalCikar();
    void TerminalTumunuCikar();
    // Sub-users and CRM rights.
    void ButtonaltPersonelEkleClick();
    void ButtonaltPersonelSilClick();
    void ButtonCrmPersonelEkleClick();
    void ButtonCrmPersonerlSilClick();
    void DbGridCrmYetkiDblClick(const QString &alanAdi);
    // Workbook of the tree with one column per user; every user or the one on screen.
    void YetkiAktifPers1Click(bool tumPersonel);

    const QString &KopyalananYetkiler() const { return m_kopyalanan; }
    TNkAdQuery *Yil_Q() const { return m_yilQ; }
    Ui::TK_PersonelYetkiF ui;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void baglaKomutlari();
    void FormShow();
    void KaydetButonlariniGoster();
    bool KapatmaOnayi();
    void PersonelDuzenlemeyeAl();
    void CombolariDoldur();
    void ComboPersonelChange(int index);
    void ComboSirketChange(int index);
    void PersonelBul();
    void SirketBul();
    void PopupGoster(const QPoint &at);
    void YetkileriTumSirketlereYaz(const std::function<QString(qint64 sirket, const QString &mevcut)> &yeniYetkiler);
    void AltListeyeEkle(const QString &tablo, const QString &generator, bool enAzBirSecim);
    void ListedenSil(TNkAdQuery *liste, const QString &tablo);
    QPlainTextEdit *Memo(int parca) const;

    TD_Genel &m_data;
    TNkAdQuery *m_yilQ;
    QString m_kopyalanan;
    bool m_yukleniyor = false;
};
