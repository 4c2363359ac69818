#pragma once
#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TK_OfflineAyarF;
}
class TD_Genel;
class TNkAdQuery;
class TNkGenelCmp;

// "Offline Ayarlar": the offline settings of the main AYAR row (the branches'
// sending period, the automatic receive switch and its tables) and, per
// offline company, when each offline user last received and sent.
class TK_OfflineAyarF : public QDialog
{
    Q_OBJECT
public:
    TK_OfflineAyarF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent = nullptr);
    ~TK_OfflineAyarF() override;

    Ui::TK_OfflineAyarF &Form() const { return *ui; }
    TNkAdQuery *OfflineQ() const { return Offline_Q; }

    void FormCreate();
    void FormShow();
    void ComboSIRKETChange();
    void NkWinButton2Click();
    void KapatExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TabloSecenegiEkle(const QString &caption, const QString &value);

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    std::unique_ptr<Ui::TK_OfflineAyarF> ui;
    TNkAdQuery *Offline_Q;
    QStringList m_sirketler;
    QStringList m_tabloDegerleri;
};

// Makes the form openable by its class name.
void nkOfflineAyarFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data);
