#include "tests/core/datamodule/DataModuleFixture.h"

#include "core/NkAppExit.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "tests/support/DataModuleRows.h"
#include "tests/support/TestCreation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QUuid>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

QObject *fakeControl(QObject *owner, const char *name)
{
    auto *control = new QObject(owner);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QString lastFocused(const ScriptedDialogs &dialogs)
{
    return dialogs.focused().isEmpty() || !dialogs.focused().last() ? QString()
                                                                     : dialogs.focused().last()->objectName();
}

FakeCompanyForm::FakeCompanyForm()
{
    for (const char *name : {"DBEdit14", "DBEdit1", "DBEdit4", "DBEdit3", "DBEdit31", "DBEdit32", "NkDBBtnEdit1",
                             "Image1", "DBGridYIL", "DBEditEDEF_SUBEADI"})
        fakeControl(this, name);
}

QObject *FakeCompanyForm::child(const char *name) const
{
    return findChild<QObject *>(QString::fromLatin1(name));
}

FakeBranchForm::FakeBranchForm()
{
    fakeControl(this, "EditSUBEKODU");
    fakeControl(this, "DBEdit1");
}

bool FakeBranchForm::SubeKoduDegistir(const QString &eskiKod, const QString &yeniKod, bool yilSor)
{
    calls << u"SubeKoduDegistir(%1,%2,%3)"_s.arg(eskiKod, yeniKod, yilSor ? u"true"_s : u"false"_s);
    return true;
}

FakeUserForm::FakeUserForm()
{
    for (const char *name : {"EditAdi", "EditSoyadi", "EditUserName", "EditPassword", "ImagePER", "ImageIMZA"})
        fakeControl(this, name);
}

QObject *FakeUserForm::Image(Picture picture) const
{
    return findChild<QObject *>(picture == Picture::Photo ? u"ImagePER"_s : u"ImageIMZA"_s);
}

void FakeUserForm::ResimKaldir(bool sor, Picture picture)
{
    calls << u"ResimKaldir(%1,%2)"_s.arg(sor ? u"true"_s : u"false"_s,
                                         picture == Picture::Photo ? u"btnPERRES3"_s : u"btnPERIMZA3"_s);
}

void FakeRightsForm::SetSubUserButtons(bool add, bool del)
{
    calls << u"SubUserButtons(%1,%2)"_s.arg(int(add)).arg(int(del));
}

void FakeRightsForm::SetCrmButtons(bool add, bool del)
{
    calls << u"CrmButtons(%1,%2)"_s.arg(int(add)).arg(int(del));
}

void FakeRightsForm::YetkileriIsaretle(const QString &yetkiler)
{
    marked = yetkiler;
    calls << u"YetkileriIsaretle"_s;
}

bool FakePictureStore::ResimOku(const QString &key, QObject *image)
{
    calls << key + u" -> "_s + (image ? image->objectName() : u"-"_s);
    return false;
}

bool FakePictureStore::DosyaSil(const QString &key)
{
    calls << u"DosyaSil "_s + key;
    return true;
}

void RecordingDataModule::VeritabaniOlustur(const QString &dosyaAdi, const QString &sirketKodu,
                                            const QString &calismaYili, const QString &arsivParca,
                                            const QString &karakterSeti, const QString &collation,
                                            const QString &onEk)
{
    QStringList record{dosyaAdi, sirketKodu, calismaYili, arsivParca};
    if (!onEk.isEmpty())
        record << onEk;
    created << record.join(u'|');
    if (leaveFiles || leaveDataFile)
        QFile(dosyaAdi).open(QIODevice::WriteOnly);
    if (leaveFiles)
        QFile(nkSqlServerLogFile(dosyaAdi)).open(QIODevice::WriteOnly);
    if (createForReal)
        TD_Genel::VeritabaniOlustur(dosyaAdi, sirketKodu, calismaYili, arsivParca, karakterSeti, collation, onEk);
}

QList<QPair<QString, QString>> RecordingDataModule::MSSQLVeritabanlariniAyir(const QString &klasor)
{
    if (klasor == detachRefusedFor)
        throw NkError(u"database in use"_s);
    detached << klasor;
    if (detachRefusedFor.isEmpty())
        return {};
    return {{u"DB"_s + QString::number(detached.size()), klasor + u"X.MDF"_s}};
}

void RecordingDataModule::MSSQLVeritabaniBagla(const QString &ad, const QString &veriDosyasi)
{
    attached << ad + u'|' + veriDosyasi;
}

DataModuleFixture::DataModuleFixture()
    : m_token(QUuid::createUuid().toString(QUuid::Id128).left(12))
{
    nkInstallSettingsSource(settings);
    settings->values.insert(u"DBPATH_ADDITION"_s, u"_"_s + m_token);
    settings->values.insert(u"YEDEKDIZIN"_s, programFolder.path() + u"Yedek"_s);
    dialogs = ScriptedDialogs::install();
    nkInstallExitHandler([this](int code) { exitCodes << code; });
    module = std::make_unique<RecordingDataModule>();
}

DataModuleFixture::~DataModuleFixture()
{
    module.reset();
    QDir(dataFolder()).removeRecursively();
    nkInstallExitHandler({});
    nkInstallDialogs({});
    nkInstallSettingsSource({});
}

void DataModuleFixture::start()
{
    database.create();
    database.configure(*module->Sirket_DB);
    // in the databases' own set, as the log-in connects
    module->Sirket_DB->Params().SetValue(u"CharacterSet"_s, TestCharSet{}.name);
    module->Sirket_DB->Open();
    module->Sirket_Ds->Open();
    module->Personel_Ds->Open();
    module->ClientAccess_Ds->Open();
}

QString DataModuleFixture::dataFolder() const
{
    QDir suite(programFolder.path());
    suite.cdUp();
    return suite.absolutePath() + u"/Database_FB_"_s + m_token + u'/';
}

QString DataModuleFixture::backupFolder() const
{
    return programFolder.path() + u"Yedek"_s;
}

QVariant DataModuleFixture::scalar(const QString &sql) const
{
    auto connection = database.database().connection();
    connection->Open();
    TNkAdQuery query;
    query.SetConnection(connection.get());
    query.SetSQL(sql);
    query.Open();
    return query.IsEmpty() ? QVariant() : query.Fields(0)->Value();
}

void DataModuleFixture::exec(const QString &sql)
{
    auto connection = database.database().connection();
    connection->Open();
    connection->ExecuteDirect(sql);
}

qint64 DataModuleFixture::newCompany(const QString &code, const QHash<QString, QVariant> &values)
{
    return dmNewCompany(*module, code, values);
}

void DataModuleFixture::newYear(int year)
{
    dmNewYear(*module, year);
}

void DataModuleFixture::createDatabasesForReal()
{
    // the server process writes the files into the folders the test makes
    ::umask(0);
    module->createForReal = true;
    writeFirebirdCreationArchive(programFolder.path());
    genel.DBPassword = TestDatabase::password();
    genel.DBCharSet = u"WIN1254"_s;
    genel.DBCollate = u"PXW_TURK_CI_AI"_s;
}

HeldRow::HeldRow(const TestDatabase &database, const QString &update)
{
    std::promise<void> held;
    std::future<void> ready = held.get_future();
    m_thread = std::thread([this, &database, update, &held] { hold(database, update, held); });
    ready.wait();
}

HeldRow::~HeldRow()
{
    m_thread.join();
}

QString HeldRow::failure() const
{
    return m_failure;
}

void HeldRow::hold(const TestDatabase &database, const QString &update, std::promise<void> &held)
{
    bool signalled = false;
    try {
        auto holder = database.connection();
        holder->Open();
        holder->StartTransaction();
        holder->ExecuteDirect(update);
        held.set_value();
        signalled = true;
        // a fresh transaction for each look: the server keeps one picture of
        // the monitoring tables for a whole transaction
        auto watcher = database.connection();
        watcher->Open();
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            watcher->StartTransaction();
            const qint64 waiting =
                watcher
                    ->ReadInteger(u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID "
                                  "<> CURRENT_CONNECTION AND (MON$SQL_TEXT STARTING WITH 'DELETE' "
                                  "OR MON$SQL_TEXT STARTING WITH 'UPDATE')"_s)
                    .value_or(0);
            watcher->Commit();
            if (waiting > 0)
                break;
            if (waited.elapsed() > 20000) {
                m_failure = u"no statement waited for the held row"_s;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        holder->Commit();
    } catch (const std::exception &error) {
        m_failure = nkMessageOf(error);
        if (!signalled)
            held.set_value();
    }
}
