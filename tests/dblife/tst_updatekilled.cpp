// Structure updates killed again and again around item boundaries and
// version writes: the server never meets a record it cannot read.
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenelBase.h"
#include "core/sql/TSQLHelper.h"
#include "dblife/ErpRoutines.h"
#include "tests/dblife/ModuleUpdateRun.h"
#include "tests/support/ChildSignal.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/FullValidation.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

constexpr int Kills = 120;
const QString itemHeader = u"Update Database Version : "_s;

// The test server's own log, in the root folder scripts/firebird.sh gives it
// beside its data folder: that server writes there alone.
QString serverLogPath()
{
    return QFileInfo(qEnvironmentVariable("MERKAN_TEST_FB_DIR") + u"/../firebird/firebird.log"_s).absoluteFilePath();
}

qint64 serverLogSize()
{
    return QFileInfo(serverLogPath()).size();
}

// What the server logged from `offset` on about the database's records or
// its own state (the server's other databases are other tests'); a log that
// cannot be read says so, since it shows nothing.
QString serverTrouble(qint64 offset, const QString &database)
{
    QFile log(serverLogPath());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(offset))
        return u"the server's log cannot be read: "_s + log.fileName();
    static const QRegularExpression trouble(u"consistency check|bugcheck|decompression|wrong length|corrupt"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    // an entry is the lines from one heading to the next blank line
    for (const QString &entry : QString::fromLatin1(log.readAll()).split(u"\n\n"_s)) {
        if (entry.contains(database) && trouble.match(entry).hasMatch())
            found << entry.trimmed();
    }
    return found.join(u'\n');
}

qsizetype itemsBegun(const QString &logPath)
{
    const QStringList lines = updateLogLines(logPath);
    return std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) { return line.startsWith(itemHeader); });
}

} // namespace

class TestUpdateKilled : public QObject
{
    Q_OBJECT

    TempProgramFolder m_program;
    QString m_folder;
    CompanyDatabase m_company;
    std::unique_ptr<TNkAdConnection> m_companyConnection;
    TNkGenelCmp m_genel;
    TSQLHelper m_sqlHelper;
    int m_kills = 0;

    // An ERP database before its data moves, with rows for them.
    QString seededErp()
    {
        auto connection = moduleTestDatabase(m_folder, m_program.path(), u"pelmardb"_s);
        const NkModuleSchema &erp = nkModuleSchemas().front();
        const NkRoutineList routines = nkErpRoutines(m_genel, *connection, *m_companyConnection, [] { return qint64(1); });
        if (applyModuleHolders(m_genel, *connection, erp, moduleUpdateSettings(m_program.filePath(u"seeding.Log"_s)),
                               routines, 23)
            != 0)
            throw std::runtime_error("the update to the seeding version failed");
        dbRun(*connection, fasonRows() + bonusRows() + requiredFieldRows());
        return connection->Params().Value(u"Database"_s);
    }

    // Runs the child's update of the database (the whole of it, or its
    // holders alone) and kills it once its log has begun a few more items and
    // then a line or two more; false when the update ended first.
    bool killNearAnItemBoundary(const QString &database, const QString &log, bool whole)
    {
        QRandomGenerator *random = QRandomGenerator::global();
        const qsizetype items = itemsBegun(log) + random->bounded(1, 4);
        const int extraLines = random->bounded(0, 3);
        QProcess child;
        QStringList arguments{database, m_company.database().path(), log};
        if (whole)
            arguments << u"whole"_s << m_program.path();
        child.start(QStringLiteral(MERKAN_UPDATE_CHILD), arguments);
        if (!child.waitForStarted())
            throw std::runtime_error("the child did not start");
        qsizetype linesAtItem = -1;
        const bool reached = QTest::qWaitFor(
            [&] {
                if (child.state() == QProcess::NotRunning)
                    return true;
                if (linesAtItem < 0 && itemsBegun(log) >= items)
                    linesAtItem = updateLogLines(log).size();
                return linesAtItem >= 0 && updateLogLines(log).size() >= linesAtItem + extraLines;
            },
            WorkWaitMs);
        if (!reached)
            throw std::runtime_error("the child's update stopped moving");
        if (child.state() == QProcess::NotRunning) {
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                throw std::runtime_error(("the update failed: " + child.readAllStandardError()).toStdString());
            return false;
        }
        signalChild(child, SIGKILL);
        child.waitForFinished(-1);
        ++m_kills;
        return true;
    }

    void killsLeaveEveryRecordReadableCase()
    {
        for (int seeded = 0; m_kills < Kills; ++seeded) {
            // the structure update's whole work, or the holders alone, which keep
            // the progress row busiest
            const bool whole = seeded % 2 == 0;
            const QString database = seededErp();
            const QString log = m_program.filePath(u"killed_%1.Log"_s.arg(m_kills));
            for (bool killed = true; killed;) {
                const qint64 logOffset = serverLogSize();
                killed = killNearAnItemBoundary(database, log, whole);
                QTRY_COMPARE_WITH_TIMEOUT(otherAttachments(database), 0, WorkWaitMs);
                const QString said = serverTrouble(logOffset, database);
                QVERIFY2(said.isEmpty(), qPrintable(u"after %1 kills: %2"_s.arg(m_kills).arg(said)));
                const QString findings = fullValidationFindings(database);
                QVERIFY2(findings.isEmpty(), qPrintable(u"after %1 kills: %2"_s.arg(m_kills).arg(findings)));
            }
            // the update ended: no record of it stays
            auto connection = TestDatabase::connectionTo(database);
            connection->Open();
            QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='DBUPDATE_ADIM'"_s)
                         .toInt(),
                     0);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        QVERIFY2(QFileInfo(serverLogPath()).isReadable(),
                 qPrintable(u"the server's log %1 is out of reach: the test server is started by "
                            "scripts/firebird.sh"_s.arg(serverLogPath())));
        m_sqlHelper.GenelCmp = &m_genel;
        TPelmarBase::SetComponents(&m_genel, &m_sqlHelper);
        m_folder = TestDatabase::folder() + u"/k_"_s + QUuid::createUuid().toString(QUuid::Id128);
        openFolderToServer(m_folder, m_folder);
        writeFirebirdCreationArchive(m_program.path());
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"),
                            m_program.filePath(u"mtsFBPRC.azt"_s)));
        m_company.create();
        m_companyConnection = m_company.database().connection();
        m_companyConnection->Open();
    }

    void cleanupTestCase()
    {
        m_companyConnection.reset();
        // an initTestCase that stopped early named no folder: QDir("") is the working folder
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }

    // The check itself: an entry the server would write about a database's
    // record, put into its log, is found for that database alone.
    void plantedTroubleIsFound()
    {
        const QString database = m_folder + u"/planted.fdb"_s;
        const qint64 offset = serverLogSize();
        QFile log(serverLogPath());
        QVERIFY2(log.open(QIODevice::WriteOnly | QIODevice::Append), qPrintable(log.errorString()));
        log.write(u"\nvm\tFri Dec 18 00:41:46 2026\n\tDatabase: %1\n\tinternal Firebird consistency check "
                  "(decompression overran buffer (179), file: sqz.cpp line: 293)\n\n"_s.arg(database).toLatin1());
        log.close();
        QVERIFY(serverTrouble(offset, database).contains(u"decompression overran buffer"_s));
        QCOMPARE(serverTrouble(offset, m_folder + u"/other.fdb"_s), QString());
    }

    // Each kill is followed by the server's log read from where it stood and
    // a full validation of the database; the next run goes on where the
    // killed one stopped, until the update ends and a new database is seeded.
    void killsLeaveEveryRecordReadable()
    {
        // a server error fails the case, not the program
        QVERIFY_THROWS_NO_EXCEPTION(killsLeaveEveryRecordReadableCase());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestUpdateKilled)
#include "tst_updatekilled.moc"
