#pragma once
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "dblife/ScriptApplier.h"
#include "dblife/StructureScript.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

namespace Ui {
class TK_DBUpdateF;
}
class TNkGenelCmp;
class NkUpdateReport;

// "Veritabanı Güncelle": brings every database of every working year of the
// active companies up to the program's structure version, one holder after
// the other, and re-creates their procedures. What belongs to the main form
// and the active-users window comes in as callbacks the caller sets.
class TK_DBUpdateF : public QDialog
{
    Q_OBJECT
public:
    // The company connection is the data module's Sirket_DB.
    TK_DBUpdateF(TNkGenelCmp &genel, TNkAdConnection &sirketDB, QWidget *parent = nullptr);
    ~TK_DBUpdateF() override;

    // The run starts by itself when shown and asks nothing.
    bool Otomatik = false;
    // A run for one working year (its BLKODU), whether its company is active
    // or not: a year just created. Nobody can be connected to its databases
    // yet, so the active users are not asked about.
    qint64 TekYil = 0;
    // In a run for one year, the databases to bring when not all of the
    // year's, by the creation script's part ("pelmardb" ...): those just made,
    // the year's others being left as they are.
    QStringList TekYilParcalari;
    // In a run for one year, databases of the year (path, or SQL Server name)
    // made aside: the one to open instead, the log keeping the year's name.
    QHash<QString, QString> TekYilYerleri;
    // The databases (as opened) the run brought to the structure, in order.
    QStringList Getirilenler;

    // TAnaF.BagliKullaniciSayisi and TAnaF.SunucuAktifAyarla.
    std::function<int()> BagliKullaniciSayisi;
    std::function<void(bool)> SunucuAktifAyarla;
    // The main form's caption, taken when the form shows.
    std::function<QString()> AnaFormBasligi;
    // Shows the active-users window with its continue panel; false when it
    // closed with Cancel.
    std::function<bool()> AktifKullanicilarDevam;
    // TD_Genel.MSSQLVeritabaniVarMi.
    std::function<bool(const QString &)> MSSQLVeritabaniVarMi;
    // The script holders by name ("StrON", "StrON_FB" ...); the program's own
    // unless a caller hands others.
    std::function<NkScriptHolder(const QString &)> Holder;
    // The upgrade wizard and its selection (VornSIRKET: the year's BLKODU
    // chosen and active); a run started by the wizard is an upgrade run.
    QObject *UpgradeWizard = nullptr;
    std::function<bool(qint64)> UpgradeYilSecili;
    // Routines of the ERP items' "CALLPROC=<n>" lines; the program's own.
    NkRoutineList Rutinler;

    // The whole run; the sender chooses the mode (EditPRG: developer, the
    // upgrade wizard: upgrade, else normal or automatic).
    void NkWinButton1Click(QObject *sender);
    void EditPRGKeyPress(int key);
    void StatusBar1Click();

    TNkAdConnection Genel_DB;
    TNkAdQuery Sirket_Q;
    TNkAdQuery Yil_Q;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WmAppStartup();
    bool safetyChecksPass();
    // Updates every database of the current company year, the gauge moving
    // past the years done as its databases' items are applied. Adds the year's
    // failed lines, databases newer than the program and kept values to the totals.
    void updateYear(NkUpdateMode mode, NkUpdateReport *report, int &failures, int &newerDatabases,
                    QStringList &keptValues, int yearsDone);
    // Walks the companies' years; false when there was nothing to update.
    bool run(NkUpdateMode mode);
    // The run's final text has been shown: the records of the commands not
    // run that its databases kept until now go.
    void releaseRecords();

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_sirketDB;
    // The company database for the routines, on the thread that updates.
    TNkAdConnection m_rutinSirketDB;
    // The databases (as opened) whose record this run keeps until its final
    // text, so that a run killed between two databases names every command
    // not run again at its end.
    QStringList m_recordedDatabases;
    std::unique_ptr<Ui::TK_DBUpdateF> ui;
};
