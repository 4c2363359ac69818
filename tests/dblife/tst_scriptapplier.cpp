#include "core/NkErrors.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ScriptApplier.h"
#include "dblife/UpdateReport.h"
#include "platform/CodePage1254.h"
#include "platform/FirebirdReadCommitted.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ProgramThreadRun.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/ServerRelay.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Three steps the way the structure scripts write them: a table made column
// by column, a data move whose source goes only after a good copy, and a
// statement that fails.
NkScriptHolder sampleHolder()
{
    return {u"StrTest_FB"_s,
            {{u"2"_s,
              {u"CREATE TABLE KAYNAK(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s,
               u"ALTER TABLE KAYNAK ADD ADI VARCHAR(20) COLLATE ***;"_s, u"ALTER TABLE KAYNAK ADD MIKTAR INTEGER;"_s,
               u"INSERT INTO KAYNAK VALUES (1, 'bir', 5);"_s, u"***"_s,
               u"CREATE TABLE HEDEF(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s, u"ALTER TABLE HEDEF ADD MIKTAR INTEGER;"_s}},
             {u"3"_s, {}},
             {u"5"_s,
              {u"ALTER TABLE KAYNAK ADD ADI VARCHAR(20);"_s,
               u"INSERT INTO HEDEF(BLKODU, MIKTAR) SELECT BLKODU, MIKTAR FROM KAYNAK;"_s,
               u"ALTER TABLE KAYNAK DROP MIKTAR;"_s, u"CALLPROC=0"_s, u"CALLPROC=1"_s}},
             {u"6"_s,
              {u"INSERT INTO HEDEF(BLKODU, MIKTAR) SELECT BLKODU, ADI FROM KAYNAK;"_s,
               u"ALTER TABLE KAYNAK DROP ADI;"_s, u"DROP TABLE KAYNAK;"_s}}}};
}

QString readLog(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? platform::fromCodePage1254(file.readAll()) : QString();
}

} // namespace

class TestScriptApplier : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TNkAdConnection> m_connection;
    QTemporaryDir m_folder;
    TNkGenelCmp m_genel;

    NkApplySettings settings(NkUpdateMode mode = NkUpdateMode::Normal) const
    {
        return {{dbtFirebird, TestCharSet{}.collation, false, {}}, mode, m_folder.filePath(u"FB/A_2026_TEST.Log"_s)};
    }

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void init()
    {
        QVERIFY(QDir(m_folder.path()).mkpath(u"FB"_s));
        m_db = std::make_unique<TestDatabase>();
        m_db->create();
        m_connection = m_db->connection();
        m_connection->Open();
        nkInstallFirebirdBaseObjects(*m_connection, TestCharSet{}.name, TestCharSet{}.collation);
    }

    void cleanup()
    {
        m_connection.reset();
        m_db.reset();
        QFile::remove(settings().logPath);
    }

    void appliesNewItemsOnceAndLogsFailures()
    {
        int routineRuns = 0;
        NkScriptApplier applier(m_genel, *m_connection, settings());
        QCOMPARE(applier.structureVersion(), 0);
        QCOMPARE(applier.ScriptUygula(sampleHolder(), false, {[&] { ++routineRuns; }}), 4);
        QCOMPARE(applier.structureVersion(), 6);
        QCOMPARE(routineRuns, 1);

        // item 5: ADI already there is passed over, CALLPROC=1 has no routine;
        // item 6: the copy of a text into a number fails, so neither the column
        // nor the table it reads goes.
        QCOMPARE(applier.failures(), 4);
        QCOMPARE(dbScalar(*m_connection, u"SELECT MIKTAR FROM HEDEF WHERE BLKODU=1"_s).toInt(), 5);
        QCOMPARE(dbScalar(*m_connection, u"SELECT ADI FROM KAYNAK WHERE BLKODU=1"_s).toString(), u"bir"_s);
        QCOMPARE(dbScalar(*m_connection, u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='KAYNAK' "
                                          "AND RDB$FIELD_NAME='MIKTAR'"_s)
                     .toInt(),
                 0);

        const QString log = readLog(applier.logPath());
        QVERIFY(log.contains(u"Update Database Version : 3 ("_s));
        QVERIFY(log.contains(u"   ALTER TABLE KAYNAK ADD ADI VARCHAR(20) COLLATE PXW_TURK_CI_AI; : OK...\r\n"_s));
        QVERIFY(log.contains(u"   ALTER TABLE KAYNAK ADD ADI VARCHAR(20); : Sütun mevcut, eklenmedi.\r\n"_s));
        QVERIFY(log.contains(u"   CALLPROC=1 : "_s));
        QVERIFY(log.contains(u"   DROP TABLE KAYNAK; : Kaldırılmadı; önceki aktarım yapılamadı: "_s));
        QVERIFY(!log.contains(u"\n   INSERT INTO HEDEF(BLKODU, MIKTAR) SELECT BLKODU, ADI FROM KAYNAK; : OK"_s));

        NkScriptApplier second(m_genel, *m_connection, settings());
        QCOMPARE(second.ScriptUygula(sampleHolder(), false, {[&] { ++routineRuns; }}), 0);
        QCOMPARE(second.failures(), 0);
        QCOMPARE(routineRuns, 1);
        QVERIFY(readLog(second.logPath()).startsWith(log));
    }

    // A run that dies inside an item (a routine that never returns stands in
    // for the kill; closing the connection drops its open transaction) is
    // taken up by the next run at the line it died on.
    void killedRunGoesOnAtTheLineItStopped()
    {
        struct Killed
        {
        };
        const NkScriptHolder holder{u"StrTest_FB"_s,
                                    {{u"2"_s,
                                      {u"CREATE TABLE SAYAC(N INTEGER);"_s, u"INSERT INTO SAYAC VALUES (1);"_s,
                                       u"CALLPROC=0"_s, u"INSERT INTO SAYAC VALUES (2);"_s}}}};
        {
            NkScriptApplier killed(m_genel, *m_connection, settings());
            QVERIFY_THROWS_EXCEPTION(Killed, killed.ScriptUygula(holder, false, {[] { throw Killed{}; }}));
        }
        m_connection->Close();
        m_connection->Open();
        int routineRuns = 0;
        NkScriptApplier next(m_genel, *m_connection, settings());
        QCOMPARE(next.ScriptUygula(holder, false, {[&] { ++routineRuns; }}), 1);
        QCOMPARE(next.failures(), 0);
        QCOMPARE(routineRuns, 1);
        QCOMPARE(next.structureVersion(), 2);
        QCOMPARE(dbColumn(*m_connection, u"SELECT N FROM SAYAC ORDER BY N"_s), (QStringList{u"1"_s, u"2"_s}));
        QVERIFY(readLog(next.logPath()).contains(u"Yarıda kalan güncelleme 3. satırdan devam ediyor.\r\n"_s));
        // the record lives only while a holder is applied
        QCOMPARE(dbScalar(*m_connection, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='DBUPDATE_ADIM'"_s)
                     .toInt(),
                 0);
    }

    // A record an earlier build left, without the held-back copies: the run
    // still goes on at the line after the one it names.
    void recordWithoutHeldBackCopiesGoesOn()
    {
        const NkScriptHolder holder{u"StrTest_FB"_s,
                                    {{u"2"_s, {u"CREATE TABLE SAYAC(N INTEGER);"_s, u"INSERT INTO SAYAC VALUES (1);"_s,
                                               u"INSERT INTO SAYAC VALUES (2);"_s}}}};
        dbRun(*m_connection, {u"CREATE TABLE SAYAC(N INTEGER)"_s, u"INSERT INTO SAYAC VALUES (1)"_s,
                              u"CREATE TABLE DBUPDATE_ADIM (VERSIYON BIGINT NOT NULL, SATIR INTEGER NOT NULL)"_s,
                              u"INSERT INTO DBUPDATE_ADIM (VERSIYON, SATIR) VALUES (2, 1)"_s});
        NkScriptApplier next(m_genel, *m_connection, settings());
        QCOMPARE(next.ScriptUygula(holder, false), 1);
        QCOMPARE(next.failures(), 0);
        QCOMPARE(next.structureVersion(), 2);
        QCOMPARE(dbColumn(*m_connection, u"SELECT N FROM SAYAC ORDER BY N"_s), (QStringList{u"1"_s, u"2"_s}));
        QVERIFY(readLog(next.logPath()).contains(u"Yarıda kalan güncelleme 3. satırdan devam ediyor.\r\n"_s));
    }

    // Another program holds the record when the run goes on from it: the run
    // ends with the server's lock error after the time-out, running and
    // counting no further line, and the record stays for the next run.
    void recordHeldByAnotherProgramEndsTheRunWithTheLockError()
    {
        const NkScriptHolder holder{u"StrTest_FB"_s,
                                    {{u"2"_s, {u"CREATE TABLE SAYAC(N INTEGER);"_s, u"INSERT INTO SAYAC VALUES (1);"_s,
                                               u"INSERT INTO SAYAC VALUES (2);"_s, u"INSERT INTO SAYAC VALUES (3);"_s}}}};
        dbRun(*m_connection, {u"CREATE TABLE SAYAC(N INTEGER)"_s, u"INSERT INTO SAYAC VALUES (1)"_s,
                              u"CREATE TABLE DBUPDATE_ADIM (VERSIYON BIGINT NOT NULL, SATIR INTEGER NOT NULL, "
                              "AKTARILMAYAN BLOB SUB_TYPE 1, CALISTIRILMAYAN INTEGER)"_s,
                              u"INSERT INTO DBUPDATE_ADIM (VERSIYON, SATIR, CALISTIRILMAYAN) VALUES (2, 1, 0)"_s});
        OtherProgramRowLock other(m_db->path(), u"UPDATE DBUPDATE_ADIM SET SATIR=SATIR"_s);
        QString failure;
        QString logPath;
        // on a thread of its own, with a connection of its own
        const bool endedInTime = endsWithin(
            platform::FirebirdLockTimeoutSeconds * 3'000,
            [&] {
                const auto own = m_db->connection();
                own->Open();
                NkScriptApplier next(m_genel, *own, settings());
                logPath = next.logPath();
                try {
                    next.ScriptUygula(holder, false);
                } catch (const NkError &error) {
                    failure = error.message();
                }
            },
            [&other] { other.release(); });
        QVERIFY(endedInTime);
        QVERIFY2(failure.contains(u"update conflicts with concurrent update"_s), qPrintable(failure));
        const QString log = readLog(logPath);
        QVERIFY(log.contains(u"Yarıda kalan güncelleme 3. satırdan devam ediyor.\r\n"_s));
        QVERIFY2(!log.contains(u"INSERT INTO SAYAC VALUES"_s), qPrintable(log));
        QCOMPARE(dbColumn(*m_connection, u"SELECT N FROM SAYAC ORDER BY N"_s), QStringList{u"1"_s});
        QCOMPARE(dbColumn(*m_connection, u"SELECT VERSIYON || ':' || SATIR FROM DBUPDATE_ADIM"_s), QStringList{u"2:1"_s});
    }

    // A record the server cannot read: its count fails when read, with the
    // words of the server's own damage report (raised from inside the read)
    // or with any other error. A damaged record goes: the run says so in its
    // log, counts it among the commands not run and goes on from the
    // database's version, and the next run meets no record. Any other error
    // says nothing about the record: the run stops and leaves it, and once
    // the read works again the next run goes on at the line after it.
    void recordThatCannotBeRead_data()
    {
        QTest::addColumn<QStringList>("failingRead");
        QTest::addColumn<bool>("givesWay");
        const QString table = u"CREATE TABLE DBUPDATE_ADIM (VERSIYON BIGINT NOT NULL, SATIR INTEGER NOT NULL, "
                              "AKTARILMAYAN BLOB SUB_TYPE 1, CALISTIRILMAYAN COMPUTED BY (%1))"_s;
        const QStringList damage{u"CREATE EXCEPTION KAYIT_HASARI 'internal Firebird consistency check (wrong record "
                                 "length (183), file: vio.cpp line: 1659)'"_s,
                                 u"CREATE FUNCTION KAYIT_OKU RETURNS INTEGER AS BEGIN EXCEPTION KAYIT_HASARI; "
                                 "RETURN 0; END"_s};
        QTest::newRow("damaged") << damage + QStringList{table.arg(u"KAYIT_OKU()"_s)} << true;
        QTest::newRow("another error") << QStringList{table.arg(u"1 / 0"_s)} << false;
    }
    void recordThatCannotBeRead()
    {
        QFETCH(QStringList, failingRead);
        QFETCH(bool, givesWay);
        const NkScriptHolder holder{u"StrTest_FB"_s,
                                    {{u"2"_s, {u"CREATE TABLE SAYAC(N INTEGER);"_s, u"INSERT INTO SAYAC VALUES (1);"_s}}}};
        // a killed run made the table and left its record at that line
        dbRun(*m_connection, failingRead + QStringList{u"CREATE TABLE SAYAC(N INTEGER)"_s,
                                                       u"INSERT INTO DBUPDATE_ADIM (VERSIYON, SATIR) VALUES (2, 0)"_s});
        const auto records = [this] {
            return dbScalar(*m_connection, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='DBUPDATE_ADIM'"_s)
                .toInt();
        };
        const QString setAside =
            u"Güncelleme kaydı okunamadığı için kaldırıldı; güncelleme veritabanının sürümünden devam ediyor.\r\n"_s;
        NkScriptApplier next(m_genel, *m_connection, settings());
        if (givesWay) {
            QCOMPARE(next.ScriptUygula(holder, false), 1);
            QCOMPARE(next.failures(), 2); // the record and the table the item makes again
            QCOMPARE(next.structureVersion(), 2);
            QCOMPARE(dbColumn(*m_connection, u"SELECT N FROM SAYAC"_s), QStringList{u"1"_s});
            QVERIFY(readLog(next.logPath()).contains(setAside));
            QCOMPARE(records(), 0);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(NkError, next.ScriptUygula(holder, false));
        QCOMPARE(next.structureVersion(), 0);
        QVERIFY(!readLog(next.logPath()).contains(setAside));
        QCOMPARE(dbColumn(*m_connection, u"SELECT VERSIYON || ':' || SATIR FROM DBUPDATE_ADIM"_s), QStringList{u"2:0"_s});
        dbRun(*m_connection, {u"ALTER TABLE DBUPDATE_ADIM DROP CALISTIRILMAYAN"_s});
        NkScriptApplier again(m_genel, *m_connection, settings());
        QCOMPARE(again.ScriptUygula(holder, false), 1);
        QCOMPARE(again.failures(), 0);
        QCOMPARE(dbColumn(*m_connection, u"SELECT N FROM SAYAC"_s), QStringList{u"1"_s});
        QCOMPARE(records(), 0);
    }

    // A run killed inside an item; the next one loses its connection as it
    // opens the record (the network takes it again at once). It stops and
    // leaves the record: the run after it goes on at the line after the
    // record's, moves no data twice and names as many commands not run as a
    // run never stopped.
    void lostConnectionAtTheRecordLeavesIt()
    {
        struct Killed
        {
        };
        const NkScriptHolder holder{
            u"StrTest_FB"_s,
            {{u"2"_s, {u"CREATE TABLE SAYAC(N INTEGER);"_s, u"INSERT INTO SAYAC VALUES (1);"_s}},
             {u"3"_s,
              {u"UPDATE SAYAC SET N = N + 10;"_s, u"ALTER TABLE YOK ADD N INTEGER;"_s, u"CALLPROC=0"_s,
               u"INSERT INTO SAYAC VALUES (2);"_s}}}};
        const QStringList whole{u"2"_s, u"11"_s};
        {
            NkScriptApplier killed(m_genel, *m_connection, settings());
            QVERIFY_THROWS_EXCEPTION(Killed, killed.ScriptUygula(holder, false, {[] { throw Killed{}; }}));
        }
        m_connection->Close();
        m_connection->Open();
        const QString recorded = u"SELECT VERSIYON || ':' || SATIR || ':' || CALISTIRILMAYAN FROM DBUPDATE_ADIM"_s;
        const QStringList record = dbColumn(*m_connection, recorded);
        QCOMPARE(record, QStringList{u"3:1:1"_s});
        {
            ServerRelay relay(TestDatabase::host(), TestDatabase::port());
            TNkAdConnection relayed;
            m_db->configure(relayed);
            relayed.Params().SetValue(u"Port"_s, QString::number(relay.port()));
            relayed.Open();
            relay.dropConnections();
            NkScriptApplier cut(m_genel, relayed, settings());
            QVERIFY_THROWS_EXCEPTION(NkError, cut.ScriptUygula(holder, false, {[] {}}));
        }
        QCOMPARE(dbColumn(*m_connection, recorded), record);
        QCOMPARE(dbColumn(*m_connection, u"SELECT N FROM SAYAC ORDER BY N"_s), QStringList{u"11"_s});
        NkScriptApplier next(m_genel, *m_connection, settings());
        QCOMPARE(next.ScriptUygula(holder, false, {[] {}}), 1);
        QCOMPARE(next.failures(), 1);
        QCOMPARE(next.structureVersion(), 3);
        QCOMPARE(dbColumn(*m_connection, u"SELECT N FROM SAYAC ORDER BY N"_s), whole);
    }

    // A run killed after its last item's version, before its record went:
    // the next run, with nothing to run, drops the record of the passed item
    // and keeps one naming an item still ahead (another holder's).
    void recordOfAPassedItemGoes_data()
    {
        QTest::addColumn<int>("recordedItem");
        QTest::addColumn<int>("recordsLeft");
        QTest::newRow("the last item") << 2 << 0;
        QTest::newRow("an item ahead") << 7 << 1;
    }
    void recordOfAPassedItemGoes()
    {
        QFETCH(int, recordedItem);
        QFETCH(int, recordsLeft);
        const NkScriptHolder holder{u"StrTest_FB"_s, {{u"2"_s, {u"CREATE TABLE SAYAC(N INTEGER);"_s}}}};
        QCOMPARE(NkScriptApplier(m_genel, *m_connection, settings()).ScriptUygula(holder, false), 1);
        dbRun(*m_connection, {u"CREATE TABLE DBUPDATE_ADIM (VERSIYON BIGINT NOT NULL, SATIR INTEGER NOT NULL, "
                              "AKTARILMAYAN BLOB SUB_TYPE 1)"_s,
                              u"INSERT INTO DBUPDATE_ADIM (VERSIYON, SATIR) VALUES (%1, 0)"_s.arg(recordedItem)});
        NkScriptApplier next(m_genel, *m_connection, settings());
        QCOMPARE(next.ScriptUygula(holder, false), 0);
        QCOMPARE(next.failures(), 0);
        QCOMPARE(dbScalar(*m_connection, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='DBUPDATE_ADIM'"_s)
                     .toInt(),
                 recordsLeft);
    }

    // A run that dies after a copy failed, before the drop that copy holds
    // back: the next run goes on at the drop and still holds it back, and
    // counts the copy it took up with it, as a run never killed does.
    void killedAfterAFailedCopyHoldsBackItsDrop()
    {
        struct Killed
        {
        };
        const NkScriptHolder holder{
            u"StrTest_FB"_s,
            {{u"2"_s,
              {u"CREATE TABLE KAYNAK(BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(20));"_s,
               u"CREATE TABLE HEDEF(BLKODU BIGINT NOT NULL PRIMARY KEY, MIKTAR INTEGER);"_s,
               u"INSERT INTO KAYNAK VALUES (1, 'bir');"_s}},
             {u"3"_s,
              {u"INSERT INTO HEDEF(BLKODU, MIKTAR) SELECT BLKODU, ADI FROM KAYNAK;"_s, u"CALLPROC=0"_s,
               u"ALTER TABLE KAYNAK DROP ADI;"_s}}}};
        {
            NkScriptApplier killed(m_genel, *m_connection, settings());
            QVERIFY_THROWS_EXCEPTION(Killed, killed.ScriptUygula(holder, false, {[] { throw Killed{}; }}));
            QCOMPARE(killed.failures(), 1);
        }
        m_connection->Close();
        m_connection->Open();
        NkScriptApplier next(m_genel, *m_connection, settings());
        QCOMPARE(next.ScriptUygula(holder, false, {[] {}}), 1);
        QCOMPARE(next.failures(), 2);
        QCOMPARE(next.structureVersion(), 3);
        QCOMPARE(dbScalar(*m_connection, u"SELECT ADI FROM KAYNAK WHERE BLKODU=1"_s).toString(), u"bir"_s);
        const QString log = readLog(next.logPath());
        QVERIFY(log.contains(u"Yarıda kalan güncelleme 2. satırdan devam ediyor.\r\n"_s));
        QVERIFY(log.contains(u"   ALTER TABLE KAYNAK DROP ADI; : Kaldırılmadı; önceki aktarım yapılamadı: "_s));
    }

    // A run that dies after failed lines, in the item killed in and in an
    // earlier one, before or after an item boundary: the next run names as
    // many commands not run as a run never killed.
    void killedRunCountsTheCommandsTheKilledRunDidNotRun_data()
    {
        QTest::addColumn<QString>("killedAt"); // the item whose line 1 kills
        QTest::newRow("in the item of a failure") << u"3"_s;
        QTest::newRow("in a later item") << u"4"_s;
    }

    void killedRunCountsTheCommandsTheKilledRunDidNotRun()
    {
        struct Killed
        {
        };
        QFETCH(QString, killedAt);
        const auto holder = [&](bool killed) {
            NkScriptHolder items{u"StrTest_FB"_s,
                                 {{u"2"_s, {u"CREATE TABLE SAYAC(N INTEGER);"_s, u"CREATE TABLE SAYAC(N INTEGER);"_s}},
                                  {u"3"_s, {u"INSERT INTO SAYAC VALUES (1);"_s, u"INSERT INTO YOK VALUES (1);"_s}},
                                  {u"4"_s, {u"INSERT INTO SAYAC VALUES (2);"_s}}}};
            for (NkScriptItem &item : items.items) {
                if (killed && item.Name == killedAt)
                    item.Strings.insert(killedAt == u"3" ? 2 : 1, u"CALLPROC=0"_s);
            }
            return items;
        };
        {
            NkScriptApplier killed(m_genel, *m_connection, settings());
            QVERIFY_THROWS_EXCEPTION(Killed, killed.ScriptUygula(holder(true), false, {[] { throw Killed{}; }}));
        }
        m_connection->Close();
        m_connection->Open();
        NkScriptApplier next(m_genel, *m_connection, settings());
        next.ScriptUygula(holder(true), false, {[] {}});
        QCOMPARE(next.failures(), 2);
        QCOMPARE(next.structureVersion(), 4);
        QCOMPARE(dbColumn(*m_connection, u"SELECT N FROM SAYAC ORDER BY N"_s), (QStringList{u"1"_s, u"2"_s}));
        // the count went with the record: a later run counts from nothing
        NkScriptApplier later(m_genel, *m_connection, settings());
        QCOMPARE(later.ScriptUygula(holder(false), false), 0);
        QCOMPARE(later.failures(), 0);
    }

    // On SQL Server each line's work and its record share one transaction;
    // a record left by a killed run skips the lines it names.
    void sqlServerRecordsEachLineWithItsWork_data()
    {
        QTest::addColumn<QList<QVariantList>>("record");
        QTest::addColumn<QStringList>("expected");
        const QStringList line0{u"BEGIN TRANSACTION"_s,
                                u"UPDATE DBUPDATE_ADIM SET VERSIYON=2, SATIR=0, AKTARILMAYAN=NULL, CALISTIRILMAYAN=0"_s,
                                u"CREATE TABLE A(X INT);"_s, u"COMMIT"_s};
        const QStringList line1{u"BEGIN TRANSACTION"_s,
                                u"UPDATE DBUPDATE_ADIM SET VERSIYON=2, SATIR=1, AKTARILMAYAN=NULL, CALISTIRILMAYAN=0"_s,
                                u"INSERT INTO A VALUES (1);"_s, u"COMMIT"_s};
        const QStringList end{u"BEGIN TRANSACTION"_s,
                              u"UPDATE GEN_IDT SET GEN_VALUE=2 WHERE GEN_NAME='VERSION_ID_GEN'"_s, u"COMMIT"_s,
                              u"BEGIN TRANSACTION"_s, u"DROP TABLE DBUPDATE_ADIM"_s, u"COMMIT"_s};
        QTest::newRow("first run") << QList<QVariantList>{} << line0 + line1 + end;
        QTest::newRow("killed after the first line") << QList<QVariantList>{{2, 0, {}, 0}} << line1 + end;
        QTest::newRow("record of an earlier item") << QList<QVariantList>{{1, 0, {}, 0}} << line0 + line1 + end;
    }

    void sqlServerRecordsEachLineWithItsWork()
    {
        QFETCH(QList<QVariantList>, record);
        QFETCH(QStringList, expected);
        RecordingSqlServer server;
        server.answer(u"SELECT VERSIYON, SATIR, AKTARILMAYAN, CALISTIRILMAYAN FROM DBUPDATE_ADIM"_s, record,
                      {u"VERSIYON"_s, u"SATIR"_s, u"AKTARILMAYAN"_s, u"CALISTIRILMAYAN"_s});
        server.answer(u"COL_LENGTH('DBUPDATE_ADIM', 'CALISTIRILMAYAN')"_s, {{1}});
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Params().SetValue(u"Database"_s, u"PELMAR7_ABC_2026_PELMAR"_s);
        connection.Open();
        NkApplySettings sqlServer = settings();
        sqlServer.statements.engine = dbtSQLServer;
        NkScriptApplier applier(m_genel, connection, sqlServer);
        const NkScriptHolder holder{u"StrTest_MS"_s, {{u"2"_s, {u"CREATE TABLE A(X INT);"_s, u"INSERT INTO A VALUES (1);"_s}}}};
        QCOMPARE(applier.ScriptUygula(holder, false), 1);
        const QStringList statements = server.statements();
        QVERIFY(statements.contains(
            u"IF OBJECT_ID('DBUPDATE_ADIM') IS NULL CREATE TABLE DBUPDATE_ADIM (VERSIYON BIGINT NOT NULL, SATIR INT NOT "
              "NULL, AKTARILMAYAN VARCHAR(MAX), CALISTIRILMAYAN INT) ELSE IF COL_LENGTH('DBUPDATE_ADIM', 'AKTARILMAYAN') IS NULL "
              "ALTER TABLE DBUPDATE_ADIM ADD AKTARILMAYAN VARCHAR(MAX)"_s));
        // the translation sends an insert behind its declarations, in one batch
        const bool rowMade = std::any_of(statements.cbegin(), statements.cend(), [](const QString &statement) {
            return statement.contains(u"INSERT INTO DBUPDATE_ADIM (VERSIYON, SATIR, CALISTIRILMAYAN) VALUES (0, -1, 0)"_s);
        });
        QVERIFY2(rowMade == record.isEmpty(), qPrintable(statements.join(u'\n')));
        const qsizetype first = statements.indexOf(expected.at(1)) - 1;
        QVERIFY2(first >= 0, qPrintable(statements.join(u'\n')));
        QCOMPARE(statements.mid(first), expected);
    }

    void developerModeRunsEverythingButDataAndReports()
    {
        NkScriptApplier normal(m_genel, *m_connection, settings());
        normal.ScriptUygula(sampleHolder(), false, {[] {}, [] {}});

        NkUpdateReport report;
        NkScriptApplier developer(m_genel, *m_connection, settings(NkUpdateMode::Developer), &report);
        QCOMPARE(developer.ScriptUygula(sampleHolder(), false, {[] {}, [] {}}), 4);
        const QString database = m_connection->Params().Value(u"Database"_s);
        QCOMPARE(report.lines().mid(0, 4), (QStringList{QString(), QString(45, u'-'), database, QString(45, u'-')}));
        QVERIFY(report.lines().contains(u"###\tDbUpDate Versiyon (2)\t--->>\tINSERT INTO KAYNAK VALUES (1, 'bir', 5);"_s));
        // the copy did not run, so the drop that follows it is held back
        QVERIFY(!report.lines().contains(u"(OK)\tDbUpDate Versiyon (5)\t--->>\tALTER TABLE KAYNAK DROP MIKTAR;"_s));
        QCOMPARE(report.lines().count(database), 1);

        NkUpdateReport upgrade;
        NkScriptApplier upgrading(m_genel, *m_connection, settings(NkUpdateMode::Upgrade), &upgrade);
        upgrading.ScriptUygula(sampleHolder(), false, {[] {}, [] {}});
        QVERIFY(upgrade.lines().contains(u"(OK)\tDbUpDate Versiyon (2)\t--->>\tINSERT INTO KAYNAK VALUES (1, 'bir', 5);"_s)
                == false);
        QVERIFY(upgrade.lines().contains(u"###\tDbUpDate Versiyon (2)\t--->>\tCREATE TABLE KAYNAK(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s));
        const QString path = m_folder.filePath(u"PrgUPDATE.txt"_s);
        upgrade.save(path, NkUpdateMode::Upgrade);
        QVERIFY(readLog(path).startsWith(u"Not : Aşağıdaki kodlardan sadece \"UPDATE ve DELETE\" çalıştırılarak"_s));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestScriptApplier)
#include "tst_scriptapplier.moc"
