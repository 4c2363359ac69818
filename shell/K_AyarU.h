#pragma once
#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TK_AyarF;
}
class TD_Genel;
class TNkGenelCmp;
class TNkStorage;

// "Özel Ayarlar": the program-wide settings of the AYAR row that drive the
// mail/SMS worker and the suite's log-in screens (posted through the data
// module, which commits and re-arms the worker's timer), the interface
// language and the skin.
class TK_AyarF : public QDialog
{
    Q_OBJECT
public:
    TK_AyarF(TNkGenelCmp &genel, TD_Genel &data, TNkStorage &ayarlar, QWidget *parent = nullptr);
    ~TK_AyarF() override;

    Ui::TK_AyarF &Form() const { return *ui; }

    // The languages of the program folder's "Language" files ("*.lng"), each
    // named up to its first "."; "empty" is no language.
    static QStringList Diller(const QString &programDizini);

    void FormShow();
    void BtnTamamClick();
    void BtnTemaAyarlariClick();
    void BtnSMSKullaniciHesabiClick();

    // Esc and "Kapat": a pending change of the settings is dropped.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    TNkStorage &m_ayarlar;
    std::unique_ptr<Ui::TK_AyarF> ui;
};

// Makes the form openable by its class name.
void nkAyarFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data, TNkStorage &ayarlar);
