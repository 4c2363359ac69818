// The year-end rollover's run on the private Firebird server: two companies
// of 2024 rolled into 2025, all or nothing per company.
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkDevirDosyasi.h"
#include "organisation/NkDevirGunlugu.h"
#include "organisation/NkDevirOkuma.h"
#include "organisation/NkGenelDBCalistirici.h"
#include "organisation/NkSirketDevir.h"
#include "gateway/NkGatewayServer.h"
#include "platform/FolderLock.h"
#include "tests/gateway/GatewayFixture.h"
#include "tests/organisation/RolloverSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/FailingReads.h"
#include "tests/support/FullValidation.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Rolls test companies from 2024 into 2025 and then reads what is left on disk, in the company
// database and in the journal. A `RolloverSite` gives the databases, the environment and the
// options; `NkSirketDevir` takes these with an optional table of modules, and the report of its
// `Calistir` is compared with the state found afterwards. Faults enter through that table, as a
// step appended to a module, or through the environment's callbacks while the run is going on. The
// replay's commits are tested without a run: `NkDevirDosyasi` is driven directly on a bare
// database, and a second connection shows what was committed.
NkInstalledModules withErp(bool erp)
{
    return NkInstalledModules{erp, true, false, false};
}

// A step that appends `good` statements that work and then one that fails.
NkDevirOkuyucu failingAt(int good)
{
    // The count is captured by value because the step is called long after this function has
    // returned.
    return [good](NkSirketDevir &devir) {
        // The CREATE TABLE counts as the first good statement, so the loop starts at 2. With
        // `good` = 4 the step queues the table, the rows 2, 3 and 4, and then the insert into a
        // table that does not exist: five lines, the last of which fails at replay, not while it
        // is being queued.
        devir.DevirSatiriEkle(u"CREATE TABLE DEVIR_ADIM (SIRA INTEGER)"_s);
        for (int line = 2; line <= good; ++line)
            devir.DevirSatiriEkle(u"INSERT INTO DEVIR_ADIM VALUES (%1)"_s.arg(line));
        devir.DevirSatiriEkle(u"INSERT INTO TABLO_YOK VALUES (1)"_s);
    };
}

// A step that carries what a reading of the new year gives, a line a row.
NkDevirOkuyucu carrying(const QString &sql)
{
    return [sql](NkSirketDevir &devir) {
        devir.DevirSatiriEkle(u"CREATE TABLE DEVIR_ADIM (SIRA INTEGER)"_s);
        // Rows are turned into statements while the reading is still open, so a reading that fails
        // at its eighth row has already queued the CREATE TABLE and seven inserts.
        // `failingReadUndoesTheYear` depends on this to show that lines queued before the failure
        // are dropped too.
        for (auto rows = nkDevirOku(devir.GenelDB(), sql); !rows->Eof(); rows->Next())
            devir.DevirSatiriEkle(u"INSERT INTO DEVIR_ADIM VALUES (%1)"_s.arg(rows->Fields(0)->AsInteger()));
    };
}

QList<NkDevirModulu> withGeneralLedgerStep(const NkDevirOkuyucu &step)
{
    // The table is a copy, so the added step reaches the run that is given this table and no
    // other. Modules other than GM keep what `nkBosDevirModulleri` gave them. Were there no entry
    // with the code GM, the table would come back unchanged and the tests expecting a failure
    // would see a successful run.
    QList<NkDevirModulu> table = nkBosDevirModulleri();
    for (NkDevirModulu &modul : table)
        if (modul.Kod == u"GM"_s)
            modul.Okuyucular << step;
    return table;
}

} // namespace

// Qt Test calls each private slot as a test, once per row of its `_data` companion, with `init`
// before and `cleanup` after each row. The class has no fields: a test builds its own site or
// database, so no test depends on what another left behind. A failing QVERIFY or QCOMPARE returns
// from the slot at once, which is why clean-up that must happen is done by a guard or ahead of the
// checks.
class TestRollover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Another program takes the gateway's port while the run has the servers
    // off: the run ends as it would, the failed listen is reported, and the
    // program goes on; the servers come back once the port is free.
    void portTakenDuringTheRun()
    {
        RolloverSite site(withErp(false));
        RecordingGatewayHost host;
        NkGatewayServer gateway(host);
        // Port 0 lets the system pick a free port. The number is read back on the next line
        // because the restart after the run has to ask for that same port, the one the other
        // server will have taken.
        gateway.Start(QHostAddress::LocalHost, 0);
        const quint16 port = gateway.serverPort();
        QTcpServer other;
        QStringList reported;
        const auto previous = nkInstallErrorReporter([&reported](const NkErrorReport &report) {
            reported << report.message;
        });
        // The collecting reporter refers to the local list `reported`, so the previous reporter
        // must be back before the slot ends, also when a check fails and returns early.
        const auto restore = qScopeGuard([&previous] { nkInstallErrorReporter(previous); });
        QList<bool> switched;
        NkDevirOrtami ortam = site.environment();
        // The run calls this with false before its work and with true after it. The second call
        // asks for the fixed port, which `other` holds by then, so the listen fails inside the
        // run's own ending.
        ortam.SunucuAktifAyarla = [&](bool on) {
            switched << on;
            on ? gateway.Start(QHostAddress::LocalHost, port) : gateway.Stop();
        };
        const auto gauge = ortam.Gosterge;
        // The progress callback is the way into the middle of a run. A listen that fails because
        // the gateway still has the port is tried again at the next progress report, and once it
        // has worked the test of `isListening` keeps it from being repeated. The site's own
        // callback is still called, so its bookkeeping goes on.
        ortam.Gosterge = [&](const QString &text, double done, int total) {
            if (!other.isListening())
                other.listen(QHostAddress::LocalHost, port);
            gauge(text, done, total);
        };
        NkSirketDevir devir(ortam, site.options());
        const NkDevirRaporu report = devir.Calistir(site.companies.mid(0, 1));
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        QVERIFY(other.isListening());
        // One switch off and one switch on, in this order: the failed restart is neither left out
        // nor tried a second time by the run.
        QCOMPARE(switched, (QList<bool>{false, true}));
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().contains(QString::number(port)), qPrintable(reported.first()));
        QVERIFY(!gateway.isListening());
        // The port has to be given up first; the same gateway object can then listen again, which
        // shows that the failed start did not leave it unusable.
        other.close();
        gateway.Start(QHostAddress::LocalHost, port);
        QVERIFY(gateway.isListening());
    }

    void init() { REQUIRE_TEST_DATABASE(); }
    // The set of installed modules is reached through a reference and outlives a single test, so
    // it is emptied after each row to keep one row's modules out of the next.
    void cleanup() { nkInstalledModules() = {}; }

    // Every installed module's database is copied as it stands (no step has
    // anything to say yet), the year row and the rights come last.
    void twoCompaniesRoll_data()
    {
        QTest::addColumn<bool>("erp");
        QTest::newRow("with ERP") << true;
        QTest::newRow("without ERP") << false;
    }
    void twoCompaniesRoll()
    {
        QFETCH(bool, erp);
        RolloverSite site(withErp(erp));
        const qint64 abc = site.companies[0].BLKODU;
        // Three forms of the right to a working year. Row 901 lists 2024 with a comma and must
        // become `2024,2025,`; row 902 is empty and must stay empty; row 903 already lists 2025,
        // with another separator, and must come back unchanged, neither doubled nor rewritten.
        site.f.exec(u"INSERT INTO PERSONEL_YETKI (BLKODU,BLPERSONELKODU,BLSIRKETKODU,CALISMA_YILI_YETKISI) VALUES "
                    "(901,1,%1,'2024,')"_s.arg(abc));
        site.f.exec(u"INSERT INTO PERSONEL_YETKI (BLKODU,BLPERSONELKODU,BLSIRKETKODU,CALISMA_YILI_YETKISI) VALUES "
                    "(902,2,%1,'')"_s.arg(abc));
        site.f.exec(u"INSERT INTO PERSONEL_YETKI (BLKODU,BLPERSONELKODU,BLSIRKETKODU,CALISMA_YILI_YETKISI) VALUES "
                    "(903,3,%1,'2024|2025|')"_s.arg(abc));
        // The sources' rows are read before the run and kept under company code plus database
        // code, for example `ABC` + `GM`. Comparing the copies with this earlier reading, not with
        // the sources as they are after the run, also catches a run that changed both alike.
        QHash<QString, QStringList> sources;
        for (const auto &company : std::as_const(site.companies))
            for (const QString &kod : site.codes())
                sources.insert(company.KODU + kod, site.rows(site.database(company.KODU, 2024, kod)));

        NkSirketDevir devir(site.environment(), site.options());
        QCOMPARE(devir.OnKontrol(site.companies), QStringList());
        const NkDevirRaporu report = devir.Calistir(site.companies);

        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        QCOMPARE(report.Tamamlanan, (QStringList{u"ABC"_s, u"DEF"_s}));
        QCOMPARE(site.serverCalls, (QList<bool>{false, true}));
        for (const auto &company : std::as_const(site.companies)) {
            QVERIFY(QFileInfo(site.yearFolder(company.KODU, 2025)).isDir());
            for (const QString &kod : site.codes()) {
                const QString copy = site.database(company.KODU, 2025, kod);
                QCOMPARE(site.rows(copy), sources.value(company.KODU + kod));
                QCOMPARE(QFileInfo(copy).permissions(),
                         QFileInfo(site.database(company.KODU, 2024, kod)).permissions());
            }
            QVERIFY(QFile::exists(site.database(company.KODU, 2025, u"D2"_s)));
            QCOMPARE(QFile::exists(site.database(company.KODU, 2025, u"OM"_s)), erp);
            // The count must be exactly 1: 0 would be a year without its row, 2 a row written
            // twice.
            QCOMPARE(site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE BLMASKODU=%1 AND CALISMA_YILI=2025"_s
                                       .arg(company.BLKODU))
                         .toInt(),
                     1);
        }
        QCOMPARE(site.f.scalar(u"SELECT CALISMA_YILI_YETKISI FROM PERSONEL_YETKI WHERE BLKODU=901"_s).toString(),
                 u"2024,2025,"_s);
        // In Qt a null string compares equal to an empty one, so this check accepts either NULL or
        // an empty text in the column.
        QCOMPARE(site.f.scalar(u"SELECT CALISMA_YILI_YETKISI FROM PERSONEL_YETKI WHERE BLKODU=902"_s).toString(),
                 QString());
        QCOMPARE(site.f.scalar(u"SELECT CALISMA_YILI_YETKISI FROM PERSONEL_YETKI WHERE BLKODU=903"_s).toString(),
                 u"2024|2025|"_s);
        QVERIFY(NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).isEmpty());
        // No step has queued a statement, so the file may be missing altogether; what must not
        // remain is an empty one.
        const QFileInfo statements(site.f.programFolder.path() + u"Devir.SQL"_s);
        QVERIFY(!statements.exists() || statements.size() > 0);
        // The same object now finds 2025 for both companies. Each has a year row as well as a
        // folder, yet two lines come back and not four, so a company is named once.
        QVERIFY(devir.OnKontrol(site.companies).size() == 2);
    }

    void preCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("row") << u"row"_s << u"ABC - ABC Ltd şirkete ait 2025 çalışma yılı veritabanında mevcut."_s;
        QTest::newRow("folder only") << u"folder"_s << u"ABC - ABC Ltd şirkete ait 2025 çalışma yılı klasörü mevcut."_s;
        QTest::newRow("no row, no folder") << u"none"_s << QString();
    }
    void preCheck()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        RolloverSite site(withErp(false));
        // The two causes are set up apart from each other: a year row without a folder here, a
        // folder without a year row below. Each message is thus shown to come from its own check.
        if (kind == u"row"_s)
            site.f.exec(u"INSERT INTO SIRKET_YIL (BLKODU,BLMASKODU,CALISMA_YILI) VALUES (900,%1,2025)"_s.arg(
                site.companies[0].BLKODU));
        if (kind == u"folder"_s)
            QVERIFY(QDir().mkpath(site.yearFolder(u"ABC"_s, 2025)));
        NkSirketDevir devir(site.environment(), site.options());
        // An empty `line` stands for no finding at all, so it is turned into an empty list and not
        // into a list holding one empty text.
        QCOMPARE(devir.OnKontrol(site.companies), line.isEmpty() ? QStringList() : QStringList{line});
    }

    void preCheckQueryFailing()
    {
        RolloverSite site(withErp(false));
        NkDevirOrtami environment = site.environment();
        TNkAdConnection other;
        // The company connection is replaced by one to ABC's D2 database, where the pre-check's
        // query cannot be answered. The error has to reach the caller: an empty list would read as
        // permission to roll over.
        TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &other, true, site.database(u"ABC"_s, 2024, u"D2"_s));
        environment.sirketDB = &other;
        NkSirketDevir devir(environment, site.options());
        QVERIFY_THROWS_EXCEPTION(NkError, devir.OnKontrol(site.companies));
        other.RollbackAfterFailure();
        other.Close();
    }

    // A source another connection has open is not copied.
    void attachedSourceRefused()
    {
        RolloverSite site(withErp(false));
        TNkAdConnection attached;
        TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &attached, true,
                                     site.database(u"ABC"_s, 2024, u"GM"_s));
        NkSirketDevir devir(site.environment(), site.options());
        const NkDevirRaporu report = devir.Calistir(site.companies);
        // The holding connection stays open for the whole run and is closed before the first
        // check, since a failing check would return and skip the closing.
        attached.RollbackAfterFailure();
        attached.Close();
        QVERIFY(report.Hata.contains(u"Kaynak veritabanı kullanımda"_s));
        // the holder named: the user, the machine and this process
        QVERIFY2(report.Hata.contains(TestDatabase::user().toUpper() + u" - "_s)
                     && report.Hata.contains(u"["_s + QString::number(QCoreApplication::applicationPid()) + u']'),
                 qPrintable(report.Hata));
        // ABC comes first and is refused, and DEF, whose databases nobody holds, is not rolled
        // either: the run stops at the first company that fails.
        QVERIFY(report.Tamamlanan.isEmpty());
        QVERIFY(!QFileInfo::exists(site.yearFolder(u"ABC"_s, 2025)));
        QCOMPARE(site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2025"_s).toInt(), 0);
    }

    // A removal of the company in another program meets its folder held
    // while the run works on it.
    void runHoldsTheCompanysFolder()
    {
        RolloverSite site(withErp(false));
        NkDevirOrtami environment = site.environment();
        // The year folder's parent is the company's folder. The path is cleaned first because
        // `path()` of a name ending in a slash would give the year folder itself, and the lock
        // would then be tried on the wrong folder.
        const QString folder = QFileInfo(QDir::cleanPath(site.yearFolder(u"ABC"_s, 2024))).path();
        int tried = 0;
        int refusedCount = 0;
        const auto gauge = environment.Gosterge;
        environment.Gosterge = [&](const QString &text, double at, int most) {
            gauge(text, at, most);
            ++tried;
            // The lock is a temporary that lives as long as this condition, so an attempt that did
            // succeed would not go on holding the folder against the run.
            if (platform::FolderLock(folder, platform::FolderLock::Kind::Exclusive).refused())
                ++refusedCount;
        };
        NkSirketDevir devir(environment, site.options());
        const NkDevirRaporu report = devir.Calistir(site.companies.mid(0, 1));
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        // Without this check a run that reported no progress would pass, with 0 refusals out of 0
        // attempts.
        QVERIFY(tried > 0);
        QCOMPARE(refusedCount, tried);
    }

    // A statement failing in the general ledger's replay undoes the company's
    // whole year and stops the run; a second start then succeeds.
    void failingStepUndoesTheYear()
    {
        RolloverSite site(withErp(true));
        QHash<QString, QByteArray> sources;
        // Checksums are taken of the files' bytes, which is stricter than comparing rows: the
        // failed run may not have altered the source files in any way.
        for (const QString &kod : site.codes())
            sources.insert(kod, RolloverSite::checksum(site.database(u"ABC"_s, 2024, kod)));
        const auto failing = withGeneralLedgerStep(failingAt(4));
        NkDevirSecenekleri options = site.options();
        options.Yedekle = true;
        {
            // The inner block destroys the failed run's object before the files are examined and
            // before the second run starts.
            NkSirketDevir devir(site.environment(), options, failing);
            const NkDevirRaporu report = devir.Calistir(site.companies);
            QVERIFY(!report.Basarili());
            QVERIFY(report.Tamamlanan.isEmpty());
            for (const QString &part : {u"ABC - ABC Ltd"_s, u"Genel Muhasebe"_s, u"TABLO_YOK"_s,
                                        u"Devir işleminde hata ile karşılaşıldı."_s,
                                        u"Oluşturulan 2025 çalışma yılı klasörü ve veritabanları silindi."_s})
                QVERIFY2(report.Hata.contains(part), qPrintable(report.Hata));
        }
        for (const QString &kod : site.codes())
            QCOMPARE(RolloverSite::checksum(site.database(u"ABC"_s, 2024, kod)), sources.value(kod));
        QVERIFY(!QFileInfo::exists(site.yearFolder(u"ABC"_s, 2025)));
        // DEF's folder is missing because the run ended with ABC's failure, not because something
        // was undone there.
        QVERIFY(!QFileInfo::exists(site.yearFolder(u"DEF"_s, 2025)));
        QCOMPARE(site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2025"_s).toInt(), 0);
        QFile statements(site.f.programFolder.path() + u"Devir.SQL"_s);
        QVERIFY(statements.open(QIODevice::ReadOnly));
        // `failingAt(4)` queued five lines. Each ends in a line break, so splitting gives six
        // parts, the last of them empty. The file is kept after a failed replay, unlike after a
        // failed reading.
        QCOMPARE(statements.readAll().split('\n').size(), 6);
        QCOMPARE(site.serverCalls, (QList<bool>{false, true}));
        QVERIFY(NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).isEmpty());

        // The second run uses the table without the faulty step. It would be refused or fail if
        // the undone year had left a folder, a file or a year row behind.
        NkSirketDevir again(site.environment(), options, nkBosDevirModulleri());
        const NkDevirRaporu report = again.Calistir(site.companies);
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        QCOMPARE(report.Tamamlanan, (QStringList{u"ABC"_s, u"DEF"_s}));
    }

    // A reading of the carry that the server fails, at its first row or a
    // later one, fails the company as a failing statement does: its year is
    // undone, the sources stay as they were, nothing is reported done.
    // the relation keys of the first, the eighth and the 31st row
    void failingReadUndoesTheYear_data() { addFailingReadRows({0, 7, 30}); }
    void failingReadUndoesTheYear()
    {
        QFETCH(int, read);
        QFETCH(qint64, key);
        const FailingRead failing = failingReads().at(read);
        RolloverSite site(withErp(false));
        QHash<QString, QByteArray> sources;
        for (const QString &kod : site.codes())
            sources.insert(kod, RolloverSite::checksum(site.database(u"ABC"_s, 2024, kod)));
        // The step reads the server's own list of relations, which has enough rows for a failure
        // at the 31st; `key` names the row at which the reading breaks. Rows after the first show
        // a failure that arrives during fetching, when some statements are already queued.
        const auto steps = withGeneralLedgerStep(
            carrying(failing.select(u"RDB$RELATIONS"_s, key, u"RDB$RELATION_ID"_s)));

        NkSirketDevir devir(site.environment(), site.options(), steps);
        const NkDevirRaporu report = devir.Calistir(site.companies);

        QVERIFY(!report.Basarili());
        QVERIFY(report.Tamamlanan.isEmpty());
        for (const QString &part : {u"ABC - ABC Ltd"_s, u"Genel Muhasebe"_s, failing.message,
                                    u"Oluşturulan 2025 çalışma yılı klasörü ve veritabanları silindi."_s})
            QVERIFY2(report.Hata.contains(part, Qt::CaseInsensitive), qPrintable(report.Hata));
        for (const QString &kod : site.codes())
            QCOMPARE(RolloverSite::checksum(site.database(u"ABC"_s, 2024, kod)), sources.value(kod));
        QVERIFY(!QFileInfo::exists(site.yearFolder(u"ABC"_s, 2025)));
        QCOMPARE(site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2025"_s).toInt(), 0);
        QVERIFY(NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).isEmpty());
        // the statements read before the failure, never replayed, go with the year
        QVERIFY(!QFileInfo::exists(site.f.programFolder.path() + u"Devir.SQL"_s));
        QVERIFY(report.Uyarilar.isEmpty());
    }

    // Rebuilt from their backups, the new and the source years pass the full
    // validation and hold the rows they held.
    void backupRebuildsTheDatabases()
    {
        RolloverSite site(withErp(true));
        QHash<QString, QStringList> rows;
        for (const QString &kod : site.codes())
            rows.insert(kod, site.rows(site.database(u"ABC"_s, 2024, kod)));
        NkDevirSecenekleri options = site.options();
        options.Yedekle = true;
        NkSirketDevir devir(site.environment(), options);
        const NkDevirRaporu report = devir.Calistir(site.companies.mid(0, 1));
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        // Both years are checked against the rows read before the run: with `Yedekle` on, the 2024
        // databases are rebuilt as well, so they too could lose something.
        for (const QString &kod : site.codes())
            for (int year : {2024, 2025}) {
                const QString database = site.database(u"ABC"_s, year, kod);
                const QString findings = fullValidationFindings(database);
                QVERIFY2(findings.isEmpty(), qPrintable(database + u'\n' + findings));
                QCOMPARE(site.rows(database), rows.value(kod));
                const QFileInfo info(database);
                // A temporary file beside the database, such as one with `.kopya.tmp` after its
                // name, would mean that a rebuild or copy was not finished off.
                QVERIFY(info.absoluteDir().entryList({info.fileName() + u".*tmp"_s}, QDir::Files).isEmpty());
            }
    }

    // What a killed run left is undone on the next open; a run whose year row
    // was written only loses its journal.
    void killedRunJournal_data()
    {
        QTest::addColumn<bool>("yearRow");
        QTest::newRow("before the year row") << false;
        QTest::newRow("after the year row") << true;
    }
    void killedRunJournal()
    {
        QFETCH(bool, yearRow);
        RolloverSite site(withErp(false));
        const auto &abc = site.companies[0];
        const QString folder = site.yearFolder(u"ABC"_s, 2025);
        NkDevirGunlugu journal(site.f.programFolder.path(), abc.BLKODU, 2025);
        // The journal is written ahead of the work: the folder is entered before it is made and
        // the copy before its file exists. A run killed between the two steps thus leaves an entry
        // without a file, not a file that no entry names.
        journal.Ekle(folder, false);
        QVERIFY(QDir().mkpath(folder));
        const QString copy = site.database(u"ABC"_s, 2025, u"D2"_s);
        journal.Ekle(copy, false);
        // The copy lies under its temporary name while the journal holds the final one. Undoing
        // must remove this file as well, or the folder could not go.
        QVERIFY(QFile::copy(site.database(u"ABC"_s, 2024, u"D2"_s), copy + u".kopya.tmp"_s));
        if (yearRow) {
            QVERIFY(QFile::rename(copy + u".kopya.tmp"_s, copy));
            site.f.exec(u"INSERT INTO SIRKET_YIL (BLKODU,BLMASKODU,CALISMA_YILI) VALUES (900,%1,2025)"_s.arg(abc.BLKODU));
        }
        const QStringList lines = NkSirketDevir::YarimKalanlariGeriAl(site.environment());
        QCOMPARE(lines.size(), 1);
        QVERIFY(NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).isEmpty());
        // The year row decides. Without it the folder and the copy are removed; with it both stay,
        // and the pending journal alone disappears.
        QCOMPARE(QFileInfo::exists(folder), yearRow);
        QCOMPARE(QFileInfo::exists(copy), yearRow);
        QVERIFY(QFileInfo::exists(site.database(u"ABC"_s, 2024, u"D2"_s)));
        // A new run makes sense where the year was undone; after the year row, 2025 exists and the
        // pre-check would name it.
        if (!yearRow) {
            NkSirketDevir devir(site.environment(), site.options());
            QVERIFY(devir.Calistir(site.companies).Basarili());
        }
    }

    // A journal that cannot be removed once the year row is in leaves the year
    // whole: the run ends with a warning, the next start only clears the journal.
    void journalEndFailingKeepsTheYear()
    {
        RolloverSite site(withErp(false));
        const NkDevirSirketi abc = site.companies.at(0);
        const QString journal = NkDevirGunlugu(site.f.programFolder.path(), abc.BLKODU, 2025).Yol();
        QList<NkDevirModulu> table = nkBosDevirModulleri();
        for (NkDevirModulu &modul : table)
            if (modul.Kod == u"D2"_s)
                modul.Sonrasi << [journal](NkSirketDevir &) {
                    // the last step before the year row: a folder holding a file is no file to remove
                    QVERIFY(QFile::rename(journal, journal + u".kept"_s));
                    QVERIFY(QDir().mkpath(journal + u"/held"_s));
                };
        // Used twice, after the run and after the next start's clean-up, because either could
        // wrongly take the finished year for a half-done one.
        const auto yearIsThere = [&] {
            for (const QString &kod : site.codes())
                QVERIFY2(QFileInfo::exists(site.database(u"ABC"_s, 2025, kod)), qPrintable(kod));
            QCOMPARE(site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE BLMASKODU=%1 AND CALISMA_YILI=2025"_s
                                       .arg(abc.BLKODU))
                         .toInt(),
                     1);
        };
        NkSirketDevir devir(site.environment(), site.options(), table);
        const NkDevirRaporu report = devir.Calistir({abc});
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        QCOMPARE(report.Tamamlanan, QStringList{abc.KODU});
        QCOMPARE(report.Uyarilar.size(), 1);
        QVERIFY2(report.Uyarilar.at(0).startsWith(u"Devir günlüğü silinemedi : "_s), qPrintable(report.Uyarilar.at(0)));
        yearIsThere();

        // The blocking folder is not empty, so it is removed with its content; the real journal
        // then gets its name back, as if the program had ended with the journal still there.
        QVERIFY(QDir(journal).removeRecursively());
        QVERIFY(QFile::rename(journal + u".kept"_s, journal));
        QCOMPARE(NkSirketDevir::YarimKalanlariGeriAl(site.environment()),
                 QStringList{u"Tamamlanmış 2025 devrinin kaydı temizlendi."_s});
        QVERIFY(NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).isEmpty());
        yearIsThere();
    }

    // What the replay leaves committed on the server: every line before a
    // failing one, not the failing line's own changes, not a block's work that
    // no later line has committed.
    void replayCommits_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("committed");
        const QString insert = u"INSERT INTO T VALUES (%1)"_s;
        const QString block = u"EXECUTE BLOCK AS BEGIN INSERT INTO T VALUES (5); END"_s;
        const QString failing = u"UPDATE T SET A = 10 / (A - 2)"_s; // changes row 1, then fails on row 2
        // With rows 1 and 2 committed, the update turns 1 into 10 / (1 - 2) = -10 and then divides
        // by zero on row 2. The expected `1,2` shows that the first change went with the
        // statement, and that the insert of 3 after it was not run.
        QTest::newRow("a failing statement") << QStringList{insert.arg(1), insert.arg(2), failing, insert.arg(3)}
                                             << true << u"1,2"_s;
        // The text 'x' does not fit the integer column, so the last line fails. The block's row 5
        // was not committed by then and is lost, which leaves 1.
        QTest::newRow("a block before the failing line")
            << QStringList{insert.arg(1), block, insert.arg(u"'x'"_s)} << true << u"1"_s;
        QTest::newRow("a block a later line committed")
            << QStringList{block, insert.arg(2), insert.arg(1), failing} << true << u"1,2,5"_s;
        // The generator is set to the largest A, 7, which requires the two inserts before it to be
        // in effect. The next values are 8 and 9; the `***` line between them adds no row and is
        // no failure.
        QTest::newRow("a generator reads the lines before it")
            << QStringList{insert.arg(1), insert.arg(7), u"SET GENERATOR G TO |SELECT MAX(A) FROM T"_s,
                           insert.arg(u"NEXT VALUE FOR G"_s), u"***"_s, insert.arg(u"NEXT VALUE FOR G"_s)}
            << false << u"1,7,8,9"_s;
        QStringList many;
        QStringList kept;
        // Two more inserts than `TopluOnay` reach past one full batch, so the expected list covers
        // a complete batch as well as the beginning of the next, cut off by the failing line.
        for (int i = 1; i <= NkDevirDosyasi::TopluOnay + 2; ++i) {
            many << insert.arg(i);
            kept << QString::number(i);
        }
        QTest::newRow("past a commit's worth") << (many << failing) << true << kept.join(u',');
    }
    void replayCommits()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, fails);
        QFETCH(QString, committed);
        TestDatabase database;
        database.create();
        auto replayed = database.connection();
        replayed->Open();
        dbRun(*replayed, {u"CREATE TABLE T (A INTEGER)"_s, u"CREATE GENERATOR G"_s});
        TempProgramFolder program;
        NkDevirDosyasi file(program.path(), dbtFirebird);
        // The file is started, then filled, then replayed; the lines have to be in it before
        // `Calistir` reads them.
        file.Baslat();
        for (const QString &line : std::as_const(lines))
            file.SatirEkle(line);
        TNkGenelCmp genel;
        NkGenelDBCalistirici runner(genel, *replayed);
        bool failed = false;
        try {
            file.Calistir(runner, {});
        } catch (const NkError &error) {
            failed = true;
            QVERIFY2(error.message().startsWith(u"Devir işleminde hata ile karşılaşıldı."_s), qPrintable(error.message()));
        }
        QCOMPARE(failed, fails);
        // A connection of its own sees committed rows and nothing else. The replaying connection
        // is still open at this point and is rolled back afterwards, so work it left uncommitted
        // cannot slip into the result.
        auto reader = database.connection();
        reader->Open();
        QCOMPARE(dbColumn(*reader, u"SELECT A FROM T ORDER BY A"_s).join(u','), committed);
        reader->Close();
        replayed->RollbackAfterFailure();
        replayed->Close();
    }

    // Statements with ";", line breaks or the translation's tokens inside
    // literals come back as written.
    void literalsSurviveReplay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("separators") << u"a;b\r\nc\nd"_s;
        QTest::newRow("date marker") << u"a #001TARIHI#001 b"_s;
        QTest::newRow("generator") << u"Kasa GEN_ID(X,1) son"_s;
        QTest::newRow("voucher number") << u"x GM_FISNOURET(1) y"_s;
        QTest::newRow("join and keys") << u"LEFT JOIN1 x !GEN_ID(G,1) #3GEN_ID(H,1)"_s;
        QTest::newRow("markers") << u"#002#01#002 !002!01A!002 #003x#003 #004 #004 #005T#005"_s;
        QTest::newRow("quote") << u"it''s GEN_ID("_s;
    }
    void literalsSurviveReplay()
    {
        QFETCH(QString, text);
        RolloverSite site(withErp(false));
        QList<NkDevirModulu> table = nkBosDevirModulleri();
        // The step is placed by index, and its result is read from the GM database below, so entry
        // 1 of the table must be GM. The text is captured by reference, which holds because it
        // outlives the run.
        table[1].Okuyucular << [&text](NkSirketDevir &devir) {
            devir.DevirSatiriEkle(u"CREATE TABLE DEVIR_METIN (METIN VARCHAR(80))"_s);
            devir.DevirSatiriEkle(u"INSERT INTO DEVIR_METIN VALUES ('"_s + text + u"')"_s);
        };
        NkSirketDevir devir(site.environment(), site.options(), table);
        const NkDevirRaporu report = devir.Calistir(site.companies.mid(0, 1));
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        // In the statement a quote inside a literal is doubled and the server stores one, so
        // `it''s` is expected back as `it's`. The other texts contain no doubled quote and are
        // compared as they are.
        QCOMPARE(site.scalar(site.database(u"ABC"_s, 2025, u"GM"_s), u"SELECT METIN FROM DEVIR_METIN"_s).toString(),
                 QString(text).replace(u"''"_s, u"'"_s));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it.
MERKAN_TEST_MAIN(TestRollover)
#include "tst_rollover.moc"
