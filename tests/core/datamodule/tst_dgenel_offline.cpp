/*
 * Checks which databases get change log triggers when offline companies are set up, and when those
 * triggers go away. Each test builds an OfflineInstallation, which creates real databases for two
 * companies and stores the table list in AYAR. The test then calls OfflineTriggerAyarla or posts a
 * change to a company, and compares the trigger names read back from every database. The reading
 * goes through separate connections, so it shows what the databases hold and not what the module
 * believes.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "core/files/InstalledModules.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The prefix of an entry decides the database: OM_CARI leads to a trigger in PELMAR.FDB,
// GM_HESAP_PLANI to one in GMUHASEBE.FDB, and D1_STOK_RESIM to the one in DOSYA.FDB.
const QString Tablolar = u"OM_CARI|GM_HESAP_PLANI|D1_STOK_RESIM"_s;

// The ERP and general ledger installed for the test's life.
struct LedgerAndErpInstalled
{
    // A copy taken before the constructor body changes the flags; the destructor puts the whole
    // set back, so later tests see the state from before.
    NkInstalledModules saved = nkInstalledModules();
    LedgerAndErpInstalled()
    {
        nkInstalledModules().OnMuhasebeYuklu = true;
        nkInstalledModules().GenelMuhasebeYuklu = true;
    }
    ~LedgerAndErpInstalled() { nkInstalledModules() = saved; }
};

// Two offline companies, ABC (sends stock pictures; years 2023 and 2024) and
// XYZ (2024), with their databases created from the packed creation scripts
// (no ledger database in 2023)
// where the layout puts them, each with the change log and a few tables.
struct OfflineInstallation
{
    // Declared ahead of the fixture, so the flags are set before the data module is made and
    // restored only after it is gone.
    LedgerAndErpInstalled modules;
    DataModuleFixture f;

    OfflineInstallation()
    {
        f.start();
        f.createDatabasesForReal();
        const QString changeLog[] = {u"CREATE GENERATOR OFFLINE_UPDATE_LOG_GEN"_s,
                                     u"CREATE TABLE OFFLINE_UPDATE_LOG (BLKODU BIGINT NOT NULL PRIMARY KEY, "
                                     "BLMODULKODU BIGINT, MODUL VARCHAR(64), TARIHI TIMESTAMP, DURUMU VARCHAR(1))"_s};
        // the creation brings the module tables (CARI, STOK, HESAP_PLANI ...)
        const auto create = [&](const QString &file, const QString &part) {
            // The file is given relative to the data folder, such as ABC/2024/PELMAR.FDB, and its
            // folder is made before the database.
            const QString path = f.dataFolder() + file;
            QDir().mkpath(QFileInfo(path).path());
            f.module->VeritabaniOlustur(path, {}, {}, part, f.genel.DBCharSet, f.genel.DBCollate, {});
            // The temporary connection lives until the end of this statement, long enough for
            // dbRun, and is then released.
            dbRun(*open(file), QStringList(std::begin(changeLog), std::end(changeLog)));
        };
        create(u"DOSYA.FDB"_s, u"dosyadb"_s);
        create(u"ABC/2023/PELMAR.FDB"_s, u"pelmardb"_s);
        for (const QString &year : {u"ABC/2024/"_s, u"XYZ/2024/"_s}) {
            create(year + u"PELMAR.FDB"_s, u"pelmardb"_s);
            create(year + u"GMUHASEBE.FDB"_s, u"gmuhasebedb"_s);
        }
        f.exec(u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, OFFLINE_KULLAN, OFFLINE_STOKRESIM, "
               "VERIYOLU_KUL) VALUES (1, 'ABC', 'ABC', 1, 1, 1, 0)"_s);
        f.exec(u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, OFFLINE_KULLAN, OFFLINE_STOKRESIM, "
               "VERIYOLU_KUL) VALUES (2, 'XYZ', 'XYZ', 1, 1, 0, 0)"_s);
        // BLMASKODU ties a year to its company's BLKODU: years 1 and 2 belong to ABC, year 3 to
        // XYZ.
        f.exec(u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2023)"_s);
        f.exec(u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 1, 2024)"_s);
        f.exec(u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (3, 2, 2024)"_s);
        setTables(Tablolar);
        // The companies were inserted by plain SQL, past this dataset; opening it again makes it
        // read them.
        f.module->Sirket_Ds->Close();
        f.module->Sirket_Ds->Open();
    }

    void setTables(const QString &tablolar)
    {
        // Matching on BLKODU keeps a single settings row, so a test can call this again to replace
        // the list.
        f.exec(u"UPDATE OR INSERT INTO AYAR (BLKODU, OFFLINE_OTM_VERIALMA, OFFLINE_OTM_TABLOLAR) VALUES (1, 1, '%1') "
               "MATCHING (BLKODU)"_s.arg(tablolar));
    }

    // Takes over the driver and settings of the company connection and changes only the database.
    // The caller owns the connection and must keep it while using queries on it.
    std::unique_ptr<TNkAdConnection> open(const QString &file) const
    {
        auto connection = std::make_unique<TNkAdConnection>();
        connection->SetDriverName(f.module->Sirket_DB->DriverName());
        connection->Params() = f.module->Sirket_DB->Params();
        connection->Params().SetValue(u"Database"_s, f.dataFolder() + file);
        connection->Open();
        return connection;
    }

    QStringList triggers(const QString &file) const
    {
        auto connection = open(file);
        QSqlQuery query(connection->Database());
        // STARTING WITH takes the underscore literally, where LIKE would read it as a wildcard.
        // The names are trimmed because the system table pads them, and sorted so that lists can
        // be compared.
        if (!query.exec(u"SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH "
                        "'OFLNTRG_' ORDER BY 1"_s))
            throw std::runtime_error(query.lastError().text().toStdString());
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

    // The triggers of every database, one line per database that has any.
    QStringList allTriggers() const
    {
        QStringList lines;
        // The expected lists in the tests follow this order of files. A database without triggers
        // gives no line, so its absence from the result is checked too.
        for (const QString &file : {u"DOSYA.FDB"_s, u"ABC/2023/PELMAR.FDB"_s, u"ABC/2024/PELMAR.FDB"_s,
                                    u"ABC/2024/GMUHASEBE.FDB"_s, u"XYZ/2024/PELMAR.FDB"_s, u"XYZ/2024/GMUHASEBE.FDB"_s}) {
            const QStringList names = triggers(file);
            if (!names.isEmpty())
                lines << file + u": "_s + names.join(u' ');
        }
        return lines;
    }
};

} // namespace

class TestDGenelOffline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsOneCompanysTriggers()
    {
        REQUIRE_TEST_DATABASE();
        OfflineInstallation installation;
        // The argument is the BLKODU of ABC, so XYZ must stay without triggers although it is
        // offline as well.
        installation.f.module->OfflineTriggerAyarla(1);
        // the company's latest year only, and the file database for its pictures
        QCOMPARE(installation.allTriggers(),
                 (QStringList{u"DOSYA.FDB: OFLNTRG_DOSYA"_s, u"ABC/2024/PELMAR.FDB: OFLNTRG_CARI"_s,
                              u"ABC/2024/GMUHASEBE.FDB: OFLNTRG_HESAP_PLANI"_s}));
        // Three databases are changed, but the busy display comes up once for the whole run.
        QCOMPARE(installation.f.dialogs->busyCount(), 1);

        auto erp = installation.open(u"ABC/2024/PELMAR.FDB"_s);
        dbRun(*erp, {u"INSERT INTO CARI (BLKODU, CARIKODU) VALUES (7, 'a')"_s,
                     u"UPDATE CARI SET CARIKODU = 'b' WHERE BLKODU = 7"_s});
        // Row 7 was inserted and then updated; the entry read back carries the U of the update.
        QCOMPARE(dbScalar(*erp, u"SELECT MODUL || ' ' || BLMODULKODU || ' ' || DURUMU FROM OFFLINE_UPDATE_LOG"_s)
                     .toString(),
                 u"CARI 7 U"_s);
    }

    void companyLeavingOfflineModeDropsItsTriggers()
    {
        REQUIRE_TEST_DATABASE();
        OfflineInstallation installation;
        installation.f.module->OfflineTriggerAyarla(0);
        // 0 stands for all companies: DOSYA.FDB, two databases of ABC for 2024 and two of XYZ.
        // PELMAR.FDB of 2023 is not among them.
        QCOMPARE(installation.allTriggers().size(), 5);

        TNkAdQuery *sirket = installation.f.module->Sirket_Ds;
        QVERIFY(sirket->Locate(u"BLKODU"_s, 1));
        sirket->Edit();
        sirket->FieldByName(u"OFFLINE_KULLAN"_s).SetAsInteger(0);
        // Posting the company is enough to drop its triggers; the test does not call
        // OfflineTriggerAyarla again.
        sirket->Post();
        // no company sends pictures any more
        QCOMPARE(installation.allTriggers(), (QStringList{u"XYZ/2024/PELMAR.FDB: OFLNTRG_CARI"_s,
                                                          u"XYZ/2024/GMUHASEBE.FDB: OFLNTRG_HESAP_PLANI"_s}));
    }

    void unknownTableChangesNoDatabase()
    {
        REQUIRE_TEST_DATABASE();
        OfflineInstallation installation;
        installation.f.module->OfflineTriggerAyarla(0);
        const QStringList before = installation.allTriggers();

        // OM_STOK is new and valid, so PELMAR.FDB would gain a trigger if the databases were
        // handled one after another. The table missing from GMUHASEBE.FDB has to be found before
        // the first change.
        installation.setTables(u"OM_CARI|OM_STOK|GM_YOKTABLO|D1_STOK_RESIM"_s);
        try {
            installation.f.module->OfflineTriggerAyarla(0);
            QFAIL("a table the database does not have was accepted");
        } catch (const NkError &error) {
            // The table is named without its GM_ prefix, and the next check wants the database
            // file named as well.
            QVERIFY2(error.message().startsWith(u"Değişiklik kaydı için verilen tablo veritabanında yok: YOKTABLO"_s),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(u"GMUHASEBE.FDB"_s), qPrintable(error.message()));
        }
        QCOMPARE(installation.allTriggers(), before);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestDGenelOffline)
#include "tst_dgenel_offline.moc"
