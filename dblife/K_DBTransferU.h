#pragma once
#include "dblife/NkTransferRun.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TK_DBTransferF;
}
class QTimer;
class TD_Genel;
class TNkGenelCmp;

// What the transfer form needs of the main form and its settings store.
struct NkTransferFormBaglantilari
{
    // TAnaF.MotorTransferiSuruyor: the copy starts by itself with the old
    // settings (their NAME=value lines).
    bool MotorTransferiSuruyor = false;
    QStringList EskiAyarlar;
    // DB_USERNAME and the opened ADMINPWD the source is read with: the old
    // settings' while the transfer is pending, else the settings store's.
    QString KullaniciAdi;
    QString Parola;
    // Stores the password protected as ADMINPWD and writes the settings store.
    std::function<void(const QString &)> ParolaKaydet;
    // The program's version check: true when the start must stop.
    std::function<bool()> SurumKontrolDur;
    std::function<void(bool)> SunucuAktifAyarla;
    // TAnaF.ProgramdanCik1Click and the start of the program's own executable.
    std::function<void()> ProgramdanCik;
    std::function<void()> ProgramiYenidenBaslat;
    // Sets TAnaF.OturumKapatilacak.
    std::function<void()> OturumuKapatIste;
    // The main form lets go of the old settings: the pending state ends.
    std::function<void()> MotorTransferiBitti;
    // Closes the file store on the file database (TNkDBResDosya.Close).
    std::function<void()> DosyaDeposunuKapat;
    std::function<QString()> AnaFormBasligi;
};

// "Veritabanı Transferi": moves the installation to the other engine in two
// runs. In the first it keeps the settings as "merkan_OLD.ini" and restarts
// the program, which comes up on the other engine; there, after the log-in,
// it copies every database (NkTransferRun), or rolls the target back and
// restarts on the old engine when anything could not move.
class TK_DBTransferF : public QDialog, private NkTransferProgress
{
    Q_OBJECT
public:
    TK_DBTransferF(TNkGenelCmp &genel, TD_Genel &data, NkTransferFormBaglantilari baglantilar,
                   QWidget *parent = nullptr);
    ~TK_DBTransferF() override;

    Ui::TK_DBTransferF &Form() const { return *ui; }

    // One second, off until the copy starts.
    QTimer *const TimerSURE;
    // Milliseconds of a steady clock, read by TimerSURE's ticks.
    std::function<qint64()> Saat;

    void WMAppStartup();
    void BtnSTARTClick();
    void KapatExecute();
    void TimerSURETimer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The engine the installation moves to, as shown ("Firebird" or "MSSQL Server").
    QString HedefMotorAdi() const;
    // The second run's copy, or its roll-back and the restart.
    void Transfer();
    // The first run after the confirmation: settings kept, program restarted.
    void Devret();
    // The other engine than the current one, with the current settings' folders and names.
    NkTransferSide hedefTaraf() const;
    // The current installation: engine, credentials and layout of this run.
    NkTransferSide buTaraf() const;
    QString aktarimSorusu() const;

    // NkTransferProgress
    void GaugeChanged(NkTransferGauge gauge, qint64 position, qint64 maximum, const QString &text) override;
    void DatabasesChanged(const QString &source, const QString &target) override;
    void CountersChanged(int databasesDone, int databases, int tables) override;

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    NkTransferFormBaglantilari m_baglantilar;
    std::unique_ptr<Ui::TK_DBTransferF> ui;
    std::optional<qint64> m_baslangic; // the first tick's clock reading
};

