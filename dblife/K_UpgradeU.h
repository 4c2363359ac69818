#pragma once
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkTransferSide.h"

#include <QDialog>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TK_UpgradeF;
}
class QTimer;
class QTreeWidgetItem;
class TD_Genel;
class TNkGenelCmp;

// What the upgrade wizard needs of the main form.
struct NkUpgradeFormBaglantilari
{
    std::function<QString()> AnaFormBasligi;
    std::function<void(bool)> SunucuAktifAyarla;
    // Sets TAnaF.OturumKapatilacak.
    std::function<void()> OturumuKapatIste;
    // GuncelSurumKontrol(true): true when the run must not start.
    std::function<bool()> SurumKontrolDur;
    // Hides the main form's balloon hint.
    std::function<void()> BalonIpucunuGizle;
    // The older products' routines by module ("OM", "GM", "IM").
    QHash<QString, std::function<void(NkUpgradeCopy &)>> EskiUrunRutinleri;
    bool Unicode = false; // DBIsUnicode
};

// "Pelmar7 Upgrade": brings the companies of an older installation into this
// one. Its pages lead from the source folder and kind over the company-years
// offered to the warnings; the start runs NkUpgradeRun for the ticked ones.
class TK_UpgradeF : public QDialog
{
    Q_OBJECT
public:
    TK_UpgradeF(TNkGenelCmp &genel, TD_Genel &data, NkUpgradeFormBaglantilari baglantilar,
                QWidget *parent = nullptr);
    ~TK_UpgradeF() override;

    Ui::TK_UpgradeF &Form() const { return *ui; }

    QTimer *const Timer1;
    // Milliseconds of a steady clock, read by Timer1's ticks.
    std::function<qint64()> Saat;
    // The folder the company list was last built for.
    QString SonKaynakKlasoru;
    // The offered company-years (VornSIRKET), in the tree's order.
    QList<NkUpgradeCompanyYear> VornSIRKET;
    // The invalid dates of the last scan (DateError_T), kept while the form lives.
    QList<NkUpgradeDateError> DateError_T;
    // The dates the user corrected: the run applies them to the rows it reads.
    NkUpgradeDateCorrections TarihDuzeltmeleri;
    // Shows PanelDATE_ERROR as a modal dialog; its answer (NkMsg::IdOk when a
    // button of the panel closed it).
    std::function<int(QWidget *panel)> PanelGoster;

    int KaynakTipi() const;
    // The source folder with "/" at the end.
    QString KaynakDataYolu() const;
    // The folder of the old installation proposed for the kind.
    static QString OnerilenKlasor(int kaynakTipi);

    void FormShow();
    void RadioKAYNAKClick();
    void BtnILERIClick(QObject *sender);
    void SirketListesiOlustur();
    void JvTreeSIRKETToggled(QTreeWidgetItem *node);
    void TumunuSecClick(bool tick);
    void BtnSTARTClick();
    // True when the run must not start: a version message, or invalid dates left.
    bool HataliVeriKontrol(bool force);
    void Button1Click();
    // The developer's wipe of the installation (LabelDB, developer builds only).
    void LabelDBClick();
    void KapatExecute();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool sayfaKontrolleri();
    void agactanSecimleriAl();
    void sayfayaGit(int index, int direction);
    void ButonlariAyarla();
    NkTransferSide buTaraf() const;
    void yapiGuncelle(const QSet<qint64> &yillar);
    void gaugeChanged(NkUpgradeGauge gauge, qint64 position, qint64 maximum, const QString &text);
    void tarihleriTara();
    bool HataliVeriDuzelt();
    void hataTablosunuDoldur();
    void yeniDegerleriAl();
    void hataSatiriniBoya(int row);
    void tarihPaneliniKapat(int result);
    void uyarilaraDon();

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    NkUpgradeFormBaglantilari m_baglantilar;
    std::unique_ptr<Ui::TK_UpgradeF> ui;
    std::optional<qint64> m_baslangic;
    // Rows the run wrote, shown by LabelDB.
    qint64 KayitSayaci = 0;
    bool m_treeUpdating = false;
    QString m_surumMesaji;
    bool m_tabloDolduruluyor = false;
};
