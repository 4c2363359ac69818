// A database held shut while it is rebuilt from a copy of itself, on the
// private Firebird server: what another program does meanwhile is refused,
// never lost, and whatever ends the hold leaves the database in use.
#include "core/NkErrors.h"
#include "core/databases/HeldDatabase.h"
#include "platform/FirebirdServices.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/OtherProgramHold.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList Seeded{u"bir"_s, u"iki"_s, u"üç"_s};

std::unique_ptr<TestDatabase> seeded()
{
    auto db = std::make_unique<TestDatabase>();
    db->create();
    auto connection = db->connection();
    connection->Open();
    dbCreateNames(*connection, Seeded);
    return db;
}

QStringList names(const QString &file)
{
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    return dbColumn(*connection, u"SELECT AD FROM KAYIT ORDER BY ID"_s);
}

// What lies beside the database: the hold's and the rebuild's files.
QStringList beside(const QString &database)
{
    const QFileInfo file(database);
    return file.absoluteDir().entryList({file.fileName() + u".*"_s}, QDir::Files | QDir::Hidden);
}

struct Service
{
    platform::FirebirdServiceConnection connection{TestDatabase::server(), TestDatabase::user(),
                                                   TestDatabase::password()};
};

} // namespace

class TestHeldDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void otherProgram() { nkOtherProgram(); }

    void init() { REQUIRE_TEST_DATABASE(); }

    // The services the hold stands on: a full shutdown that nobody's attach
    // passes, refused at once while anybody is attached; and the way back.
    void shutdownAndOnline()
    {
        const auto db = seeded();
        Service service;
        {
            OtherProgramAttachment holder(db->path());
            QVERIFY(holder.waitAttached());
            QVERIFY(!service.connection.shutDown(db->path()));
        }
        QVERIFY(otherProgramCommits(db->path(), u"INSERT INTO KAYIT VALUES (10, 'acik');"_s).isEmpty());
        QVERIFY(service.connection.shutDown(db->path()));
        const QString refused = otherProgramCommits(db->path(), u"INSERT INTO KAYIT VALUES (11, 'kapali');"_s);
        QVERIFY2(refused.contains(u"shutdown"_s), qPrintable(refused));
        QVERIFY(service.connection.bringOnline(db->path()));
        QVERIFY(!service.connection.bringOnline(db->path()));
        QCOMPARE(names(db->path()), Seeded + QStringList{u"acik"_s});
    }

    // While held, another program's commit is refused; the copy holds the
    // rows; the rebuilt file takes the database's place, in use, and nothing
    // of the hold stays beside it.
    void heldThenReplaced()
    {
        const auto db = seeded();
        Service service;
        QStringList entries;
        {
            NkHeldDatabase held(service.connection, db->path(), [&entries](const QString &entry) { entries << entry; });
            QCOMPARE(entries, (QStringList{db->path() + u".kapali.tmp"_s, held.Copy()}));
            const QString refused = otherProgramCommits(db->path(), u"INSERT INTO KAYIT VALUES (10, 'kayip');"_s);
            QVERIFY2(refused.contains(u"shutdown"_s), qPrintable(refused));
            QCOMPARE(names(held.Copy()), Seeded);
            const QString backup = db->path() + u".test.fbk"_s;
            const QString rebuilt = db->path() + u".test.rebuilt"_s;
            service.connection.backup(held.Copy(), backup, {});
            service.connection.restore(backup, rebuilt, {});
            QFile::remove(backup);
            {
                auto connection = TestDatabase::connectionTo(rebuilt);
                connection->Open();
                dbRun(*connection, {u"INSERT INTO KAYIT VALUES (20, 'yeni')"_s});
            }
            held.Replace(rebuilt);
            QCOMPARE(beside(db->path()), QStringList());
        }
        QVERIFY(otherProgramCommits(db->path(), u"INSERT INTO KAYIT VALUES (30, 'sonra');"_s).isEmpty());
        QCOMPARE(names(db->path()), (Seeded + QStringList{u"yeni"_s, u"sonra"_s}));
        QVERIFY(!nkAnyHeldLive(entries));
    }

    // A rebuild that stops before the swap leaves the database in use as it was.
    void unreplacedComesBackAsItWas()
    {
        const auto db = seeded();
        Service service;
        {
            NkHeldDatabase held(service.connection, db->path(), [](const QString &) {});
        }
        QCOMPARE(beside(db->path()), QStringList());
        QVERIFY(otherProgramCommits(db->path(), u"INSERT INTO KAYIT VALUES (10, 'sonra');"_s).isEmpty());
        QCOMPARE(names(db->path()), Seeded + QStringList{u"sonra"_s});
    }

    // Another program attached: refused, naming it; its open work is its own
    // and commits afterwards.
    void attachedIsRefusedNamingTheHolder()
    {
        const auto db = seeded();
        Service service;
        {
            OtherProgramAttachment holder(db->path());
            QVERIFY(holder.waitAttached());
            holder.send(u"INSERT INTO KAYIT VALUES (10, 'tutan');"_s);
            try {
                NkHeldDatabase held(service.connection, db->path(), [](const QString &) {});
                QFAIL("held while attached");
            } catch (const NkError &error) {
                const QStringList lines = error.message().split(u'\n');
                QCOMPARE(lines.first(), u"Veritabanı kullanımda: "_s + db->path());
                QVERIFY2(lines.size() == 2 && lines[1].contains(u"isql"_s), qPrintable(error.message()));
            }
            holder.send(u"COMMIT;"_s);
        }
        QCOMPARE(beside(db->path()), QStringList());
        QCOMPARE(names(db->path()), Seeded + QStringList{u"tutan"_s});
    }

    // A second hold of a held database (another run) is refused naming the
    // run that holds it; the first hold stands.
    void secondHoldIsRefusedNamingTheRun()
    {
        const auto db = seeded();
        Service service;
        NkHeldDatabase first(service.connection, db->path(), [](const QString &) {});
        try {
            NkHeldDatabase second(service.connection, db->path(), [](const QString &) {});
            QFAIL("held twice");
        } catch (const NkError &error) {
            QVERIFY2(error.message().startsWith(u"Veritabanı kullanımda: "_s + db->path())
                         && error.message().contains(u'[' + QString::number(QCoreApplication::applicationPid()) + u']'),
                     qPrintable(error.message()));
        }
        const QString refused = otherProgramCommits(db->path(), u"INSERT INTO KAYIT VALUES (10, 'kayip');"_s);
        QVERIFY2(refused.contains(u"shutdown"_s), qPrintable(refused));
    }

    // A hold file left by a run that has gone - empty (a crash before its
    // line reached the disk) or written on another machine of a shared
    // folder - holds nothing: the next rebuild takes it.
    void holdFileOfARunGoneIsTaken_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another machine's") << QByteArray("Devir - baska-makine - Merkan [4242]\n");
    }

    void holdFileOfARunGoneIsTaken()
    {
        QFETCH(QByteArray, left);
        const auto db = seeded();
        Service service;
        QFile file(db->path() + u".kapali.tmp"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();
        {
            NkHeldDatabase held(service.connection, db->path(), [](const QString &) {});
        }
        QCOMPARE(beside(db->path()), QStringList());
        QCOMPARE(names(db->path()), Seeded);
    }

    // Two programs: a maintenance in the other holds the database shut; this
    // one's rebuild is refused before it touches anything, naming that run;
    // once the other lets go the database is in use again with nothing left
    // beside it.
    void holdInAnotherProgramIsNamed()
    {
        const auto db = seeded();
        Service service;
        {
            OtherProgramHold maintenance(u"tst_helddatabase"_s, OtherProgramHold::Kind::Maintenance, db->path(),
                                         u"Veritabanı Bakımı"_s);
            QCOMPARE(maintenance.state(), u"taken"_s);
            try {
                NkHeldDatabase held(service.connection, db->path(), [](const QString &) {});
                QFAIL("held by two programs");
            } catch (const NkError &error) {
                const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
                QCOMPARE(error.message().split(u'\n').last(),
                         u"Veritabanı Bakımı - %1 - %2 [%3]"_s.arg(QSysInfo::machineHostName(), program)
                             .arg(maintenance.pid()));
                QVERIFY(error.message().startsWith(u"Veritabanı kullanımda: "_s + db->path()));
            }
        }
        QCOMPARE(beside(db->path()), QStringList());
        QCOMPARE(names(db->path()), Seeded);
    }

    // Another program's run on the year's company (a backup, whose service
    // attachment names no program) is named in the refusal beside the
    // attachment.
    void attachedRefusalNamesTheRunOnTheCompanysFolder()
    {
        QTemporaryDir site(TestDatabase::folder() + u"/kilitXXXXXX"_s);
        const QString company = site.filePath(u"ABC/"_s);
        QVERIFY(QDir().mkpath(company + u"2024"_s));
        for (const QString &folder : {site.path(), company, company + u"2024"_s})
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        TestDatabase db(company + u"2024/PELMAR.FDB"_s);
        db.create();
        Service service;
        OtherProgramHold backup(u"tst_helddatabase"_s, OtherProgramHold::Kind::Shared, company, u"Yedekleme"_s);
        QCOMPARE(backup.state(), u"taken"_s);
        OtherProgramAttachment attachment(db.path());
        QVERIFY(attachment.waitAttached());
        try {
            NkHeldDatabase held(service.connection, db.path(), [](const QString &) {});
            QFAIL("held while attached");
        } catch (const NkError &error) {
            const QStringList lines = error.message().split(u'\n');
            QCOMPARE(lines.size(), 3);
            QVERIFY2(lines[1].contains(u"isql"_s), qPrintable(error.message()));
            QCOMPARE(lines[2], u"Yedekleme - %1 - %2 [%3]"_s.arg(QSysInfo::machineHostName(),
                                                                QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                                   .arg(backup.pid()));
        }
    }

    // A held database that went from its place while shut (moved by hand, or
    // with its folder) is still shut wherever it lies: the undo keeps its
    // journal entry rather than forget it.
    void heldDatabaseGoneIsNotForgotten()
    {
        const auto db = seeded();
        Service service;
        QStringList entries;
        QVERIFY(service.connection.shutDown(db->path()));
        QFile hold(db->path() + u".kapali.tmp"_s);
        QVERIFY(hold.open(QIODevice::WriteOnly));
        hold.close();
        entries << hold.fileName();
        const QString moved = db->path() + u".tasindi"_s;
        QVERIFY(QFile::rename(db->path(), moved));
        QVERIFY_THROWS_EXCEPTION(NkError, nkReleaseHeld(service.connection, entries.first()));
        QVERIFY(QFile::rename(moved, db->path()));
        nkReleaseHeld(service.connection, entries.first());
        QCOMPARE(beside(db->path()), QStringList());
        QCOMPARE(names(db->path()), Seeded);
    }

    // The undo of a journal's hold entry: a live run's hold is left to it; a
    // database left shut comes back into use (the killed runs' tests leave
    // the lock of a process that is gone as well).
    void journalEntryUndo()
    {
        const auto db = seeded();
        Service service;
        QStringList entries;
        {
            NkHeldDatabase live(service.connection, db->path(), [&entries](const QString &entry) { entries << entry; });
            QVERIFY(nkIsHeldEntry(entries.first()));
            QVERIFY(!nkIsHeldEntry(live.Copy()));
            QVERIFY(nkAnyHeldLive(entries));
            nkReleaseHeld(service.connection, entries.first());
            QVERIFY(otherProgramCommits(db->path(), u"INSERT INTO KAYIT VALUES (10, 'kayip');"_s).contains(u"shutdown"_s));
        }
        // as a run killed while it held the database leaves it
        QVERIFY(service.connection.shutDown(db->path()));
        QVERIFY(!nkAnyHeldLive(entries));
        nkReleaseHeld(service.connection, entries.first());
        QCOMPARE(beside(db->path()), QStringList());
        QVERIFY(otherProgramCommits(db->path(), u"INSERT INTO KAYIT VALUES (10, 'sonra');"_s).isEmpty());
        // undone twice, or after the swap: nothing more to do
        nkReleaseHeld(service.connection, entries.first());
        QCOMPARE(names(db->path()), Seeded + QStringList{u"sonra"_s});
    }
};

MERKAN_TEST_GUILESS_MAIN(TestHeldDatabase)
#include "tst_helddatabase.moc"
