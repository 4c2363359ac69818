// The backup and restore services a caller drives line by line.
#include "core/NkErrors.h"
#include "core/databases/FirebirdBackupServices.h"
#include "core/db/NkAdConnection.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QUuid>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Only makes up a name in the test databases' folder and creates nothing. The random part keeps
// runs from meeting each other's files.
QString serviceServerFile(const QString &suffix)
{
    return TestDatabase::folder() + u"/s_"_s + QUuid::createUuid().toString(QUuid::Id128) + suffix;
}

QString testServer()
{
    // Firebird takes a port as host/port, so 3051 gives "host/3051". An unset or empty variable
    // leaves the host alone and with it the default port.
    const QString port = qEnvironmentVariable("MERKAN_TEST_FB_PORT");
    return port.isEmpty() ? TestDatabase::host() : TestDatabase::host() + u'/' + port;
}

// Runs a service to its end as the backup form does; returns its lines.
QStringList run(NkFirebirdService &service, const QString &database, const QString &backupFile)
{
    // Everything a run needs is set again each time, so one service object can serve several runs.
    service.ServerName = testServer();
    service.Params = {u"user_name="_s + TestDatabase::user(), u"password="_s + TestDatabase::password()};
    service.DatabaseName = database;
    service.BackupFile = backupFile;
    // The service has to be active before ServiceStart(); the lines are then pulled one at a time
    // until Eof().
    service.SetActive(true);
    QStringList lines;
    try {
        service.ServiceStart();
        while (!service.Eof())
            lines << service.GetNextLine();
    } catch (...) {
        // Deactivates the service before the error goes on, so that a caller that catches it finds
        // an inactive service.
        service.SetActive(false);
        throw;
    }
    service.SetActive(false);
    return lines;
}

QStringList serviceRows(const TestDatabase &db)
{
    // The connection lives as long as this function. One left open would count as a user of the
    // database and make a following restore fail.
    auto connection = db.connection();
    connection->Open();
    return dbNames(*connection);
}

// A fresh database holding the names.
void fill(TestDatabase &db, const QStringList &names)
{
    db.create();
    auto connection = db.connection();
    connection->Open();
    dbCreateNames(*connection, names);
}

} // namespace

// Each test gets its services from YedekServisleriOlustur() with a local QObject as owner, which
// deletes them when the test ends.
class TestBackupServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and data row, failed ones included. A tracked
    // file that was not created does no harm, as remove() then just returns false.
    void cleanup()
    {
        for (const QString &file : std::as_const(m_files))
            QFile::remove(file);
        m_files.clear();
    }

    void createdWithTheFormsSettings()
    {
        QObject owner;
        NkBackupService *backup = nullptr;
        NkRestoreService *restore = nullptr;
        // Both pointers are passed by reference and filled in by the call.
        YedekServisleriOlustur(&owner, backup, restore);
        QVERIFY(backup && restore);
        QCOMPARE(backup->parent(), &owner);
        QCOMPARE(restore->parent(), &owner);
        QCOMPARE(backup->BufferSize, 32000);
        QCOMPARE(restore->BufferSize, 32000);
        QVERIFY(backup->Verbose && restore->Verbose);
        QCOMPARE(backup->ServerName, u"localhost"_s);
        QCOMPARE(restore->ServerName, u"localhost"_s);
        // The two options together let one service restore over an existing database and into a
        // new file; backupAndRestoreLineByLine() does both.
        QCOMPARE(restore->RestoreOptions, NkRestoreService::Replace | NkRestoreService::CreateNewDB);
        // A service that has not been started is at its end, so a reading loop would finish at
        // once.
        QVERIFY(!backup->Active() && backup->Eof());
    }

    void backupAndRestoreLineByLine()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase db;
        fill(db, {u"Şirket"_s, u"Yıl"_s});
        QObject owner;
        NkBackupService *backup = nullptr;
        NkRestoreService *restore = nullptr;
        YedekServisleriOlustur(&owner, backup, restore);

        const QString backupFile = track(serviceServerFile(u".fbk"_s));
        const QStringList backupLines = run(*backup, db.path(), backupFile);
        QVERIFY(QFile::exists(backupFile));
        // The backup is written under this name first, and nothing of it may stay after a success.
        QVERIFY(!QFile::exists(backupFile + u".tmp"_s));
        QVERIFY2(backupLines.size() > 5, qPrintable(backupLines.join(u'\n')));
        // Verbose output names the tables as they are saved, so KAYIT must turn up in it.
        QVERIFY(backupLines.filter(u"KAYIT"_s).size() >= 1);
        // Each string is one line without its line break; a line with one inside would mean that
        // two were handed out together.
        QCOMPARE(backupLines.filter(u"\n"_s).size(), 0);

        {
            // This row comes after the backup, so it must be gone after the restore. The block
            // closes the connection, since the restore needs the database free of users.
            auto connection = db.connection();
            connection->Open();
            dbRun(*connection, {u"INSERT INTO KAYIT VALUES (3, 'sonradan')"_s});
        }
        // Replace: the existing database gets the backup's rows back
        const QStringList restoreLines = run(*restore, db.path(), backupFile);
        QVERIFY(restoreLines.filter(u"KAYIT"_s).size() >= 1);
        QCOMPARE(serviceRows(db), (QStringList{u"Şirket"_s, u"Yıl"_s}));
        QVERIFY(!QFile::exists(db.path() + u".restore.tmp"_s));

        // left before its end: the database stays, nothing is left beside it
        restore->ServerName = testServer();
        restore->DatabaseName = db.path();
        // Params and BackupFile still hold the values of the run before.
        restore->SetActive(true);
        restore->ServiceStart();
        // Reading one line shows that the restore is under way; SetActive(false) then breaks it
        // off.
        QVERIFY(!restore->GetNextLine().isEmpty());
        restore->SetActive(false);
        QVERIFY(!QFile::exists(db.path() + u".restore.tmp"_s));
        QCOMPARE(serviceRows(db), (QStringList{u"Şirket"_s, u"Yıl"_s}));

        // CreateNewDB into a file that does not exist yet
        const QString copy = track(serviceServerFile(u".fdb"_s));
        // The target is not a TestDatabase, so it is tracked to be removed by cleanup().
        run(*restore, copy, backupFile);
        auto connection = TestDatabase::connectionTo(copy);
        connection->Open();
        // Two rows are those of the backup; the third was inserted after it.
        QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM KAYIT"_s).toInt(), 2);
    }

    void failedRestoreKeepsTheDatabase_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("damagedBackup");
        QTest::newRow("damaged backup") << false << true;
        QTest::newRow("database in use") << true << false;
    }
    // Two causes of failure share the same expectations: an unreadable backup, and a good backup
    // while somebody is connected.
    void failedRestoreKeepsTheDatabase()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(bool, inUse);
        QFETCH(bool, damagedBackup);
        TestDatabase db;
        fill(db, {u"kalır"_s});
        QObject owner;
        NkBackupService *backup = nullptr;
        NkRestoreService *restore = nullptr;
        YedekServisleriOlustur(&owner, backup, restore);
        const QString backupFile = track(serviceServerFile(u".fbk"_s));
        if (damagedBackup) {
            QFile file(backupFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a backup");
        } else {
            // Taken before the user connects and inserts, so this backup holds one row and the
            // database two.
            run(*backup, db.path(), backupFile);
        }
        auto user = db.connection();
        if (inUse) {
            user->Open();
            // Had the restore replaced the database after all, this committed row would be missing
            // at the end.
            dbRun(*user, {u"INSERT INTO KAYIT VALUES (2, 'açık')"_s});
        }

        QVERIFY_THROWS_EXCEPTION(NkError, run(*restore, db.path(), backupFile));
        QVERIFY(!restore->Active());
        QVERIFY(!QFile::exists(db.path() + u".restore.tmp"_s));
        // Closes the user's connection before the rows are read through new ones.
        user.reset();
        QCOMPARE(serviceRows(db).first(), u"kalır"_s);
        // Two rows in the row with a user, one in the other: in both cases what was there before
        // the restore.
        QCOMPARE(serviceRows(db).size(), inUse ? 2 : 1);
    }

    // A backup of a damaged database fails and leaves the earlier backup as
    // it was, with nothing beside it.
    void failedBackupKeepsTheEarlierBackup()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase db;
        fill(db, {u"önceki"_s});
        {
            auto connection = db.connection();
            connection->Open();
            // dbRun() commits each statement by itself, which Firebird needs here: the table must
            // be committed before the block can insert into it. The block adds rows 0 to 2999.
            dbRun(*connection, {u"CREATE TABLE DOLGU (ID INTEGER, METIN VARCHAR(1000))"_s,
                                u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3000) DO BEGIN "
                                "INSERT INTO DOLGU VALUES (:I, LPAD('', 1000, 'x')); I = I + 1; END END"_s});
        }
        QObject owner;
        NkBackupService *backup = nullptr;
        NkRestoreService *restore = nullptr;
        YedekServisleriOlustur(&owner, backup, restore);
        const QString backupFile = track(serviceServerFile(u".fbk"_s));
        // Made while the database is still intact; its bytes are the measure for the comparison at
        // the end.
        run(*backup, db.path(), backupFile);
        QFile earlier(backupFile);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        const QByteArray earlierBytes = earlier.readAll();
        earlier.close();

        QFile data(track(db.path())); // damaged, it cannot be dropped: removed as a file
        QVERIFY(data.open(QIODevice::ReadWrite));
        // Zeroes an eighth of the file from three quarters on: in a file of 8 MB, the bytes from 6
        // to 7 MB. The beginning stays intact, so the database can still be opened and the failure
        // comes while the data is read.
        QVERIFY(data.seek(data.size() * 3 / 4));
        data.write(QByteArray(data.size() / 8, '\0'));
        data.close();

        QVERIFY_THROWS_EXCEPTION(NkError, run(*backup, db.path(), backupFile));
        QVERIFY(!backup->Active());
        QVERIFY(!QFile::exists(backupFile + u".tmp"_s));
        // The same QFile is opened again by name, so it reads whatever file now stands there.
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), earlierBytes);
    }

private:
    // Returns its argument so that a name can be noted where it is made, before the file exists;
    // it is then removed even if the test stops early.
    QString track(const QString &file)
    {
        m_files << file;
        return file;
    }

    QStringList m_files;
};

MERKAN_TEST_GUILESS_MAIN(TestBackupServices)
#include "tst_backupservices.moc"
