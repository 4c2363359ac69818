#pragma once
#include "controls/NkFormBaseU.h"
#include "core/datamodule/D_GenelForms.h"

#include <functional>
#include <memory>

namespace Ui {
class TK_PersonelF;
}
class QLabel;
class TD_Genel;
class TNkDBResDosya;

// "Kullanıcı Kayıtları": the users over the data module's Personel_Ds, whose
// checks, keys, password encoding, commits and delete question stay there.
// While it lives the module knows it (required fields focus its edits, the
// pictures load into its boxes). The photo and the signature are files of
// the file store.
class TK_PersonelF : public TNkFormBaseF, public NkUserFormLink
{
    Q_OBJECT
public:
    explicit TK_PersonelF(TNkDBResDosya &dosyalar, QWidget *parent = nullptr);
    ~TK_PersonelF() override;

    Ui::TK_PersonelF &Form() const { return *ui; }

    // The open-picture dialog: the chosen file, empty when cancelled.
    std::function<QString()> OpenPictureDialog1;

    void FormShow();
    void PersonelBulExecute();
    void YetkilerExecute();
    void MailYazClick();
    // "Fotoğraf ekle" and "Fotoğrafı orjinal boyutunda göster" of a group.
    void ResimEkle(Picture picture);
    void ResimGoster(Picture picture);

    // NkUserFormLink
    QObject *EditAdi() const override;
    QObject *EditSoyadi() const override;
    QObject *EditUserName() const override;
    QObject *EditPassword() const override;
    QObject *Image(Picture picture) const override;
    void ResimKaldir(bool sor, Picture picture) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void komutlariBagla();
    void resimDugmeleriniBagla();
    QLabel *resim(Picture picture) const;
    QString anahtar(Picture picture) const;
    // Pictures and rights need a saved user.
    void kayitTamamlanmaliKontrol();
    void resimleriYukle();

    TD_Genel &m_data;
    TNkDBResDosya &m_dosyalar;
    std::unique_ptr<Ui::TK_PersonelF> ui;
};

// Makes the user form openable by its class name.
void nkPersonelFormunuKaydet(TNkDBResDosya &dosyalar);
