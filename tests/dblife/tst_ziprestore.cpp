#include "dblife/BackupProgress.h"
#include "dblife/ZipArchive.h"
#include "dblife/ZipBackup.h"
#include "dblife/ZipRestore.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
struct Recorder : NkYedekGozlemci
{
    QStringList lines;
    void LogEkle(const QString &line) override { lines << line; }
};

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
} // namespace

class TestZipRestore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        Recorder log;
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
        Recorder log;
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

    void attachedDatabaseIsRefused()
    {
        REQUIRE_TEST_DATABASE();
        BackupInstallation site;
        site.createStandard();
        Recorder log;
        QString folder = site.backupDir;
        NkZipYedek yedek(site.backupContext(), log);
        yedek.YedeklenecekleriListele(site.companies());
        yedek.YedekAl(folder);
        const QString path = site.dbDir + u"ABC/2024/PELMAR.FDB"_s;
        auto holder = TestDatabase::connectionTo(path);
        holder->Open();
        holder->StartTransaction();
        holder->ExecuteDirect(u"INSERT INTO KAYIT VALUES (7, 'yeni')"_s);
        holder->Commit();
        const std::vector<NkGeriYuklemeSatiri> rows =
            nkYedekleriListele(folder, dbtFirebird, BackupInstallation::layoutNames(), log);
        const auto row = std::find_if(rows.begin(), rows.end(), [](const NkGeriYuklemeSatiri &r) {
            return r.GDBDOSYA == u"pelmar.fdb";
        });
        NkZipGeriYukleme geri(site.restoreContext(), log);
        geri.Cikar(*row);
        QVERIFY_THROWS_EXCEPTION(NkError, geri.Yukle(*row, path));
        holder.reset();
        QCOMPARE(BackupInstallation::names(path), (QStringList{u"fatura"_s, u"irsaliye"_s, u"yeni"_s}));
    }

    void craftedEntryIsNotExtracted()
    {
        QTemporaryDir dir;
        makeArchive(dir.filePath(u"20240603091500.zip"_s), {u"ABC_2024_PASSWD.IBK"_s}, true);
        NkGeriYuklemeSatiri row = *nkYedekGirisiCoz(u"BackupTemp_20240101000000/ABC_2024_PASSWD.IBK"_s, dbtFirebird);
        row.ZIPDOSYA = dir.filePath(u"20240603091500.zip"_s);
        Recorder log;
        NkGeriYuklemeOrtami ortam;
        ortam.programDizini = dir.path();
        ortam.veritabaniDizini = dir.path();
        ortam.adlar = BackupInstallation::layoutNames();
        NkZipGeriYukleme geri(ortam, log);
        QVERIFY_THROWS_EXCEPTION(NkYedekAcmaHatasi, geri.Cikar(row));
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
