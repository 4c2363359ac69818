#pragma once
#include "controls/NkMemoryData.h"
#include "core/databases/BackupSchedule.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/files/DatabaseLayout.h"
#include "dblife/BackupPageLog.h"
#include "dblife/ZipBackup.h"
#include "dblife/ZipRestore.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TK_YedeklemeF;
}
class TNkGenelCmp;
class TNkAdConnection;

// What the backup form needs of the main form and the data module; a hook
// left empty is skipped.
struct NkYedekFormBaglantilari
{
    // The main form's backup variables (TAnaF.YedekAyarlari).
    NkYedekAyarlari *Ayarlar = nullptr;
    // TAnaF.YedekAyarKaydet: writes, saves and reloads (timer included).
    std::function<void(const NkYedekAyarlari &)> AyarlariKaydet;
    std::function<QDateTime()> SonYedekZamani;
    std::function<void(const QDateTime &)> SonYedekZamaniKaydet;
    std::function<QString()> AnaFormBasligi;
    // The main form's desktop alert: show it or change its text; close it.
    std::function<void(const QString &)> MasaustuUyari;
    std::function<void()> MasaustuUyariKapat;
    // Asks for TAnaF.OturumuKapatClick with the main form as sender once
    // the form has closed.
    std::function<void()> OturumuKapat;
    // Company connection off and file store closed; the company connection on.
    std::function<void()> SistemBaglantisiniKes;
    std::function<void()> SirketDBBaglan;
    // SQL Server master connection: a query's NAME column; a statement.
    std::function<QStringList(const QString &)> MasterAdlar;
    std::function<void(const QString &)> MasterCalistir;
};

// "Yedekleme": the backup settings (Tag 1), the backup of every database
// into one zip archive (Tag 2) and the restore from those archives (Tag 3).
// The schedule runs FormShow and NkWinButton1Click on an instance that is
// never shown, which then applies the unattended rules.
class TK_YedeklemeF : public QDialog
{
    Q_OBJECT
public:
    // Without a company connection (the "-g" start) only system databases
    // can be restored.
    TK_YedeklemeF(TNkGenelCmp &genel, TNkAdConnection *sirketDB, NkYedekFormBaglantilari baglantilar,
                  QWidget *parent = nullptr);
    ~TK_YedeklemeF() override;

    Ui::TK_YedeklemeF &Form() const { return *ui; }

    int Tag = 0;
    // Set when a system database was restored: the caller logs out.
    bool GeriYuklemeOturumKapat = false;

    TNkMemoryData RxGdb;
    TNkMemoryData RxRestore;
    NkDataSource DsGdb;
    NkDataSource DsRestore;
    TNkAdQuery Sirket_Q;

    void FormShow();
    void NkWinButton1Click();
    void ButtonKaydetClick();
    void SadeceDegisenleriIsaretle();
    void TumunuSec(bool secili);
    // Toggles YEDEKLE of the current row.
    void YedekleDegistir();

    // Restore page.
    void Button1Click();
    void Button2Click();
    void ButtonFitreleClick();
    void ButtonTemizleClick();
    bool RxRestoreFilterRecord(const NkDataSet &dataSet) const;

    void YedekLogEkle(const QString &line) { m_yedekLog.LogEkle(line); }
    void GeriYuklemeLogEkle(const QString &line) { m_geriLog.LogEkle(line); }

    // Refused while a backup or a restore works: the form stays open.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A backup or a restore works: the form cannot be closed, and no other
    // run starts from its buttons, until it is over.
    void calismaAyarla(bool calisiyor);

    void YedeklenecekleriListele();
    // False when the archive failed (the user or the caller was told).
    bool YedekAl();
    void EskiYedekleriSil();
    void fillSettingsPage();
    void fillRxGdb();
    void takeTicks();
    void showSonYedek();
    NkYedekOrtami backupContext() const;
    NkGeriYuklemeOrtami restoreContext() const;
    std::vector<NkYedekSirketi> companies();
    // The target of a company row; empty after the message when the company
    // or the year is not known.
    QString companyTarget(const NkGeriYuklemeSatiri &row);
    NkGeriYuklemeSatiri currentRestoreRow() const;
    void fillRxRestore(const std::vector<NkGeriYuklemeSatiri> &rows);
    void restoreRow(const NkGeriYuklemeSatiri &row, const QString &hedef);

    TNkGenelCmp &m_genel;
    TNkAdConnection *m_sirketDB;
    NkYedekFormBaglantilari m_baglantilar;
    NkDatabaseLayout m_layout;
    std::unique_ptr<Ui::TK_YedeklemeF> ui;
    NkSayfaLogu m_yedekLog;
    NkSayfaLogu m_geriLog;
    std::unique_ptr<NkZipYedek> m_yedek;
    bool m_calisiyor = false;
};

// The restore page of the "-g" start, before any database connection: shows
// the form on Tag 3 modally; true when the caller is to log out afterwards.
bool nkGeriYuklemeSayfasiAc(TNkGenelCmp &genel, NkYedekFormBaglantilari baglantilar, QWidget *parent = nullptr);

class TD_Genel;
class TNkDBResDosya;
// The hooks the data module serves: the SQL Server master connection, the
// company connection off (with the file store, when one is open) and on.
void nkVeriModuluBaglantilari(NkYedekFormBaglantilari &baglantilar, TD_Genel &data, TNkDBResDosya *dosyaStore);
