#pragma once
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <future>
#include <memory>
#include <thread>

// Settings read from a table the test fills.
class TableSettings : public NkSettingsSource
{
public:
    QHash<QString, QString> values;
    QString read(const QString &name) const override { return values.value(name); }
};

// A control that a handler may focus: a named object.
QObject *fakeControl(QObject *owner, const char *name);
// Name of the control focused last; empty when none was.
QString lastFocused(const ScriptedDialogs &dialogs);

struct FakeMainForm : NkMainFormLink
{
    QStringList calls;
    bool login = false, upgrade = false, transfer = false;
    void TimerMAILAyarla() override { calls << QStringLiteral("TimerMAILAyarla"); }
    bool LoginFormOpen() const override { return login; }
    bool UpgradeFormOpen() const override { return upgrade; }
    bool TransferFormOpen() const override { return transfer; }
    // The databases it is handed count as brought, unless named here.
    QStringList notBrought;
    QStringList YilYapisiniGuncelle(qint64 yilBlKodu, const QStringList &parcalar,
                                    const QHash<QString, QString> &yerleri) override
    {
        calls << QStringLiteral("YilYapisiniGuncelle %1 %2").arg(yilBlKodu).arg(parcalar.join(u','));
        opened << yerleri;
        QStringList brought = yerleri.values();
        for (const QString &database : notBrought)
            brought.removeAll(database);
        return brought;
    }
    QList<QHash<QString, QString>> opened;
};

struct FakeCompanyForm : QObject, NkCompanyFormLink
{
    FakeCompanyForm();
    QStringList calls;
    bool kodEnabled = false, eDefterEnabled = false;
    QString ayMetni = QStringLiteral("Ocak");
    QObject *DBEdit14() const override { return child("DBEdit14"); }
    QObject *DBEdit1() const override { return child("DBEdit1"); }
    QObject *DBEdit4() const override { return child("DBEdit4"); }
    QObject *DBEdit3() const override { return child("DBEdit3"); }
    QObject *DBEdit31() const override { return child("DBEdit31"); }
    QObject *DBEdit32() const override { return child("DBEdit32"); }
    QObject *NkDBBtnEdit1() const override { return child("NkDBBtnEdit1"); }
    QObject *Image1() const override { return child("Image1"); }
    QObject *DBGridYIL() const override { return child("DBGridYIL"); }
    QObject *DBEditEDEF_SUBEADI() const override { return child("DBEditEDEF_SUBEADI"); }
    QString EDefterAyMetni() const override { return ayMetni; }
    void SetSirketKoduEnabled(bool enabled) override { kodEnabled = enabled; }
    void SetEDefterEnabled(bool enabled) override { eDefterEnabled = enabled; }
    void SetActionsBusy(bool busy) override { calls << (busy ? QStringLiteral("busy") : QStringLiteral("idle")); }
    void DBCheckEFATClick() override { calls << QStringLiteral("DBCheckEFATClick"); }
    void DBCheckOFFLINEClick() override { calls << QStringLiteral("DBCheckOFFLINEClick"); }
    void IQGrap1Click() override { calls << QStringLiteral("IQGrap1Click"); }
    QObject *child(const char *name) const;
};

struct FakeBranchForm : QObject, NkBranchFormLink
{
    FakeBranchForm();
    QStringList calls;
    bool kodEnabled = false;
    QObject *EditSUBEKODU() const override { return findChild<QObject *>(QStringLiteral("EditSUBEKODU")); }
    QObject *DBEdit1() const override { return findChild<QObject *>(QStringLiteral("DBEdit1")); }
    void SetSubeKoduEnabled(bool enabled) override { kodEnabled = enabled; }
    bool SubeKoduDegistir(const QString &eskiKod, const QString &yeniKod, bool yilSor) override;
};

struct FakeUserForm : QObject, NkUserFormLink
{
    FakeUserForm();
    QStringList calls;
    QObject *EditAdi() const override { return findChild<QObject *>(QStringLiteral("EditAdi")); }
    QObject *EditSoyadi() const override { return findChild<QObject *>(QStringLiteral("EditSoyadi")); }
    QObject *EditUserName() const override { return findChild<QObject *>(QStringLiteral("EditUserName")); }
    QObject *EditPassword() const override { return findChild<QObject *>(QStringLiteral("EditPassword")); }
    QObject *Image(Picture picture) const override;
    void ResimKaldir(bool sor, Picture picture) override;
};

struct FakeRightsForm : NkRightsFormLink
{
    QStringList calls;
    bool saveVisible = false;
    QStringList terminals;
    QString marked;
    bool SaveButtonVisible() const override { return saveVisible; }
    void HideSaveButton() override { saveVisible = false; calls << QStringLiteral("HideSaveButton"); }
    void ButtonYetkiKaydetClick() override { saveVisible = false; calls << QStringLiteral("ButtonYetkiKaydetClick"); }
    QStringList SelectedTerminals() const override { return terminals; }
    void SetSelectedTerminals(const QStringList &list) override { terminals = list; }
    void SetSubUserButtons(bool add, bool del) override;
    void SetCrmButtons(bool add, bool del) override;
    void SetRightsTreeTag(int tag) override { calls << QStringLiteral("Tag%1").arg(tag); }
    void YetkileriIsaretle(const QString &yetkiler) override;
    void CalismaYillariAc() override { calls << QStringLiteral("CalismaYillariAc"); }
    void EkYetkileriYukle() override { calls << QStringLiteral("EkYetkileriYukle"); }
    void CalismaYiliListesiYukle() override { calls << QStringLiteral("CalismaYiliListesiYukle"); }
};

struct FakePictureStore : NkPictureStoreLink
{
    QStringList calls;
    bool ResimOku(const QString &key, QObject *image) override;
    bool DosyaSil(const QString &key) override;
    void ReOpen() override { calls << QStringLiteral("ReOpen"); }
};

// The module with database creation and the SQL Server registry recorded;
// with `createForReal` the databases are also created.
class RecordingDataModule : public TD_Genel
{
public:
    bool createForReal = false;
    // Without creating, leaves an empty data file and its log file, as a SQL Server creation does.
    bool leaveFiles = false;
    // Without creating, leaves an empty data file only, as a Firebird creation does.
    bool leaveDataFile = false;
    QStringList created; // "file|company|year|part" and "|prefix" when there is one
    QStringList detached;
    // Detaching the databases of this folder fails; each folder detached
    // before it gives one database, "DB" + its position.
    QString detachRefusedFor;
    QStringList attached; // "name|data file"
    void VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu, const QString &calismaYili,
                           const QString &arsivParca, const QString &karakterSeti, const QString &collation,
                           const QString &onEk) override;
    QList<QPair<QString, QString>> MSSQLVeritabanlariniAyir(const QString &klasor) override;
    void MSSQLVeritabaniBagla(const QString &ad, const QString &veriDosyasi) override;
};

// A company database with its tables, a temporary program folder whose data
// and backup folders are private to the test, scripted dialogs, the general
// component and the data module connected to the database.
class DataModuleFixture
{
public:
    DataModuleFixture();
    ~DataModuleFixture();

    CompanyDatabase database;
    TempProgramFolder programFolder;
    std::shared_ptr<TableSettings> settings = std::make_shared<TableSettings>();
    std::shared_ptr<ScriptedDialogs> dialogs;
    TNkPelmarGenelCmp genel;
    std::unique_ptr<RecordingDataModule> module;
    QList<int> exitCodes;

    // Creates the database and connects the module.
    void start();

    QString dataFolder() const;   // with "/"
    QString backupFolder() const; // YEDEKDIZIN
    // First column of the first row of a statement on a connection of its own.
    QVariant scalar(const QString &sql) const;
    void exec(const QString &sql);

    // Inserts a company through the module's dataset (posting it); answers
    // nothing. Returns its BLKODU.
    qint64 newCompany(const QString &code, const QHash<QString, QVariant> &values = {});
    // Appends a working year to the current company as the year form does.
    void newYear(int year);
    // The module creates databases for real, on the test server, from the
    // packed creation scripts.
    void createDatabasesForReal();

private:
    QString m_token;
};

// Another attachment changes a row and keeps the change uncommitted until a
// deletion or change on another attachment waits for the row; then it
// commits, and the waiting statement fails with an update conflict, as it
// does when another program holds the row. Returns from the constructor once
// the row is held.
class HeldRow
{
public:
    HeldRow(const TestDatabase &database, const QString &update);
    ~HeldRow();
    HeldRow(const HeldRow &) = delete;
    HeldRow &operator=(const HeldRow &) = delete;

    // What went wrong in the holding attachment; empty when nothing did.
    QString failure() const;

private:
    void hold(const TestDatabase &database, const QString &update, std::promise<void> &held);
    std::thread m_thread;
    QString m_failure;
};
