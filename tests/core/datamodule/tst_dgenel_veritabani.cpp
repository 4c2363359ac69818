// Databases of the working years: created for a new year, re-created or
// attached by the check at login, and the creation service the module uses.
#include "core/datamodule/DatabaseCreationService.h"
#include "core/ErrorLog.h"
#include "core/db/NkAdQuery.h"
#include "core/files/InstalledModules.h"
#include "platform/CodePage1254.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ImmutableFile.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reads one value over a connection of its own straight to the file, so a check sees what is on
// disk and does not depend on the module's connections.
QVariant scalarOf(const QString &file, const QString &sql)
{
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    return dbScalar(*connection, sql);
}

// A company's year whose ERP database was made and then lost: its folder.
QString yearWithoutItsDatabase(DataModuleFixture &f)
{
    f.start();
    // The fixture must leave a file for the year, so that removing it below gives a year whose
    // database is lost.
    f.module->leaveDataFile = true;
    // The flags choose the modules that count as installed. With the first one alone, a year needs
    // PELMAR but not GMUHASEBE or IMUHASEBE.
    nkInstalledModules() = {true, false, false, false};
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    const QString folder = f.dataFolder() + u"ABC/2024/"_s;
    QFile::remove(folder + u"PELMAR.FDB"_s);
    return folder;
}

} // namespace

// Follows a year's databases from creation to repair. Missing ones are made in the folder
// olusturuluyor.tmp beside their place, brought up to date there and then moved into place. The
// fixture's module records what is created, detached and attached, and makes real databases only
// after createDatabasesForReal. The database requirement stands in the tests that need it, since
// some run without one.
class TestDGenelVeritabani : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The list of installed modules is global. Resetting it here also covers a test that returned
    // early at a failed check.
    void cleanup() { nkInstalledModules() = {}; }
    void serviceIsInstalledByDefault();
    void serviceTakesTheGeneralComponentsSettings();
    void registryDoesNothingUnderFirebird();
    void newYearCreatesItsDatabases();
    void checkRecreatesMissingDatabasesOnly_data();
    void checkRecreatesMissingDatabasesOnly();
    void checkDoesNothingOffline();
    void checkAttachesPresentFilesUnderSqlServer();
    void madeDatabaseTheUpdateDidNotBringIsRemoved();
    void makingLeftByAnEarlierLogInIsMadeAgain();
    void whatStandsUnderTheMakingFolderNameGoesAsAName_data();
    void whatStandsUnderTheMakingFolderNameGoesAsAName();
    void makingFolderThatCannotGoIsNamed();
    void installationDatabasesAreMadeAsideUnderSqlServer();
    void installationDatabasesMadeAsideOnSqlServerStatements();
};

void TestDGenelVeritabani::serviceIsInstalledByDefault()
{
    TD_Genel module;
    // The cast checks the concrete service; a null pointer would give null and fail as well.
    QVERIFY(dynamic_cast<NkDatabaseCreationService *>(module.VeritabaniIslemleri));
}

void TestDGenelVeritabani::serviceTakesTheGeneralComponentsSettings()
{
    TempProgramFolder folder;
    auto settings = std::make_shared<TableSettings>();
    settings->values.insert(u"DBALIAS_ADDITION"_s, u"X"_s);
    nkInstallSettingsSource(settings);
    TNkPelmarGenelCmp genel;
    genel.DatabaseType = dbtSQLServer;
    // The SQL Server login must take its server from SqlServerInstance; this value would show up
    // if DBServer were used.
    genel.DBServer = u"ignored"_s;
    genel.SqlServerInstance = u"SRV\\SQLEXPRESS"_s;
    genel.SqlServerOSAuthent = true;
    genel.DBUserName = u"sa"_s;
    genel.DBPassword = u"gizli"_s;
    genel.SetDBIsUnicode(true);
    TNkAdConnection company, master;
    company.Params().SetValue(u"Server"_s, u"10.0.0.5"_s);
    company.Params().SetValue(u"Port"_s, u"3051"_s);
    // The service is handed just the two connections. The values of genel and of the settings
    // source reach it without being passed.
    NkDatabaseCreationService service(company, master);

    const NkCreationSettings created = service.creationSettings();
    QCOMPARE(created.databaseType, dbtSQLServer);
    QCOMPARE(created.sqlServerLogin.server, u"SRV\\SQLEXPRESS"_s);
    QVERIFY(created.sqlServerLogin.osAuthent);
    QCOMPARE(created.sqlServerLogin.user, u"sa"_s);
    QCOMPARE(created.sqlServerLogin.password, u"gizli"_s);
    QCOMPARE(created.password, u"gizli"_s);
    QCOMPARE(created.aliasAddition, u"X"_s);
    QVERIFY(created.unicode);
    QCOMPARE(created.firebirdHost, u"10.0.0.5/3051"_s);
    QCOMPARE(created.programDizini, folder.path());
    QCOMPARE(created.iniDizini, genel.IniDizini());
    // The name is put together from the addition X, PELMAR7, the company ABC, the year 2024 and
    // the file's base name. The last argument, empty here, is the extra prefix used for databases
    // made aside.
    QCOMPARE(nkSqlServerCreationName(u"C:\\D\\ABC\\2024\\PELMAR.MDF"_s, u"ABC"_s, u"2024"_s, created.aliasAddition,
                                     {}),
             u"X_PELMAR7_ABC_2024_PELMAR"_s);

    company.Params().SetValue(u"Server"_s, QString());
    // An empty server gives plain localhost, and the port that is still set is left out. The same
    // service sees the change, so it reads the connection at each call.
    QCOMPARE(service.creationSettings().firebirdHost, u"localhost"_s);
    // The settings source is global and is taken out again.
    nkInstallSettingsSource({});
}

// The calls that deal with SQL Server's list of databases may be made under Firebird too: they
// open no connection and answer false or an empty list.
void TestDGenelVeritabani::registryDoesNothingUnderFirebird()
{
    TNkPelmarGenelCmp genel;
    TD_Genel module;
    module.MSSQLMasterBaglan();
    QVERIFY(!module.MSSQL_MAS->Connected());
    QVERIFY(!module.MSSQLVeritabaniVarMi(u"PELMAR7_SIRKET"_s));
    QVERIFY(!module.MSSQLDosyaKullaniliyorMu(u"/data/"_s));
    QVERIFY(module.MSSQLVeritabanlariniAyir(u"/data/"_s).isEmpty());
    module.MSSQLVeritabaniBagla(u"PELMAR7_SIRKET"_s, u"/data/SIRKET.MDF"_s);
    QVERIFY(!module.MSSQL_MAS->Connected());
}

void TestDGenelVeritabani::newYearCreatesItsDatabases()
{
    REQUIRE_TEST_DATABASE();
    DataModuleFixture f;
    f.start();
    f.createDatabasesForReal();
    // With the first two flags on, PELMAR and GMUHASEBE are due, DOSYA_2 comes with them, and
    // IMUHASEBE must not appear.
    nkInstalledModules() = {true, true, false, false};
    f.newCompany(u"ABC"_s);
    f.newYear(2024);

    const QString folder = f.dataFolder() + u"ABC/2024/"_s;
    for (const QString &file : {u"PELMAR.FDB"_s, u"GMUHASEBE.FDB"_s, u"DOSYA_2.FDB"_s}) {
        QVERIFY2(QFile::exists(folder + file), qPrintable(file));
        // the base structure every database carries
        QCOMPARE(scalarOf(folder + file, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toLongLong(), 0);
        // Firebird keeps this name in a fixed-width column padded with blanks, so it is trimmed
        // before comparing.
        QCOMPARE(scalarOf(folder + file, u"SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"_s).toString(),
                 u"WIN1254"_s);
    }
    QCOMPARE(scalarOf(folder + u"PELMAR.FDB"_s,
                      u"SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'NKTIMESTAMP'"_s).toInt(), 1);
    QVERIFY(!QFile::exists(folder + u"IMUHASEBE.FDB"_s));
    // The work file DB.md must not remain in the program folder after the creation.
    QVERIFY(!QFile::exists(f.programFolder.filePath(u"DB.md"_s)));
}

void TestDGenelVeritabani::checkRecreatesMissingDatabasesOnly_data()
{
    QTest::addColumn<bool>("upgrade");
    QTest::newRow("log-in") << false;
    QTest::newRow("upgrade open") << true;
}

// The years whose databases the check made are handed to the structure update,
// each with the databases made; the upgrade brings its years itself.
void TestDGenelVeritabani::checkRecreatesMissingDatabasesOnly()
{
    QFETCH(bool, upgrade);
    REQUIRE_TEST_DATABASE();
    DataModuleFixture f;
    f.start();
    f.createDatabasesForReal();
    nkInstalledModules() = {true, false, false, false};
    f.newCompany(u"ABC"_s);
    // Two years are made, so that one can lose its database while the other shows that present
    // files are left alone.
    f.newYear(2023);
    f.newYear(2024);
    const QString kept = f.dataFolder() + u"ABC/2024/PELMAR.FDB"_s;
    {
        // The block ends this connection before the check runs, so it does not hold the file.
        auto connection = TestDatabase::connectionTo(kept);
        connection->Open();
        // The row works as a mark: it would be gone if the check made this database anew.
        dbRun(*connection, {u"CREATE TABLE DENEME (AD VARCHAR(20))"_s, u"INSERT INTO DENEME VALUES ('korunur')"_s});
    }
    const QString missing = f.dataFolder() + u"ABC/2023/PELMAR.FDB"_s;
    QVERIFY(QFile::remove(missing));
    // Making the years was recorded as well; the list must hold the check's work alone.
    f.module->created.clear();
    FakeMainForm main;
    main.upgrade = upgrade;
    f.module->AnaForm = &main;

    f.module->VeritabanlariniKontrolEt();
    // The fake main form is a local object, so the module lets go of it before the checks, which
    // may return early.
    f.module->AnaForm = nullptr;

    // made aside, and put in its place once brought (or at once, when the upgrade brings it)
    const QString aside = f.dataFolder() + u"ABC/2023/olusturuluyor.tmp/PELMAR.FDB"_s;
    // An entry is the path, the company code, the year and the name of the structure, separated by
    // bars.
    QCOMPARE(f.module->created, QStringList{aside + u"|ABC|2023|pelmardb"_s});
    const QString year = f.scalar(u"SELECT BLKODU FROM SIRKET_YIL WHERE CALISMA_YILI=2023"_s).toString();
    QCOMPARE(main.calls, upgrade ? QStringList{} : QStringList{u"YilYapisiniGuncelle "_s + year + u" pelmardb"_s});
    // The update is told to open the file in the making folder wherever it would open the one at
    // the final place, since nothing stands there yet.
    if (!upgrade)
        QCOMPARE(main.opened, (QList<QHash<QString, QString>>{{{missing, aside}}}));
    QVERIFY(QFile::exists(missing));
    QVERIFY(!QFileInfo::exists(f.dataFolder() + u"ABC/2023/olusturuluyor.tmp"_s));
    QCOMPARE(scalarOf(missing, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toLongLong(), 0);
    QCOMPARE(scalarOf(kept, u"SELECT AD FROM DENEME"_s).toString(), u"korunur"_s);
    QCOMPARE(f.module->Sirket_Ds->RecNo(), 1);
    QVERIFY(f.module->ScriptHataMesaji.isEmpty());
}

void TestDGenelVeritabani::checkDoesNothingOffline()
{
    REQUIRE_TEST_DATABASE();
    DataModuleFixture f;
    f.start();
    nkInstalledModules() = {true, false, false, false};
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    f.module->created.clear();
    // The setting that puts the program in offline mode; the check must then do nothing at all.
    f.settings->values.insert(u"OL_MODE"_s, u"1"_s);
    // Taken before the call, so that even a busy indicator shown for a moment would be noticed.
    const int busy = f.dialogs->busyCount();
    f.module->VeritabanlariniKontrolEt();
    QVERIFY(f.module->created.isEmpty());
    QCOMPARE(f.dialogs->busyCount(), busy);
}

void TestDGenelVeritabani::checkAttachesPresentFilesUnderSqlServer()
{
    REQUIRE_TEST_DATABASE();
    DataModuleFixture f;
    f.start();
    nkInstalledModules() = {true, true, false, false};
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    f.module->created.clear();
    f.settings->values.insert(u"DBALIAS_ADDITION"_s, u"X"_s);
    // The type is changed only after the company and year were made under Firebird, so just the
    // check runs the SQL Server way.
    f.genel.DatabaseType = dbtSQLServer;
    // Under SQL Server the data folder is a different one, Database_MSSQL beside the program
    // folder, with the path addition at its end.
    QDir suite(f.programFolder.path());
    suite.cdUp();
    const QString dataFolder = suite.absolutePath() + u"/Database_MSSQL"_s
        + f.settings->values.value(u"DBPATH_ADDITION"_s) + u'/';
    const QString folder = dataFolder + u"ABC/2024/"_s;
    QVERIFY(QDir().mkpath(folder));
    // Empty files are enough, because the fixture's module records an attach instead of carrying
    // it out. PELMAR belongs to an installed module and IMUHASEBE does not.
    QFile(folder + u"PELMAR.MDF"_s).open(QIODevice::WriteOnly);
    QFile(folder + u"IMUHASEBE.MDF"_s).open(QIODevice::WriteOnly);

    // The recorded creation has to leave files behind, or there would be nothing to move from the
    // making folder.
    f.module->leaveFiles = true;
    FakeMainForm main;
    f.module->AnaForm = &main;
    f.module->VeritabanlariniKontrolEt();
    f.module->AnaForm = nullptr;
    // Set back before the first comparison, since a failing one leaves the test at once.
    f.genel.DatabaseType = dbtFirebird;
    const auto removeData = qScopeGuard([&] { QDir(dataFolder).removeRecursively(); });

    // present files are attached under their names, even of a module no
    // longer installed; missing ones of installed modules are created aside,
    // under names of their own, then detached there and attached in place
    // under the year's names
    const QString aside = folder + u"olusturuluyor.tmp/"_s;
    QCOMPARE(f.module->created, (QStringList{aside + u"GMUHASEBE.MDF|ABC|2024|gmuhasebedb|OLUSTURULUYOR"_s,
                                             aside + u"DOSYA_2.MDF|ABC|2024|dosya_2db|OLUSTURULUYOR"_s}));
    // Each new database is detached before its files move, as the server keeps the files of an
    // attached database in use.
    QCOMPARE(f.module->detached, (QStringList{aside + u"GMUHASEBE.MDF"_s, aside + u"DOSYA_2.MDF"_s}));
    // the structure update opens them under the names they were created with
    QCOMPARE(main.opened.size(), 1);
    const QHash<QString, QString> opened = main.opened.first();
    // Only the two databases just made are listed, each under the year's name with the name it was
    // created under; the attached ones need no such entry.
    QCOMPARE(opened.size(), 2);
    for (const QString &file : {u"GMUHASEBE"_s, u"DOSYA_2"_s})
        QCOMPARE(opened.value(u"X_PELMAR7_ABC_2024_"_s + file),
                 nkSqlServerCreationName(aside + file + u".MDF"_s, u"ABC"_s, u"2024"_s, u"X"_s, u"OLUSTURULUYOR"_s));
    // The files found in place come first, then the two moved there.
    QCOMPARE(f.module->attached, (QStringList{u"X_PELMAR7_ABC_2024_PELMAR|"_s + folder + u"PELMAR.MDF"_s,
                                              u"X_PELMAR7_ABC_2024_IMUHASEBE|"_s + folder + u"IMUHASEBE.MDF"_s,
                                              u"X_PELMAR7_ABC_2024_GMUHASEBE|"_s + folder + u"GMUHASEBE.MDF"_s,
                                              u"X_PELMAR7_ABC_2024_DOSYA_2|"_s + folder + u"DOSYA_2.MDF"_s}));
    // The new databases arrive with their log files, and the making folder is gone. PELMAR and
    // IMUHASEBE have no log because the test wrote just their MDF.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{u"DOSYA_2.MDF"_s, u"DOSYA_2_log.ldf"_s, u"GMUHASEBE.MDF"_s, u"GMUHASEBE_log.ldf"_s,
                          u"IMUHASEBE.MDF"_s, u"PELMAR.MDF"_s}));
}

// A database the structure update did not bring is not put in its place:
// it is removed, the error log names it, and the next log-in makes it again.
void TestDGenelVeritabani::madeDatabaseTheUpdateDidNotBringIsRemoved()
{
    REQUIRE_TEST_DATABASE();
    DataModuleFixture f;
    f.start();
    f.createDatabasesForReal();
    nkInstalledModules() = {true, false, false, false};
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    const QString folder = f.dataFolder() + u"ABC/2024/"_s;
    // Two databases are lost, so the failure of one can be seen not to hold back the other.
    QVERIFY(QFile::remove(folder + u"PELMAR.FDB"_s));
    QVERIFY(QFile::remove(folder + u"DOSYA_2.FDB"_s));
    FakeMainForm main;
    // The fake update reports this one as not brought. It is named by its path in the making
    // folder, where the update opened it.
    main.notBrought = {folder + u"olusturuluyor.tmp/PELMAR.FDB"_s};
    f.module->AnaForm = &main;
    const QString logPath = f.programFolder.filePath(u"Error_Stack.Ini"_s);
    HataLogAc(logPath);
    f.module->VeritabanlariniKontrolEt();
    // The log is closed before it is read back below.
    HataLogKapat();
    f.module->AnaForm = nullptr;

    QVERIFY(!QFile::exists(folder + u"PELMAR.FDB"_s));
    QVERIFY(QFile::exists(folder + u"DOSYA_2.FDB"_s));
    QVERIFY(!QFileInfo::exists(folder + u"olusturuluyor.tmp"_s));
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log is written in code page 1254; it is decoded first, or the Turkish letters of the
    // message would not match.
    const QString text = platform::fromCodePage1254(log.readAll());
    QVERIFY2(text.contains(u"Oluşturulan veritabanı programın yapısına getirilemedi; bir sonraki girişte yeniden "
                           "oluşturulacak : "_s + folder + u"PELMAR.FDB"_s),
             qPrintable(text));
}

// What a killed log-in left aside, a half-made database among it, is removed
// and the database made again; under SQL Server the databases of the folder
// are detached first.
void TestDGenelVeritabani::makingLeftByAnEarlierLogInIsMadeAgain()
{
    REQUIRE_TEST_DATABASE();
    DataModuleFixture f;
    f.start();
    f.createDatabasesForReal();
    nkInstalledModules() = {true, false, false, false};
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    const QString folder = f.dataFolder() + u"ABC/2024/"_s;
    const QString aside = folder + u"olusturuluyor.tmp/"_s;
    QVERIFY(QFile::remove(folder + u"PELMAR.FDB"_s));
    QVERIFY(QDir().mkpath(aside));
    {
        // The block closes the half-made file, and so writes it out, before the check tries to
        // remove it.
        QFile half(aside + u"PELMAR.FDB"_s);
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write("yarım");
        // A leftover of a module that is not installed. It has to go with the folder and must not
        // be made again.
        QFile(aside + u"GMUHASEBE.FDB"_s).open(QIODevice::WriteOnly);
    }
    f.module->created.clear();
    f.module->VeritabanlariniKontrolEt();

    // DOSYA_2 still stands in its place, so PELMAR is the only one due.
    QCOMPARE(f.module->created, QStringList{aside + u"PELMAR.FDB|ABC|2024|pelmardb"_s});
    // A readable generator shows a real database here, not the few bytes written above.
    QCOMPARE(scalarOf(folder + u"PELMAR.FDB"_s, u"SELECT GEN_VALUE FROM SP_GEN_ID('VERSION_ID_GEN', 0)"_s).toLongLong(),
             0);
    QVERIFY(!QFileInfo::exists(aside));

    // SQL Server: the folder's databases detached before it goes
    f.module->createForReal = false;
    f.module->leaveFiles = true;
    f.genel.DatabaseType = dbtSQLServer;
    QDir suite(f.programFolder.path());
    suite.cdUp();
    const QString dataFolder = suite.absolutePath() + u"/Database_MSSQL"_s
        + f.settings->values.value(u"DBPATH_ADDITION"_s) + u'/';
    // Restores the database type and removes the second data folder even when a comparison below
    // fails.
    const auto removeData = qScopeGuard([&] {
        f.genel.DatabaseType = dbtFirebird;
        QDir(dataFolder).removeRecursively();
    });
    const QString msAside = dataFolder + u"ABC/2024/olusturuluyor.tmp/"_s;
    QVERIFY(QDir().mkpath(msAside));
    QFile(msAside + u"PELMAR.MDF"_s).open(QIODevice::WriteOnly);
    f.module->created.clear();
    f.module->detached.clear();
    f.module->VeritabanlariniKontrolEt();
    // The first detach names the whole folder and not a file, so whatever the server still holds
    // from it is released before it is removed.
    QCOMPARE(f.module->detached.value(0), msAside);
    // PELMAR and DOSYA_2: this data folder held nothing but the leftover, so both databases of the
    // year are missing.
    QCOMPARE(f.module->created.size(), 2);
    QVERIFY(QFile::exists(dataFolder + u"ABC/2024/PELMAR.MDF"_s));
    QVERIFY(!QFileInfo::exists(msAside));
}

void TestDGenelVeritabani::whatStandsUnderTheMakingFolderNameGoesAsAName_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("a link to a folder") << u"link"_s;
    QTest::newRow("a link to nothing") << u"dangling link"_s;
    QTest::newRow("a plain file") << u"file"_s;
}

// The year folders are the database server's user's to write in: a link
// planted under the making folder's name goes as a name, what it points to
// untouched, and a plain file of that name goes too; the log-in goes on and
// makes the year's databases.
void TestDGenelVeritabani::whatStandsUnderTheMakingFolderNameGoesAsAName()
{
    QFETCH(QString, shape);
    REQUIRE_TEST_DATABASE();
    DataModuleFixture f;
    const QString folder = yearWithoutItsDatabase(f);
    const QString making = folder + u"olusturuluyor.tmp"_s;
    const QString outside = f.programFolder.filePath(u"disarida"_s);
    // The outside folder holds a file with the very name about to be created and a nested one.
    // Following the link, by removing or by creating, would damage one of them.
    QVERIFY(QDir().mkpath(outside + u"/ic"_s));
    for (const QString &file : {u"/PELMAR.FDB"_s, u"/ic/kayit.txt"_s}) {
        QFile kept(outside + file);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("korunur");
    }
    if (shape == u"link")
        QVERIFY(QFile::link(outside, making));
    else if (shape == u"dangling link")
        QVERIFY(QFile::link(outside + u"/yok"_s, making));
    else {
        QFile file(making);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    f.module->created.clear();
    f.module->VeritabanlariniKontrolEt();

    QCOMPARE(f.module->created, QStringList{making + u"/PELMAR.FDB|ABC|2024|pelmardb"_s});
    QVERIFY(QFile::exists(folder + u"PELMAR.FDB"_s));
    // Both tests are needed: for a link to nothing exists() is false, although the link itself is
    // still there.
    QVERIFY(!QFileInfo(making).exists() && !QFileInfo(making).isSymLink());
    for (const QString &file : {u"/PELMAR.FDB"_s, u"/ic/kayit.txt"_s}) {
        QFile kept(outside + file);
        QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(file));
        // Checking the contents also catches a file that was replaced under the same name.
        QCOMPARE(kept.readAll(), QByteArray("korunur"));
    }
    // Clearing away such a name is no matter for the user, so no message is shown.
    QVERIFY(f.dialogs->shown().isEmpty());
}

// What cannot be removed of a making left behind stops the log-in with the
// folder named.
void TestDGenelVeritabani::makingFolderThatCannotGoIsNamed()
{
    REQUIRE_TEST_DATABASE();
    DataModuleFixture f;
    const QString folder = yearWithoutItsDatabase(f);
    const QString making = folder + u"olusturuluyor.tmp/"_s;
    QVERIFY(QDir().mkpath(making));
    QFile(making + u"PELMAR.FDB"_s).open(QIODevice::WriteOnly);
    {
        ImmutableFile stays(making + u"PELMAR.FDB"_s);
        // Where the file cannot be protected it would simply be removed, and the error expected
        // below could not arise.
        if (!stays.isSet())
            QSKIP("files cannot be made immutable here");
        try {
            f.module->VeritabanlariniKontrolEt();
            // Reached only when the check returns normally; the NkError it should throw leaves the
            // block before this.
            QFAIL("the log-in went on past a making it could not remove");
        } catch (const NkError &error) {
            QCOMPARE(error.message(), u"Yarım kalan veritabanı oluşturmasının klasörü silinemedi : "_s + making);
        }
        // With the making folder stuck, no database may appear in the year folder either.
        QVERIFY(!QFile::exists(folder + u"PELMAR.FDB"_s));
    }
}

// The first run's company and file database are made aside under names of
// their own (what an earlier run left there detached and removed first), then
// detached there and attached in their places under their own names, the
// company's last; each is named to the gauge at its place before it is made.
void TestDGenelVeritabani::installationDatabasesAreMadeAsideUnderSqlServer()
{
    REQUIRE_TEST_DATABASE();
    DataModuleFixture f;
    f.start();
    f.genel.DatabaseType = dbtSQLServer;
    // Puts the type back when the test ends, also after a failed comparison.
    const auto firebird = qScopeGuard([&] { f.genel.DatabaseType = dbtFirebird; });
    const QString folder = f.dataFolder();
    const QString aside = folder + u"olusturuluyor.tmp/"_s;
    QVERIFY(QDir().mkpath(aside));
    // A leftover with the name of the company database; the making folder must be emptied before
    // the new one is created there.
    QFile(aside + u"SIRKET.MDF"_s).open(QIODevice::WriteOnly);
    f.module->leaveFiles = true;
    QStringList steps;
    f.module->KurulumVeritabanlariniOlustur(
        folder,
        {{folder + u"SIRKET.MDF"_s, u"X_PELMAR7_SIRKET"_s, u"sirketdb"_s},
         {folder + u"DOSYA.MDF"_s, u"X_PELMAR7_DOSYA"_s, u"dosyadb"_s}},
        QString(), u"TURKISH_CI_AI"_s,
        [&steps](const QString &file, int position) { steps << file + u'|' + QString::number(position); });

    // The gauge gets the final path and a position counted from 0, although the file is made
    // elsewhere at first.
    QCOMPARE(steps, (QStringList{folder + u"SIRKET.MDF|0"_s, folder + u"DOSYA.MDF|1"_s}));
    // These databases belong to no company or year, so both places are empty between the bars. The
    // last part is the prefix that keeps their names apart from the final ones.
    QCOMPARE(f.module->created, (QStringList{aside + u"SIRKET.MDF|||sirketdb|OLUSTURULUYOR"_s,
                                             aside + u"DOSYA.MDF|||dosyadb|OLUSTURULUYOR"_s}));
    // The leftover folder is detached first. The two new databases follow in reverse order, so the
    // company's takes its place only once the file database has.
    QCOMPARE(f.module->detached, (QStringList{aside, aside + u"DOSYA.MDF"_s, aside + u"SIRKET.MDF"_s}));
    QCOMPARE(f.module->attached, (QStringList{u"X_PELMAR7_DOSYA|"_s + folder + u"DOSYA.MDF"_s,
                                              u"X_PELMAR7_SIRKET|"_s + folder + u"SIRKET.MDF"_s}));
    QVERIFY(!QFileInfo::exists(aside));
    for (const QString &file : {u"DOSYA.MDF"_s, u"DOSYA_log.ldf"_s, u"SIRKET.MDF"_s, u"SIRKET_log.ldf"_s})
        QVERIFY2(QFile::exists(folder + file), qPrintable(file));
}

// What the server is told on that way: each made under its own name on files
// in the making folder, then the file database and last the company's detached
// there and attached in their places.
void TestDGenelVeritabani::installationDatabasesMadeAsideOnSqlServerStatements()
{
    // The fixture serves for its folders and settings here; the statements come from a TD_Genel of
    // the test's own and are answered by the recording server.
    DataModuleFixture f;
    writeProgramArchive(f.programFolder.path(), u"mtsMS.azt"_s);
    f.genel.DatabaseType = dbtSQLServer;
    f.genel.SqlServerInstance = u"SUNUCU\\SQLEXPRESS"_s;
    f.genel.DBUserName = u"sa"_s;
    f.genel.DBPassword = u"sa-parola"_s;
    const auto firebird = qScopeGuard([&] { f.genel.DatabaseType = dbtFirebird; });
    const QString folder = f.dataFolder();
    const QString aside = folder + u"olusturuluyor.tmp/"_s;
    RecordingSqlServer server;
    // The collation asked for is reported as known.
    server.answer(u"fn_helpcollations"_s, {{1}});
    // A count of 0 says that no database has the name yet, so the attach can follow.
    server.answer(u"SELECT COUNT(*) FROM SYS.SYSDATABASES WHERE NAME="_s, {{0}});
    // Answers the question which databases have files at a path in the making folder, with the
    // name and file each was created under.
    for (const QString &file : {u"SIRKET"_s, u"DOSYA"_s})
        server.answer(file + u".MDF%'"_s, {{u"OLUSTURULUYOR_PELMAR7_"_s + file, aside + file + u".MDF"_s}},
                      {u"NAME"_s, u"FILENAME"_s});
    // the server writes the files of a database it makes
    server.onStatement(u"CREATE DATABASE [OLUSTURULUYOR_"_s, [](const QString &statement) {
        // Collects each quoted file path in the statement. Real files are needed because the
        // module moves them on disk after the detach.
        static const QRegularExpression file(u"FILENAME = N'([^']+)'"_s);
        for (const QRegularExpressionMatch &match : file.globalMatch(statement))
            QFile(match.captured(1)).open(QIODevice::WriteOnly);
    });
    TD_Genel module;
    module.KurulumVeritabanlariniOlustur(folder,
                                         {{folder + u"SIRKET.MDF"_s, u"PELMAR7_SIRKET"_s, u"sirketdb"_s},
                                          {folder + u"DOSYA.MDF"_s, u"PELMAR7_DOSYA"_s, u"dosyadb"_s}},
                                         QString(), u"TURKISH_CI_AI"_s, {});

    // Keeps the statements that create, look up, detach or attach; others, such as the collation
    // question, are left out of the comparison.
    static const QRegularExpression registry(u"CREATE DATABASE|sysdatabases|sp_detach_db"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList expected;
    // Both databases are created before either is detached, the company's first.
    for (const QString &file : {u"SIRKET"_s, u"DOSYA"_s})
        expected << nkSqlServerCreateDatabaseStatement(u"OLUSTURULUYOR_PELMAR7_"_s + file, aside + file + u".MDF"_s,
                                                       u"TURKISH_CI_AI"_s);
    // Four statements for each database: find what is attached from the making folder, detach it,
    // check that the final name is free, attach the moved file. For DOSYA the name goes from
    // OLUSTURULUYOR_PELMAR7_DOSYA to PELMAR7_DOSYA.
    for (const QString &file : {u"DOSYA"_s, u"SIRKET"_s})
        expected << nkSqlServerFolderDatabasesStatement(aside + file + u".MDF"_s)
                 << nkSqlServerDetachStatement(u"OLUSTURULUYOR_PELMAR7_"_s + file)
                 << nkSqlServerDatabaseCountStatement(u"PELMAR7_"_s + file)
                 << nkSqlServerAttachStatement(u"PELMAR7_"_s + file, folder + file + u".MDF"_s);
    QCOMPARE(server.statements().filter(registry), expected);
    QVERIFY(!QFileInfo::exists(aside));
    for (const QString &file : {u"DOSYA.MDF"_s, u"DOSYA_log.ldf"_s, u"SIRKET.MDF"_s, u"SIRKET_log.ldf"_s})
        QVERIFY2(QFile::exists(folder + file), qPrintable(file));
}

MERKAN_TEST_GUILESS_MAIN(TestDGenelVeritabani)
#include "tst_dgenel_veritabani.moc"
