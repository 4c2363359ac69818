#include "core/databases/DatabaseHolders.h"
#include "core/db/NkAdConnection.h"
#include "dblife/BackupProgress.h"
#include "dblife/FbMaintenance.h"
#include "dblife/ZipBackup.h"
#include "dblife/ZipRestore.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/FileRoutines.h"
#include "tests/gateway/DataServiceErpYear.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

NkServisGirisi serviceLogin()
{
    NkServisGirisi servis;
    servis.server = TestDatabase::host();
    servis.kullanici = TestDatabase::user();
    servis.sifre = TestDatabase::password();
    return servis;
}

// Company ABC with its year 2024 under `folder`, one account in it: the data
// service opens the year's database for the account list and keeps it.
struct ServedYear
{
    ServerWritableFolder folder{u"oc_"_s};
    DataServiceFixture f;
    QString year;
    QString token;

    ServedYear()
    {
        dataServiceErpYear(
            f, folder.path,
            {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) "
             "VALUES (1, 'ABC', 'Abc', 1, 1, '%1')"_s.arg(folder.path),
             u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s},
            {u"INSERT INTO CARI (BLKODU, CARIKODU, SUBE_KODU) VALUES (1, 'A1', 'MERKEZ')"_s});
        year = folder.path + u"/ABC/2024/PELMAR.FDB"_s;
        token = f.adminLogin();
    }

    bool listsTheAccount() const
    {
        return f.ask(u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024"_s.arg(token))
            .contains(u"<CARIKODU><![CDATA[A1]]></CARIKODU>"_s);
    }

    // The maintenance of one file, as the menu runs it, its journal in the
    // installation's folder; its log lines.
    QStringList maintain(const QString &file, bool *rebuilt) const
    {
        NkYedekGozlemci lines;
        NkFbBakim bakim(serviceLogin(), lines, folder.path);
        QStringList log;
        *rebuilt = bakim.DosyaBakimi(file, log);
        return log;
    }

    // The year's database restored from an archive the backup made of it
    // before `change` ran on it.
    void restoreAfter(const std::function<void()> &change)
    {
        const NkDatabaseNames names = NkDatabaseLayout(NkLayoutSettings{}).DBAdlari();
        // the server writes the backups
        const ServerWritableFolder work{u"ocb_"_s};
        openFolderToServer(work.path + u"/TEMP"_s, work.path);
        // the run's folder takes the database folder's group, the server's in an installation
        struct stat server {};
        QVERIFY(::stat(QFile::encodeName(TestDatabase::folder()).constData(), &server) == 0);
        QVERIFY(::chown(QFile::encodeName(folder.path).constData(), uid_t(-1), server.st_gid) == 0);
        NkYedekOrtami backup;
        backup.servis = serviceLogin();
        backup.programDizini = work.path + u'/';
        backup.iniDizini = work.path + u'/';
        backup.veritabaniDizini = folder.path + u'/';
        backup.adlar = names;
        backup.kullanimda = [](const QString &file) { return nkDosyaKullanimda(file, TestDatabase::password()); };
        NkYedekGozlemci lines;
        QString archiveFolder = work.path + u"/yedek"_s;
        {
            NkZipYedek yedek(backup, lines);
            yedek.YedeklenecekleriListele({{u"ABC"_s, u"2024"_s, folder.path + u"/ABC"_s}});
            // the year's database alone
            for (NkYedekSatiri &row : yedek.Satirlar)
                row.YEDEKLE = row.DOSYAADI == year;
            yedek.YedekAl(archiveFolder);
        }
        change();
        const std::vector<NkGeriYuklemeSatiri> rows = nkYedekleriListele(archiveFolder, dbtFirebird, names, lines);
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [](const NkGeriYuklemeSatiri &r) { return r.GDBDOSYA == u"pelmar.fdb"; });
        QVERIFY(row != rows.end());
        NkGeriYuklemeOrtami restore;
        restore.servis = backup.servis;
        restore.programDizini = backup.programDizini;
        restore.veritabaniDizini = backup.veritabaniDizini;
        restore.adlar = names;
        NkZipGeriYukleme geri(restore, lines);
        geri.Cikar(*row);
        geri.Yukle(*row, year);
    }

    QStringList accounts() const
    {
        auto connection = TestDatabase::connectionTo(year);
        connection->Open();
        return dbColumn(*connection, u"SELECT CARIKODU FROM CARI ORDER BY 1"_s);
    }
};

} // namespace

// The runs that need a database file to themselves beside the parts of the
// program that keep connections to it: the program's own never refuse them,
// and what is not the program's to close is named.
class TestOwnConnections : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    // The data service keeps its company and year connections between
    // requests; the maintenance of both goes through at once, and the next
    // request opens them again.
    void servedDatabasesAreMaintained()
    {
        ServedYear site;
        QVERIFY(site.listsTheAccount());
        bool rebuilt = false;
        QStringList log = site.maintain(site.year, &rebuilt);
        QVERIFY2(rebuilt, qPrintable(log.join(u'\n')));
        // the menu closes the main form's own company connection first
        site.f.sirketDB->Close();
        log = site.maintain(site.f.company.database().path(), &rebuilt);
        QVERIFY2(rebuilt, qPrintable(log.join(u'\n')));
        site.f.sirketDB->Open();
        QVERIFY(site.listsTheAccount());
        QCOMPARE(site.accounts(), QStringList{u"A1"_s});
    }

    // The account the data service listed goes with a restore of the year
    // from before it was added, though the service had the year open.
    void servedYearIsRestored()
    {
        ServedYear site;
        QVERIFY_THROWS_NO_EXCEPTION(site.restoreAfter([&site] {
            auto year = TestDatabase::connectionTo(site.year);
            year->Open();
            dbRun(*year, {u"INSERT INTO CARI (BLKODU, CARIKODU, SUBE_KODU) VALUES (2, 'A2', 'MERKEZ')"_s});
            year.reset();
            QVERIFY(site.listsTheAccount());
        }));
        QCOMPARE(site.accounts(), QStringList{u"A1"_s});
        QVERIFY(site.listsTheAccount());
    }

    // Another program, the service program among them, or a web session of
    // this one holding the year: refused, the holder named, nothing changed.
    void holdersThatAreNotOursAreNamed_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("another program") << u"isql-fb"_s;
        QTest::newRow("the service program") << u"MerkanSvc"_s;
        QTest::newRow("a web session") << QString();
    }

    void holdersThatAreNotOursAreNamed()
    {
        QFETCH(QString, program);
        ServedYear site;
        QVERIFY(site.listsTheAccount());
        QTemporaryDir programs;
        std::unique_ptr<OtherProgramAttachment> other;
        std::unique_ptr<TNkAdConnection> web;
        QString named;
        if (program.isEmpty()) {
            web = TestDatabase::connectionTo(site.year);
            web->AfterConnect = [](TNkAdConnection &open) { nkNameHolder(open, u"Ruvove Zuvirediz"_s); };
            web->Open();
            named = u"Ruvove Zuvirediz : "_s + TestDatabase::user().toUpper();
        } else {
            const QString copy = programs.filePath(program);
            QVERIFY(QFile::copy(OtherProgramAttachment::isqlProgram(), copy));
            QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
            other = std::make_unique<OtherProgramAttachment>(site.year, copy);
            QVERIFY(other->waitAttached());
            named = copy;
        }
        bool rebuilt = true;
        const QStringList log = site.maintain(site.year, &rebuilt);
        QVERIFY(!rebuilt);
        QCOMPARE(log.size(), 2);
        QVERIFY2(log[1].contains(u"kullanımda"_s) && log[1].contains(named), qPrintable(log[1]));
        other.reset();
        web.reset();
        QVERIFY(!QFileInfo::exists(site.year + u'2'));
        QCOMPARE(site.accounts(), QStringList{u"A1"_s});
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOwnConnections)
#include "tst_ownconnections.moc"
