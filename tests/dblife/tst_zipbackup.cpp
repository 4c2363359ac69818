/*
 * Drives NkZipYedek through whole backup runs and checks what a run leaves behind: the zip, the
 * stored digests, the TEMP folder and the report that a backup was made. A run has two steps in a
 * fixed order: YedeklenecekleriListele fills Satirlar, whose YEDEKLE ticks may still be changed,
 * and YedekAl then writes the ticked rows into one archive and returns its path. The failure tests
 * break the second step and expect earlier archives and digests to be as they were. The digest
 * list, the zip writer and the retention rule are also tested directly. The tests share no fields;
 * each builds its own folders.
 */
#include "dblife/BackupMd5List.h"
#include "dblife/BackupProgress.h"
#include "dblife/ZipArchive.h"
#include "dblife/ZipBackup.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OwnerOnly.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/statvfs.h>

using namespace Qt::StringLiterals;

namespace {
// Observer handed to the backup runs. It keeps the log lines word for word so that a test can look
// for one, but only counts progress calls, as their text is not compared.
struct BackupRecorder : NkYedekGozlemci
{
    QStringList lines;
    int progress = 0;
    void LogEkle(const QString &line) override { lines << line; }
    void Ilerleme(const QString &) override { ++progress; }
};

// A file that cannot be opened gives the digest of empty input and no error, so the result is only
// meaningful for a file that exists.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
}

// Returns bare names sorted by name, so callers can compare whole lists. A missing folder gives an
// empty list, and hidden files are left out.
QStringList zipsIn(const QString &folder)
{
    return QDir(folder).entryList({u"*.zip"_s}, QDir::Files, QDir::Name);
}

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data supplies
// the rows for the slot of the same name.
class TestZipBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Called once before the tests. A failure or skip here keeps the others from running,
    // including those that open no database.
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    // A list that does not fit on the disk is refused whole: the old one stays.
    void md5ListOnAFullDiskKeepsTheOldList()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"md5.ini"_s);
        // 32 characters, the length of an MD5 in hex.
        const QString digest(32, u'A');
        NkMd5Listesi list(path);
        list.DegerAyarla(u"/d/ABC/2024/PELMAR.FDB"_s, digest);
        list.Kaydet();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray before = saved.readAll();
        saved.close();
        // far beyond both the disk's room and Qt's write buffer
        for (int n = 0; n < 4000; ++n)
            list.DegerAyarla(u"/d/F%1/2024/PELMAR.FDB"_s.arg(n), digest);
        // Stays empty if Kaydet does not throw, and then the check for the path below fails too.
        QString message;
        {
            // The digests alone come to 4000 x 32 = 128,000 characters against a limit of 65,536
            // bytes, so the save has to fail part way. The inner block ends the guard's life
            // before the file is read again.
            const FileSizeLimit fullDisk(64 * 1024);
            QVERIFY(fullDisk.isSet());
            try {
                list.Kaydet();
            } catch (const NkError &error) {
                message = error.message();
            }
        }
        QVERIFY2(message.contains(path), qPrintable(message));
        // Opens by name again, so this reads whatever file now stands at the path, even if the
        // save had put a new one there.
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), before);
        // A temporary file left by the failed save would show up as a second name.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"md5.ini"_s});
    }

    void archiveHoldsEveryDatabaseAndTheMarker()
    {
        BackupInstallation site;
        site.createStandard();
        BackupRecorder log;
        QList<QDateTime> stored;
        NkYedekOrtami ortam = site.backupContext();
        // Collects each report of a finished backup, so the test can tell one call from none or
        // several.
        ortam.sonYedekKaydet = [&](const QDateTime &at) { stored << at; };
        NkZipYedek yedek(ortam, log);
        yedek.YedeklenecekleriListele(site.companies());
        QStringList entries;
        for (const NkYedekSatiri &row : yedek.Satirlar) {
            QVERIFY(row.YEDEKLE);
            entries << row.IBKADI;
        }
        // The order matters: year databases first, then SIRKET and DOSYA. A year database's entry
        // name joins company, year and file, so ABC/2024/PELMAR.FDB becomes
        // ABC_2024_PELMAR.FDB.IBK.
        QCOMPARE(entries, (QStringList{u"ABC_2024_GMUHASEBE.FDB.IBK"_s, u"ABC_2024_PELMAR.FDB.IBK"_s,
                                       u"SIRKET.FDB.IBK"_s, u"DOSYA.FDB.IBK"_s}));

        QString folder = site.backupDir;
        const QString archive = yedek.YedekAl(folder);
        // YedekAl is given a changeable string; with a usable folder it has to leave it as it was.
        QCOMPARE(folder, site.backupDir);
        QVERIFY2(QRegularExpression(u"^\\d{14}\\.zip$"_s).match(QFileInfo(archive).fileName()).hasMatch(),
                 qPrintable(archive));
        QVERIFY(isOwnerOnly(archive));
        QCOMPARE(zipsIn(folder), QStringList{QFileInfo(archive).fileName()});
        QString output;
        // unzip -t reads every entry and checks its CRC, which tests the archive with a program
        // other than the project's own zip reader.
        QCOMPARE(runProgram(u"unzip"_s, {u"-t"_s, archive}, &output), 0);

        const NkZipOkuyucu zip(archive);
        // Four databases and the marker.
        QCOMPARE(zip.Girisler().size(), 5);
        // Entries look like BackupTemp_<14 digits>/SIRKET.FDB.IBK, so the part before the first
        // slash is the run's folder. The loop below proves that all entries share it.
        const QString runFolder = zip.Girisler().first().section(u'/', 0, 0);
        QVERIFY2(QRegularExpression(u"^BackupTemp_\\d{14}$"_s).match(runFolder).hasMatch(), qPrintable(runFolder));
        for (const QString &entry : zip.Girisler())
            QCOMPARE(entry.section(u'/', 0, 0), runFolder);
        // DosyaVar finds the marker by its bare name, although the entry is stored under the run
        // folder.
        QVERIFY(zip.DosyaVar(nkYedekIsareti));
        const QString marker = site.unzipEntry(archive, runFolder + u'/' + nkYedekIsareti);
        QFile markerFile(marker);
        QVERIFY(markerFile.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(markerFile.readAll()),
                 u"Pelmar backup zip dosyası...\r\nBu dosyayı arşivden silmeyiniz\r\n"_s);

        // Each backup is restored and its rows are read back, since an intact zip entry does not
        // yet prove a usable backup.
        const QList<std::pair<QString, QStringList>> expected{
            {u"ABC_2024_PELMAR.FDB.IBK"_s, {u"fatura"_s, u"irsaliye"_s}},
            {u"ABC_2024_GMUHASEBE.FDB.IBK"_s, {u"fis"_s}},
            {u"SIRKET.FDB.IBK"_s, {u"sirket"_s}},
            {u"DOSYA.FDB.IBK"_s, {u"dosya"_s}}};
        for (const auto &[entry, names] : expected)
            QCOMPARE(site.restoredNames(site.unzipEntry(archive, runFolder + u'/' + entry)), names);

        QCOMPARE(stored.size(), 1);
        QVERIFY(QDir(site.programDir + u"TEMP"_s).isEmpty());
        QVERIFY(log.progress > 0);
        QVERIFY(log.lines.contains(u"Yedekleme işlemi tamamlandı..."_s));
        // digests of the year databases only, as they were backed up
        NkMd5Listesi md5(site.iniDir + u"md5.ini"_s);
        // A fresh list loaded from disk, so the checks see what the run saved and not what it held
        // in memory.
        md5.Yukle();
        for (const QString &file : {u"ABC/2024/PELMAR.FDB"_s, u"ABC/2024/GMUHASEBE.FDB"_s})
            QCOMPARE(md5.Deger(site.dbDir + file), NkMd5Listesi::DosyaMd5(site.dbDir + file));
        // Deger gives an empty string for a path with no stored digest.
        QVERIFY(md5.Deger(site.dbDir + u"SIRKET.FDB"_s).isEmpty());
    }

    void unattendedRunsBackUpOnlyWhatChanged()
    {
        BackupInstallation site;
        site.createStandard();
        BackupRecorder log;
        QString folder = site.backupDir;
        {
            // An ordinary run first, to store the digests that the later runs compare with.
            NkZipYedek first(site.backupContext(), log);
            first.YedeklenecekleriListele(site.companies());
            first.YedekAl(folder);
        }
        NkYedekOrtami unattended = site.backupContext();
        unattended.gorunmuyor = true;
        unattended.sadeceDegisen = true;
        unattended.resimDosyaYedekle = false;
        // Builds a new NkZipYedek on each call, so every result reflects the files and stored
        // digests of that moment. Listing alone sets the ticks; nothing is backed up here.
        const auto ticks = [&] {
            NkZipYedek yedek(unattended, log);
            yedek.YedeklenecekleriListele(site.companies());
            QMap<QString, bool> result;
            for (const NkYedekSatiri &row : yedek.Satirlar)
                result.insert(row.IBKADI, row.YEDEKLE);
            return result;
        };
        // The year databases still match their digests and are not ticked. SIRKET has no stored
        // digest, so it is ticked each time. DOSYA is listed but unticked because
        // resimDosyaYedekle is false.
        QMap<QString, bool> expected{{u"ABC_2024_GMUHASEBE.FDB.IBK"_s, false}, {u"ABC_2024_PELMAR.FDB.IBK"_s, false},
                                     {u"SIRKET.FDB.IBK"_s, true}, {u"DOSYA.FDB.IBK"_s, false}};
        QCOMPARE(ticks(), expected);

        {
            // The block closes the connection before the next listing. Were it still open, the
            // file would be ticked for being in use and the test would not show that the changed
            // content was noticed.
            auto connection = TestDatabase::connectionTo(site.dbDir + u"ABC/2024/PELMAR.FDB"_s);
            connection->Open();
            connection->StartTransaction();
            connection->ExecuteDirect(u"INSERT INTO KAYIT VALUES (9, 'iade')"_s);
            connection->Commit();
        }
        expected[u"ABC_2024_PELMAR.FDB.IBK"_s] = true;
        QCOMPARE(ticks(), expected);

        // a file in use never matches its stored digest
        auto holder = TestDatabase::connectionTo(site.dbDir + u"ABC/2024/GMUHASEBE.FDB"_s);
        // Stays open until holder.reset(), through both the listing and the backup below.
        holder->Open();
        expected[u"ABC_2024_GMUHASEBE.FDB.IBK"_s] = true;
        QCOMPARE(ticks(), expected);
        NkZipYedek inUse(unattended, log);
        inUse.YedeklenecekleriListele(site.companies());
        // Row 0 is GMUHASEBE, by the list order checked in archiveHoldsEveryDatabaseAndTheMarker.
        // Its MD5 field holds the in-use mark in place of a digest.
        QCOMPARE(inUse.Satirlar[0].MD5, NkMd5Listesi::Kullanimda);
        inUse.YedekAl(folder);
        // backed up while in use: no digest kept, so the next run takes it again
        NkMd5Listesi md5(site.iniDir + u"md5.ini"_s);
        md5.Yukle();
        QVERIFY(md5.Deger(site.dbDir + u"ABC/2024/GMUHASEBE.FDB"_s).isEmpty());
        // From here the file is free again, so GMUHASEBE is ticked only because it has no stored
        // digest. PELMAR is not ticked, because the run just made stored a digest of its changed
        // content.
        holder.reset();
        QCOMPARE(ticks()[u"ABC_2024_GMUHASEBE.FDB.IBK"_s], true);
        QCOMPARE(ticks()[u"ABC_2024_PELMAR.FDB.IBK"_s], false);
    }

    void offlineModeLeavesTheFileDatabaseOut()
    {
        BackupInstallation site;
        site.createStandard();
        BackupRecorder log;
        NkYedekOrtami ortam = site.backupContext();
        // Offline takes DOSYA out of the list altogether, whereas resimDosyaYedekle = false keeps
        // its row and only unticks it.
        ortam.offline = true;
        NkZipYedek yedek(ortam, log);
        yedek.YedeklenecekleriListele(site.companies());
        QStringList entries;
        for (const NkYedekSatiri &row : yedek.Satirlar)
            entries << row.IBKADI;
        QVERIFY(!entries.contains(u"DOSYA.FDB.IBK"_s));
        QVERIFY(entries.contains(u"SIRKET.FDB.IBK"_s));
    }

    void untickedRunHoldsOnlyTheMarker()
    {
        BackupInstallation site;
        site.createStandard();
        BackupRecorder log;
        int stored = 0;
        NkYedekOrtami ortam = site.backupContext();
        ortam.sonYedekKaydet = [&](const QDateTime &) { ++stored; };
        NkZipYedek yedek(ortam, log);
        yedek.YedeklenecekleriListele(site.companies());
        // Needs a non-const reference: the ticks are changed in the object's own rows, which
        // YedekAl reads.
        for (NkYedekSatiri &row : yedek.Satirlar)
            row.YEDEKLE = false;
        QString folder = site.backupDir;
        const NkZipOkuyucu zip(yedek.YedekAl(folder));
        QCOMPARE(zip.Girisler().size(), 1);
        QVERIFY(zip.DosyaVar(nkYedekIsareti));
        // A run with no database ticked still counts as a finished backup and is reported.
        QCOMPARE(stored, 1);
    }

    void firebirdFailureStopsTheRunBeforeTheArchive()
    {
        BackupInstallation site;
        site.createStandard();
        BackupRecorder log;
        int stored = 0;
        NkYedekOrtami ortam = site.backupContext();
        ortam.sonYedekKaydet = [&](const QDateTime &) { ++stored; };
        NkZipYedek yedek(ortam, log);
        yedek.YedeklenecekleriListele(site.companies());
        // Removed after the listing, so the row is already there and ticked and the error comes
        // from YedekAl.
        QFile::remove(site.dbDir + u"ABC/2024/PELMAR.FDB"_s);
        QString folder = site.backupDir;
        try {
            yedek.YedekAl(folder);
            QFAIL("the run went on");
        } catch (const NkYedekHatasi &error) {
            // Only the start is compared: the path of the failing database, a newline and the
            // label. What follows is the error text itself.
            QVERIFY2(error.message().startsWith(u"Veritabanı Yolu : "_s + site.dbDir + u"ABC/2024/PELMAR.FDB\nHata Mesajı : "_s),
                     qPrintable(error.message()));
        }
        QCOMPARE(stored, 0);
        QVERIFY(zipsIn(folder).isEmpty());
        // No run came before this one, so the file would exist only if the failed run had stored
        // digests.
        QVERIFY(!QFileInfo::exists(site.iniDir + u"md5.ini"_s));
        QVERIFY(QDir(site.programDir + u"TEMP"_s).isEmpty());
    }

    void zipFailureMovesNothing()
    {
        BackupInstallation site;
        site.createStandard();
        BackupRecorder log;
        int stored = 0;
        NkYedekOrtami ortam = site.backupContext();
        ortam.sonYedekKaydet = [&](const QDateTime &) { ++stored; };
        QString folder = site.backupDir;
        NkZipYedek first(ortam, log);
        first.YedeklenecekleriListele(site.companies());
        const QString earlier = first.YedekAl(folder);
        const QByteArray earlierDigest = fileDigest(earlier);
        const QByteArray md5Before = fileDigest(site.iniDir + u"md5.ini"_s);
        // Clears the count from the successful first run, so that it covers the failing run alone.
        stored = 0;
        {
            // Makes PELMAR differ from its stored digest. Without this change, a digest list saved
            // too early would hold the same values and the comparison of md5.ini would miss it.
            auto connection = TestDatabase::connectionTo(site.dbDir + u"ABC/2024/PELMAR.FDB"_s);
            connection->Open();
            dbChange(*connection);
        }
        // neither the folder nor the fallback in the home folder can be made
        QFile blocker(site.root + u"/blocker"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(site.root + u"/blocker/home"_s));
        QString blocked = site.root + u"/blocker/yedek"_s;
        NkZipYedek failing(ortam, log);
        failing.YedeklenecekleriListele(site.companies());
        QVERIFY_THROWS_EXCEPTION(NkError, failing.YedekAl(blocked));
        qputenv("HOME", home);
        QCOMPARE(stored, 0);
        QCOMPARE(fileDigest(site.iniDir + u"md5.ini"_s), md5Before);
        QCOMPARE(fileDigest(earlier), earlierDigest);
        QCOMPARE(zipsIn(folder), QStringList{QFileInfo(earlier).fileName()});
        QVERIFY(QDir(site.programDir + u"TEMP"_s).isEmpty());
    }

    void fullDiskLeavesEarlierArchives()
    {
        BackupInstallation site;
        site.createStandard();
        const QString small = site.root + u"/small"_s;
        QDir().mkpath(small);
        QString output;
        // Mounting needs rights that a normal user often lacks, so the test is skipped where it
        // fails.
        if (runProgram(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k"_s, u"tmpfs"_s, small}, &output) != 0)
            QSKIP(qPrintable(u"a small tmpfs cannot be mounted here: "_s + output.trimmed()));
        // Runs on early returns from failed checks as well. Being declared after site, it is
        // destroyed first, so the tmpfs is gone before site is torn down.
        const auto unmount = qScopeGuard([&] { runProgram(u"umount"_s, {small}); });
        BackupRecorder log;
        int stored = 0;
        NkYedekOrtami ortam = site.backupContext();
        ortam.sonYedekKaydet = [&](const QDateTime &) { ++stored; };
        QString folder = small;
        // An archive with just the marker is small enough for the 256 KiB disk and serves as the
        // earlier backup that must survive.
        NkZipYedek onlyMarker(ortam, log);
        onlyMarker.YedeklenecekleriListele(site.companies());
        for (NkYedekSatiri &row : onlyMarker.Satirlar)
            row.YEDEKLE = false;
        const QString earlier = onlyMarker.YedekAl(folder);
        const QByteArray earlierDigest = fileDigest(earlier);
        // no room left for another archive
        struct statvfs space {};
        QVERIFY(::statvfs(QFile::encodeName(small).constData(), &space) == 0);
        QFile filler(small + u"/filler"_s);
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // f_bavail counts blocks of f_frsize bytes: 40 free blocks of 4096 bytes give 163,840
        // bytes to fill.
        const qint64 free = qint64(space.f_bavail) * qint64(space.f_frsize);
        QVERIFY(filler.write(QByteArray(std::max<qint64>(free, 0), 'f')) >= 0);
        // Closing writes out what QFile still buffers, so the space is really taken before the run
        // starts.
        filler.close();
        stored = 0;
        NkZipYedek full(ortam, log);
        full.YedeklenecekleriListele(site.companies());
        QVERIFY_THROWS_EXCEPTION(NkError, full.YedekAl(folder));
        QCOMPARE(stored, 0);
        QCOMPARE(zipsIn(small), QStringList{QFileInfo(earlier).fileName()});
        // QDir::Hidden adds dot files, which zipsIn does not list, so a partial archive under a
        // hidden name would be found here.
        QCOMPARE(QDir(small).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QFileInfo(earlier).fileName(), u"filler"_s}));
        QCOMPARE(fileDigest(earlier), earlierDigest);
    }

    void retentionKeepsTheNewestOfOurArchives_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QStringList>("left");
        // Expected to remain in every row and not to count towards keep. By name
        // 20200101000000.zip is older than the five others, so it would be the first to go if the
        // name alone decided.
        const QStringList foreign{u"20200101000000.zip"_s, u"notes.zip"_s, u"2024.zip"_s};
        QTest::newRow("keep 3 of 5") << 3 << QStringList{u"20240103000000.zip"_s, u"20240104000000.zip"_s,
                                                        u"20240105000000.zip"_s} + foreign;
        // Zero means no limit, not that all archives are deleted.
        QTest::newRow("keep all") << 0 << QStringList{u"20240101000000.zip"_s, u"20240102000000.zip"_s,
                                                     u"20240103000000.zip"_s, u"20240104000000.zip"_s,
                                                     u"20240105000000.zip"_s} + foreign;
        QTest::newRow("keep more than there are") << 9 << QStringList{u"20240101000000.zip"_s, u"20240102000000.zip"_s,
                                                                     u"20240103000000.zip"_s, u"20240104000000.zip"_s,
                                                                     u"20240105000000.zip"_s} + foreign;
    }

    void retentionKeepsTheNewestOfOurArchives()
    {
        QFETCH(int, keep);
        QFETCH(QStringList, left);
        QTemporaryDir dir;
        const QString marker = dir.filePath(nkYedekIsareti);
        const QString other = dir.filePath(u"other.txt"_s);
        for (const QString &file : {marker, other}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        const QString folder = dir.filePath(u"yedek"_s);
        QDir().mkpath(folder);
        // Makes 20240101000000.zip to 20240105000000.zip, each holding the marker. With keep = 3,
        // the first two have to go.
        for (int day = 1; day <= 5; ++day)
            nkZipYaz(folder + u"/2024010"_s + QString::number(day) + u"000000.zip"_s, u"BackupTemp_1"_s, {marker});
        // another program's zips: a right name without the marker, others named otherwise
        nkZipYaz(folder + u"/20200101000000.zip"_s, u"x"_s, {other});
        nkZipYaz(folder + u"/notes.zip"_s, u"x"_s, {marker});
        nkZipYaz(folder + u"/2024.zip"_s, u"x"_s, {marker});
        NkZipYedek::EskiYedekleriSil(folder, keep);
        QStringList expected = left;
        // The rows list the foreign zips last, while zipsIn sorts by name and puts
        // 20200101000000.zip first.
        expected.sort();
        QCOMPARE(zipsIn(folder), expected);
    }

    void sqlServerRunsBackupStatements()
    {
        QTemporaryDir dir;
        BackupRecorder log;
        NkYedekOrtami ortam;
        ortam.motor = dbtSQLServer;
        ortam.programDizini = dir.path();
        ortam.iniDizini = dir.path();
        ortam.veritabaniDizini = dir.path();
        ortam.dbOnEki = u"X_"_s;
        ortam.adlar.SirketDBAdi = u"X_PELMAR7_SIRKET"_s;
        ortam.adlar.DosyaDBAdi = u"X_PELMAR7_DOSYA"_s;
        QStringList queries;
        QStringList statements;
        // Stands in for the query on the master database: it records the SQL and answers with one
        // year database.
        ortam.masterAdlar = [&](const QString &sql) {
            queries << sql;
            return QStringList{u"X_PELMAR7_ABC_2024_PELMAR"_s};
        };
        // the server writes the file the statement names
        ortam.masterCalistir = [&](const QString &sql) {
            statements << sql;
            // Takes what follows the first N' and drops the closing quote:
            // DISK=N'/t/ABC_2024_PELMAR.MDB' gives /t/ABC_2024_PELMAR.MDB. An empty file there is
            // enough for the zip step to pick up.
            QFile file(sql.section(u"N'"_s, 1).chopped(1));
            file.open(QIODevice::WriteOnly);
        };
        int stored = 0;
        ortam.sonYedekKaydet = [&](const QDateTime &) { ++stored; };
        NkZipYedek yedek(ortam, log);
        yedek.YedeklenecekleriListele({{u"ABC"_s, u"2024"_s, u"D:\\VERI\\ABC"_s}});
        // The pattern is the company's folder, a backslash, the year and %, so it matches database
        // files whose path begins with D:\VERI\ABC\2024.
        QCOMPARE(queries, QStringList{u"USE master; SELECT * FROM sys.sysdatabases WHERE FILENAME LIKE "
                                      "'D:\\VERI\\ABC\\2024%'"_s});
        QStringList entries;
        for (const NkYedekSatiri &row : yedek.Satirlar)
            entries << row.IBKADI;
        // The entry name drops the leading X_PELMAR7_ from the server's database name:
        // X_PELMAR7_ABC_2024_PELMAR becomes ABC_2024_PELMAR.MDB.
        QCOMPARE(entries, (QStringList{u"ABC_2024_PELMAR.MDB"_s, u"SIRKET.MDB"_s, u"DOSYA.MDB"_s}));
        // Not created beforehand, so the run has to make the folder itself.
        QString folder = dir.filePath(u"yedek"_s);
        const NkZipOkuyucu zip(yedek.YedekAl(folder));
        QCOMPARE(statements.size(), 3);
        QVERIFY2(statements[0].startsWith(u"BACKUP DATABASE [X_PELMAR7_ABC_2024_PELMAR] TO DISK=N'"_s)
                     && statements[0].endsWith(u"/ABC_2024_PELMAR.MDB'"_s),
                 qPrintable(statements[0]));
        QCOMPARE(zip.Girisler().size(), 4);
        QCOMPARE(stored, 1);
        // Digests are kept for Firebird files only; an SQL Server run writes no list, though
        // iniDizini points to this folder.
        QVERIFY(!QFileInfo::exists(dir.filePath(u"md5.ini"_s)));
    }

    void unwritableArchiveLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(nkYedekIsareti);
        QFile f(marker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // nkZipYaz does not create the target's parent folder; a missing one is an error.
        QVERIFY_THROWS_EXCEPTION(NkError, nkZipYaz(dir.filePath(u"missing/20240101000000.zip"_s), u"x"_s, {marker}));
        // The marker comes first and exists, so the error is about the second file, and an archive
        // already begun must be removed again.
        QVERIFY_THROWS_EXCEPTION(NkError, nkZipYaz(dir.filePath(u"20240101000000.zip"_s), u"x"_s,
                                                   {marker, dir.filePath(u"gone.IBK"_s)}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{nkYedekIsareti});
    }

private:
    // Expects an open connection. The commit makes the row permanent, and the caller closes the
    // connection afterwards so that the file is no longer in use when its digest is taken.
    static void dbChange(TNkAdConnection &connection)
    {
        connection.StartTransaction();
        connection.ExecuteDirect(u"INSERT INTO KAYIT VALUES (99, 'degisti')"_s);
        connection.Commit();
    }
};

// The class is declared in a .cpp file, so moc's output for it has to be included here, after the
// declaration.
MERKAN_TEST_GUILESS_MAIN(TestZipBackup)
#include "tst_zipbackup.moc"
