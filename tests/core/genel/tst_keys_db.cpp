/*
 * Draws keys from generators of a Firebird test database and counts records through TNkGenelCmp,
 * first on one connection and then from many threads at once. One database serves the whole run,
 * while init gives each test a new connection, the same five rows and a generator at zero. The
 * concurrent tests open a further connection in each thread, let the threads start together
 * through a latch, and gather keys and error texts for the main thread to check once all have
 * ended. The server's own insert statistics then tell how often a generator was really created.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkSqlTranslate.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkKeySql.h"
#include "core/sql/NkScalarQuery.h"
#include "platform/FirebirdScalarStatement.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/OwnAttachments.h"
#include "tests/support/TestMain.h"

#include <ibase.h>

#include <QMutex>
#include <QSqlDriver>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <functional>
#include <latch>
#include <numeric>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// The expected numbers further down rest on these BLSRKODU values, 1, 1, 2, 2, 3: below 3 there
// are four rows, equal to 2 there are two, and those above 1 add up to 7. Changing a row means
// reworking these results.
const QStringList rows{
    u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU) VALUES (1, 1, 'A')"_s,
    u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU) VALUES (2, 1, 'B')"_s,
    u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU) VALUES (3, 2, 'C')"_s,
    u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU) VALUES (4, 2, 'D')"_s,
    u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU) VALUES (5, 3, 'E')"_s,
};

// Key 100 lies outside the stored keys 1 to 5, so counting it tells whether an uncommitted insert
// survived.
const QString pendingRow = u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU) VALUES (100, 9, 'PENDING')"_s;

// Reads on the given connection itself, so it also counts rows that connection has inserted but
// not committed. The condition goes into the statement as it stands.
qint64 rowsOf(TNkAdConnection &connection, const QString &condition)
{
    return nkReadScalar(&connection, u"SELECT COUNT(*) FROM SUBE WHERE "_s + condition).toLongLong();
}

// Rows the server has stored in the generator catalogue since the database
// was opened, failed attempts included.
qint64 generatorCatalogueInserts(TNkAdConnection &connection)
{
    // Monitoring tables show one frozen picture per transaction, so a later reading needs a new
    // transaction to see new inserts. COALESCE gives 0 when the table has no statistics yet.
    return nkReadScalarInOwnTransaction(&connection, u"SELECT COALESCE(SUM(R.MON$RECORD_INSERTS), 0) FROM MON$TABLE_STATS T "
                                                     u"JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                                                     u"WHERE T.MON$STAT_GROUP = 0 AND T.MON$TABLE_NAME = 'RDB$GENERATORS'"_s)
        .toLongLong();
}

// Runs every session's work on a thread of its own, the threads at once, and
// waits for them all; a session arrives at `ready` once it is set to draw.
void sessionsAtOnce(int sessions, const std::function<void(int session, std::latch &ready)> &work)
{
    // Sized to the number of sessions: one that failed to arrive would leave the others waiting
    // for good, so the work has to reach the latch even after an error.
    std::latch ready(sessions);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int session = 0; session < sessions; ++session) {
        // The references to work and ready stay valid because the function waits for its threads
        // before it returns. The session number is copied, since the loop goes on changing it.
        threads.emplace_back(QThread::create([&work, &ready, session] { work(session, ready); }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        thread->wait();
}

// A session of its own drawing keys the way the program does, in a
// transaction it keeps open: read committed, as every transaction of the
// program, or a snapshot, as another program's caller may hold.
class DrawingSession
{
public:
    DrawingSession(TNkAdConnection &connection, bool snapshot) : m_connection(connection)
    {
        m_connection.Open();
        if (!snapshot) {
            m_connection.StartTransaction();
            return;
        }
        // isc_tpb_concurrency asks for the snapshot, and isc_tpb_wait makes a conflict wait for
        // the other transaction instead of failing at once.
        static const char block[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
        isc_db_handle database = m_connection.Database().driver()->handle().value<isc_db_handle>();
        ISC_STATUS_ARRAY status = {};
        // A nonzero result means failure. The destructor does not run after a throwing
        // constructor, and here no snapshot exists that would need ending.
        if (isc_start_transaction(status, &m_snapshot, 1, &database, int(sizeof block), block))
            throw NkError(u"The snapshot could not start"_s);
    }

    // Ends the transaction the same way it was begun: through the client library if m_snapshot
    // holds a handle, otherwise through the connection, if that still has one open.
    ~DrawingSession()
    {
        ISC_STATUS_ARRAY status = {};
        if (m_snapshot)
            isc_commit_transaction(status, &m_snapshot);
        else if (m_connection.InTransaction())
            m_connection.Commit();
    }

    // Advances the generator by one and returns the new value. Both paths report failure as
    // NkError, so the caller never has to tell an error from a key.
    qint64 draw(TNkGenelCmp &genel, const QString &generator)
    {
        if (!m_snapshot)
            return genel.DrawKey(&m_connection, generator, 1);
        // the statement the program sends, prepared in the snapshot
        platform::FirebirdScalarStatement statement(
            m_connection.Database().driver()->handle().value<unsigned int>(),
            TNkAdQuery::TranslateText(&m_connection, nkGeneratorSql(generator, 1)).toUtf8());
        const platform::FirebirdScalarStatement::Answer answer = statement.Run(m_snapshot);
        // An answer without a value counts as a failure too, even if no error text came with it.
        if (!answer.error.isEmpty() || !answer.value)
            throw NkError(generator + u": "_s + answer.error);
        return *answer.value;
    }

private:
    // Not owned; the connection must outlive this object, because the destructor still commits on
    // it.
    TNkAdConnection &m_connection;
    // Zero means read committed: the handle is both the transaction to end and the mark that
    // chooses the path in draw.
    isc_tr_handle m_snapshot = 0;
};

} // namespace

class TestKeysDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<CompanyDatabase> m_database;
    // Lives from init to cleanup, so no transaction left open by one test reaches the next.
    std::unique_ptr<TNkAdConnection> m_connection;
    // Shared by all worker threads, which draw keys from it at the same time without a lock around
    // the call.
    TNkGenelCmp m_genel;

private Q_SLOTS:
    // One database for the whole run; each test starts from the same rows and
    // a generator at zero.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_database = std::make_unique<CompanyDatabase>();
        m_database->create();
    }

    void init()
    {
        m_connection = m_database->database().connection();
        m_connection->Open();
        // The database outlives the single test, so rows left by the previous one must go before
        // the same keys are inserted again.
        m_connection->ExecuteDirect(u"DELETE FROM SUBE"_s);
        // After this the first draw with step 1 answers 1, which the tests count from.
        m_connection->ExecuteDirect(u"ALTER SEQUENCE SUBE_GEN RESTART WITH 0"_s);
        for (const QString &statement : rows)
            m_connection->ExecuteDirect(statement);
    }

    void cleanup() { m_connection.reset(); }

    void cleanupTestCase() { m_database.reset(); }

    void keysComeInOrder()
    {
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"SUBE_GEN"_s, 1), 1);
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"SUBE_GEN"_s, 1), 2);
        // The step is added before the value is returned: 2 plus 5 gives 7, and the keys 3 to 6
        // are skipped.
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"SUBE_GEN"_s, 5), 7);
        // A step of 0 reads the current value without moving the generator.
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"SUBE_GEN"_s, 0), 7);
        // All the routines move the same generator, so the count carries on from 7 across them,
        // whichever one is called.
        QCOMPARE(m_genel.NewKoduFB(m_connection.get(), 1, u"SUBE_GEN"_s), 8);
        QCOMPARE(m_genel.NewKoduFBIB(m_connection.get(), u"SUBE_GEN"_s, 1), 9);
        QCOMPARE(m_genel.DrawKey(m_connection.get(), u"SUBE_GEN"_s, 1), 10);
    }

    void keysAboveThirtyTwoBitsDoNotWrap()
    {
        // Beyond the largest signed 32-bit number, 2147483647, so a value narrowed on its way back
        // would come out wrong.
        m_connection->ExecuteDirect(u"ALTER SEQUENCE SUBE_GEN RESTART WITH 3000000000"_s);
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"SUBE_GEN"_s, 1), Q_INT64_C(3000000001));
        QCOMPARE(m_genel.NewKoduFBIB(m_connection.get(), u"SUBE_GEN"_s, 1), Q_INT64_C(3000000002));
        // Here the step itself needs more than 32 bits: 3000000002 plus 5000000000 gives
        // 8000000002.
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"SUBE_GEN"_s, Q_INT64_C(5000000000)), Q_INT64_C(8000000002));
    }

    void failedDraws()
    {
        const QString notAName = u"SUBE_GEN, 1) FROM RDB$DATABASE; --"_s;
        // NewKodu and NewKoduFBIB report a failure as -1, while DrawKey throws; callers of the
        // first two have to test for -1 before using the key.
        QCOMPARE(m_genel.NewKodu(m_connection.get(), notAName, 1), -1);
        QCOMPARE(m_genel.NewKoduFBIB(m_connection.get(), notAName, 1), -1);
        QVERIFY_THROWS_EXCEPTION(NkError, m_genel.DrawKey(m_connection.get(), notAName, 1));
        QCOMPARE(m_genel.NewKodu(nullptr, u"SUBE_GEN"_s, 1), -1);
        // the client library draws only a generator that exists; SP_GEN_ID would make it
        QCOMPARE(m_genel.NewKoduFBIB(m_connection.get(), u"YOK_GEN"_s, 1), -1);
    }

    void drawingAKeyCommitsNothingPending()
    {
        m_connection->StartTransaction();
        m_connection->ExecuteDirect(pendingRow);
        // Had either draw committed the caller's transaction, the rollback below could no longer
        // remove row 100.
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"SUBE_GEN"_s, 1), 1);
        QCOMPARE(m_genel.NewKoduFBIB(m_connection.get(), u"SUBE_GEN"_s, 1), 2);
        m_connection->Rollback();
        QCOMPARE(rowsOf(*m_connection, u"BLKODU=100"_s), 0);
        // the generator moved on all the same
        QCOMPARE(m_genel.NewKodu(m_connection.get(), u"SUBE_GEN"_s, 1), 3);
    }

    void concurrentDrawsNeverFail_data()
    {
        QTest::addColumn<QString>("generator");
        QTest::newRow("existing generator") << u"SUBE_GEN"_s;
        // Nothing here creates this generator beforehand, so the eight sessions meet on its
        // creation.
        QTest::newRow("generator made by the first draw") << u"ESZAMANLI_GEN"_s;
    }

    // Sessions drawing the same generator at once, each on its own connection
    // and thread with its transaction open, as the program's workers do. A
    // generator made by the first draw is made once: sessions meeting on its
    // creation would make the server retry it thousands of times.
    void concurrentDrawsNeverFail()
    {
        QFETCH(QString, generator);
        // Read before the threads start, so that the difference at the end covers this run alone.
        const qint64 catalogueInsertsBefore = generatorCatalogueInserts(*m_connection);
        constexpr int sessions = 8;
        constexpr int draws = 5000;
        // One list per session, all made in advance: a thread appends to its own list and needs no
        // lock for it.
        std::vector<std::vector<qint64>> keys(sessions);
        QStringList failures;
        QMutex failuresLock;
        // Turns an NkError into an entry of the shared list, under the lock, and tells whether the
        // work went through. An exception leaving a thread's function would end the whole program.
        const auto guarded = [&](const auto &work) {
            try {
                work();
                return true;
            } catch (const NkError &error) {
                QMutexLocker lock(&failuresLock);
                failures << error.message();
                return false;
            }
        };
        sessionsAtOnce(sessions, [&](int session, std::latch &ready) {
            // Opened inside the thread that uses it, because a Qt database connection belongs to
            // the thread that created it.
            auto connection = m_database->database().connection();
            const bool open = guarded([&] {
                connection->Open();
                connection->StartTransaction();
            });
            // Outside the guarded part on purpose: a session whose opening failed must still
            // arrive, or the others would wait forever.
            ready.arrive_and_wait();
            if (open)
                guarded([&] {
                    for (int draw = 0; draw < draws; ++draw)
                        keys[session].push_back(m_genel.NewKodu(connection.get(), generator, 1));
                    connection->Commit();
                });
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));

        std::set<qint64> distinct;
        for (const std::vector<qint64> &drawn : keys) {
            QCOMPARE(qsizetype(drawn.size()), qsizetype(draws));
            // NewKodu does not throw when a draw fails, so failed draws have to be looked for
            // among the keys as -1.
            QCOMPARE(std::ranges::count(drawn, -1), 0);
            // Finds the first neighbours where the earlier key is not smaller than the later one;
            // finding none means strictly rising. The sequence 3, 5, 5 would be caught at its last
            // pair.
            QVERIFY(std::ranges::adjacent_find(drawn, std::greater_equal<>()) == drawn.end());
            distinct.insert(drawn.begin(), drawn.end());
        }
        QCOMPARE(qsizetype(distinct.size()), qsizetype(sessions * draws));
        // 8 sessions of 5000 draws make 40000 keys. That many distinct ones, counted up from 1 and
        // ending at 40000, leave no gap.
        QCOMPARE(*distinct.rbegin(), qint64(sessions * draws));
        // Failed attempts are counted as well, so two sessions racing to create the generator
        // would show here as more than 1.
        QCOMPARE(generatorCatalogueInserts(*m_connection) - catalogueInsertsBefore, generator == u"SUBE_GEN"_s ? 0 : 1);
    }

    void firstDrawsOfNewGeneratorsAtOnce_data()
    {
        QTest::addColumn<bool>("snapshot");
        QTest::newRow("read committed callers") << false;
        QTest::newRow("snapshot callers") << true;
    }

    // Sessions, each on its own attachment and thread with its transaction
    // open, draw the first keys of generators that do not exist yet, all at
    // once, each session beginning with another name, round after round:
    // every draw answers, the sessions get the values 1 to their number of
    // every generator, and each generator is made once.
    void firstDrawsOfNewGeneratorsAtOnce()
    {
        QFETCH(bool, snapshot);
        constexpr int sessions = 6;
        constexpr int generators = 10;
        constexpr int rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            QStringList names;
            // The caller kind, the round and the number make each name new, as in ILK_S_0_3_GEN.
            // The database is kept between rounds and rows, so a repeated name would already
            // exist.
            for (int g = 0; g < generators; ++g)
                names << u"ILK_%1_%2_%3_GEN"_s.arg(snapshot ? u"S"_s : u"R"_s).arg(round).arg(g);
            const qint64 catalogueInsertsBefore = generatorCatalogueInserts(*m_connection);
            std::map<QString, std::vector<qint64>> drawn;
            QStringList failures;
            QMutex lock;
            sessionsAtOnce(sessions, [&](int session, std::latch &ready) {
                auto connection = m_database->database().connection();
                // Declared after the connection and therefore destroyed before it, which lets its
                // destructor commit while the connection is still there.
                std::unique_ptr<DrawingSession> drawing;
                try {
                    drawing = std::make_unique<DrawingSession>(*connection, snapshot);
                } catch (const NkError &error) {
                    const QMutexLocker locker(&lock);
                    failures << error.message();
                }
                // Reached with an empty drawing too; the loop condition then skips the draws of a
                // session that could not start.
                ready.arrive_and_wait();
                for (int g = 0; drawing && g < generators; ++g) {
                    // Starts each session at another name: session 2 begins with name 2 and ends
                    // with name 1, since (9 + 2) % 10 is 1. Different generators are thus being
                    // created at the same moment.
                    const QString &name = names.at((g + session) % generators);
                    try {
                        // The draw runs before the lock is taken; holding the lock around it would
                        // put the sessions in a queue and remove the very overlap under test.
                        const qint64 value = drawing->draw(m_genel, name);
                        const QMutexLocker locker(&lock);
                        drawn[name].push_back(value);
                    } catch (const NkError &error) {
                        const QMutexLocker locker(&lock);
                        failures << error.message();
                    }
                }
            });
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            std::vector<qint64> firstValues(sessions);
            std::iota(firstValues.begin(), firstValues.end(), 1);
            for (const QString &name : std::as_const(names)) {
                // Six sessions draw once from each generator, so the values must be 1 to 6, in
                // whatever order they arrived; hence the sort. A name nobody drew gives an empty
                // list and fails the comparison.
                std::vector<qint64> values = drawn[name];
                std::ranges::sort(values);
                QVERIFY2(values == firstValues, qPrintable(name));
            }
            QCOMPARE(generatorCatalogueInserts(*m_connection) - catalogueInsertsBefore, generators);
        }
    }

    // A thread running native scripts, as the re-creation of stored procedures
    // does on a package build's worker, leaves the key draws of the other
    // threads translated: a generator that does not exist yet is made by the
    // draw instead of failing it.
    void drawWhileAnotherThreadRunsNativeScripts()
    {
        // Two latches fix the order: the draw waits until the other thread has switched
        // translation off, and that thread waits until the draw is done before switching it on
        // again.
        std::latch switchedOff(1);
        std::latch drawn(1);
        const std::unique_ptr<QThread> native(QThread::create([&] {
            TranslateEnabled = false;
            switchedOff.count_down();
            drawn.wait();
            TranslateEnabled = true;
        }));
        native->start();
        switchedOff.wait();
        // Kept for a check after the thread has ended. A failing QCOMPARE leaves the function at
        // once, and the thread would still be waiting on a latch that no longer exists.
        const qint64 key = m_genel.NewKodu(m_connection.get(), u"YERLI_BETIK_GEN"_s, 1);
        drawn.count_down();
        native->wait();
        QCOMPARE(key, 1);
    }

    void ownTransactionLeavesPendingWorkAlone()
    {
        m_connection->StartTransaction();
        m_connection->ExecuteDirect(pendingRow);
        // a second session does not see the pending row, and commits only its own work
        QCOMPARE(nkReadScalarInOwnTransaction(m_connection.get(), u"SELECT COUNT(*) FROM SUBE"_s).toInt(), 5);
        // A generator is not under transaction control, so the second session moves it from 0 to 1
        // whatever the open transaction does.
        QCOMPARE(nkReadScalarInOwnTransaction(m_connection.get(), u"SELECT GEN_ID(SUBE_GEN, 1) FROM RDB$DATABASE"_s)
                     .toLongLong(),
                 1);
        // The caller's transaction must still be open here with row 100 in it, which the count
        // before and after the rollback confirms.
        QVERIFY(m_connection->InTransaction());
        QCOMPARE(rowsOf(*m_connection, u"BLKODU=100"_s), 1);
        m_connection->Rollback();
        QCOMPARE(rowsOf(*m_connection, u"BLKODU=100"_s), 0);
        // without pending work the statement runs on the connection itself
        QCOMPARE(nkReadScalarInOwnTransaction(m_connection.get(), u"SELECT COUNT(*) FROM SUBE"_s).toInt(), 5);
    }

    // The second session lives no longer than its use: one opened for a read
    // is gone after it; the one kept for a transaction's reads is one
    // attachment, gone when that transaction ends, however it ends.
    void secondSessionLeavesNoAttachment_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }
    void secondSessionLeavesNoAttachment()
    {
        QFETCH(bool, commit);
        // Answers the number of the attachment the statement runs on, so comparing two answers
        // shows whether the same session served both.
        const QString attachment = u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s;
        const OwnAttachments own({m_database->database().path()});
        const QStringList before = own.list(); // the connection's among them
        m_connection->StartTransaction();
        const QString once = nkReadScalarInOwnTransaction(m_connection.get(), attachment).toString();
        // The leading # and the closing space keep number 12 from matching inside 123.
        QVERIFY(!before.join(u'\n').contains(u" #"_s + once + u' '));
        QCOMPARE(own.leftOpen(before), QStringList());
        const QString kept =
            nkReadScalarInOwnTransaction(m_connection.get(), attachment, NkSecondSession::ForTheTransaction).toString();
        // The same number again shows that the second read reused the kept session instead of
        // opening another.
        QCOMPARE(nkReadScalarInOwnTransaction(m_connection.get(), attachment, NkSecondSession::ForTheTransaction)
                     .toString(),
                 kept);
        const QStringList keptOpen = own.leftOpen(before);
        QCOMPARE(keptOpen.size(), 1);
        QVERIFY2(keptOpen.first().contains(u" #"_s + kept + u' '), qPrintable(keptOpen.first()));
        commit ? m_connection->Commit() : m_connection->Rollback();
        QCOMPARE(own.leftOpen(before), QStringList());
        // the next transaction's reads take a session of their own again
        m_connection->StartTransaction();
        QVERIFY(nkReadScalarInOwnTransaction(m_connection.get(), attachment, NkSecondSession::ForTheTransaction)
                    .toString()
                != kept);
        // Closing with the transaction still open is the third way it can end, and the kept
        // session must go then as well.
        m_connection->Close();
        QCOMPARE(own.leftOpen(before), QStringList());
    }

    void keyFieldsFilledOnlyWhenEmpty()
    {
        // The largest signed 32-bit number, so the very next key shows whether the field takes
        // wider values.
        m_connection->ExecuteDirect(u"ALTER SEQUENCE SUBE_GEN RESTART WITH 2147483647"_s);
        TNkAdQuery query;
        query.SetConnection(m_connection.get());
        query.SetSQL(u"SELECT * FROM SUBE WHERE BLKODU=1"_s);
        query.Open();
        // The row already has key 1, so nothing may be drawn. The first key drawn below being
        // 2147483648 confirms that the generator did not move here.
        m_genel.NewKoduField(m_connection.get(), &query.FieldByName(u"BLKODU"_s), u"SUBE_GEN"_s);
        QCOMPARE(query.FieldByName(u"BLKODU"_s).AsLargeInt(), 1);

        query.Append();
        NkField &key = query.FieldByName(u"BLKODU"_s);
        m_genel.NewKoduField(m_connection.get(), &key, u"SUBE_GEN"_s);
        QCOMPARE(key.AsLargeInt(), Q_INT64_C(2147483648));
        // Emptied again, because a filled field would make the second routine skip its draw.
        key.Clear();
        m_genel.NewKoduFieldIB(m_connection.get(), &key, u"SUBE_GEN"_s);
        QCOMPARE(key.AsLargeInt(), Q_INT64_C(2147483649));
    }

    void failedKeyDrawLeavesTheFieldEmpty_data()
    {
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("generator");
        QTest::newRow("not a name") << false << u"SUBE_GEN; --"_s;
        QTest::newRow("native, no such generator") << true << u"YOK_GEN"_s;
    }

    void failedKeyDrawLeavesTheFieldEmpty()
    {
        QFETCH(bool, native);
        QFETCH(QString, generator);
        TNkAdQuery query;
        query.SetConnection(m_connection.get());
        query.SetSQL(u"SELECT * FROM SUBE"_s);
        query.Open();
        query.Append();
        NkField &key = query.FieldByName(u"BLKODU"_s);
        // The field routines throw where NewKodu would answer -1, so a failed draw cannot end up
        // stored as a key.
        if (native)
            QVERIFY_THROWS_EXCEPTION(NkError, m_genel.NewKoduFieldIB(m_connection.get(), &key, generator));
        else
            QVERIFY_THROWS_EXCEPTION(NkError, m_genel.NewKoduField(m_connection.get(), &key, generator));
        QVERIFY(key.IsNull());
    }

    void recordCountsOfQueries_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("fromText");
        QTest::addColumn<QString>("countExpression");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("list with condition and order")
            << u"SELECT C.* FROM SUBE C\nWHERE C.BLSRKODU < :BLSRKODU\nORDER BY C.SUBE_KODU DESC"_s << u"SUBE C"_s << u"C.BLKODU"_s
            << qint64(4);
        // Groups 1 and 2 hold two rows each: the answer is those 4 rows, not the 2 groups the list
        // would show.
        QTest::newRow("grouped list counts the rows under its groups")
            << u"SELECT BLSRKODU, COUNT(*) FROM SUBE\nWHERE BLSRKODU < :BLSRKODU\nGROUP BY BLSRKODU"_s << u"SUBE"_s << u"*"_s
            << qint64(4);
        QTest::newRow("limited list counts the limit")
            << u"SELECT FIRST 2 * FROM SUBE\nWHERE BLSRKODU < :BLSRKODU\nORDER BY SUBE_KODU"_s << u"SUBE"_s << u"BLKODU"_s
            << qint64(2);
        // The smaller number wins: a limit of 50 over four matching rows counts 4.
        QTest::newRow("limit above the rows") << u"SELECT FIRST 50 * FROM SUBE\nWHERE BLSRKODU < :BLSRKODU"_s << u"SUBE"_s
                                              << u"BLKODU"_s << qint64(4);
        QTest::newRow("broken statement") << u"SELECT * FROM YOK\nWHERE BLSRKODU < :BLSRKODU"_s << u"YOK"_s << u"*"_s
                                          << qint64(-1);
    }

    void recordCountsOfQueries()
    {
        QFETCH(QString, sql);
        QFETCH(QString, fromText);
        QFETCH(QString, countExpression);
        QFETCH(qint64, expected);
        TNkAdQuery query;
        query.SetConnection(m_connection.get());
        query.SetSQL(sql);
        query.ParamByName(u"BLSRKODU"_s).SetAsInteger(3);
        QCOMPARE(m_genel.KayitSayisiAl1(&query, fromText, countExpression), expected);
        // The caller's statement must read the same after the count, so the query can still be
        // opened for its list.
        QCOMPARE(query.SQL(), sql);
    }

    void recordCountsOfTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("whole table") << u"SUBE"_s << QString() << qint64(5);
        QTest::newRow("condition") << u"SUBE"_s << u"BLSRKODU=2"_s << qint64(2);
        // A condition may bring its own where, in either case of letters, and is then not given a
        // second one.
        QTest::newRow("condition with its where") << u"SUBE"_s << u"where BLSRKODU=1"_s << qint64(2);
        // The caller's default comes back on failure; -7 differs from the -1 of the query count,
        // which shows that it is really the argument passed in.
        QTest::newRow("failure gives the default") << u"YOK"_s << QString() << qint64(-7);
    }

    void recordCountsOfTables()
    {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        QFETCH(qint64, expected);
        QCOMPARE(m_genel.KayitSayisiAl2(m_connection.get(), table, -7, condition, u"*"_s), expected);
    }

    void aggregatePreparationRuns()
    {
        TNkAdQuery query;
        query.SetConnection(m_connection.get());
        query.SetSQL(u"SELECT SUM(BLSRKODU) FROM SUBE\nWHERE BLSRKODU > 1\nORDER BY 1"_s);
        m_genel.QueryMathAyarla(&query);
        // The closing ORDER BY is taken off and the condition stays, leaving a plain aggregate to
        // open.
        QCOMPARE(query.SQL(), u"SELECT SUM(BLSRKODU) FROM SUBE\nWHERE BLSRKODU > 1"_s);
        query.Open();
        // The rows with BLSRKODU above 1 hold 2, 2 and 3, which add up to 7.
        QCOMPARE(query.Fields(0)->AsLargeInt(), 7);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestKeysDb)
#include "tst_keys_db.moc"
