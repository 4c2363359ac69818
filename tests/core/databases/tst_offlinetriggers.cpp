/*
 * Checks the triggers that record row changes of chosen tables in OFFLINE_UPDATE_LOG. The first
 * tests compare strings alone: trigger names, the table list drawn from a setting, and the SQL
 * Server trigger text. The others build a Firebird database with the log and a few tracked tables,
 * install triggers, change rows and read back both the trigger names and the log. The last one
 * runs the whole configuration through a fake source that supplies settings, companies and
 * connections, so trigger sets in two databases follow from one call.
 */
#include "core/NkErrors.h"
#include "core/databases/OfflineTriggers.h"
#include "core/db/NkAdConnection.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// At 27 characters, this name with the 8 of OFLNTRG_ makes 35, past the 31 a trigger name may take
// here, so tests using it go through the shortened form.
const QString longTable = u"STOK_FIYAT_LISTE_VARSAYILAN"_s;

// Each row comes back as one string, its fields trimmed and joined by a space, so a log row reads
// "CARI 1 I". A NULL becomes an empty field.
QStringList rows(TNkAdConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.Database());
    // exec reports failure by its return value. Without the throw a failed query would look like
    // an empty result, and the checks that no trigger is left would pass wrongly.
    if (!query.exec(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    QStringList result;
    while (query.next()) {
        QStringList fields;
        // Trimming matters for the system tables, whose name columns can come back padded with
        // blanks.
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString().trimmed();
        result << fields.join(u' ');
    }
    return result;
}

QStringList triggers(TNkAdConnection &connection)
{
    // STARTING WITH takes the underscore literally, where LIKE would read it as a wildcard. The
    // order is fixed so that whole lists can be compared.
    return rows(connection, u"SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH "
                            "'OFLNTRG_' ORDER BY 1"_s);
}

QStringList changeLog(TNkAdConnection &connection)
{
    return rows(connection, u"SELECT MODUL, BLMODULKODU, DURUMU FROM OFFLINE_UPDATE_LOG ORDER BY MODUL, BLMODULKODU"_s);
}

// A database with the change log and a few tracked tables.
struct TrackedDatabase
{
    // Declared before the connection, so it is destroyed after it: the connection is gone by the
    // time the database goes.
    TestDatabase db;
    std::unique_ptr<TNkAdConnection> connection;

    explicit TrackedDatabase(const QStringList &tables)
    {
        db.create();
        connection = db.connection();
        connection->Open();
        QStringList statements{u"CREATE GENERATOR OFFLINE_UPDATE_LOG_GEN"_s,
                               u"CREATE TABLE OFFLINE_UPDATE_LOG (BLKODU BIGINT NOT NULL PRIMARY KEY, BLMODULKODU "
                               "BIGINT, MODUL VARCHAR(64), TARIHI TIMESTAMP, DURUMU VARCHAR(1))"_s};
        // Each tracked table has a BLKODU key, the value the log shows as BLMODULKODU.
        for (const QString &table : tables)
            statements << u"CREATE TABLE %1 (BLKODU BIGINT NOT NULL PRIMARY KEY, AD VARCHAR(20))"_s.arg(table);
        dbRun(*connection, statements);
    }
};

// Answers from public fields that a test sets beforehand and may change between calls. Both
// database pointers must be set before their connections are asked for, since open() uses them
// unchecked.
class FakeSource : public NkOfflineTriggerSource
{
public:
    QString tables;
    bool receiving = true;
    bool pictures = true;
    QList<NkOfflineCompany> companies;
    TestDatabase *fileDb = nullptr;
    TestDatabase *erpDb = nullptr;
    QList<qint64> asked;

    QString tablolar() override { return tables; }
    bool veriAlma() override { return receiving; }
    QList<NkOfflineCompany> sirketler(qint64 sirketKodu) override
    {
        // Keeps the company code it was called with, so a test can check what was passed on; the
        // answer is the same list whatever the code.
        asked << sirketKodu;
        return companies;
    }
    bool stokResimGonderenVar() override { return pictures; }
    std::unique_ptr<TNkAdConnection> dosyaVeritabani() override { return open(fileDb); }
    std::unique_ptr<TNkAdConnection> erpVeritabani(const NkOfflineCompany &) override { return open(erpDb); }
    std::unique_ptr<TNkAdConnection> genelMuhasebeVeritabani(const NkOfflineCompany &) override { return nullptr; }

private:
    // Every call makes and opens a new connection owned by the caller, separate from the one a
    // TrackedDatabase keeps for looking at the result.
    static std::unique_ptr<TNkAdConnection> open(TestDatabase *db)
    {
        auto connection = db->connection();
        connection->Open();
        return connection;
    }
};

} // namespace

class TestOfflineTriggers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void triggerNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << u"CARI"_s << u"OFLNTRG_CARI"_s;
        // 8 characters of prefix and 23 of table name make exactly 31, the longest that stays
        // unshortened.
        QTest::newRow("exactly fits") << u"ABCDEFGHIJKLMNOPQRSTUVW"_s << u"OFLNTRG_ABCDEFGHIJKLMNOPQRSTUVW"_s;
    }
    void triggerNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, expected);
        QCOMPARE(nkOfflineTriggerName(table), expected);
    }

    // Two names that agree in their first 27 characters would collide if merely cut off. The last
    // three places therefore hold digits that differ between these two tables, yet come out the
    // same when a name is asked for again.
    void longNamesGetDistinctStableDigits()
    {
        const QString a = nkOfflineTriggerName(u"STOK_FIYAT_LISTE_VARSAYILAN"_s);
        const QString b = nkOfflineTriggerName(u"STOK_FIYAT_LISTE_VARSAYILAN2"_s);
        QCOMPARE(a.size(), 31);
        QVERIFY(a.startsWith(u"OFLNTRG_STOK_FIYAT_LISTE_VA"_s.left(28)));
        // toInt gives 0 for text that is no number, so this also fails if the ending is not three
        // digits without a leading zero.
        QVERIFY(a.right(3).toInt() >= 100);
        QVERIFY(a != b);
        QCOMPARE(nkOfflineTriggerName(u"STOK_FIYAT_LISTE_VARSAYILAN"_s), a);
    }

    void tablesOfEachDatabase_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        // The prefix picks the entries in either case and is cut off, while the rest keeps its
        // spelling. Some entries stand for other tables: stok_fiyat adds three price list tables
        // after itself, KREDILIKART gives way to KREDILIKARTHR, and D1_STOK_RESIM becomes DOSYA.
        const QString setting = u"OM_CARI|GM_HESAP_PLANI|D1_STOK_RESIM|OM_stok_fiyat|om_KREDILIKART"_s;
        QTest::newRow("ERP") << setting << u"OM_"_s
                             << QStringList{u"CARI"_s, u"stok_fiyat"_s, u"STOK_FIYAT_LISTE"_s,
                                            u"STOK_FIYAT_LISTE_DT"_s, u"STOK_FIYAT_LISTE_VARSAYILAN"_s,
                                            u"KREDILIKARTHR"_s};
        QTest::newRow("ledger") << setting << u"GM_"_s << QStringList{u"HESAP_PLANI"_s};
        QTest::newRow("file database") << setting << u"D1_"_s << QStringList{u"DOSYA"_s};
        QTest::newRow("empty") << QString() << u"OM_"_s << QStringList();
    }
    void tablesOfEachDatabase()
    {
        QFETCH(QString, setting);
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        QCOMPARE(nkOfflineTables(setting, prefix), expected);
    }

    void sqlServerTriggerText()
    {
        // The flags stand for insert, update and delete in that order: true, false, true gives
        // "FOR INSERT,DELETE".
        const QString text = nkOfflineTriggerTextMS(u"CARI"_s, true, false, true);
        const QStringList lines = text.split(u"\r\n"_s);
        QCOMPARE(lines.first(), u"CREATE TRIGGER OFLNTRG_CARI ON CARI WITH ENCRYPTION FOR INSERT,DELETE AS"_s);
        QVERIFY(text.contains(u"UPDATE OFFLINE_UPDATE_LOG SET TARIHI = CURRENT_TIMESTAMP, DURUMU = @STATUS WHERE "
                              "BLMODULKODU=@ID AND MODUL='CARI';"_s));
        QVERIFY(text.contains(u"INSERT INTO OFFLINE_UPDATE_LOG (BLMODULKODU, MODUL, TARIHI, DURUMU) VALUES(@ID, "
                              "'CARI', CURRENT_TIMESTAMP, @STATUS);"_s));
        QVERIFY(text.contains(u"DEALLOCATE C;"_s));
    }

    void logsInsertsUpdatesAndDeletes()
    {
        // Required test by test, because the tests above work on strings and need no server.
        REQUIRE_TEST_DATABASE();
        TrackedDatabase tracked({u"CARI"_s, longTable});
        TNkAdConnection &connection = *tracked.connection;
        OfflineTriggerlariYenile(connection, {u"CARI"_s, longTable});
        QCOMPARE(triggers(connection), (QStringList{u"OFLNTRG_CARI"_s, nkOfflineTriggerName(longTable)}));

        dbRun(connection, {u"INSERT INTO CARI VALUES (1, 'a')"_s, u"INSERT INTO CARI VALUES (2, 'b')"_s,
                         u"INSERT INTO CARI VALUES (3, 'c')"_s, u"UPDATE CARI SET AD='x' WHERE BLKODU=2"_s,
                         u"DELETE FROM CARI WHERE BLKODU=3"_s,
                         u"INSERT INTO %1 VALUES (7, 'f')"_s.arg(longTable)});
        // The log keeps one row per table and key, with the latest status: key 2 was inserted and
        // then updated and shows just U, key 3 shows just D.
        QCOMPARE(changeLog(connection), (QStringList{u"CARI 1 I"_s, u"CARI 2 U"_s, u"CARI 3 D"_s,
                                                     longTable + u" 7 I"_s}));
    }

    void rebuildLeavesExactlyTheGivenTables()
    {
        REQUIRE_TEST_DATABASE();
        TrackedDatabase tracked({u"CARI"_s, u"STOK"_s});
        TNkAdConnection &connection = *tracked.connection;
        OfflineTriggerlariYenile(connection, {u"CARI"_s});
        // The second call names STOK alone, so CARI's trigger must go; the insert into CARI below
        // then leaves no log row.
        OfflineTriggerlariYenile(connection, {u"STOK"_s});
        QCOMPARE(triggers(connection), QStringList{u"OFLNTRG_STOK"_s});
        dbRun(connection, {u"INSERT INTO CARI VALUES (1, 'a')"_s, u"INSERT INTO STOK VALUES (5, 'b')"_s});
        QCOMPARE(changeLog(connection), QStringList{u"STOK 5 I"_s});

        OfflineTriggerlariSil(connection);
        QVERIFY(triggers(connection).isEmpty());
    }

    void failedRebuildKeepsTheOldTriggers()
    {
        REQUIRE_TEST_DATABASE();
        TrackedDatabase tracked({u"CARI"_s});
        TNkAdConnection &connection = *tracked.connection;
        // Has no BLKODU column, so the trigger has no key to log.
        dbRun(connection, {u"CREATE TABLE ANAHTARSIZ (AD VARCHAR(20))"_s});
        OfflineTriggerlariYenile(connection, {u"CARI"_s});

        // a table the database does not have
        QVERIFY_THROWS_EXCEPTION(NkError, OfflineTriggerlariYenile(connection, {u"YOK; DROP TABLE CARI"_s}));
        // a table the trigger cannot be built on: nothing of the rebuild stays
        QVERIFY_THROWS_EXCEPTION(NkError, OfflineTriggerlariYenile(connection, {u"ANAHTARSIZ"_s}));
        QCOMPARE(triggers(connection), QStringList{u"OFLNTRG_CARI"_s});
        // Shows that CARI itself survived the DROP text in the table name above, and that its old
        // trigger still works rather than merely being listed.
        dbRun(connection, {u"INSERT INTO CARI VALUES (1, 'a')"_s});
        QCOMPARE(changeLog(connection), QStringList{u"CARI 1 I"_s});
    }

    void settingsDecideEveryDatabase()
    {
        REQUIRE_TEST_DATABASE();
        auto dialogs = ScriptedDialogs::install();
        TrackedDatabase file({u"DOSYA"_s});
        TrackedDatabase erp({u"CARI"_s, u"STOK"_s});
        FakeSource source;
        // The setting covers three databases. STOK exists in the ERP database but is not listed,
        // so it must get no trigger.
        source.tables = u"OM_CARI|GM_HESAP_PLANI|D1_STOK_RESIM"_s;
        source.companies = {NkOfflineCompany{1, u"ABC"_s, true, true}};
        source.fileDb = &file.db;
        source.erpDb = &erp.db;

        OfflineTriggerAyarla(0, source);
        QCOMPARE(triggers(*file.connection), QStringList{u"OFLNTRG_DOSYA"_s});
        QCOMPARE(triggers(*erp.connection), QStringList{u"OFLNTRG_CARI"_s});
        QCOMPARE(source.asked, QList<qint64>{0});
        QCOMPARE(dialogs->busyCount(), 1);

        // With receiving off, the same table setting must clear the triggers from both databases
        // instead of renewing them.
        source.receiving = false;
        OfflineTriggerAyarla(1, source);
        QVERIFY(triggers(*file.connection).isEmpty());
        QVERIFY(triggers(*erp.connection).isEmpty());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineTriggers)
#include "tst_offlinetriggers.moc"
