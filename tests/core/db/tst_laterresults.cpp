// A SQL Server batch reports what goes wrong late in it (a RESTORE's error
// after its progress messages, a later statement's refusal) only in a result
// after the first: every way of running a statement without rows reads its
// results to the last and raises that error.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkBoundQuery.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

using Run = std::function<void(TNkAdConnection &, const QString &)>;
Q_DECLARE_METATYPE(Run)

class TestLaterResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laterErrorIsRaised_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("run directly") << Run([](TNkAdConnection &connection, const QString &sql) {
            connection.ExecuteDirect(sql);
        }) << false;
        QTest::newRow("query's run") << Run([](TNkAdConnection &connection, const QString &sql) {
            TNkAdQuery query;
            query.SetConnection(&connection);
            query.SetSQL(sql);
            query.ExecSQL();
        }) << false;
        QTest::newRow("query's kept statement") << Run([](TNkAdConnection &connection, const QString &sql) {
            TNkAdQuery query;
            query.SetConnection(&connection);
            query.KeepPrepared = true;
            query.SetSQL(sql + u" WHERE BLKODU=:BLKODU"_s);
            query.ParamByName(u"BLKODU"_s).SetValue(1);
            query.ExecSQL();
        }) << true;
        QTest::newRow("bound run") << Run([](TNkAdConnection &connection, const QString &sql) {
            nkRunBound(connection, sql + u" WHERE BLKODU=?"_s, {1});
        }) << false;
    }
    void laterErrorIsRaised()
    {
        QFETCH(Run, run);
        QFETCH(bool, inTransaction);
        RecordingSqlServer server;
        const QString sql = u"UPDATE KAYIT SET AD=AD"_s;
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Open();
        if (inTransaction)
            connection.StartTransaction();
        run(connection, sql); // without a later error it passes
        server.failLater(u"UPDATE KAYIT"_s, u"The transaction ended in the trigger."_s, u"3609"_s);
        try {
            run(connection, sql);
            QFAIL("a batch whose later result failed passed for a success");
        } catch (const NkDbError &error) {
            QVERIFY2(error.message().contains(u"The transaction ended in the trigger."_s), qPrintable(error.message()));
            QVERIFY2(error.statement().startsWith(sql), qPrintable(error.statement()));
            QCOMPARE(error.nativeCode(), u"3609"_s);
        }
    }
};

MERKAN_TEST_GUILESS_MAIN(TestLaterResults)
#include "tst_laterresults.moc"
