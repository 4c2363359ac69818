#include "core/NkErrors.h"
#include "dblife/BackupProgress.h"
#include "dblife/ZipArchive.h"
#include "dblife/ZipBackup.h"
#include "dblife/ZipRestore.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/support/MachineZone.h"
#include "tests/support/OtherProgramHold.h"
#include "tests/support/CommittingClient.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDataStream>
#include <QCoreApplication>
#include <utility>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
struct RestoreRecorder : NkYedekGozlemci
{
    QStringList lines;
    std::function<void()> atProgress;
    void LogEkle(const QString &line) override { lines << line; }
    void Ilerleme(const QString &) override
    {
        if (atProgress)
            atProgress();
    }
};

// The archive of the installation's databases, and its row of a database.
NkGeriYuklemeSatiri archivedRow(BackupInstallation &site, RestoreRecorder &log, const QString &gdbDosya)
{
    QString folder = site.backupDir;
    NkZipYedek yedek(site.backupContext(), log);
    yedek.YedeklenecekleriListele(site.companies());
    yedek.YedekAl(folder);
    const std::vector<NkGeriYuklemeSatiri> rows =
        nkYedekleriListele(folder, dbtFirebird, BackupInstallation::layoutNames(), log);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const NkGeriYuklemeSatiri &r) { return r.GDBDOSYA == gdbDosya; });
    return row == rows.end() ? NkGeriYuklemeSatiri{} : *row;
}

// The installation's archive, with the entry of its year's ERP database
// taken out for a restore.
struct ExtractedYear
{
    ExtractedYear()
    {
        site.createStandard();
        row = archivedRow(site, log, u"pelmar.fdb"_s);
        geri = std::make_unique<NkZipGeriYukleme>(site.restoreContext(), log);
        geri->Cikar(row);
    }
    BackupInstallation site;
    RestoreRecorder log;
    NkGeriYuklemeSatiri row;
    QString path = site.dbDir + u"ABC/2024/PELMAR.FDB"_s;
    std::unique_ptr<NkZipGeriYukleme> geri;
};

// What a restore left beside the database or in the journal's folder.
QStringList restoreLeftovers(const BackupInstallation &site, const QString &database)
{
    const QFileInfo file(database);
    QStringList left = file.absoluteDir().entryList({file.fileName() + u"*"_s}, QDir::Files | QDir::Hidden);
    left.removeAll(file.fileName());
    return left + QDir(site.iniDir).entryList({u"GeriYuklemeGunlugu_*"_s}, QDir::Files);
}

// An archive holding empty files of the given entry names (their folder part
// as given), with or without the marker.
void makeArchive(const QString &path, const QStringList &entries, bool marker)
{
    QTemporaryDir source;
    QStringList files;
    for (const QString &entry : entries) {
        const QString file = source.filePath(nkZipDosyaAdi(entry));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        files << file;
    }
    if (marker) {
        QFile f(source.filePath(nkYedekIsareti));
        f.open(QIODevice::WriteOnly);
        files << f.fileName();
    }
    QDir().mkpath(QFileInfo(path).path());
    nkZipYaz(path, u"BackupTemp_20240101000000"_s, files);
}
quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// An archive of one deflated entry whose headers state `statedSize` as its
// length, whatever the data holds; the sizes go into the 64-bit extra field,
// so any size can be stated.
void makeCraftedArchive(const QString &path, const QString &entry, const QByteArray &data, quint64 statedSize)
{
    const QByteArray deflated = qCompress(data).mid(4 + 2).chopped(4); // raw deflate: no length, header or sum
    const QByteArray name = entry.toUtf8();
    QByteArray extra;
    QDataStream extraOut(&extra, QIODevice::WriteOnly);
    extraOut.setByteOrder(QDataStream::LittleEndian);
    extraOut << quint16(1) << quint16(16) << statedSize << quint64(deflated.size());
    const auto common = [&](QDataStream &out) {
        out << quint16(45) << quint16(0) << quint16(8) << quint16(0) << quint16(0x21) << crc32Of(data)
            << quint32(0xFFFFFFFFu) << quint32(0xFFFFFFFFu) << quint16(name.size()) << quint16(extra.size());
    };
    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(0x04034b50);
    common(out);
    out.writeRawData(name.constData(), int(name.size()));
    out.writeRawData(extra.constData(), int(extra.size()));
    out.writeRawData(deflated.constData(), int(deflated.size()));
    const quint32 directoryAt = quint32(archive.size());
    out << quint32(0x02014b50) << quint16(45);
    common(out);
    out << quint16(0) << quint16(0) << quint16(0) << quint32(0) << quint32(0);
    out.writeRawData(name.constData(), int(name.size()));
    out.writeRawData(extra.constData(), int(extra.size()));
    const quint32 directorySize = quint32(archive.size()) - directoryAt;
    out << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(1) << quint16(1) << directorySize << directoryAt
        << quint16(0);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        throw std::runtime_error("the archive was not written");
}

} // namespace

class TestZipRestore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void otherProgram() { nkOtherProgram(); }

    void entryNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("row");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("known");
        QTest::newRow("year database") << u"BackupTemp_1/ABC_2024_PELMAR.FDB.IBK"_s << int(dbtFirebird) << true
                                       << u"abc"_s << u"2024"_s << u"pelmar.fdb"_s << true;
        QTest::newRow("demo company") << u"DEMO_PELMAR_2024_PELMAR.FDB.IBK"_s << int(dbtFirebird) << true
                                      << u"demo_pelmar"_s << u"2024"_s << u"pelmar.fdb"_s << true;
        QTest::newRow("documents database") << u"ABC_2024_DOSYA_2.FDB.IBK"_s << int(dbtFirebird) << true << u"abc"_s
                                            << u"2024"_s << u"dosya_2.fdb"_s << true;
        QTest::newRow("company database") << u"x\\SIRKET.FDB.IBK"_s << int(dbtFirebird) << true << QString()
                                          << QString() << u"sirket.fdb"_s << true;
        QTest::newRow("sql server year") << u"ABC_2024_PELMAR.MDB"_s << int(dbtSQLServer) << true << u"abc"_s
                                         << u"2024"_s << u"pelmar"_s << true;
        QTest::newRow("sql server system") << u"DOSYA.MDB"_s << int(dbtSQLServer) << true << QString() << QString()
                                           << u"dosya"_s << true;
        QTest::newRow("not a backup") << u"ABC_2024_PELMAR.FDB"_s << int(dbtFirebird) << false << QString()
                                      << QString() << QString() << false;
        QTest::newRow("unknown database") << u"ABC_2024_PASSWD.IBK"_s << int(dbtFirebird) << true << u"abc"_s
                                          << u"2024"_s << u"passwd.fdb"_s << false;
        QTest::newRow("two-digit year") << u"ABC_24_PELMAR.FDB.IBK"_s << int(dbtFirebird) << true << u"abc"_s
                                        << u"24"_s << u"pelmar.fdb"_s << false;
        QTest::newRow("code with a dot") << u"..%2F_2024_PELMAR.FDB.IBK"_s << int(dbtFirebird) << true
                                         << u"..%2f"_s << u"2024"_s << u"pelmar.fdb"_s << false;
        QTest::newRow("extra part") << u"ABC_2024_PELMAR_X.FDB.IBK"_s << int(dbtFirebird) << true << u"abc"_s
                                    << u"2024"_s << u"pelmar.fdb"_s << false;
        QTest::newRow("traversing folder part") << u"../../etc/ABC_2024_PELMAR.FDB.IBK"_s << int(dbtFirebird) << true
                                                << u"abc"_s << u"2024"_s << u"pelmar.fdb"_s << true;
    }

    void entryNames()
    {
        QFETCH(QString, entry);
        QFETCH(int, engine);
        QFETCH(bool, row);
        QFETCH(QString, company);
        QFETCH(QString, year);
        QFETCH(QString, database);
        QFETCH(bool, known);
        const std::optional<NkGeriYuklemeSatiri> parsed = nkYedekGirisiCoz(entry, TDatabaseType(engine));
        QCOMPARE(parsed.has_value(), row);
        if (!row)
            return;
        QCOMPARE(parsed->SIRKETKODU, company);
        QCOMPARE(parsed->CALISMA_YILI, year);
        QCOMPARE(parsed->GDBDOSYA, database);
        QCOMPARE(parsed->ORGDOSYA, entry);
        QCOMPARE(parsed->DOSYAADI, nkZipDosyaAdi(entry));
        QCOMPARE(nkBilinenVeritabani(*parsed, BackupInstallation::layoutNames()), known);
    }

    void listingCases()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        makeArchive(folder + u"/20240603091500.zip"_s,
                    {u"ABC_2024_PELMAR.FDB.IBK"_s, u"SIRKET.FDB.IBK"_s, u"ABC_2024_PASSWD.IBK"_s}, true);
        makeArchive(folder + u"/20240603171500.zip"_s, {u"DEMO_PELMAR_2024_PELMAR.FDB.IBK"_s}, true);
        makeArchive(folder + u"/20240602000000.zip"_s, {u"ABC_2024_GMUHASEBE.FDB.IBK"_s}, false);
        makeArchive(folder + u"/backup.zip"_s, {u"ABC_2024_IKAYNAK.FDB.IBK"_s}, true);
        makeArchive(folder + u"/eski/20230101120000.zip"_s, {u"ABC_2023_DOSYA_2.FDB.IBK"_s}, true);
        RestoreRecorder log;
        const std::vector<NkGeriYuklemeSatiri> rows =
            nkYedekleriListele(folder, dbtFirebird, BackupInstallation::layoutNames(), log);
        QStringList listed;
        for (const NkGeriYuklemeSatiri &row : rows)
            listed << row.YEDEKLEMEZAMANI.toString(u"yyyyMMddhhmmss"_s) + u' ' + row.GDBDOSYA + u' '
                          + (row.TOGGLE ? u"1"_s : u"0"_s);
        // archives in path order: 20240602 (no marker), 20240603091500, 20240603171500, backup, eski/...
        QCOMPARE(listed, (QStringList{u"20240603171500 pelmar.fdb 1"_s, u"20240603091500 pelmar.fdb 0"_s,
                                      u"20240603091500 sirket.fdb 0"_s, u"20230101120000 dosya_2.fdb 1"_s}));
        QVERIFY(log.lines.contains(u"5 adet yedekleme dosyası bulundu."_s));
        QVERIFY(log.lines.contains(u"Geçersiz yedek dosyası : "_s + folder + u"/20240602000000.zip"_s));
        QVERIFY(log.lines.contains(u"Geçersiz yedek dosyası : "_s + folder + u"/backup.zip"_s));
        QVERIFY(log.lines.contains(u"Geçersiz yedek dosyası : "_s + folder + u"/20240603091500.zip : "_s
                                   + u"BackupTemp_20240101000000/ABC_2024_PASSWD.IBK"_s));
        QVERIFY(log.lines.contains(folder + u"/20240603091500.zip : 4 Dosya"_s));
    }

    // On a Turkish machine an archive named at a reading its clock skips is
    // listed, in the order of the readings.
    void gapHourArchivesAreListed()
    {
        MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        QTemporaryDir dir;
        const QString folder = dir.path();
        for (const QString &name : {u"20160327021000"_s, u"20160327033000"_s, u"20160327041000"_s})
            makeArchive(folder + u'/' + name + u".zip"_s, {u"ABC_2016_PELMAR.FDB.IBK"_s}, true);
        RestoreRecorder log;
        QStringList listed;
        for (const NkGeriYuklemeSatiri &row :
             nkYedekleriListele(folder, dbtFirebird, BackupInstallation::layoutNames(), log))
            listed << row.YEDEKLEMEZAMANI.toString(u"yyyyMMddhhmmss"_s);
        QCOMPARE(listed, (QStringList{u"20160327041000"_s, u"20160327033000"_s, u"20160327021000"_s}));
    }

    void yearAndCompanyDatabasesAreRestored_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("year") << u"ABC/2024/PELMAR.FDB"_s << u"ABC_2024_PELMAR.FDB.IBK"_s
                              << QStringList{u"fatura"_s, u"irsaliye"_s};
        QTest::newRow("company") << u"SIRKET.FDB"_s << u"SIRKET.FDB.IBK"_s << QStringList{u"sirket"_s};
    }

    void yearAndCompanyDatabasesAreRestored()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, database);
        QFETCH(QString, entry);
        QFETCH(QStringList, names);
        BackupInstallation site;
        site.createStandard();
        RestoreRecorder log;
        QString folder = site.backupDir;
        {
            NkZipYedek yedek(site.backupContext(), log);
            yedek.YedeklenecekleriListele(site.companies());
            yedek.YedekAl(folder);
        }
        const QString path = site.dbDir + database;
        {
            auto connection = TestDatabase::connectionTo(path);
            connection->Open();
            connection->StartTransaction();
            connection->ExecuteDirect(u"DELETE FROM KAYIT"_s);
            connection->Commit();
        }
        QVERIFY(BackupInstallation::names(path).isEmpty());
        const std::vector<NkGeriYuklemeSatiri> rows =
            nkYedekleriListele(folder, dbtFirebird, BackupInstallation::layoutNames(), log);
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const NkGeriYuklemeSatiri &r) { return r.DOSYAADI == entry; });
        QVERIFY(row != rows.end());
        {
            NkZipGeriYukleme geri(site.restoreContext(), log);
            geri.Cikar(*row);
            // only the chosen entry, under its file name
            QCOMPARE(QDir(site.programDir + u"TEMP"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
            const QString run = site.programDir + u"TEMP/"_s
                                + QDir(site.programDir + u"TEMP"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first();
            QCOMPARE(QDir(run).entryList(QDir::Files), QStringList{entry});
            geri.Yukle(*row, path);
        }
        QCOMPARE(BackupInstallation::names(path), names);
        QVERIFY(QDir(site.programDir + u"TEMP"_s).isEmpty());
        QVERIFY(log.lines.contains(u"Geri yükleme işlemi tamamlandı : "_s + row->GDBDOSYA));
    }

    // Another program attached: refused at once, naming it; its work commits
    // afterwards and nothing of the run stays.
    void attachedDatabaseIsRefusedNamingTheHolder()
    {
        REQUIRE_TEST_DATABASE();
        ExtractedYear year;
        const QString &path = year.path;
        {
            OtherProgramAttachment holder(path);
            QVERIFY(holder.waitAttached());
            holder.send(u"INSERT INTO KAYIT VALUES (7, 'yeni');"_s);
            try {
                year.geri->Yukle(year.row, path);
                QFAIL("restored while attached");
            } catch (const NkError &error) {
                const QStringList lines = error.message().split(u'\n');
                QCOMPARE(lines.first(), u"Veritabanı kullanımda: "_s + path);
                QVERIFY2(lines.size() == 2 && lines[1].contains(u"isql"_s), qPrintable(error.message()));
            }
            holder.send(u"COMMIT;"_s);
        }
        QCOMPARE(BackupInstallation::names(path), (QStringList{u"fatura"_s, u"irsaliye"_s, u"yeni"_s}));
        QCOMPARE(restoreLeftovers(year.site, path), QStringList());
    }

    // An outside client commits a numbered row once a second throughout the
    // restore of a year's database: every try while the restore works is
    // refused as shut down, the database holds the backup's rows and what
    // the client committed after the restore, and nothing of the run stays.
    void clientCommitsDuringTheRestoreAreRefused()
    {
        REQUIRE_TEST_DATABASE();
        ExtractedYear year;
        const QString &path = year.path;
        const QList<int> archived = CommittingClient::idsIn(path);
        CommittingClient client(path, 100);
        // the run starts between two tries, and works over two more of them
        QVERIFY(client.waitForTries(1));
        bool waited = false;
        bool triedMeanwhile = false;
        year.log.atProgress = [&] {
            if (!std::exchange(waited, true))
                triedMeanwhile = client.waitForTries(2);
        };
        const auto start = CommittingClient::Clock::now();
        // on a thread without an event loop the run's steps come in line with
        // its work, so the tries waited for fall inside the hold
        QString failure;
        std::thread run([&] {
            try {
                year.geri->Yukle(year.row, path);
            } catch (const NkError &error) {
                failure = error.message();
            }
        });
        run.join();
        const auto end = CommittingClient::Clock::now();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(waited && triedMeanwhile);
        QVERIFY(client.waitForTries(2));
        client.stop();
        const QList<int> after = CommittingClient::idsIn(path);
        const QStringList problems = client.problemsAround(start, end, after);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
        QVERIFY(client.triesWithin(start, end) >= 2);
        QCOMPARE(after, archived + client.committedAfter(start));
        QCOMPARE(restoreLeftovers(year.site, path), QStringList());
    }

    // A removal of the company in another program holds its folder: the
    // restore of one of its years is refused before it begins, naming that
    // run; the database stays as it was.
    void restoreWaitsForAnotherProgramsRemoval()
    {
        REQUIRE_TEST_DATABASE();
        ExtractedYear year;
        const BackupInstallation &site = year.site;
        const QString &path = year.path;
        year.log.lines.clear();
        OtherProgramHold removal(u"tst_ziprestore"_s, OtherProgramHold::Kind::Exclusive, site.dbDir + u"ABC/"_s,
                                 u"Şirket silme"_s);
        QCOMPARE(removal.state(), u"taken"_s);
        try {
            year.geri->Yukle(year.row, path);
            QFAIL("restored under the removal");
        } catch (const NkError &error) {
            QCOMPARE(error.message(),
                     u"Şirket klasörü kullanımda : %1ABC/\r\nŞirket silme - %2 - %3 [%4]"_s
                         .arg(site.dbDir, QSysInfo::machineHostName(),
                              QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                         .arg(removal.pid()));
        }
        QCOMPARE(year.log.lines, QStringList());
        QCOMPARE(BackupInstallation::names(path), (QStringList{u"fatura"_s, u"irsaliye"_s}));
    }

    void craftedEntryIsNotExtracted()
    {
        QTemporaryDir dir;
        makeArchive(dir.filePath(u"20240603091500.zip"_s), {u"ABC_2024_PASSWD.IBK"_s}, true);
        NkGeriYuklemeSatiri row = *nkYedekGirisiCoz(u"BackupTemp_20240101000000/ABC_2024_PASSWD.IBK"_s, dbtFirebird);
        row.ZIPDOSYA = dir.filePath(u"20240603091500.zip"_s);
        RestoreRecorder log;
        NkGeriYuklemeOrtami ortam;
        ortam.programDizini = dir.path();
        ortam.veritabaniDizini = dir.path();
        ortam.adlar = BackupInstallation::layoutNames();
        NkZipGeriYukleme geri(ortam, log);
        QVERIFY_THROWS_EXCEPTION(NkYedekAcmaHatasi, geri.Cikar(row));
    }

    // An entry is never written past the size its archive states, nor begun
    // when the folder's file system cannot take that size; nothing of it stays.
    void statedSizeBoundsTheExtraction_data()
    {
        QTest::addColumn<quint64>("stated");
        QTest::addColumn<bool>("noRoom");
        QTest::addColumn<QString>("message");
        QTest::newRow("states less than it holds") << quint64(1000) << false << u"bildirilen boyutundan (1000 bayt) uzun"_s;
        QTest::newRow("states more than the disk holds") << (quint64(1) << 50) << true << u"diskte yeterli boş alan yok"_s;
        QTest::newRow("states its length") << quint64(4 << 20) << false << QString();
    }

    void statedSizeBoundsTheExtraction()
    {
        QFETCH(quint64, stated);
        QFETCH(bool, noRoom);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString entry = u"BackupTemp_20240101000000/ABC_2024_PELMAR.FDB.IBK"_s;
        const QString archive = dir.filePath(u"20240603091500.zip"_s);
        makeCraftedArchive(archive, entry, QByteArray(4 << 20, '\0'), stated);
        const QString target = dir.filePath(u"cikan"_s);
        try {
            NkZipOkuyucu(archive).Cikar(entry, target, 0600);
            QVERIFY(message.isEmpty());
            QCOMPARE(QFileInfo(target).size(), qint64(4 << 20));
        } catch (const NkError &error) {
            QVERIFY2(!message.isEmpty() && error.message().contains(message), qPrintable(error.message()));
            QCOMPARE(dynamic_cast<const NkZipYerYetersiz *>(&error) != nullptr, noRoom);
            QVERIFY(!QFileInfo::exists(target));
        }
        if (message.isEmpty())
            return;

        // the restore refuses it the same way and leaves nothing in TEMP
        NkGeriYuklemeSatiri row = *nkYedekGirisiCoz(entry, dbtFirebird);
        row.ZIPDOSYA = archive;
        RestoreRecorder log;
        NkGeriYuklemeOrtami ortam;
        ortam.programDizini = dir.path() + u'/';
        ortam.veritabaniDizini = dir.path() + u'/';
        ortam.adlar = BackupInstallation::layoutNames();
        {
            NkZipGeriYukleme geri(ortam, log);
            if (noRoom)
                QVERIFY_THROWS_EXCEPTION(NkZipYerYetersiz, geri.Cikar(row));
            else
                QVERIFY_THROWS_EXCEPTION(NkYedekAcmaHatasi, geri.Cikar(row));
        }
        QVERIFY(QDir(dir.filePath(u"TEMP"_s)).isEmpty());
    }

    void sqlServerRestoreStatement()
    {
        NkGeriYuklemeSatiri row = *nkYedekGirisiCoz(u"ABC_2024_PELMAR.MDB"_s, dbtSQLServer);
        QCOMPARE(NkZipGeriYukleme::RestoreStatement(row, u"X_"_s, u"/tmp/BackupTemp_1/ABC_2024_PELMAR.MDB"_s),
                 u"RESTORE DATABASE [X_PELMAR7_ABC_2024_PELMAR] FROM DISK=N'/tmp/BackupTemp_1/ABC_2024_PELMAR.MDB' "
                 "WITH REPLACE, NOUNLOAD,  STATS = 10"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestZipRestore)
#include "tst_ziprestore.moc"
