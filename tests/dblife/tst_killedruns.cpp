/*
 * Kills a child process in the middle of a backup, a restore or a maintenance and checks that the
 * databases and archives stay usable. Each test first lets the child run to its end to learn how
 * many lines it prints, then repeats the run and kills it at chosen lines. After a killed restore
 * or maintenance the test waits for the installation to fall still and calls the recovery that
 * works from the settings folder, before it looks at rows and leftover files. A killed backup is
 * checked directly, and a later backup has to clear TEMP.
 */
#include "dblife/BackupProgress.h"
#include "dblife/FbMaintenance.h"
#include "dblife/HeldJournal.h"
#include "dblife/ZipArchive.h"
#include "dblife/ZipBackup.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/support/KilledChild.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Used only to compare a file with itself at two moments, to show that its bytes have not changed.
QByteArray digest(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
}

// Runs the child and kills it with SIGKILL once it has printed `lines`
// lines (or lets it end when it prints fewer). Returns what it printed.
QStringList runAndKill(const QStringList &arguments, int lines)
{
    QProcess child;
    child.start(QStringLiteral(MERKAN_BACKUP_CHILD), arguments);
    if (!child.waitForStarted())
        throw std::runtime_error("the child did not start");
    QStringList printed;
    // All buffered lines are taken at once, so the count can overshoot: asked for 3, a read that
    // brings 5 returns 5 and the kill falls after the fifth. The line number is thus the earliest
    // point of the kill, not the exact one. With the largest int as the limit the child runs to
    // its end.
    while (child.state() != QProcess::NotRunning && printed.size() < lines) {
        if (!child.canReadLine() && !child.waitForReadyRead(-1))
            break;
        while (child.canReadLine())
            printed << QString::fromUtf8(child.readLine()).trimmed();
    }
    if (child.state() != QProcess::NotRunning)
        child.kill();
    // Waits until the process is gone, so the caller never inspects files that the child is still
    // writing.
    child.waitForFinished(-1);
    return printed;
}

// The keys are paths relative to the database folder and the values the rows expected there; they
// must agree with what createStandard puts in place.
const QMap<QString, QStringList> &originalNames()
{
    static const QMap<QString, QStringList> names{{u"SIRKET.FDB"_s, {u"sirket"_s}},
                                                  {u"DOSYA.FDB"_s, {u"dosya"_s}},
                                                  {u"ABC/2024/PELMAR.FDB"_s, {u"fatura"_s, u"irsaliye"_s}},
                                                  {u"ABC/2024/GMUHASEBE.FDB"_s, {u"fis"_s}}};
    return names;
}

struct Quiet : NkYedekGozlemci
{
};
} // namespace

class TestKilledRuns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void killedBackupsLeaveDatabasesAndArchivesUsable()
    {
        BackupInstallation site;
        site.createStandard();
        Quiet quiet;
        QString folder = site.backupDir;
        NkZipYedek first(site.backupContext(), quiet);
        first.YedeklenecekleriListele(site.companies());
        // This archive is finished before any child is killed; its digest is compared in each
        // round to show that a killed backup does not touch earlier ones.
        const QString earlier = first.YedekAl(folder);
        const QByteArray earlierDigest = digest(earlier);
        const int total = runAndKill({u"backup"_s, site.root}, std::numeric_limits<int>::max()).size();
        QVERIFY(total > 4);
        for (int round = 0; round < 6; ++round) {
            // The upper bound is exclusive: with 10 lines in a full run the values go from 1 to 9,
            // so the last line is never asked for.
            const int at = QRandomGenerator::global()->bounded(1, total);
            const QStringList printed = runAndKill({u"backup"_s, site.root}, at);
            for (auto it = originalNames().begin(); it != originalNames().end(); ++it)
                QCOMPARE(BackupInstallation::names(site.dbDir + it.key()), it.value());
            QCOMPARE(digest(earlier), earlierDigest);
            // Goes through every .zip in the folder, those of the killed runs included. Each must
            // pass unzip's own test and contain the marker entry, so an archive cut off halfway
            // may not be found under a .zip name.
            for (const QString &zip : QDir(folder).entryList({u"*.zip"_s}, QDir::Files)) {
                QString output;
                QVERIFY2(runProgram(u"unzip"_s, {u"-tq"_s, folder + u'/' + zip}, &output) == 0,
                         qPrintable(zip + u" after line "_s + QString::number(at) + u": "_s + output));
                QVERIFY(NkZipOkuyucu(folder + u'/' + zip).DosyaVar(nkYedekIsareti));
            }
        }
        // the next run clears what the killed ones left in TEMP
        NkYedekOrtami later = site.backupContext();
        later.saat = [] { return QDateTime::currentDateTime().addDays(1); }; // apart from the children's names
        NkZipYedek next(later, quiet);
        next.YedeklenecekleriListele(site.companies());
        next.YedekAl(folder);
        QVERIFY(QDir(site.programDir + u"TEMP"_s).isEmpty());
    }

    void killedRestoresLeaveTheDatabaseUsable()
    {
        BackupInstallation site;
        site.createStandard();
        Quiet quiet;
        QString folder = site.backupDir;
        NkZipYedek first(site.backupContext(), quiet);
        first.YedeklenecekleriListele(site.companies());
        const QString archive = first.YedekAl(folder);
        const QString target = site.dbDir + u"ABC/2024/PELMAR.FDB"_s;
        {
            // The row is added after the archive was taken, so a completed restore has to remove
            // it. The block ends the connection's scope before the child starts on the same file.
            auto connection = TestDatabase::connectionTo(target);
            connection->Open();
            connection->StartTransaction();
            connection->ExecuteDirect(u"INSERT INTO KAYIT VALUES (5, 'sonra')"_s);
            connection->Commit();
        }
        // Takes the first entry with PELMAR in its name; the standard set has a single database of
        // that name.
        const QString entry = NkZipOkuyucu(archive).Girisler().filter(u"PELMAR"_s).first();
        const QStringList arguments{u"restore"_s, site.root, archive, entry, target};
        const QByteArray archiveDigest = digest(archive);
        // a full run first, to know its lines; the target gets the archive's rows back
        const QStringList full = runAndKill(arguments, std::numeric_limits<int>::max());
        QCOMPARE(full.last(), u"done"_s);
        QCOMPARE(BackupInstallation::names(target), (QStringList{u"fatura"_s, u"irsaliye"_s}));
        for (int round = 0; round < 6; ++round) {
            {
                auto connection = TestDatabase::connectionTo(target);
                connection->Open();
                connection->StartTransaction();
                // IDs run from 10 to 15 over the six rounds, because rows pile up when a killed
                // restore is undone and a repeated ID could clash. The new row also makes the
                // state before the kill differ from the archive's.
                connection->ExecuteDirect(u"INSERT INTO KAYIT VALUES (%1, 'tur')"_s.arg(10 + round));
                connection->Commit();
            }
            const QStringList before = BackupInstallation::names(target);
            const int at = QRandomGenerator::global()->bounded(1, int(full.size()));
            runAndKill(arguments, at);
            // the server ends the killed child's restore on its own; the log-in's undo follows
            waitUntilStill(site.root);
            NkTutmaGunlugu::YarimKalanlariGeriAl(site.backupContext().servis, site.iniDir, nkGeriYuklemeGunluguOneki);
            const QStringList after = BackupInstallation::names(target);
            // Either outcome is accepted, but nothing in between. In the first round the rows are
            // fatura, irsaliye and tur if the restore was undone, or just fatura and irsaliye if
            // it had gone through.
            QVERIFY2(after == before || after == (QStringList{u"fatura"_s, u"irsaliye"_s}), qPrintable(after.join(u',')));
            QCOMPARE(digest(archive), archiveDigest);
            // The pattern catches the database, its backup and other files that start with its
            // name, along with restore journals; only the database itself may remain.
            const QStringList left =
                contents(site.root).filter(QRegularExpression(u"2024/PELMAR\\.F|GeriYuklemeGunlugu"_s));
            QVERIFY2(left == QStringList{u"Database_FB/ABC/2024/PELMAR.FDB"_s},
                     qPrintable(u"killed after line %1: "_s.arg(at) + left.join(u", "_s)));
        }
    }

    // A maintenance killed at a line of its backup or restore, while it holds
    // the database shut: the next opening brings it back into use with its
    // rows, and nothing of the run stays beside it or in the settings folder.
    void killedMaintenanceLeavesTheDatabaseInUse()
    {
        BackupInstallation site;
        const QStringList seeded{u"fatura"_s, u"irsaliye"_s};
        const QString path = site.createDatabase(u"Database_FB/ABC/2024/PELMAR.FDB"_s, seeded);
        const QStringList arguments{u"maintenance"_s, site.root, path};
        const QStringList full = runAndKill(arguments, std::numeric_limits<int>::max());
        QCOMPARE(full.last(), u"done"_s);
        // Leaves out the closing "done". If a full run prints 12 lines, this is 11, the last line
        // before the run reports its end.
        const int lines = int(full.size()) - 1;
        // The three points are the first line, a random one below the last, and the last before
        // "done". The rounds share one database, so each starts from what the previous recovery
        // left.
        for (const int at : {1, QRandomGenerator::global()->bounded(1, lines), lines}) {
            runAndKill(arguments, at);
            // the server ends the killed child's backup or restore on its own
            waitUntilStill(site.root);
            // the first line comes from the backup: the run held the database when it died
            if (at == 1)
                QVERIFY(otherProgramCommits(path, u"UPDATE KAYIT SET AD = AD;"_s).contains(u"shutdown"_s));
            // Has to come after the wait: until the server has ended the dead child's work, the
            // files may still be changing.
            NkFbBakim::YarimKalanlariGeriAl(site.backupContext().servis, site.iniDir);
            const QString where = u"killed after line %1: "_s.arg(at);
            QCOMPARE(BackupInstallation::names(path), seeded);
            const QStringList left = contents(site.root).filter(QRegularExpression(u"PELMAR\\.F|BakimGunlugu"_s));
            QVERIFY2(left == QStringList{u"Database_FB/ABC/2024/PELMAR.FDB"_s}, qPrintable(where + left.join(u", "_s)));
            // The update writes each value back unchanged, so it shows that another program can
            // commit again without altering the rows that the next round compares.
            const QString commit = otherProgramCommits(path, u"UPDATE KAYIT SET AD = AD;"_s);
            QVERIFY2(commit.isEmpty(), qPrintable(where + commit));
        }
    }
};

MERKAN_TEST_GUILESS_MAIN(TestKilledRuns)
#include "tst_killedruns.moc"
