#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QObject;

// What the shared data module needs of the forms that edit its datasets. A form
// registers itself with the module while it is open; a form that is not open is
// simply absent, and the module then skips the steps that touch it while every
// data rule still runs. Controls are handed out as objects only to be focused
// (through the dialog service); everything else the form does itself.

// The main form.
class NkMainFormLink
{
public:
    virtual ~NkMainFormLink() = default;
    // Re-arms the mail/SMS timer from the settings dataset.
    virtual void TimerMAILAyarla() = 0;
    // Whether the login, upgrade and engine-transfer forms are open now.
    virtual bool LoginFormOpen() const = 0;
    virtual bool UpgradeFormOpen() const = 0;
    virtual bool TransferFormOpen() const = 0;
    // Brings the databases just made for a working year (its BLKODU; the
    // databases by the creation script's part, "pelmardb" ...) to the program's
    // structure, as the structure update's automatic run does. `yerleri` maps
    // a database of the year (its path, or its SQL Server name) to the one to
    // open instead, where it was made aside. Returns the databases (as opened)
    // the run brought to the structure.
    virtual QStringList YilYapisiniGuncelle(qint64 yilBlKodu, const QStringList &parcalar,
                                            const QHash<QString, QString> &yerleri) = 0;
};

// The company form.
class NkCompanyFormLink
{
public:
    virtual ~NkCompanyFormLink() = default;
    virtual QObject *DBEdit14() const = 0;     // company code
    virtual QObject *DBEdit1() const = 0;      // short name
    virtual QObject *DBEdit4() const = 0;      // trade name
    virtual QObject *DBEdit3() const = 0;      // telephone 1
    virtual QObject *DBEdit31() const = 0;     // district
    virtual QObject *DBEdit32() const = 0;     // province
    virtual QObject *NkDBBtnEdit1() const = 0; // identity number
    virtual QObject *Image1() const = 0;       // logo
    virtual QObject *DBGridYIL() const = 0;    // working years
    virtual QObject *DBEditEDEF_SUBEADI() const = 0;
    // The text the e-ledger month combo shows.
    virtual QString EDefterAyMetni() const = 0;

    virtual void SetSirketKoduEnabled(bool enabled) = 0;
    // The five e-ledger controls, enabled together.
    virtual void SetEDefterEnabled(bool enabled) = 0;
    // Busy state of the e-archive update on the form's actions.
    virtual void SetActionsBusy(bool busy) = 0;
    virtual void DBCheckEFATClick() = 0;
    virtual void DBCheckOFFLINEClick() = 0;
    // "Çalışma Yılı Oluştur (F8)".
    virtual void IQGrap1Click() = 0;
};

// The working-year form, while it makes a new year's databases.
class NkYearFormLink
{
public:
    virtual ~NkYearFormLink() = default;
    // Before each database the year's making makes (its path; `yapilan` of
    // the `adet` to make are made), and once more, with the last, when all
    // are made. `metin` says what is under way.
    virtual void VeritabaniYapiliyor(const QString &metin, const QString &veritabani, int yapilan, int adet) = 0;
    // Its databases are made; their update follows in a window of its own,
    // which shows how it goes, so this one no longer shows the making.
    virtual void VeritabanlariYapildi() = 0;
};

// The branch form.
class NkBranchFormLink
{
public:
    virtual ~NkBranchFormLink() = default;
    virtual QObject *EditSUBEKODU() const = 0;
    virtual QObject *DBEdit1() const = 0; // branch name
    virtual void SetSubeKoduEnabled(bool enabled) = 0;
    // Replaces the branch code in the ERP databases of the company's years.
    virtual bool SubeKoduDegistir(const QString &eskiKod, const QString &yeniKod, bool yilSor) = 0;
};

// The user form.
class NkUserFormLink
{
public:
    enum class Picture { Photo, Signature }; // buttons btnPERRES3 and btnPERIMZA3

    virtual ~NkUserFormLink() = default;
    virtual QObject *EditAdi() const = 0;
    virtual QObject *EditSoyadi() const = 0;
    virtual QObject *EditUserName() const = 0;
    virtual QObject *EditPassword() const = 0;
    virtual QObject *Image(Picture picture) const = 0; // ImagePER, ImageIMZA
    virtual void ResimKaldir(bool sor, Picture picture) = 0;
};

// The rights form with its rights frame.
class NkRightsFormLink
{
public:
    virtual ~NkRightsFormLink() = default;
    // ButtonYetkiKaydet is visible while right changes are unsaved.
    virtual bool SaveButtonVisible() const = 0;
    virtual void HideSaveButton() = 0;
    virtual void ButtonYetkiKaydetClick() = 0;
    // ListBoxTerminallerSecili, one CLIENTID a line.
    virtual QStringList SelectedTerminals() const = 0;
    virtual void SetSelectedTerminals(const QStringList &terminals) = 0;
    // Add and delete buttons of the sub-user and CRM-right lists.
    virtual void SetSubUserButtons(bool addEnabled, bool deleteEnabled) = 0;
    virtual void SetCrmButtons(bool addEnabled, bool deleteEnabled) = 0;
    // Tag of the rights tree (1 while the module marks it).
    virtual void SetRightsTreeTag(int tag) = 0;
    // FR_Yetki1.YetkileriIsaretle: checks the codes that are lines of the text.
    virtual void YetkileriIsaretle(const QString &yetkiler) = 0;
    virtual void CalismaYillariAc() = 0;
    virtual void EkYetkileriYukle() = 0;
    virtual void CalismaYiliListesiYukle() = 0;
};

// Pictures kept in the file database.
class NkPictureStoreLink
{
public:
    virtual ~NkPictureStoreLink() = default;
    // Loads the picture of an owner key into an image; empties it when none.
    virtual bool ResimOku(const QString &ownerKey, QObject *image) = 0;
    // Deletes every file of an owner key; false, once the user is told why, when refused.
    virtual bool DosyaSil(const QString &ownerKey) = 0;
    virtual void ReOpen() = 0;
};

// Database creation and the SQL Server registry of the installation.
class NkDatabaseCreationLink
{
public:
    virtual ~NkDatabaseCreationLink() = default;
    virtual void VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                                   const QString &arsivParca, const QString &karakterSeti, const QString &collation,
                                   const QString &onEk) = 0;
    // Whether the database at the file was left half-made by a creation cut
    // short (NkDatabaseCreator::YarimKalmis).
    virtual bool YarimKalmis(const QString &dosyaAdi, const QString &arsivParca) = 0;
    // The SQL Server registry on the instance's master connection; under
    // Firebird each does nothing (and the questions answer false).
    virtual void MSSQLMasterBaglan() = 0;
    virtual bool MSSQLVeritabaniVarMi(const QString &ad) = 0;
    virtual void MSSQLVeritabaniBagla(const QString &ad, const QString &veriDosyasi) = 0;
    virtual bool MSSQLDosyaKullaniliyorMu(const QString &klasor) = 0;
    // Detaches the databases whose files lie under the folder; returns their
    // names and data files.
    virtual QList<QPair<QString, QString>> MSSQLVeritabanlariniAyir(const QString &klasor) = 0;
};
