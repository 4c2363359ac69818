/*
 * Builds an offline package against a recording SQL Server and checks the statements sent, their
 * order and the contents of the zip. Canned answers describe one company year, and the data row
 * decides whether the ERP database starts empty or is restored from a backup. Callbacks collect
 * the databases made, the reply lines and the zip's path during the run. The recorded statements
 * are then searched for the expected steps in turn. A handler writes a small file for each BACKUP,
 * so that there is something to pack.
 */
#include "core/databases/SqlServerRegistry.h"
#include "core/databases/YearStructure.h"
#include "dblife/ZipArchive.h"
#include "offline/NkOfflinePaketHazirlayici.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Ends each right in the YETKILER text that the company row returns below.
const QString CrLf = u"\r\n"_s;

// Where a statement has the part, searching from `from`; -1 when nowhere.
qsizetype indexOf(const QStringList &statements, const QString &part, qsizetype from)
{
    // A negative start is raised to 0. The part may lie anywhere in the statement, so callers can
    // pass just its beginning.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < statements.size(); ++i)
        if (statements[i].contains(part))
            return i;
    return -1;
}

// The file a BACKUP statement names, written as the server would.
void writePackageBackupFile(const QString &sql)
{
    // The marker DISK=N' is 7 characters long, so start is the first character of the path, which
    // runs up to the next quote. The statement must contain the marker.
    const qsizetype start = sql.indexOf(u"DISK=N'"_s) + 7;
    QFile file(sql.mid(start, sql.indexOf(u'\'', start) - start));
    // QFile creates no folders, so the target folder must exist by the time the BACKUP is sent.
    if (file.open(QIODevice::WriteOnly))
        file.write("backup");
}

} // namespace

// A package built on SQL Server: each copy a restore of a backup or an empty
// database on the instance, filled there, then backed up into the package
// and dropped, what lies in the package folder detached; the zip holds the
// backups only.
class TestOfflinePaketMssql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sqlServerBuild_data()
    {
        // True adds the right OFFLINE_PELFULLDDB to the company row, the one difference in input
        // between the two runs.
        QTest::addColumn<bool>("whole");
        QTest::newRow("areas") << false;
        QTest::newRow("whole ERP database") << true;
    }

    // The expected lists are put together after the build, because the names in them contain the
    // prefix that the builder chose during the run.
    void sqlServerBuild()
    {
        QFETCH(bool, whole);
        RecordingSqlServer server;
        server.onStatement(u"BACKUP DATABASE"_s, &writePackageBackupFile);
        server.answer(u"HOST_NAME()"_s, {{1}});
        // The values stand in the order of the field names after them: the fourth is YETKILER, the
        // fifth an empty EK_YETKILER.
        server.answer(u"FROM SIRKET S, SIRKET_YIL Y"_s,
                      {{1, u"DEMO"_s, 2026,
                        u"PO"_s + CrLf + u"OFFLINE_VERIGONAL"_s + CrLf
                            + (whole ? u"OFFLINE_PELFULLDDB"_s + CrLf : QString()),
                        QString(), 0, 0, 0, QString()}},
                      {u"BLKODU"_s, u"SIRKETKODU"_s, u"CALISMA_YILI"_s, u"YETKILER"_s, u"EK_YETKILER"_s,
                       u"SUBE_ORTAK_CARI"_s, u"OFFLINE_STOKRESIM"_s, u"VERIYOLU_KUL"_s, u"VERIYOLU"_s});
        server.answer(u"SP_GEN_ID"_s, {{7}});
        // a year at the program's structure
        server.answer(u"GEN_NAME='VERSION_ID_GEN'"_s, {{nkProgramStructureVersion(NkYearModule::Erp)}});
        // the tables the copy's change log watches
        server.answer(u"SELECT NAME FROM SYS.TABLES"_s,
                      {{u"TEKLIF"_s}, {u"IRSALIYE"_s}, {u"SIPARIS"_s}, {u"SIPARISHR"_s}, {u"SIPARIS_TESLIM_DETAY"_s}},
                      {u"NAME"_s});
        QTemporaryDir temp;
        NkOfflinePaketAyarlari a;
        a.engine = dbtSQLServer;
        a.driverName = u"MSSQL"_s;
        a.sirketParams.SetValue(u"Database"_s, u"PELMAR7_SIRKET"_s);
        a.sqlServerLogin = {u"(local)"_s, false, u"sa"_s, u"x"_s};
        a.tempFolder = temp.path() + u'/';
        // Gives the source database for a kind. These names come back in the BACKUP statements and
        // in the names of the restored copies.
        a.veritabaniYolu = [](const QString &kind, const NkOfflineSirket &) {
            if (kind == u"dosyadb")
                return u"PELMAR7_DOSYA"_s;
            return kind == u"pelmardb" ? u"PELMAR7_DEMO_2026_PELMAR"_s : u"PELMAR7_DEMO_2026_GMUHASEBE"_s;
        };
        // Filled by the callback below; until the build has run, the prefix is not known here.
        QString stamp;
        QStringList made;
        // Called for a database that starts empty. The name it returns, such as the prefix plus
        // "_pelmardb", is the one the later BACKUP and DROP must use.
        a.veritabaniOlustur = [&](const QString &path, const QString &kind, const NkOfflineSirket &,
                                  const QString &onEk) {
            stamp = onEk;
            // The relative path begins with the prefix folder, and section(u'/', 1) drops it:
            // "<prefix>/DEMO/2026/PELMAR.MDF" is noted as "DEMO/2026/PELMAR.MDF".
            made << kind + u'|' + QDir(temp.path()).relativeFilePath(path).section(u'/', 1);
            return onEk + u'_' + kind;
        };
        NkOfflinePaketIstegi istek;
        istek.userName = u"ali"_s;
        istek.personelKodu = u"1"_s;
        istek.peerAddress = u"127.0.0.1"_s;
        QStringList lines;
        QString zip;
        NkOfflinePaketHazirlayici::Cikis cikis{
            [&lines](QStringView name, const QString &value) { lines << name.toString() + u'=' + value; },
            [&zip](const QString &path, qint64) { zip = path; }};
        NkOfflinePaketHazirlayici(a, istek, cikis).Calistir();
        // No path means the build ended without a package; the collected lines are then printed to
        // show why.
        QVERIFY2(!zip.isEmpty(), qPrintable(lines.join(u'\n')));

        // With the whole ERP database no empty pelmardb is asked for, since that copy comes from a
        // restore.
        QStringList expectedMade{u"dosyadb|DOSYA.MDF"_s};
        if (!whole)
            expectedMade << u"pelmardb|DEMO/2026/PELMAR.MDF"_s;
        expectedMade << u"gmuhasebedb|DEMO/2026/GMUHASEBE.MDF"_s;
        QCOMPARE(made, expectedMade);
        const QString folder = temp.path() + u'/' + stamp + u'/';
        // A restored copy is named prefix plus source database, an empty one prefix plus kind.
        const QString erp = whole ? stamp + u"_PELMAR7_DEMO_2026_PELMAR"_s : stamp + u"_pelmardb"_s;
        // These are parts of statements in the order they must appear. The BACKUP texts stop
        // before the closing quote, so options after the file name are not compared.
        QStringList steps{
            u"BACKUP DATABASE [PELMAR7_SIRKET] TO DISK=N'"_s + folder + u"SIRKET.BCK"_s,
            u"RESTORE DATABASE [%1_PELMAR7_SIRKET] FROM DISK=N'%2SIRKET.BCK' WITH MOVE N'd' TO N'%2SIRKET.MDF', "
            "MOVE N'd_log' TO N'%2SIRKET_log.ldf', NOUNLOAD,  STATS = 10"_s.arg(stamp, folder)};
        // The restored ERP copy has its KREDILIKARTHR rows marked before it is backed up again, so
        // the marks travel in the package.
        if (whole)
            steps << u"BACKUP DATABASE [PELMAR7_DEMO_2026_PELMAR] TO DISK=N'"_s + folder + u"DEMO/2026/PELMAR.BCK"_s
                  << u"RESTORE DATABASE [%1] FROM DISK=N'%2DEMO/2026/PELMAR.BCK' WITH MOVE N'd' TO "
                     "N'%2DEMO/2026/PELMAR.mdf', MOVE N'd_log' TO N'%2DEMO/2026/PELMAR_log.ldf', NOUNLOAD,  "
                     "STATS = 10"_s.arg(erp, folder)
                  << u"UPDATE KREDILIKARTHR SET OFFLINE_DURUM=10;"_s;
        // Each copy is dropped right after its own backup. SIRKET and DOSYA come last, after the
        // year's databases.
        steps << u"BACKUP DATABASE [%1] TO DISK=N'%2DEMO/2026/PELMAR.BCK"_s.arg(erp, folder)
              << u"DROP DATABASE [%1]"_s.arg(erp)
              << u"BACKUP DATABASE [%1_gmuhasebedb] TO DISK=N'%2DEMO/2026/GMUHASEBE.BCK"_s.arg(stamp, folder)
              << u"DROP DATABASE [%1_gmuhasebedb]"_s.arg(stamp)
              << u"BACKUP DATABASE [%1_PELMAR7_SIRKET] TO DISK=N'%2SIRKET.BCK"_s.arg(stamp, folder)
              << u"DROP DATABASE [%1_PELMAR7_SIRKET]"_s.arg(stamp)
              << u"BACKUP DATABASE [%1_dosyadb] TO DISK=N'%2DOSYA.BCK"_s.arg(stamp, folder)
              << u"DROP DATABASE [%1_dosyadb]"_s.arg(stamp) << nkSqlServerFolderDatabasesStatement(folder)
              // the branch's receive time is written once the zip is made
              << u"INSERT INTO OFFLINE_LOG"_s;
        const QStringList statements = server.statements();
        // Position of the last step found. Searching from at + 1 forces each step to come later
        // than the one before, while other statements may lie between: after a match at 4, a text
        // found only at 2 gives -1 and fails.
        qsizetype at = -1;
        for (const QString &step : steps) {
            const qsizetype found = indexOf(statements, step, at + 1);
            QVERIFY2(found > at, qPrintable(step + u"\n\n"_s + statements.join(u'\n')));
            at = found;
        }
        // after the build, the folder's databases are detached once more
        QVERIFY(indexOf(statements, nkSqlServerFolderDatabasesStatement(folder), at + 1) > at);

        // Sorting makes the order of entries irrelevant, but the comparison is of the whole list,
        // so an MDF or LDF file in the zip would fail it.
        QStringList entries = NkZipOkuyucu(zip).Girisler();
        entries.sort();
        QCOMPARE(entries, (QStringList{u"DEMO/2026/GMUHASEBE.BCK"_s, u"DEMO/2026/PELMAR.BCK"_s, u"DOSYA.BCK"_s,
                                       u"SIRKET.BCK"_s}));
        // The working folder must be gone when the build returns; the zip was still readable just
        // above, so it lies outside that folder.
        QVERIFY(!QFileInfo::exists(folder));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a source file
// rather than a header.
MERKAN_TEST_GUILESS_MAIN(TestOfflinePaketMssql)
#include "tst_offlinepaketmssql.moc"
