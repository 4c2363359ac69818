/*
 * Runs the in-place rebuild of a Firebird database, by backup and then restore, and checks what it
 * leaves. Each test that calls DosyaBakimi builds its own BackupInstallation, hands the
 * maintenance an observer for its progress lines, then compares the rows in KAYIT and the files
 * left behind. The observer's callback runs while the maintenance is under way, so tests also use
 * it to act mid-run, by committing from another program or by scheduling a lock's release. The
 * remaining tests cover the backup file's name and the choice of files to maintain.
 */
#include "dblife/BackupProgress.h"
#include "dblife/FbMaintenance.h"
#include "dblife/NKFBUtil.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/support/FullValidation.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/OwnAttachments.h"
#include "tests/support/ProgramThreadRun.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
struct Lines : NkYedekGozlemci
{
    QStringList progress;
    void Ilerleme(const QString &line) override { progress << line; }
};

// Another program commits a row at each line of the run's backup and restore.
struct Intruder : NkYedekGozlemci
{
    // Must be set before the run starts, because the first progress line already commits to it.
    QString database;
    QStringList refusals;
    void Ilerleme(const QString &) override
    {
        // The ID grows with the refusals so far, 100 for the first line, 101 for the second, so no
        // attempt can fail merely for repeating an earlier key. A commit that succeeds adds an
        // empty string, so the list has one entry for each line either way.
        refusals << otherProgramCommits(database, u"INSERT INTO KAYIT VALUES (%1, 'arada');"_s.arg(100 + refusals.size()));
    }
};

// What the run left beside the database or in the journal's folder.
QStringList leftovers(const BackupInstallation &site, const QString &database)
{
    // For PELMAR.FDB the filters are PELMAR.FDB* and PELMAR.FBK, which catch the backup and
    // anything named by a suffix on the database's own name.
    const QFileInfo file(database);
    QStringList left = file.absoluteDir().entryList({file.fileName() + u"*"_s, file.completeBaseName() + u".FBK"_s},
                                                    QDir::Files | QDir::Hidden);
    // The database matches the first filter itself, so it is taken out; an empty result then means
    // nothing was left over.
    left.removeAll(file.fileName());
    return left + QDir(site.iniDir).entryList({u"BakimGunlugu_*"_s}, QDir::Files);
}
} // namespace

class TestFbMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    // The extension decides the result: FDB in either case gives FBK in capitals and GDB gives
    // GBK, while the folder and base name keep their spelling.
    void backupFileNames_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("backup");
        QTest::newRow("fdb") << u"/d/PELMAR.FDB"_s << u"/d/PELMAR.FBK"_s;
        QTest::newRow("fdb lower") << u"/d/pelmar.fdb"_s << u"/d/pelmar.FBK"_s;
        QTest::newRow("gdb") << u"/d/ESKI.GDB"_s << u"/d/ESKI.GBK"_s;
    }

    void backupFileNames()
    {
        QFETCH(QString, database);
        QFETCH(QString, backup);
        QCOMPARE(nkBakimYedekDosyasi(database), backup);
    }

    void databasesAreRebuiltInPlace_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("fdb") << u"Database_FB/ABC/2024/PELMAR.FDB"_s;
        QTest::newRow("gdb") << u"Database_FB/ESKI.GDB"_s;
    }

    void databasesAreRebuiltInPlace()
    {
        QFETCH(QString, file);
        BackupInstallation site;
        const QString path = site.createDatabase(file, {u"bir"_s, u"iki"_s});
        Lines lines;
        NkFbBakim bakim(site.backupContext().servis, lines, site.iniDir);
        QStringList log;
        // The log opens with the file's path and then gets one line for each of the two steps, so
        // a run that stops early shows in its length as well.
        QVERIFY(bakim.DosyaBakimi(path, log));
        QCOMPARE(log, (QStringList{path, u"Yedekleniyor : OK..."_s, u"Geri Yükleniyor : OK..."_s}));
        QCOMPARE(BackupInstallation::names(path), (QStringList{u"bir"_s, u"iki"_s}));
        QCOMPARE(fullValidationFindings(path), QString());
        QCOMPARE(leftovers(site, path), QStringList());
        QVERIFY(lines.progress.contains(u"Yedek dosyası kapatılıyor..."_s));
    }

    // From the backup to the swap the database is shut to every other
    // attachment: another program's commit at any line of the run is refused,
    // none is lost, and the database is in use again afterwards.
    void nothingCommittedDuringTheRebuildIsLost()
    {
        BackupInstallation site;
        const QString path = site.createDatabase(u"Database_FB/ABC/2024/PELMAR.FDB"_s, {u"bir"_s, u"iki"_s});
        Intruder intruder;
        intruder.database = path;
        NkFbBakim bakim(site.backupContext().servis, intruder, site.iniDir);
        QStringList log;
        QVERIFY(bakim.DosyaBakimi(path, log));
        // Without this the loop below would pass on an empty list, having checked nothing; at
        // least three commits must have been tried during the run.
        QVERIFY(intruder.refusals.size() > 2);
        for (const QString &refusal : std::as_const(intruder.refusals))
            QVERIFY2(refusal.contains(u"shutdown"_s), qPrintable(refusal));
        QCOMPARE(BackupInstallation::names(path), (QStringList{u"bir"_s, u"iki"_s}));
        QCOMPARE(leftovers(site, path), QStringList());
        // The helper that was refused throughout the run now succeeds, which shows that the
        // shutdown has been lifted and that the refusals did not come from the helper itself.
        QVERIFY(otherProgramCommits(path, u"INSERT INTO KAYIT VALUES (9, 'sonra');"_s).isEmpty());
        QCOMPARE(BackupInstallation::names(path), (QStringList{u"bir"_s, u"iki"_s, u"sonra"_s}));
    }

    // Another program attached with its work open: refused, naming it, and
    // the work it commits afterwards is in the database.
    void attachedDatabaseIsLeftAsItWas()
    {
        BackupInstallation site;
        const QString path = site.createDatabase(u"Database_FB/SIRKET.FDB"_s, {u"bir"_s});
        Lines lines;
        NkFbBakim bakim(site.backupContext().servis, lines, site.iniDir);
        QStringList log;
        {
            OtherProgramAttachment holder(path);
            // The maintenance may start only once the other program is attached; otherwise it
            // could find the database free and rebuild it.
            QVERIFY(holder.waitAttached());
            // No COMMIT is sent until DosyaBakimi has returned, so the transaction stays open
            // throughout the attempt.
            holder.send(u"INSERT INTO KAYIT VALUES (2, 'tutan');"_s);
            QVERIFY(!bakim.DosyaBakimi(path, log));
            holder.send(u"COMMIT;"_s);
        }
        // The path and the refused backup are the only entries: no restore is attempted after the
        // refusal.
        QCOMPARE(log.size(), 2);
        QVERIFY2(log[1].startsWith(u"Yedekleniyor : Veritabanı kullanımda: "_s + path + u'\n')
                     && log[1].contains(u"isql"_s),
                 qPrintable(log[1]));
        QCOMPARE(BackupInstallation::names(path), (QStringList{u"bir"_s, u"tutan"_s}));
        QCOMPARE(leftovers(site, path), QStringList());
    }

    // A run of the program's own threads under way, stuck behind another
    // program's lock: the maintenance waits for it, saying so in its status
    // line while the thread's events go on. Let go in time, the run completes
    // and the maintenance rebuilds the file with its commit; held longer than
    // the bound, the file is refused naming the run and left as it was, and
    // the run completes afterwards.
    void waitsForTheProgramsOwnRunUnderWay_data()
    {
        // The flag picks the scenario and is also the result expected from DosyaBakimi.
        QTest::addColumn<bool>("letGo");
        QTest::newRow("let go while waiting") << true;
        QTest::newRow("held past the bound") << false;
    }
    void waitsForTheProgramsOwnRunUnderWay()
    {
        QFETCH(bool, letGo);
        BackupInstallation site;
        const QString path = site.createDatabase(u"Database_FB/ABC/2024/PELMAR.FDB"_s, {u"bir"_s});
        // The program's attachments are listed before the lock and the thread exist, so the last
        // check can tell what the test left open from what was there already.
        const OwnAttachments own({path});
        const QStringList before = own.list();
        // The order matters: the other program must hold row 1 before the thread tries to update
        // the same row, or the thread would finish at once and leave nothing to wait for.
        OtherProgramRowLock other(path, u"UPDATE KAYIT SET AD='kilit' WHERE ID=1"_s);
        ProgramThreadRun run(path, u"UPDATE KAYIT SET AD='is' WHERE ID=1"_s);
        QVERIFY(run.waitUnderWay());
        struct WaitLine : NkYedekGozlemci
        {
            std::function<void()> shown;
            QStringList progress;
            void Ilerleme(const QString &line) override
            {
                // Only the first line schedules the callback, and it goes through the event loop
                // instead of being called here. The lock is therefore released only if the
                // maintenance handles events while it waits.
                if (progress.isEmpty() && shown)
                    QTimer::singleShot(0, shown);
                progress << line;
            }
        } lines;
        // When the lock is to be held, the function stays empty and the observer schedules
        // nothing.
        if (letGo)
            lines.shown = [&other] { other.release(); };
        // The timer can fire only when this thread handles events, so a count above zero shows
        // that the wait did not block it.
        int ticks = 0;
        QTimer painter;
        QObject::connect(&painter, &QTimer::timeout, [&ticks] { ++ticks; });
        painter.start(100);
        NkFbBakim bakim(site.backupContext().servis, lines, site.iniDir);
        QStringList log;
        QCOMPARE(bakim.DosyaBakimi(path, log), letGo);
        QVERIFY2(lines.progress.contains(u"Zamanlı görevin bitmesi bekleniyor"_s), qPrintable(lines.progress.join(u'|')));
        QVERIFY(ticks > 0);
        if (letGo) {
            QCOMPARE(log, (QStringList{path, u"Yedekleniyor : OK..."_s, u"Geri Yükleniyor : OK..."_s}));
        } else {
            QCOMPARE(log, (QStringList{path, u"Yedekleniyor : Veritabanı kullanımda: Zamanlı görev"_s}));
            // After the refusal the thread is still stuck behind the lock, so it has to be freed
            // before its end can be awaited.
            other.release();
        }
        QVERIFY(run.waitEnded());
        QCOMPARE(run.failure(), QString());
        // The thread's update is the last write to row 1 in both cases: before the rebuild when
        // the lock is let go, after the refusal when it is held.
        QCOMPARE(BackupInstallation::names(path), QStringList{u"is"_s});
        QCOMPARE(leftovers(site, path), QStringList());
        QCOMPARE(own.leftOpen(before), QStringList());
    }

    void listOfFilesUnderTheRoot()
    {
        BackupInstallation site;
        // The files are empty, so the listing has to go by name; notes.txt is there to be passed
        // over.
        for (const QString &file : {u"Database_FB/A/2024/PELMAR.FDB"_s, u"Database_FB/ESKI.GDB"_s,
                                    u"Database_FB/notes.txt"_s}) {
            QDir().mkpath(QFileInfo(site.root + u'/' + file).path());
            QFile f(site.root + u'/' + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(TNKFBUtil::Dosyalar(site.dbDir, nullptr),
                 (QStringList{site.dbDir + u"A/2024/PELMAR.FDB"_s, site.dbDir + u"ESKI.GDB"_s}));
        // A list passed in takes the place of the folder's files and comes back sorted.
        const QStringList given{u"/b.fdb"_s, u"/a.fdb"_s};
        QCOMPARE(TNKFBUtil::Dosyalar(site.dbDir, &given), (QStringList{u"/a.fdb"_s, u"/b.fdb"_s}));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestFbMaintenance)
#include "tst_fbmaintenance.moc"
