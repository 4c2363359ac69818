/*
 * Runs backups and restores as one call each, for Firebird and for SQL Server. The Firebird tests
 * use real databases made for the purpose; the SQL Server tests use a recording server that gives
 * scripted answers and keeps the statements it receives. The rule behind most of them is that a
 * failed run leaves the earlier backup or the database as it was, which is why new content first
 * goes to a .tmp file beside the target. Each test starts with a new component and new scripted
 * dialogs, and its tracked files are removed afterwards.
 */
#include "core/NkErrors.h"
#include "core/databases/DatabaseBackup.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/CommittingClient.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A random name in the test databases' folder; the file itself is left to the test.
QString serverFile(const QString &suffix)
{
    return TestDatabase::folder() + u"/b_"_s + QUuid::createUuid().toString(QUuid::Id128) + suffix;
}

} // namespace

// The Firebird tests go through YedekleGeriYukle(), the SQL Server ones through
// nkYedekleGeriYukle(), which also takes the kind of database and an open connection.
class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and data row, so no dialog shown in one test is counted in
    // the next.
    void init()
    {
        m_component = std::make_unique<TNkGenelCmp>();
        // The calls below take no password as an argument; the component holds the test server's
        // one while the test runs.
        m_component->DBPassword = TestDatabase::password();
        m_dialogs = ScriptedDialogs::install();
    }
    // Also runs after a failed test, so files are removed even when a check left the function
    // early.
    void cleanup()
    {
        for (const QString &file : std::as_const(m_files))
            QFile::remove(file);
        m_files.clear();
        m_dialogs.reset();
        m_component.reset();
    }

    void roundTripKeepsTheData()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase db;
        db.create();
        const QString backup = track(serverFile(u".fbk"_s));
        {
            // Closed at the end of the block: the backup and the restore open the database on
            // their own.
            auto connection = db.connection();
            connection->Open();
            dbCreateNames(*connection, {u"Şirket"_s, u"Yıl"_s});
        }
        QStringList steps;
        YedekleGeriYukle(YedekIslemYedekle, db.path(), backup, nullptr,
                         [&steps](const QString &text) { steps << text; }, false, false, false);
        QVERIFY(QFile::exists(backup));
        QVERIFY(!QFile::exists(backup + u".tmp"_s));
        // The callback gets one progress text for the whole backup, not one for each line of the
        // service.
        QCOMPARE(steps.size(), 1);
        QVERIFY(steps.first().endsWith(u"Yedekleme işlemi devam ediyor..."_s));

        {
            // Inserted after the backup, so the restore has to take this row away again.
            auto connection = db.connection();
            connection->Open();
            dbRun(*connection, {u"INSERT INTO KAYIT VALUES (3, 'sonradan')"_s});
        }
        // over the existing database, which gets the backup's rows back
        YedekleGeriYukle(YedekIslemGeriYukle, db.path(), backup, nullptr, {}, true, false, false);
        auto connection = db.connection();
        connection->Open();
        QCOMPARE(dbNames(*connection), (QStringList{u"Şirket"_s, u"Yıl"_s}));
        QVERIFY2(!QFile::exists(backup), "DosyaSil removes the backup file after the restore");
    }

    // An outside client commits a numbered row once a second throughout a
    // restore over its database: every try while the restore works is
    // refused as shut down, the database holds the backup's rows and what
    // the client committed after the restore, and nothing of it stays beside.
    void clientCommitsDuringTheRestoreAreRefused()
    {
        REQUIRE_TEST_DATABASE();
        const auto created = TestDatabase::createdWith(
            {u"CREATE TABLE KAYIT (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20))"_s,
             u"INSERT INTO KAYIT VALUES (1, 'yedekte')"_s});
        const TestDatabase &db = *created;
        const QString backup = track(serverFile(u".fbk"_s));
        YedekleGeriYukle(YedekIslemYedekle, db.path(), backup, nullptr, {}, false, false, false);
        CommittingClient client(db.path(), 100);
        // the run starts between two tries, and works over two more of them
        QVERIFY(client.waitForTries(1));
        QStringList steps;
        // start and end enclose the restore, so each of the client's tries can be placed before,
        // during or after it.
        const auto start = CommittingClient::Clock::now();
        YedekleGeriYukle(YedekIslemGeriYukle, db.path(), backup, nullptr,
                         [&](const QString &text) {
                             steps << text;
                             // The callback is called from within the restore, so waiting here
                             // holds the restore until the client has tried twice more. On a fast
                             // machine it might otherwise end between two tries.
                             QVERIFY(client.waitForTries(2));
                         },
                         false, false, false);
        const auto end = CommittingClient::Clock::now();
        QCOMPARE(steps.size(), 1);
        // Two further tries after the end give the client the chance to commit to the restored
        // database.
        QVERIFY(client.waitForTries(2));
        client.stop();
        const QList<int> after = CommittingClient::idsIn(db.path());
        const QStringList problems = client.problemsAround(start, end, after);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
        // Makes sure that the refusals were really put to the test; with no try inside the restore
        // the checks before would prove little.
        QVERIFY(client.triesWithin(start, end) >= 2);
        // Row 1 is from the backup. Rows the client committed between the backup and the start are
        // lost with the replaced database, and those after the restore must be there.
        QCOMPARE(after, QList<int>{1} + client.committedAfter(start));
        const QFileInfo file(db.path());
        // Looks for names that begin with the database's file name and a dot, such as a temporary
        // restore file, hidden ones included.
        QCOMPARE(file.absoluteDir().entryList({file.fileName() + u".*"_s}, QDir::Files | QDir::Hidden), QStringList());
    }

    void failedBackupRaisesAndKeepsThePreviousOne()
    {
        REQUIRE_TEST_DATABASE();
        const QString backup = track(serverFile(u".fbk"_s));
        {
            QFile previous(backup);
            QVERIFY(previous.open(QIODevice::WriteOnly));
            // Stands for an earlier backup; plain text is enough, as it is just compared and not
            // restored.
            previous.write("previous backup");
        }
        // Clears the message kept from an earlier run, so that the text read below must come from
        // this one.
        YedekHataMesajiAyarla({});
        // No database is made under this name, which is what lets the backup fail.
        const QString missing = serverFile(u".fdb"_s);
        QVERIFY_THROWS_EXCEPTION(NkError, YedekleGeriYukle(YedekIslemYedekle, missing, backup, nullptr, {}, true,
                                                           false, false));
        QFile previous(backup);
        QVERIFY(previous.open(QIODevice::ReadOnly));
        // The flag that deletes the backup file after a restore is set in this call, and still the
        // earlier backup must stay.
        QCOMPARE(previous.readAll(), QByteArray("previous backup"));
        // The stored message names the database first and then, on a new line, the error.
        QVERIFY(YedekHataMesaji().startsWith(u"Veritabanı Yolu : "_s + missing + u"\r\nHata Mesajı : "_s));
    }

    void failedRestoreLeavesTheDatabase()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase db;
        db.create();
        {
            auto connection = db.connection();
            connection->Open();
            dbCreateNames(*connection, {u"kalır"_s});
        }
        const QString notABackup = track(serverFile(u".fbk"_s));
        {
            QFile file(notABackup);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a backup");
        }
        QStringList steps;
        // The second flag is set, so the failure is shown in a dialog and no exception leaves the
        // call.
        YedekleGeriYukle(YedekIslemGeriYukle, db.path(), notABackup, nullptr,
                         [&steps](const QString &text) { steps << text; }, true, true, false);
        QCOMPARE(m_dialogs->shown().size(), 1);
        QCOMPARE(m_dialogs->shown().first().caption, QCoreApplication::applicationName() + u" - Bilgi"_s);
        QVERIFY(m_dialogs->shown().first().text.startsWith(
            u"Dosya geri yüklenirken problem meydana geldi.\r\nSisteme bağlı kullanıcı olabilir. Lütfen kontrol "
            "ediniz.\r\nHata Açıklaması\r\n"_s));
        // The callback also hears of the failure: the last text begins with the database path and
        // a space.
        QVERIFY(steps.last().startsWith(db.path() + u' '));
        QVERIFY2(QFile::exists(notABackup), "a failed restore keeps its backup file");

        // The same restore without the dialog flag throws instead.
        QVERIFY_THROWS_EXCEPTION(NkError, YedekleGeriYukle(YedekIslemGeriYukle, db.path(), notABackup, nullptr, {},
                                                           false, false, false));
        auto connection = db.connection();
        connection->Open();
        // Two failed restores later the row is still there.
        QCOMPARE(dbNames(*connection), QStringList{u"kalır"_s});
    }

    void sqlServerStatements_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // The statements are built while the rows are made; the test function itself just compares
        // two texts.
        QTest::newRow("backup") << nkSqlServerBackupStatement(u"PELMAR7_ABC_2024_PELMAR"_s, u"D:\\Yedek\\a.bak"_s)
                                << u"BACKUP DATABASE [PELMAR7_ABC_2024_PELMAR] TO DISK=N'D:\\Yedek\\a.bak'"_s;
        // A closing bracket is doubled inside a bracketed name and a quote inside a literal: X]Y
        // becomes [X]]Y]. Undoubled, either would end its name or text too soon.
        QTest::newRow("backup escapes") << nkSqlServerBackupStatement(u"X]Y"_s, u"C:\\O'Brien.bak"_s)
                                        << u"BACKUP DATABASE [X]]Y] TO DISK=N'C:\\O''Brien.bak'"_s;
        // The database name is taken from the file path, without folder and extension: X.MDF gives
        // X. Restoring over an existing database keeps its files, so there is no MOVE.
        QTest::newRow("restore over")
            << nkSqlServerRestoreStatement(u"C:\\Data\\ABC\\2024\\X.MDF"_s, u"F"_s, true)
            << u"RESTORE DATABASE \"X\" FROM DISK=N'F' WITH REPLACE, NOUNLOAD,  STATS = 10"_s;
        // A new database needs places for its files: the logical files d and d_log go beside the
        // given path as X.mdf and X.ldf.
        QTest::newRow("restore moving the files")
            << nkSqlServerRestoreStatement(u"C:\\Data\\X.MDF"_s, u"F"_s, false)
            << u"RESTORE DATABASE \"X\" FROM DISK=N'F' WITH MOVE N'd' TO N'C:\\Data\\X.mdf', MOVE N'd_log' TO "
               "N'C:\\Data\\X.ldf', NOUNLOAD,  STATS = 10"_s;
        // A name without a folder gives file names without one.
        QTest::newRow("restore by bare name") << nkSqlServerRestoreStatement(u"X"_s, u"F"_s, false)
                                              << u"RESTORE DATABASE \"X\" FROM DISK=N'F' WITH MOVE N'd' TO N'X.mdf', "
                                                 "MOVE N'd_log' TO N'X.ldf', NOUNLOAD,  STATS = 10"_s;
    }
    void sqlServerStatements()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(statement, expected);
    }

    // On the client's machine the backup is renamed over the earlier one; on
    // another machine the earlier one is overwritten only after a verified copy
    // stands beside it.
    void sqlServerBackupSequence_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<QStringList>("expected");
        const QString file = QDir::tempPath() + u"/merkan_mssql_backup.bak"_s;
        const QString backup = u"BACKUP DATABASE [X] TO DISK=N'%1'"_s;
        const QString verify = u"RESTORE VERIFYONLY FROM DISK=N'%1' WITH CHECKSUM"_s;
        const QString with = u" WITH INIT, FORMAT, CHECKSUM"_s;
        // Here the client can rename the file itself, so one backup to the .tmp name is enough.
        QTest::newRow("local") << true
                               << QStringList{nkSqlServerIsLocalStatement(), backup.arg(file + u".tmp"_s)};
        // Five statements: the question where the server runs, the copy and its verification, then
        // the final file and its verification. INIT and FORMAT make the server overwrite what the
        // file holds, and CHECKSUM gives VERIFYONLY something to check.
        QTest::newRow("remote") << false
                                << QStringList{nkSqlServerIsLocalStatement(), backup.arg(file + u".tmp"_s) + with,
                                               verify.arg(file + u".tmp"_s), backup.arg(file) + with,
                                               verify.arg(file)};
    }
    void sqlServerBackupSequence()
    {
        QFETCH(bool, local);
        QFETCH(QStringList, expected);
        // Must be the same path as in the _data function, since the expected statements contain
        // it.
        const QString file = track(QDir::tempPath() + u"/merkan_mssql_backup.bak"_s);
        writeFile(file, "earlier");
        RecordingSqlServer server;
        // Answers the question whether the server is on the client's machine: 1 sends the run down
        // the local way, 0 down the remote one.
        server.answer(u"HOST_NAME()"_s, {{local ? 1 : 0}});
        // the local server writes where the client sees it
        server.onStatement(u"BACKUP DATABASE"_s, [&](const QString &) { writeFile(file + u".tmp"_s, "new"); });
        TNkAdConnection master;
        master.SetDriverName(u"MSSQL"_s);
        master.Open();
        nkYedekleGeriYukle({dbtSQLServer, {}}, YedekIslemYedekle, u"X"_s, file, &master, {}, false, false, false);
        // Compares the whole list, so an additional, missing or misplaced statement fails too.
        QCOMPARE(server.statements(), expected);
        if (local) {
            // The content shows that the .tmp file took the place of the earlier backup.
            QCOMPARE(readFile(file), "new");
            QVERIFY(!QFile::exists(file + u".tmp"_s));
        }
    }

    // A remote server that fails the final write leaves the verified copy beside it.
    void sqlServerRemoteFailureKeepsTheVerifiedCopy()
    {
        RecordingSqlServer server;
        server.answer(u"HOST_NAME()"_s, {{0}});
        // Matches the final write alone: in the statement for the copy, "F.bak" is followed by
        // ".tmp" and not by the quote.
        server.fail(u"TO DISK=N'F.bak' WITH"_s, u"disk full"_s);
        TNkAdConnection master;
        master.SetDriverName(u"MSSQL"_s);
        master.Open();
        QVERIFY_THROWS_EXCEPTION(NkError, nkYedekleGeriYukle({dbtSQLServer, {}}, YedekIslemYedekle, u"X"_s,
                                                             u"F.bak"_s, &master, {}, false, false, false));
        // The question, the copy, its verification and the failed final write; nothing is sent
        // after the failure.
        QCOMPARE(server.statements().size(), 4);
        // Index 2 is the verification of the copy, so the copy was known to be readable before the
        // final file was touched.
        QCOMPARE(server.statements().at(2), nkSqlServerVerifyStatement(u"F.bak.tmp"_s));
    }

    // SQL Server reports an error late in a BACKUP or RESTORE only in a result
    // after its progress messages: the run fails and says nothing of completion.
    void sqlServerLaterErrorFails_data()
    {
        // Each row names the operation, the server's answer about its place, the replace flag and
        // the beginning of the statement that is to fail.
        QTest::addColumn<int>("islem");
        QTest::addColumn<int>("local");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("failing");
        QTest::newRow("restore over") << int(YedekIslemGeriYukle) << 0 << true << u"RESTORE DATABASE"_s;
        QTest::newRow("restore moving the files") << int(YedekIslemGeriYukle) << 0 << false << u"RESTORE DATABASE"_s;
        QTest::newRow("backup here") << int(YedekIslemYedekle) << 1 << false << u"BACKUP DATABASE"_s;
        QTest::newRow("backup elsewhere") << int(YedekIslemYedekle) << 0 << false << u"BACKUP DATABASE"_s;
        // The copy is written without error here and its verification fails, so the run must stop
        // before the final file.
        QTest::newRow("verification elsewhere") << int(YedekIslemYedekle) << 0 << false << u"RESTORE VERIFYONLY"_s;
    }
    void sqlServerLaterErrorFails()
    {
        QFETCH(int, islem);
        QFETCH(int, local);
        QFETCH(bool, replace);
        QFETCH(QString, failing);
        const QString file = track(QDir::tempPath() + u"/merkan_mssql_later.bak"_s);
        writeFile(file, "earlier");
        RecordingSqlServer server;
        server.answer(u"HOST_NAME()"_s, {{local}});
        // The .tmp file does appear, so in the local row a rename would be possible; the late
        // error has to prevent it.
        server.onStatement(u"BACKUP DATABASE"_s, [&](const QString &) { writeFile(file + u".tmp"_s, "new"); });
        const QString failure = u"BACKUP DATABASE is terminating abnormally."_s;
        // The statement itself seems to succeed, and the error comes with a later result. A caller
        // that looks at the first result alone would miss it.
        server.failLater(failing, failure, u"3013"_s);
        TNkAdConnection master;
        master.SetDriverName(u"MSSQL"_s);
        master.Open();
        QStringList steps;
        try {
            nkYedekleGeriYukle({dbtSQLServer, {}}, islem, u"X"_s, file, &master,
                               [&steps](const QString &text) { steps << text; }, false, false, replace);
            // Reached when nothing was thrown, which means that the late error was overlooked.
            QFAIL("the run passed for a success");
        } catch (const NkDbError &error) {
            QVERIFY2(error.message().contains(failure), qPrintable(error.message()));
            // The server's own error number must reach the caller along with the text.
            QCOMPARE(error.nativeCode(), u"3013"_s);
        }
        // "tamamlandı" means completed; progress texts may have come before the error, but none
        // may say this.
        for (const QString &step : std::as_const(steps))
            QVERIFY2(!step.contains(u"tamamlandı"_s), qPrintable(step));
        // The failing statement is the last one sent: no verification and no final write follow
        // it.
        QCOMPARE(server.statements().last().left(failing.size()), failing);
        // In the backup rows this is the earlier backup, in the restore rows the file being
        // restored from; both must survive.
        QCOMPARE(readFile(file), "earlier");
    }

private:
    // Overwrites the file. A failed QVERIFY in here marks the test as failed but leaves just this
    // helper.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // An unreadable file gives empty bytes, which no comparison here expects, so a missing file
    // fails the test.
    static QByteArray readFile(const QString &path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Notes the .tmp name as well, because a run that fails midway could leave that file behind.
    QString track(const QString &file)
    {
        m_files << file << file + u".tmp"_s;
        return file;
    }

    std::unique_ptr<TNkGenelCmp> m_component;
    // Keeps the dialogs the code under test tried to show, so that no test waits for a click.
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    QStringList m_files;
};

MERKAN_TEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_databasebackup.moc"
