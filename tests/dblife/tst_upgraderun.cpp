/*
 * Runs the upgrade against real databases and checks what it leaves in the target after success,
 * failure, an occupied database place and a killed process. A slot builds an UpgradeSite, takes or
 * alters its settings, calls Run and then compares the company database, the year databases on
 * disk and the log, state, statement and journal files. The unit of work is the company-year: one
 * that fails is taken back whole, those finished before it stay, and the structure update waits
 * for a run that succeeds. The last slots cover the wipe of an installation and the recovery from
 * the journal.
 */
#include "core/db/NkAdConnection.h"
#include "dblife/NkTransferStructure.h"
#include "dblife/NkUpgradeOlderRoutines.h"
#include "dblife/NkUpgradeRun.h"
#include "dblife/NkUpgradeWipe.h"
#include "tests/dblife/UpgradeSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/FailingReads.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"
#include "tests/support/UsersDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Sorted by the key in the database, so the result can be compared with a list written in number
// order; the default column fits the tables that are keyed by BLKODU.
QStringList keys(TNkAdConnection &connection, const QString &table, const QString &key = u"BLKODU"_s)
{
    return dbColumn(connection, u"SELECT %2 FROM %1 ORDER BY %2"_s.arg(table, key));
}

// Gives an empty list for a file that cannot be opened, so a check for a certain line fails rather
// than stops the test.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    return lines;
}

// The fixture's year is fixed, so a company's code is enough to name its databases.
NkCompanyYear companyYear(const QString &code)
{
    NkCompanyYear year;
    year.sirketKodu = code;
    year.calismaYili = u"2024"_s;
    return year;
}

// A run over the older product with the modules ticked and every built routine.
NkUpgradeSettings olderSettings(UpgradeSite &site, int kind, const QSet<QString> &modules)
{
    // The map brings in all the built routines, while the set of modules decides which of them
    // run. A test can therefore leave a module out without touching the routines.
    NkUpgradeSettings settings = site.upgradeSettings();
    settings.sourceFolder = site.olderFolder(kind);
    settings.modules = modules;
    settings.olderProductRoutines = NkUpgradeOlderRoutines::Modules();
    return settings;
}

// The year database made from `part` gets the statements as soon as it is
// made; its path goes to `made`.
void prepareYearDatabase(NkUpgradeSettings &settings, const QString &part, const QStringList &statements,
                         QString &made)
{
    // The previous creator is copied into the lambda before the member is replaced, so the call
    // inside reaches the old function and not itself. The path is kept by reference: the caller's
    // string must live until the run is over.
    settings.createDatabase = [create = settings.createDatabase, part, statements,
                               &made](const QString &path, const QString &code, const QString &year,
                                      const QString &created) {
        // The database has to exist before the statements can go to it, so the site's own creator
        // runs first, for every part.
        create(path, code, year, created);
        if (created != part)
            return;
        // Left empty when the wanted part is never created, which lets a test notice that its
        // preparation did not take place.
        made = path;
        auto target = TestDatabase::connectionTo(path);
        target->Open();
        dbRun(*target, statements);
        target->Close();
    };
}

} // namespace

// Each slot builds its own site, so none relies on what another left behind and they can be run
// one at a time.
class TestUpgradeRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Five companies with the third one broken: the first two must stay, the third be taken back
    // and the last two not be started. Then the source is mended and a second run finishes the
    // rest.
    void failureTakesBackOnlyTheCompanyYearInHand()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(5, 3);
        // Taken before the first run and compared after the failure: the run may read the old
        // installation but must not change it.
        const auto before = site.sourceSnapshot();
        QList<NkUpgradeCompanyYear> rows = site.rows();
        QStringList servers;
        NkUpgradeSettings settings = site.upgradeSettings();
        // Records the calls in order. The servers must be switched off once and on again once,
        // although the run fails in between.
        settings.serversActive = [&](bool on) { servers << (on ? u"on"_s : u"off"_s); };
        NkUpgradeRun run(site.genel, *site.company, settings);
        const NkUpgradeResult failed = run.Run(0, rows, {});

        QVERIFY(!failed.Succeeded());
        QVERIFY2(failed.hataBilgisi.contains(u"STOKHR"_s), qPrintable(failed.hataBilgisi + failed.error));
        QCOMPARE(servers, QStringList({u"off"_s, u"on"_s}));
        TNkAdConnection &company = *site.company;
        company.StartTransaction();
        // the company rows stay, the third one's working year and its branch go
        QCOMPARE(keys(company, u"SIRKET"_s), QStringList({u"1"_s, u"2"_s, u"3"_s, u"900"_s}));
        // Keys 101 and 102 belong to the first two companies, 901 was in the target before the
        // run; 103 is missing because the third working year was taken back.
        QCOMPARE(keys(company, u"SIRKET_YIL"_s), QStringList({u"101"_s, u"102"_s, u"901"_s}));
        QCOMPARE(keys(company, u"SUBE"_s), QStringList({u"201"_s, u"202"_s}));
        QCOMPARE(keys(company, u"PERSONEL_YETKI"_s), QStringList({u"301"_s, u"302"_s}));
        // the general tables came with the first company-year, the installation's terminal stays
        QCOMPARE(keys(company, u"PERSONEL"_s), QStringList({u"1"_s}));
        // Read by another key column, as this table does not use BLKODU.
        QCOMPARE(keys(company, u"CLIENTS"_s, u"BLCLIENTKODU"_s), QStringList({u"50"_s, u"51"_s}));
        company.Commit();
        const NkTransferSide side = site.targetSide();
        for (const QString &code : {u"FIRMA1"_s, u"FIRMA2"_s}) {
            QVERIFY(QFileInfo::exists(side.DatabaseName(NkTransferKind::GM, companyYear(code))));
            auto erp = TestDatabase::connectionTo(side.DatabaseName(NkTransferKind::PO, companyYear(code)));
            erp->Open();
            // The first row keeps its time of day and the second, a date alone, gets midnight. The
            // cast to one decimal gives the amounts a fixed text, 2.5 and 1.0.
            QCOMPARE(dbColumn(*erp, u"SELECT BLKODU||'|'||CAST(TARIHI AS VARCHAR(30))||'|'||CAST(MIKTARI AS "
                                    "NUMERIC(9,1)) FROM STOKHR ORDER BY BLKODU"_s),
                     QStringList({u"1|2024-03-05 14:25:30.0000|2.5"_s, u"2|2024-03-06 00:00:00.0000|1.0"_s}));
            // the old order system became the advanced one
            QCOMPARE(dbColumn(*erp, u"SELECT MODUL||'|'||SIPHRBLKODU FROM SIPARIS_TESLIM_DETAY"_s),
                     QStringList({u"UPGRADE|1"_s}));
            erp->Close();
        }
        const QString third = side.DatabaseName(NkTransferKind::PO, companyYear(u"FIRMA3"_s));
        QVERIFY(!QFileInfo::exists(third));
        // The folder made for the third company's year must go as well, not just the database in
        // it.
        QVERIFY(!QFileInfo::exists(QFileInfo(third).absolutePath()));
        // This database is named without a company-year, so it is shared and cannot simply be
        // deleted with the failed one. Exactly these two rows are expected to remain in it.
        auto files = TestDatabase::connectionTo(side.DatabaseName(NkTransferKind::D1));
        files->Open();
        QCOMPARE(dbColumn(*files, u"SELECT BAGKODU FROM DOSYA ORDER BY BAGKODU"_s),
                 QStringList({u"KP_SRLG_5"_s, u"PO_TEKLIF11_5"_s}));
        files->Close();

        const QString ini = site.genel.IniDizini();
        // One line per company-year: 0 for a finished one, -1 for the failed one and also for the
        // two that were not started.
        QCOMPARE(fileLines(ini + u"UpGradeSrk.ini"_s),
                 QStringList({u"FIRMA1_2024=0"_s, u"FIRMA2_2024=0"_s, u"FIRMA3_2024=-1"_s, u"FIRMA4_2024=-1"_s,
                              u"FIRMA5_2024=-1"_s}));
        QVERIFY(fileLines(ini + u"UpGradeError.ini"_s).contains(u"### Aktarılan Şirket : FIRMA3 - Firma 3 \\ 2024"_s));
        QVERIFY(QFileInfo::exists(ini + u"UpgradeSQL.Txt"_s));
        // Reading must be denied to group and others alike, hence the test that both bits are
        // clear.
        QCOMPARE(QFileInfo(ini + u"UpgradeSQL.Txt"_s).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        // The failure was taken back inside the run, so nothing may be left for the next log-in to
        // undo.
        QVERIFY(!QFileInfo::exists(ini + NkUpgradeRun::JournalFile()));
        QVERIFY(!site.structureUpdateRan);
        QCOMPARE(site.sourceSnapshot(), before);

        // the next run takes up what is left
        site.mendBroken(3);
        // The list counts from 0, so i >= 2 switches on the third to fifth companies. The first
        // two are finished and must not be copied again.
        for (int i = 0; i < rows.size(); ++i)
            rows[i].aktif = i >= 2;
        NkUpgradeRun again(site.genel, *site.company, site.upgradeSettings());
        const NkUpgradeResult done = again.Run(0, rows, {});
        QVERIFY2(done.Succeeded(), qPrintable(done.error + done.hataBilgisi));
        // The update gets the years converted by this run, not 101 and 102 from the earlier one.
        QCOMPARE(site.structureUpdated, QSet<qint64>({103, 104, 105}));
        // A state file is of use only while something is left to take up, so it is gone once the
        // run has succeeded.
        QVERIFY(!QFileInfo::exists(ini + u"UpGradeSrk.ini"_s));
        QVERIFY(fileLines(ini + u"UpGradeError.ini"_s).contains(u"### İŞLEM TAMAMLANDI ###"_s));
        company.StartTransaction();
        QCOMPARE(keys(company, u"SIRKET_YIL"_s),
                 QStringList({u"101"_s, u"102"_s, u"103"_s, u"104"_s, u"105"_s, u"901"_s}));
        // Still one row: the second run must not copy the general tables again.
        QCOMPARE(keys(company, u"PERSONEL"_s), QStringList({u"1"_s}));
        company.Commit();
        QVERIFY(QFileInfo::exists(third));
    }

    // The older products with no module ticked: the company (or the one
    // already there under its code) and its newest working year with its
    // databases; the structure update gets the new year keys.
    void olderProductsRunWithModulesUnticked_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("Quorvane") << 1;
        QTest::newRow("Dravellu") << 2;
    }
    void olderProductsRunWithModulesUnticked()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(int, kind);
        UpgradeSite site(2);
        site.buildOlderSource(kind);
        // The target already has a company with the code FIRMA2, under a key of its own. The run
        // must hang the new year on key 77 and not add a second company.
        dbRun(*site.company, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (77, 'FIRMA2', 'Var')"_s});
        NkUpgradeSettings settings = site.upgradeSettings();
        settings.sourceFolder = site.olderFolder(kind);
        // a routine of a module left unticked does not run
        bool routineRan = false;
        // The routine is registered but its module is not among the ticked ones, so the flag must
        // still be false after the run.
        settings.olderProductRoutines.insert(u"OM"_s, [&routineRan](NkUpgradeCopy &) { routineRan = true; });
        NkUpgradeRun run(site.genel, *site.company, settings);
        const NkUpgradeResult result = run.Run(kind, site.olderRows(), {});
        QVERIFY2(result.Succeeded(), qPrintable(result.error + result.hataBilgisi));
        QVERIFY(!routineRan);

        TNkAdConnection &company = *site.company;
        company.StartTransaction();
        // FIRMA1 is new and takes its name from the old data; FIRMA2 keeps the name Var it had
        // before, so an existing company row is not overwritten.
        QCOMPARE(dbColumn(company, u"SELECT BLKODU||'|'||SIRKETKODU||'|'||COALESCE(KISA_ADI,'') FROM SIRKET ORDER BY BLKODU"_s),
                 QStringList({u"1|FIRMA1|Eski 1"_s, u"77|FIRMA2|Var"_s, u"900|DEMO_PELMAR|"_s}));
        // The dash stands for a founding date that is NULL. The registration date is cut to its
        // day, so its time of day plays no part in the comparison.
        QCOMPARE(dbColumn(company, u"SELECT TICARI_UNVANI||'|'||NUFUS_IL||'|'||ILCESI||'|'||MUH_TIPI||'|'||MEDENI_HALI"
                                   "||'|'||COALESCE(CAST(KURULUS_TARIHI AS VARCHAR(30)),'-')||'|'||"
                                   "CAST(CAST(KAYIT_TARIHI AS DATE) AS VARCHAR(10)) FROM SIRKET WHERE BLKODU=1"_s),
                 QStringList({u"Eski Ticaret 1|ISTANBUL|KADIKOY|1|1|-|2020-05-04"_s}));
        // a new company's defaults: active, so the structure update takes its year
        QCOMPARE(dbColumn(company, u"SELECT AKTIF||'|'||SIRKET_TIPI||'|'||MAIL_PORT||'|'||OFFLINE_KULLAN FROM SIRKET "
                                   "WHERE BLKODU=1"_s),
                 QStringList({u"1|1|25|0"_s}));
        const QStringList years = dbColumn(company, u"SELECT Y.BLKODU||'|'||S.SIRKETKODU||'|'||Y.CALISMA_YILI FROM "
                                                    "SIRKET_YIL Y JOIN SIRKET S ON S.BLKODU=Y.BLMASKODU "
                                                    "WHERE S.SIRKETKODU<>'DEMO_PELMAR' ORDER BY S.SIRKETKODU"_s);
        company.Commit();
        QCOMPARE(years.size(), 2);
        // This local set hides the file's keys() helper for the rest of the slot; a call to the
        // helper further down would not compile.
        QSet<qint64> keys;
        for (int i = 0; i < years.size(); ++i) {
            const QStringList parts = years[i].split(u'|');
            // The years come sorted by company code, so position 0 must be FIRMA1 and position 1
            // FIRMA2.
            QCOMPARE(parts.mid(1), QStringList({u"FIRMA%1"_s.arg(i + 1), u"2024"_s}));
            // the year keys are the target's own, not the source's
            QVERIFY(parts[0].toLongLong() < 400);
            keys << parts[0].toLongLong();
            QVERIFY(QFileInfo::exists(
                site.targetSide().DatabaseName(NkTransferKind::PO, companyYear(u"FIRMA%1"_s.arg(i + 1)))));
        }
        // Set equality: the structure update must get both new years and no other, for instance
        // not the year 901 that was there before.
        QCOMPARE(site.structureUpdated, keys);
        const QStringList log = fileLines(site.genel.IniDizini() + u"UpGradeError.ini"_s);
        QVERIFY(log.contains(u"AYAR Tablosundan KPB Simgesi alınıyor"_s));
        QVERIFY(log.contains(u"Şirket aktarımı başlatıldı"_s));
        QVERIFY(!QFileInfo::exists(site.genel.IniDizini() + NkUpgradeRun::StateFile()));
    }

    // Kinds 1 and 2 with the general ledger, the business book and the fixed
    // assets ticked: their routines run in order after their log lines, into
    // databases brought to the program's structure first (the rows below go
    // to tables and columns the base structure lacks).
    void olderProductsRunTheLedgers_data() { olderProductsRunWithModulesUnticked_data(); }
    void olderProductsRunTheLedgers()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(int, kind);
        UpgradeSite site(1);
        site.buildOlderSource(kind);
        // One old row for each thing followed into the new databases: a journal line, a remark, an
        // asset, and a yearly value that refers to the asset by key 4.
        site.addOlderRows(kind,
                          {u"INSERT INTO YEVMIYEHR (BLYHKODU, BLYVKODU, MUHKODU, MIKTARI) VALUES (7, 1, '153', 2.5)"_s,
                           u"INSERT INTO IM_ACIKLAMA (BLACKODU, ACIKLAMA) VALUES (3, 'Kira')"_s,
                           u"INSERT INTO IM_DEMIRBAS (BLIM_DMKODU, CINSI) VALUES (4, 'Masa')"_s,
                           u"INSERT INTO IM_DM_YIL (BLIM_DMYILKODU, BLIM_DMKODU, YILI, DEGERI) VALUES (5, 4, 2024, 900)"_s});
        // OM is left out, so the routines under test are those of the ledger, the book and the
        // assets.
        const NkUpgradeSettings settings = olderSettings(site, kind, {u"GM"_s, u"IM"_s, u"DM"_s});
        NkUpgradeRun run(site.genel, *site.company, settings);
        const NkUpgradeResult result = run.Run(kind, site.olderRows(), {});
        QVERIFY2(result.Succeeded(), qPrintable(result.error + result.hataBilgisi));
        QStringList steps;
        // Filtering by prefix leaves out the run's other messages and keeps the order of the rest.
        // The comparison then catches missing, repeated and misplaced steps alike.
        for (const QString &line : fileLines(site.genel.IniDizini() + NkUpgradeRun::LogFile()))
            if (line.startsWith(u"GM "_s) || line.startsWith(u"IM "_s))
                steps << line;
        QCOMPARE(steps, QStringList({u"GM Hesap Planı Aktarımı yapılıyor"_s, u"GM Fiş Aktarımı yapılıyor"_s,
                                     u"GM Fiş Hareket Aktarımı yapılıyor"_s, u"GM Açıklama Aktarımı yapılıyor"_s,
                                     u"GM KDV Aktarımı yapılıyor"_s, u"GM Demirbaş Aktarımı yapılıyor"_s,
                                     u"GM Generatörler SET ediliyor"_s, u"IM Açıklama Aktarımı yapılıyor"_s,
                                     u"IM Envanter Aktarımı yapılıyor"_s, u"IM Hareket Aktarımı yapılıyor"_s,
                                     u"IM KDV Aktarımı yapılıyor"_s, u"IM Hesap Planı Aktarımı yapılıyor"_s,
                                     u"IM Demirbaş Aktarımı yapılıyor"_s}));

        // Each entry is a database kind, a query and its full result. The asset's yearly row shows
        // the key being carried over: the old asset key 4 becomes BLMASKODU 4, with year 2024 and
        // value 900.
        const QList<std::tuple<NkTransferKind, QString, QStringList>> written{
            {NkTransferKind::GM, u"SELECT BLKODU||'|'||CAST(MIKTARI AS NUMERIC(9,2)) FROM YEVMIYEHR"_s, {u"7|2.50"_s}},
            {NkTransferKind::ID, u"SELECT ACIKLAMA FROM ACIKLAMA"_s, {u"Kira"_s}},
            {NkTransferKind::ID, u"SELECT BLMASKODU||'|'||YILI||'|'||CAST(DEMIRBAS_DEGERI AS INTEGER) FROM DEMIRBAS_YIL"_s,
             {u"4|2024|900"_s}}};
        for (const auto &[databaseKind, sql, rows] : written) {
            auto target =
                TestDatabase::connectionTo(site.targetSide().DatabaseName(databaseKind, companyYear(u"FIRMA1"_s)));
            target->Open();
            QCOMPARE(dbColumn(*target, sql), rows);
            // The database's version must equal the program's for that kind, which shows that the
            // structure was brought up to date and not just the tables needed here.
            QCOMPARE(nkTransferDatabaseVersion(site.genel, *target), nkTransferProgramVersion(databaseKind, dbtFirebird));
            target->Close();
        }
    }

    // A company-year of an older product ends through the failure path when
    // the target rejects a row (a duplicate key), when an old number is one
    // the target's integer column cannot hold (never stored as another), or
    // when its module database cannot be brought to the program's structure
    // (before any routine writes): the message in the log, a rejected
    // statement - without the old values - in the owner-only statement file,
    // the company-year taken back.
    void aFailureEndsTheOlderCompanyYear_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QStringList>("oldRows");
        QTest::addColumn<QString>("oldValue");
        QTest::addColumn<QStringList>("prepared");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("statement");
        // False just for the last case, where the structure step fails and no routine of the
        // module may have logged a line yet.
        QTest::addColumn<bool>("routinesRan");
        // the new ledger already holds the key the old account brings
        QTest::newRow("rejected ledger row")
            << u"GM"_s << u"gmuhasebedb"_s
            << QStringList{u"INSERT INTO MUHASEBE_KODU (BLMKKODU, MUHKODU, HESAP) VALUES (1, '100', 'Eski Kasa')"_s}
            << u"Eski Kasa"_s << QStringList{u"INSERT INTO HESAP_PLANI (BLKODU, HESAP_KODU) VALUES (1, 'VAR')"_s}
            << u"HESAP_PLANI"_s << u"INSERT INTO HESAP_PLANI"_s << true;
        // an old number the new ledger's integer column cannot hold, in the table's rows after a good one
        const auto outOfRange = [](const char *name, const QStringList &rows, const QString &value,
                                   const QString &column) {
            // Error and statement are both derived from the column's full name: for
            // YEVMIYE.FIS_TIPI and -99999 the message starts with that name, and the part before
            // the dot gives the statement INSERT INTO YEVMIYE.
            QTest::newRow(name) << u"GM"_s << u"gmuhasebedb"_s << rows << value << QStringList()
                                << column + u" sütunu "_s + value + u" değerini tutamaz"_s
                                << u"INSERT INTO "_s + column.section(u'.', 0, 0) << true;
        };
        // a journal's kind (SMALLINT) from its old number text
        const QString journal = u"INSERT INTO YEVMIYE (BLYVKODU, TARIHI, FIS_NO1) VALUES (%1, '2024-01-10', '%2')"_s;
        // The first journal is fine and the second carries -99999, below the SMALLINT limit of
        // -32768. The failure thus comes after a row has been written, and that row has to go too.
        outOfRange("smallint out of range", {journal.arg(1).arg(u"1"_s), journal.arg(2).arg(u"-99999"_s)},
                   u"-99999"_s, u"YEVMIYE.FIS_TIPI"_s);
        // a journal line's order (INTEGER) and owner key (BIGINT) from old columns made texts
        const QString line = u"INSERT INTO YEVMIYEHR (BLYHKODU, BLYVKODU, MUHKODU, SIRA) VALUES (%1, '%2', '100', '%3')"_s;
        // The old columns are turned into texts first, since an integer column could not hold the
        // numbers the cases need. The list's order matters: both changes, then a good line, then
        // the case's own bad one.
        const QStringList asTexts{u"ALTER TABLE YEVMIYEHR ALTER BLYVKODU TYPE VARCHAR(30)"_s,
                                  u"ALTER TABLE YEVMIYEHR ALTER SIRA TYPE VARCHAR(30)"_s,
                                  line.arg(1).arg(u"1"_s, u"1"_s)};
        // 3000000000 is above the INTEGER limit of 2147483647 but would fit 64 bits, while the
        // next case uses a number too large even for those.
        outOfRange("integer out of range", asTexts + QStringList{line.arg(2).arg(u"1"_s, u"3000000000"_s)},
                   u"3000000000"_s, u"YEVMIYEHR.SIRA"_s);
        outOfRange("bigint out of range", asTexts + QStringList{line.arg(2).arg(u"99999999999999999999"_s, u"2"_s)},
                   u"99999999999999999999"_s, u"YEVMIYEHR.BLMASKODU"_s);
        // a read of the old ledger that fails at its second row
        QTest::newRow("failed read of the old rows")
            << u"GM"_s << u"gmuhasebedb"_s
            << QStringList{u"INSERT INTO MUHASEBE_KODU (BLMKKODU, MUHKODU, HESAP) VALUES (1, '100', 'Eski Kasa')"_s,
                           u"INSERT INTO MUHASEBE_KODU (BLMKKODU, MUHKODU, HESAP) VALUES (2, '102', 'Eski Banka')"_s,
                           failingReads().first().addTo(u"MUHASEBE_KODU"_s, 2, u"BLMKKODU"_s)}
            << u"Eski Banka"_s << QStringList() << failingReads().first().message
            << u"SELECT * FROM MUHASEBE_KODU"_s << true;
        // the new book already has a table the structure makes
        QTest::newRow("failed structure line")
            << u"IM"_s << u"imuhasebedb"_s
            << QStringList{u"INSERT INTO IM_ACIKLAMA (BLACKODU, ACIKLAMA) VALUES (3, 'Kira')"_s} << u"Kira"_s
            << QStringList{u"CREATE TABLE ACIKLAMA (BLKODU BIGINT NOT NULL PRIMARY KEY, ACIKLAMA INTEGER)"_s}
            << u"programın yapı sürümüne getirilemedi"_s << QString() << false;
    }
    void aFailureEndsTheOlderCompanyYear()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, module);
        QFETCH(QString, part);
        QFETCH(QStringList, oldRows);
        QFETCH(QString, oldValue);
        QFETCH(QStringList, prepared);
        QFETCH(QString, error);
        QFETCH(QString, statement);
        QFETCH(bool, routinesRan);
        UpgradeSite site(1);
        site.buildOlderSource(1);
        site.addOlderRows(1, oldRows);
        NkUpgradeSettings settings = olderSettings(site, 1, {module});
        QString database;
        // From here on the run's own creation of the database also puts in the statements that
        // provoke the failure, and the path is noted for the checks at the end.
        prepareYearDatabase(settings, part, prepared, database);
        // every statement traced
        site.programFolder->writeFile(u"sqldebug.txt"_s, "ALLSQL=1\n");
        NkUpgradeRun run(site.genel, *site.company, settings);
        const NkUpgradeResult result = run.Run(1, site.olderRows(), {});
        QVERIFY(!result.Succeeded());
        // The trace is switched on for all statements, yet the old value must not show up in it:
        // statements are logged without the data bound to them.
        QVERIFY(!QString::fromUtf8(site.programFolder->readFile(u"sqlquery.txt"_s)).contains(oldValue));
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        const QString folder = site.genel.IniDizini();
        const QStringList log = fileLines(folder + NkUpgradeRun::LogFile());
        QVERIFY(log.join(u'\n').contains(error));
        // Routine lines start with the module's name and a blank, such as GM followed by the step.
        // Finding one tells whether the failure came before or after the routines began.
        QCOMPARE(std::any_of(log.cbegin(), log.cend(), [&](const QString &line) { return line.startsWith(module + u' '); }),
                 routinesRan);
        const QString written = fileLines(folder + NkUpgradeRun::StatementFile()).join(u'\n');
        // An empty expectation means that the structure step failed. Then there is no statement
        // file, and the message has to name the database file instead.
        if (statement.isEmpty()) {
            QVERIFY2(result.error.contains(QFileInfo(database).fileName()), qPrintable(result.error));
            QVERIFY(!QFileInfo::exists(folder + NkUpgradeRun::StatementFile()));
        } else {
            // Compared by its beginning, because the rest of the statement depends on the columns.
            // The old value must be absent here as well.
            QVERIFY2(written.startsWith(statement), qPrintable(written));
            QVERIFY(!written.contains(oldValue));
            QCOMPARE(QFile::permissions(folder + NkUpgradeRun::StatementFile()) & (QFile::ReadGroup | QFile::ReadOther),
                     QFileDevice::Permissions());
        }
        // the company-year is taken back
        QVERIFY(!database.isEmpty());
        // The path was just shown to be filled in, so the database did exist during the run; its
        // absence now means it was removed and not that it was never made.
        QVERIFY(!QFileInfo::exists(database));
        QVERIFY(fileLines(folder + NkUpgradeRun::StateFile()).contains(u"FIRMA1_2024=-1"_s));
        QVERIFY(!site.structureUpdateRan);
    }

    // A read of an old table that fails, at its first row or a later one,
    // ends the run as any failure: the company-year in hand is taken back,
    // those before it stay, the failed read is the statement kept.
    void aFailedReadTakesBackTheCompanyYear_data() { addFailingReadRows({2, 1, 2}); }
    void aFailedReadTakesBackTheCompanyYear()
    {
        REQUIRE_TEST_DATABASE();
        // The row holds an index into the list of failing reads and the key at which the read
        // breaks, so one body covers failures at the first row and further on.
        QFETCH(int, read);
        QFETCH(qint64, key);
        const FailingRead failing = failingReads().at(read);
        UpgradeSite site(3);
        // The broken row goes into the third of three companies, so two complete company-years
        // exist when the read fails. The connection is closed before the run starts.
        auto pelmar = TestDatabase::connectionTo(site.sourceFolder() + u"FIRMA3/2024/PELMAR.FDB"_s);
        pelmar->Open();
        dbRun(*pelmar, {failing.addTo(u"STOKHR"_s, key)});
        pelmar->Close();
        NkUpgradeRun run(site.genel, *site.company, site.upgradeSettings());

        const NkUpgradeResult result = run.Run(0, site.rows(), {});

        QVERIFY(!result.Succeeded());
        // The case of the letters is ignored, as the message passes through the database on its
        // way here.
        QVERIFY2(result.error.contains(failing.message, Qt::CaseInsensitive), qPrintable(result.error));
        const QString folder = site.genel.IniDizini();
        // The file must hold the failed read and nothing else.
        QCOMPARE(fileLines(folder + NkUpgradeRun::StatementFile()), QStringList{u"SELECT * FROM STOKHR"_s});
        QCOMPARE(fileLines(folder + u"UpGradeSrk.ini"_s),
                 QStringList({u"FIRMA1_2024=0"_s, u"FIRMA2_2024=0"_s, u"FIRMA3_2024=-1"_s}));
        TNkAdConnection &company = *site.company;
        company.StartTransaction();
        QCOMPARE(keys(company, u"SIRKET_YIL"_s), QStringList({u"101"_s, u"102"_s, u"901"_s}));
        company.Commit();
        const NkTransferSide side = site.targetSide();
        QVERIFY(QFileInfo::exists(side.DatabaseName(NkTransferKind::PO, companyYear(u"FIRMA2"_s))));
        QVERIFY(!QFileInfo::exists(side.DatabaseName(NkTransferKind::PO, companyYear(u"FIRMA3"_s))));
        QVERIFY(!site.structureUpdateRan);
    }

    // A year database of the user's standing where the run would write: at
    // the place of a company-year the target does not have yet, or as the
    // target's own year. The company-year stops before anything of it is
    // written there, is taken back, and the user's database stays byte for
    // byte.
    void yearDatabaseAtItsPlaceIsLeftAlone_data()
    {
        QTest::addColumn<bool>("targetsOwnYear");
        QTest::newRow("a file at the year's place") << false;
        QTest::newRow("the target's own year") << true;
    }
    void yearDatabaseAtItsPlaceIsLeftAlone()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(bool, targetsOwnYear);
        UpgradeSite site(1);
        const auto before = site.sourceSnapshot();
        // Uses the keys the source itself has, 1 and 101, so the target looks as if this
        // company-year had been converted already.
        if (targetsOwnYear)
            dbRun(*site.company, {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU) VALUES (1, 'FIRMA1')"_s,
                                  u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (101, 1, 2024)"_s});
        const QString place = site.targetSide().DatabaseName(NkTransferKind::PO, companyYear(u"FIRMA1"_s));
        // The folder has to exist and be open to the database server before the user's database
        // can be made in it.
        openFolderToServer(QFileInfo(place).path(), site.targetFolder());
        const UsersDatabase users(place);
        TNkAdConnection &company = *site.company;
        company.StartTransaction();
        // Read before the run because the right answer differs by case: the target's own year must
        // keep its row, and where there was none no row may appear.
        const QStringList branches = keys(company, u"SUBE"_s);
        const QStringList years = keys(company, u"SIRKET_YIL"_s);
        company.Commit();

        NkUpgradeRun run(site.genel, *site.company, site.upgradeSettings());
        const NkUpgradeResult result = run.Run(0, site.rows(), {});

        QVERIFY(!result.Succeeded());
        // Compared in full, path included, so any other failure at this point does not pass for
        // the refusal.
        QCOMPARE(result.error, u"Hedef veritabanı zaten var : "_s + place);
        // Compares the file's content with what it was when made; merely opening it for writing
        // could already change it.
        QCOMPARE(users.bytes(), users.made());
        company.StartTransaction();
        QCOMPARE(keys(company, u"SUBE"_s), branches);
        QCOMPARE(keys(company, u"SIRKET_YIL"_s), years);
        company.Commit();
        const QString ini = site.genel.IniDizini();
        QVERIFY(!QFileInfo::exists(ini + NkUpgradeRun::JournalFile()));
        QCOMPARE(fileLines(ini + NkUpgradeRun::StateFile()), QStringList{u"FIRMA1_2024=-1"_s});
        QVERIFY(!site.structureUpdateRan);
        QCOMPARE(site.sourceSnapshot(), before);
    }

    // The developer's wipe after a run: the year databases and their folders
    // go, the company and file databases are emptied.
    void theWipeEmptiesTheInstallation()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(1);
        NkUpgradeRun run(site.genel, *site.company, site.upgradeSettings());
        // The wipe is meaningful only on a filled installation, so the run has to succeed first.
        QVERIFY(run.Run(0, site.rows(), {}).Succeeded());
        const QString erp = site.targetSide().DatabaseName(NkTransferKind::PO, companyYear(u"FIRMA1"_s));
        QVERIFY(QFileInfo::exists(erp));
        NkUpgradeWipe wipe(*site.company, site.targetSide());
        QStringList gauges;
        // The wipe reports on several gauges; the company gauge alone is recorded, to follow which
        // company-years go and in what order.
        wipe.progress = [&gauges](NkUpgradeGauge gauge, qint64, qint64, const QString &text) {
            if (gauge == NkUpgradeGauge::Sirket)
                gauges << text;
        };
        wipe.Run();
        // The second company has no short name, so nothing stands between the dash and the
        // backslash except the two blanks.
        QCOMPARE(gauges, QStringList({u"Silinen Şirket : FIRMA1 - Firma 1 \\ 2024"_s, u"Silinen Şirket : DEMO_PELMAR -  \\ 2024"_s}));
        QVERIFY(!QFileInfo::exists(erp));
        QVERIFY(!QFileInfo::exists(site.targetFolder() + u"FIRMA1"_s));
        TNkAdConnection &company = *site.company;
        company.StartTransaction();
        // All five tables must be empty, including the rows that were there before the run, such
        // as company 900.
        for (const QString &table : {u"SIRKET"_s, u"SIRKET_YIL"_s, u"SUBE"_s, u"PERSONEL"_s, u"CLIENTS"_s})
            QVERIFY2(dbScalar(company, u"SELECT COUNT(*) FROM "_s + table).toInt() == 0, qPrintable(table));
        company.Commit();
        auto files = TestDatabase::connectionTo(site.targetSide().DatabaseName(NkTransferKind::D1));
        files->Open();
        QCOMPARE(dbScalar(*files, u"SELECT COUNT(*) FROM DOSYA"_s).toInt(), 0);
        files->Close();
    }

    // A run killed anywhere in its first company-year: the next log-in takes
    // that company-year back from the journal, and the next run does it whole.
    void killedRunIsTakenBackAtTheNextLogIn()
    {
        REQUIRE_TEST_DATABASE();
        // Holds how many lines a full run of one company-year prints, which gives the range from
        // which the moment of the kill is drawn.
        int lines = 0;
        {
            UpgradeSite measured(1);
            // The limit of a million lines is far beyond what the child prints, so it ends by
            // itself. Its last line is done and is not counted.
            const ChildRun whole = runAndKill(QStringLiteral(MERKAN_UPGRADE_CHILD), {measured.token, u"1"_s}, 1'000'000);
            QVERIFY2(!whole.killed && whole.printed.value(whole.printed.size() - 1) == u"done"_s,
                     qPrintable(whole.printed.join(u'\n')));
            lines = int(whole.printed.size()) - 1;
        }
        UpgradeSite site(2);
        const auto before = site.sourceSnapshot();
        // The seed is kept apart so that the failure messages can print it and the same moment can
        // be tried again.
        const quint32 seed = QRandomGenerator::global()->generate();
        // Gives 2 up to lines - 1: with 50 lines, 2 to 49. The measured run had one company-year,
        // so the kill falls before the second one is finished, and lines must be above 2.
        const int at = 2 + int(QRandomGenerator(seed).bounded(lines - 2));
        const ChildRun killed = runAndKill(QStringLiteral(MERKAN_UPGRADE_CHILD), {site.token, u"2"_s}, at);
        QVERIFY2(killed.killed, qPrintable(u"seed %1"_s.arg(seed)));
        // The server may still be busy with the dead process's connections; the checks wait until
        // nothing changes in the target folder any more.
        waitUntilStill(site.targetFolder());
        const QString ini = site.genel.IniDizini();
        const bool pending = QFileInfo::exists(ini + NkUpgradeRun::JournalFile());
        // The call must report true exactly when a journal was there. A kill before the journal
        // was written or after it was removed leaves nothing to take back.
        QCOMPARE(NkUpgradeRun::RollBackInterrupted(ini, site.targetSide(), *site.company), pending);
        QVERIFY(!QFileInfo::exists(ini + NkUpgradeRun::JournalFile()));
        TNkAdConnection &company = *site.company;
        company.StartTransaction();
        const QStringList years = keys(company, u"SIRKET_YIL"_s);
        const QStringList branches = keys(company, u"SUBE"_s);
        company.Commit();
        // the first company-year stands whole or not at all
        const QString erp = site.targetSide().DatabaseName(NkTransferKind::PO, companyYear(u"FIRMA1"_s));
        if (years.contains(u"101"_s)) {
            // The keys are sorted, so the first branch is that of the first company-year.
            QCOMPARE(branches.first(), u"201"_s);
            QVERIFY(QFileInfo::exists(erp));
        } else {
            QVERIFY2(!branches.contains(u"201"_s), qPrintable(u"seed %1"_s.arg(seed)));
            QVERIFY2(!QFileInfo::exists(erp), qPrintable(u"seed %1"_s.arg(seed)));
        }
        // The second company-year must not show in either case: it was not reached, or not
        // completed, when the process was killed.
        QVERIFY(!years.contains(u"102"_s));
        QCOMPARE(site.sourceSnapshot(), before);

        QList<NkUpgradeCompanyYear> rows = site.rows();
        // The first company is run again only if it was taken back. If it stands, running it once
        // more would meet its own database at the place it wants to write.
        rows[0].aktif = !years.contains(u"101"_s);
        NkUpgradeRun again(site.genel, *site.company, site.upgradeSettings());
        const NkUpgradeResult done = again.Run(0, rows, {});
        QVERIFY2(done.Succeeded(), qPrintable(done.error + done.hataBilgisi + u" seed %1"_s.arg(seed)));
        company.StartTransaction();
        // Whatever the moment of the kill, the end state is the same as after two undisturbed
        // company-years, without gaps or doubled rows.
        QCOMPARE(keys(company, u"SIRKET_YIL"_s), QStringList({u"101"_s, u"102"_s, u"901"_s}));
        QCOMPARE(keys(company, u"SUBE"_s), QStringList({u"201"_s, u"202"_s}));
        company.Commit();
    }
};

MERKAN_TEST_MAIN(TestUpgradeRun)
#include "tst_upgraderun.moc"
