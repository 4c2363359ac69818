// A database held shut while it is rebuilt from a copy of itself, on the
// private Firebird server: what another program does meanwhile is refused,
// never lost, and whatever ends the hold leaves the database in use.
#include "core/NkErrors.h"
#include "core/databases/HeldDatabase.h"
#include "platform/FirebirdServices.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
