#include "core/NkErrors.h"
#include "core/databases/SqlServerRegistry.h"
#include "core/files/NkZipWriter.h"
#include "offline/NkOfflineAlim.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw NkError(u"Cannot write "_s + path);
}

// The file a BACKUP statement names, written as the server would.
void writeBackupFile(const QString &sql)
{
    const qsizetype start = sql.indexOf(u"DISK=N'"_s) + 7;
    writeFile(sql.mid(start, sql.indexOf(u'\'', start) - start), "live file database");
}

// The statements that change the instance, in order.
QStringList changes(const RecordingSqlServer &server)
{
    QStringList result;
    for (const QString &sql : server.statements())
        if (sql.startsWith(u"BACKUP"_s) || sql.startsWith(u"RESTORE"_s) || sql.startsWith(u"EXEC"_s)
            || sql.startsWith(u"CREATE DATABASE"_s) || sql.startsWith(u"DROP"_s))
            result << sql;
    return result;
}

const QStringList OldFiles{u"SIRKET.mdf"_s, u"DOSYA.mdf"_s, u"DEMO/2026/PELMAR.mdf"_s};

// A branch data folder of SQL Server with its three databases and a package
// of their backups.
struct Site
{
    QTemporaryDir temp;
    QString data = temp.path() + u"/Database_MSSQL_OL/"_s;
    QString archive = temp.path() + u"/paket.zip"_s;
    RecordingSqlServer server;
    NkSqlServerRegistry registry{true, {u"(local)"_s, false, u"sa"_s, u"x"_s}};

    // inUse: a database still uses the folder after the detach; halfMade: a
    // database the server has though its restore never ended.
    explicit Site(bool inUse = false, const QString &halfMade = {})
    {
        for (const QString &file : OldFiles)
            writeFile(data + file, "old");
        QList<NkZipGirisi> entries;
        for (const QString &entry : {u"SIRKET.BCK"_s, u"DOSYA.BCK"_s, u"DEMO/2026/PELMAR.BCK"_s}) {
            writeFile(temp.path() + u"/package/"_s + entry, "package " + entry.toUtf8());
            entries.append({entry, temp.path() + u"/package/"_s + entry});
        }
        nkZipGirislerYaz(archive, entries);
        server.onStatement(u"BACKUP DATABASE"_s, &writeBackupFile);
        QList<QVariantList> attached;
        for (const auto &[name, file] : {std::pair{u"PELMAR7_SIRKET"_s, u"SIRKET.mdf"_s},
                                            std::pair{u"PELMAR7_DOSYA"_s, u"DOSYA.mdf"_s},
                                            std::pair{u"PELMAR7_DEMO_2026_PELMAR"_s, u"DEMO/2026/PELMAR.mdf"_s}})
            attached.append({name, data + file});
        server.answer(u"FROM sys.sysdatabases WHERE FILENAME LIKE"_s, attached, {u"NAME"_s, u"FILENAME"_s});
        server.answer(u"SELECT COUNT(*) FROM SYS.SYSDATABASES WHERE FILENAME LIKE"_s, {{inUse ? 1 : 0}});
        if (!halfMade.isEmpty())
            server.answer(u"SELECT COUNT(*) FROM SYS.SYSDATABASES WHERE NAME='%1'"_s.arg(halfMade), {{1}});
        server.answer(u"SELECT COUNT(*) FROM SYS.SYSDATABASES WHERE NAME="_s, {{0}});
        registry.MSSQLMasterBaglan();
    }

    NkOfflineAlimAyarlari settings(bool resimIste = true, const QString &alias = {})
    {
        NkOfflineAlimAyarlari a;
        a.engine = dbtSQLServer;
        a.veriDizini = data;
        a.resimIste = resimIste;
        a.sunucu = &registry.MSSQL_MAS();
        a.aliasEki = alias;
        a.veritabanlariniAyir = [this](const QString &folder) { return registry.MSSQLVeritabanlariniAyir(folder); };
        a.dosyaKullaniliyor = [this](const QString &folder) { return registry.MSSQLDosyaKullaniliyorMu(folder); };
        a.veritabaniBagla = [this](const QString &name, const QString &file) {
            registry.MSSQLVeritabaniBagla(name, file);
        };
        a.veritabaniVar = [this](const QString &name) { return registry.MSSQLVeritabaniVarMi(name); };
        return a;
    }

    void install(bool resimIste, const QString &alias)
    {
        NkOfflineAlim(settings(resimIste, alias)).Kur(archive, QFileInfo(archive).size());
    }

    // The receive in a child process of its own, killed as it runs the
    // first statement containing `cut`.
    bool installKilledAt(const QString &cut)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            server.onStatement(cut, [](const QString &) { ::raise(SIGKILL); });
            try {
                install(true, {});
            } catch (const NkError &) {
            }
            ::_exit(0);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    QString detach(const QString &name) const
    {
        return u"EXEC master.dbo.sp_detach_db @dbname = N'%1', @skipchecks = 'false', @keepfulltextindexfile=N'true'"_s
            .arg(name);
    }
    QString attach(const QString &name, const QString &file) const
    {
        const QString stem = data + file.chopped(4);
        return u"CREATE DATABASE [%1] ON ( FILENAME = N'%2.mdf'), ( FILENAME = N'%2_log.ldf') FOR ATTACH; "_s.arg(name,
                                                                                                               stem);
    }
    QString restore(const QString &name, const QString &stem) const
    {
        return u"RESTORE DATABASE [%1] FROM DISK=N'%2%3.BCK' WITH MOVE N'd' TO N'%2%3.mdf', MOVE N'd_log' TO "
               "N'%2%3_log.ldf', NOUNLOAD,  STATS = 10"_s
            .arg(name, data, stem);
    }
    QStringList detachAll() const
    {
        return {detach(u"PELMAR7_SIRKET"_s), detach(u"PELMAR7_DOSYA"_s), detach(u"PELMAR7_DEMO_2026_PELMAR"_s)};
    }
    QStringList attachAll() const
    {
        return {attach(u"PELMAR7_SIRKET"_s, u"SIRKET.mdf"_s), attach(u"PELMAR7_DOSYA"_s, u"DOSYA.mdf"_s),
                attach(u"PELMAR7_DEMO_2026_PELMAR"_s, u"DEMO/2026/PELMAR.mdf"_s)};
    }
    // The old databases' files in the data folder, nothing staged.
    bool oldFolderStands() const
    {
        for (const QString &file : OldFiles)
            if (!QFileInfo::exists(data + file))
                return false;
        return nothingLeftOver() && QDir(data).entryList({u"*.BCK"_s}, QDir::Files).isEmpty();
    }
    // The package's folder in place, every backup restored, the old one beside.
    bool newFolderStands() const
    {
        for (const QString &file : OldFiles)
            if (QFileInfo::exists(data + file) || !QFileInfo::exists(temp.path() + u"/Database_MSSQL_OL_OLD/"_s + file))
                return false;
        return nothingLeftOver() && QFileInfo::exists(data + u"DEMO/2026"_s)
               && QDir(data).entryList({u"*.BCK"_s}, QDir::Files).isEmpty()
               && QDir(data + u"DEMO/2026"_s).entryList({u"*.BCK"_s}, QDir::Files).isEmpty();
    }
    bool nothingLeftOver() const
    {
        return !QFileInfo::exists(temp.path() + u"/Database_MSSQL_OL_NEW"_s)
               && QDir(data).entryList({u"OFFLINE_ALIM.*"_s}, QDir::Files).isEmpty();
    }
    // "R <stem>" a restore, "D <stem>" a drop, "A" the old databases attached again.
    QStringList statements(const QStringList &steps) const
    {
        static const QMap<QString, QString> names{{u"DOSYA"_s, u"PELMAR7_DOSYA"_s},
                                                  {u"SIRKET"_s, u"PELMAR7_SIRKET"_s},
                                                  {u"DEMO/2026/PELMAR"_s, u"PELMAR7_DEMO_2026_PELMAR"_s}};
        QStringList result;
        for (const QString &step : steps) {
            const QString stem = step.mid(2);
            if (step == u"A")
                result << attachAll();
            else if (step.startsWith(u'R'))
                result << restore(names[stem], stem);
            else
                result << u"DROP DATABASE [%1]"_s.arg(names[stem]);
        }
        return result;
    }
};

} // namespace

// The receive of a package on SQL Server: the live databases of the data
// folder are detached, the folders swapped, the package's backups restored
// under their names.
class TestOfflineAlimMssql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restoresThePackage_data()
    {
        QTest::addColumn<bool>("resimIste");
        QTest::addColumn<QString>("alias");
        QTest::newRow("keeps the file database") << false << QString();
        QTest::newRow("pictures asked, alias") << true << u"SUBE"_s;
    }

    void restoresThePackage()
    {
        QFETCH(bool, resimIste);
        QFETCH(QString, alias);
        Site site;
        site.install(resimIste, alias);
        const QString onEk = alias.isEmpty() ? QString() : alias + u'_';
        QStringList expected;
        if (!resimIste)
            expected << u"BACKUP DATABASE [PELMAR7_DOSYA] TO DISK=N'%1/Database_MSSQL_OL_NEW/DOSYA.BCK'"_s.arg(
                site.temp.path());
        expected << site.detachAll() << site.restore(onEk + u"PELMAR7_DOSYA"_s, u"DOSYA"_s)
                 << site.restore(onEk + u"PELMAR7_SIRKET"_s, u"SIRKET"_s)
                 << site.restore(onEk + u"PELMAR7_DEMO_2026_PELMAR"_s, u"DEMO/2026/PELMAR"_s);
        QCOMPARE(changes(site.server), expected);
        // the backups are gone once restored; the old folder stays beside
        QVERIFY(QDir(site.data).entryList({u"*.BCK"_s}, QDir::Files).isEmpty());
        QVERIFY(!QFileInfo::exists(site.data + u"DEMO/2026/PELMAR.BCK"_s));
        for (const QString &file : OldFiles)
            QVERIFY(QFileInfo::exists(site.temp.path() + u"/Database_MSSQL_OL_OLD/"_s + file));
        QVERIFY(!QFileInfo::exists(site.archive));
    }

    // A refusal or a failed restore leaves the data folder and its
    // databases as they were: what was detached is attached again.
    void failuresLeaveTheOldDatabases_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("a database still uses the folder") << u"in use"_s;
        QTest::newRow("a restore fails") << u"restore"_s;
    }

    void failuresLeaveTheOldDatabases()
    {
        QFETCH(QString, failure);
        Site site(failure == u"in use");
        QStringList expected{site.detachAll()};
        if (failure == u"restore") {
            site.server.fail(u"RESTORE DATABASE [PELMAR7_DEMO_2026_PELMAR]"_s, u"disk full"_s);
            expected << site.restore(u"PELMAR7_DOSYA"_s, u"DOSYA"_s) << site.restore(u"PELMAR7_SIRKET"_s, u"SIRKET"_s)
                     << site.restore(u"PELMAR7_DEMO_2026_PELMAR"_s, u"DEMO/2026/PELMAR"_s)
                     << u"DROP DATABASE [PELMAR7_DOSYA]"_s << u"DROP DATABASE [PELMAR7_SIRKET]"_s;
        }
        expected << site.attachAll();
        QVERIFY_THROWS_EXCEPTION(NkError, site.install(true, {}));
        QCOMPARE(changes(site.server), expected);
        QVERIFY(site.oldFolderStands());
    }

    // A receive killed after the detach: the next start finishes the
    // restores, or undoes the swap when one fails, so the data folder and
    // its databases are wholly old or wholly new.
    void aCutReceiveIsFinishedOrUndone_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("halfMade");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("isNew");
        const QString restore = u"RESTORE DATABASE [PELMAR7_"_s;
        const QString demo = u"DEMO_2026_PELMAR]"_s;
        QTest::newRow("before the swap") << u"sp_detach_db @dbname = N'PELMAR7_DEMO"_s << QString() << QString()
                                         << QStringList{} << false;
        QTest::newRow("before the first restore")
            << restore + u"DOSYA]"_s << QString() << QString()
            << QStringList{u"R DOSYA"_s, u"R SIRKET"_s, u"R DEMO/2026/PELMAR"_s} << true;
        QTest::newRow("inside the last restore")
            << restore + demo << QString() << u"PELMAR7_"_s + demo.chopped(1)
            << QStringList{u"D DEMO/2026/PELMAR"_s, u"R DEMO/2026/PELMAR"_s} << true;
        QTest::newRow("a restore fails at the next start")
            << restore + u"SIRKET]"_s << restore + demo << QString()
            << QStringList{u"R SIRKET"_s, u"R DEMO/2026/PELMAR"_s, u"D DOSYA"_s, u"D SIRKET"_s, u"A"_s} << false;
        QTest::newRow("while a failed restore was undone")
            << u"DROP DATABASE [PELMAR7_SIRKET]"_s << restore + demo << QString()
            << QStringList{u"R DEMO/2026/PELMAR"_s, u"D DOSYA"_s, u"D SIRKET"_s, u"A"_s} << false;
    }

    void aCutReceiveIsFinishedOrUndone()
    {
        QFETCH(QString, cut);
        QFETCH(QString, failing);
        QFETCH(QString, halfMade);
        QFETCH(QStringList, steps);
        QFETCH(bool, isNew);
        Site site(false, halfMade);
        if (!failing.isEmpty())
            site.server.fail(failing, u"disk full"_s);
        QVERIFY(site.installKilledAt(cut));
        site.server.clear();
        // the next start
        NkOfflineAlim::Tamamla(site.settings());
        QCOMPARE(changes(site.server), site.statements(steps));
        QVERIFY(isNew ? site.newFolderStands() : site.oldFolderStands());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineAlimMssql)
#include "tst_offlinealimmssql.moc"
