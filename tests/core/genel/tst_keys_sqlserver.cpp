/*
 * Checks which session a SQL Server key draw runs on, by comparing the full list of statements
 * that reach a recording driver with an expected list. Every data row combines a transaction
 * state, an optional scripted failure and an optional time-out setting, then asks the general
 * component for one key. The settings and server doubles are set up before the connection opens,
 * and the caller's transaction, if the row wants one, starts before the draw.
 */
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shared by all expected lists. The second session sends it behind a SET LOCK_TIMEOUT prefix in
// the same batch, so the lists compare exact text.
const QString draw = u"DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME='CARI_GEN',@INCREMENT=1,"
                     "@GEN_VALUE=@GEN_VALUE2 OUTPUT SELECT @GEN_VALUE2"_s;

} // namespace

// SQL Server key draws, as statement sequences on the recording driver.
class TestKeysSqlServer : public QObject
{
    Q_OBJECT

    TNkGenelCmp m_genel;

private Q_SLOTS:
    void drawsOnTheRightSession_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<qint64>("key");
        QTest::newRow("no transaction: the connection itself") << false << QString() << QString()
                                                                << QStringList{draw} << qint64(7);
        // The first BEGIN is the caller's own StartTransaction, the second belongs to the draw's
        // session, and the COMMIT ends only the latter. 10000 is the time-out expected when no
        // setting is given.
        QTest::newRow("transaction open: a second session, committed")
            << true << QString() << QString()
            << QStringList{u"BEGIN TRANSACTION"_s, u"BEGIN TRANSACTION"_s, u"SET LOCK_TIMEOUT 10000; "_s + draw,
                           u"COMMIT"_s}
            << qint64(7);
        QTest::newRow("time-out from the settings")
            << true << QString() << u"250"_s
            << QStringList{u"BEGIN TRANSACTION"_s, u"BEGIN TRANSACTION"_s, u"SET LOCK_TIMEOUT 250; "_s + draw,
                           u"COMMIT"_s}
            << qint64(7);
        // the caller's transaction holds the generator's row
        QTest::newRow("lock time-out: drawn in the caller's transaction")
            << true << u"1222"_s << QString()
            << QStringList{u"BEGIN TRANSACTION"_s, u"BEGIN TRANSACTION"_s, u"SET LOCK_TIMEOUT 10000; "_s + draw,
                           u"ROLLBACK"_s, draw}
            << qint64(7);
        // Error 1205, SQL Server's deadlock victim, leads to a ROLLBACK without a second draw, and
        // the caller gets -1 as the key.
        QTest::newRow("other failures are not retried")
            << true << u"1205"_s << QString()
            << QStringList{u"BEGIN TRANSACTION"_s, u"BEGIN TRANSACTION"_s, u"SET LOCK_TIMEOUT 10000; "_s + draw,
                           u"ROLLBACK"_s}
            << qint64(-1);
    }

    void drawsOnTheRightSession()
    {
        QFETCH(bool, inTransaction);
        QFETCH(QString, failure);
        QFETCH(QString, setting);
        QFETCH(QStringList, expected);
        QFETCH(qint64, key);
        ScriptedSettings settings;
        if (!setting.isEmpty())
            settings.set(u"KEY_LOCK_TIMEOUT_MS"_s, setting);
        RecordingSqlServer server;
        // Tied to text that only the second session's batch carries, so the plain fallback draw
        // can still answer 7.
        if (!failure.isEmpty())
            server.fail(u"SET LOCK_TIMEOUT"_s, u"SQL Server error "_s + failure, failure);
        server.answer(u"SELECT @GEN_VALUE2"_s, {{qint64(7)}});
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Open();
        if (inTransaction)
            connection.StartTransaction();
        QCOMPARE(m_genel.NewKodu(&connection, u"CARI_GEN"_s, 1), key);
        QCOMPARE(server.statements(), expected);
        // The draw must leave the caller's transaction as it found it, also after the second
        // session was rolled back.
        QCOMPARE(connection.InTransaction(), inTransaction);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestKeysSqlServer)
#include "tst_keys_sqlserver.moc"
