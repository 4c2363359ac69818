#pragma once
#include "controls/NkFormBaseU.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkMemTable.h"
#include "organisation/NkDevirSecenekleri.h"

#include <QDate>
#include <QList>
#include <functional>
#include <memory>

namespace Ui {
class TK_SirketDevirF;
}
class QAbstractButton;
class TNkAdConnection;
class QGroupBox;
class QLineEdit;
struct NkDevirOrtami;

// What the rollover wizard needs of the main form.
struct NkDevirFormBaglantilari
{
    // TAnaF.SunucuAktifAyarla: servers and timers off for the run, on after it.
    std::function<void(bool)> SunucuAktifAyarla;
    // The program's version check: true when the start must stop.
    std::function<bool()> SurumKontrolDur;
    std::function<QString()> AnaFormBasligi;
    // The developer marker file is there.
    std::function<bool()> GelistiriciModu;
    // The system-messages window with these lines, modally.
    std::function<void(const QStringList &)> MesajPenceresi;
    // SQL Server: the master connection the copies and backups run on.
    std::function<TNkAdConnection *()> MasterBaglantisi;
};

// "Devir İşlemleri": opens a new working year for the chosen companies. The
// pages collect the options; the run is NkSirketDevir's.
class TK_SirketDevirF : public TNkFormBaseF
{
    Q_OBJECT
    Q_PROPERTY(QString SirketFiltresi MEMBER SirketFiltresi)
public:
    explicit TK_SirketDevirF(NkDevirFormBaglantilari baglantilar, QWidget *parent = nullptr);
    ~TK_SirketDevirF() override;

    // Extra condition on SIRKET set by the caller before the form is shown.
    QString SirketFiltresi;

    Ui::TK_SirketDevirF &Form() { return *ui; }
    TNkMemTable Sirket_T;

    void BtnILERIClick(QAbstractButton *sender);
    void BtnSTARTClick();
    void NkWinButton1Click(bool durum);
    void NKRXDBGrid1CellClick();
    void CheckCARIBAKIYEClick(QAbstractButton *kutu);
    void RadioBAKIYETIPIClick();
    void ComboSERVISChange();
    // The options as the controls hold them.
    NkDevirSecenekleri Secenekler() const;
    QList<NkDevirSirketi> Sirketler();

    // The date an edit holds (dd.MM.yyyy); none when it is empty.
    static QDate DevirTarihi(const QLineEdit *edit);
    static int SeciliSira(const QGroupBox *grup);
    static void SiraSec(QGroupBox *grup, int sira);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // The rollover's surroundings for what the wizard does before a run: the
    // opening check and the undo of killed runs.
    NkDevirOrtami acilisOrtami();
    void yarimKalanlariGeriAl(const NkDevirOrtami &ortam);
    void sirketleriDoldur();
    void sayfalariDuzenle();
    void DurumListesiDoldur(class TNkFiltreLangEdit *edit, const QStringList &basliklar, const QStringList &kodlar,
                            const QString &varsayilan, const QString &tablo);
    void butonlariAyarla();
    bool basla();
    // SQL Server: the link's master connection, else one of the form's own.
    TNkAdConnection *masterBaglantisi();
    void calistir(const QList<NkDevirSirketi> &sirketler);

    std::unique_ptr<Ui::TK_SirketDevirF> ui;
    NkDevirFormBaglantilari m_baglantilar;
    NkDataSource Sirket_S;
    bool m_gosterildi = false;
    std::unique_ptr<TNkAdConnection> m_master;
};

// Registers the wizard with the form opener.
void nkSirketDevirFormunuKaydet(NkDevirFormBaglantilari baglantilar);
