#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ScriptApplier.h"
#include "dblife/UpdateReport.h"
#include "platform/CodePage1254.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
        return {{dbtFirebird, u"UNICODE_CI_AI"_s, false, {}}, mode, m_folder.filePath(u"FB/A_2026_TEST.Log"_s)};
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
        nkInstallFirebirdBaseObjects(*m_connection, u"UTF8"_s, u"UNICODE_CI_AI"_s);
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
        QVERIFY(log.contains(u"   ALTER TABLE KAYNAK ADD ADI VARCHAR(20) COLLATE UNICODE_CI_AI; : OK...\r\n"_s));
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
