#include "core/db/NkAdConnection.h"
#include "dblife/NkTransferRun.h"
#include "dblife/NkTransferStructure.h"
#include "tests/dblife/TransferSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/FailingReads.h"
#include "tests/support/KilledChild.h"
#include "tests/support/OwnerOnly.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/UsersDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Quiet : NkTransferProgress
{
    void GaugeChanged(NkTransferGauge, qint64, qint64, const QString &) override {}
    void DatabasesChanged(const QString &, const QString &) override {}
    void CountersChanged(int, int, int) override {}
};

} // namespace

class TestTransferRollBack : public QObject
{
    Q_OBJECT

    std::unique_ptr<TransferSite> m_site;

    // Statements on a source database, named by its path in the data folder.
    void sourceRun(const QString &file, const QStringList &statements) const
    {
        auto connection = TestDatabase::connectionTo(m_site->sourceFolder() + file);
        connection->Open();
        dbRun(*connection, statements);
    }

    // What a roll-back leaves: the foreign file alone, the old settings back,
    // the source as it was (but for a database of the source's folder the
    // snapshot was taken without).
    void verifyRolledBack(const TransferSite::Snapshot &source, const QString &notInSnapshot = {}) const
    {
        const QString folder = m_site->settingsFolder();
        QCOMPARE(contents(m_site->targetFolder()).join(u", "_s), u"yabanci.txt"_s);
        QVERIFY(!QFile::exists(folder + u"merkan_OLD.ini"_s));
        QVERIFY(!QFile::exists(folder + u"DBTransfer.Journal"_s));
        QCOMPARE(TransferSite::fileText(folder + u"merkan.ini"_s), m_site->oldSettingsText());
        TransferSite::Snapshot now = TransferSite::snapshot(m_site->sourceFolder(), true);
        now.remove(notInSnapshot);
        QVERIFY(now == source);
    }

    // A run on a target made for it, as a pending transfer's log-in leaves it.
    NkTransferRun preparedRun() const
    {
        m_site->prepareTarget();
        m_site->startTarget();
        return NkTransferRun(m_site->genel, *m_site->module, m_site->transferSettings());
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_site = std::make_unique<TransferSite>(TransferSite::Shape::Small);
    }

    void cleanupTestCase() { m_site.reset(); }

    void cleanup()
    {
        if (m_site) {
            m_site->module.reset();
            QDir(m_site->targetFolder()).removeRecursively();
        }
    }

    void checksBeforeTheRestart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<QStringList>("undo");
        QTest::addColumn<QString>("dbType");
        QTest::addColumn<QString>("targetThere"); // a file already at its place in the target's folder
        QTest::addColumn<QString>("message"); // "%source" and "%target" stand for the data folders
        const QString company = u"SIRKET.FDB"_s;
        const QStringList secondCompany{u"DELETE FROM SIRKET WHERE BLKODU = 99"_s};
        const QString version = QString::number(nkTransferProgramVersion(NkTransferKind::D2, dbtFirebird));
        QTest::newRow("all in order") << company << QStringList() << QStringList() << u"0"_s << QString() << QString();
        QTest::newRow("unknown engine") << company << QStringList() << QStringList() << u"2"_s << QString()
                                        << u"Veritabanı türü tanınmıyor (DB_TYPE) : 2"_s;
        QTest::newRow("codes alike in capitals")
            << company << QStringList{u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (99, 'abc', 'küçük')"_s}
            << secondCompany << u"0"_s << QString() << u"Şirket kodları büyük harfe çevrildiğinde aynı oluyor : ABC, abc"_s;
        QTest::newRow("code no folder can have")
            << company << QStringList{u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (99, 'A/B', 'yol')"_s}
            << secondCompany << u"0"_s << QString()
            << u"Şirket kodu yalnızca harf, rakam, \"_\" ve \"-\" içerebilir : \"A/B\""_s;
        QTest::newRow("behind the structure version")
            << u"ABC/2024/DOSYA_2.FDB"_s << QStringList{u"SET GENERATOR VERSION_ID_GEN TO 1"_s}
            << QStringList{u"SET GENERATOR VERSION_ID_GEN TO "_s + version} << u"0"_s << QString()
            << u"Veritabanı programın yapı sürümünde değil, önce veritabanlarını güncelleyiniz : "
               "%source/ABC/2024/DOSYA_2.FDB"_s;
        QTest::newRow("target there already") << company << QStringList() << QStringList() << u"0"_s << company
                                              << u"Hedef veritabanı zaten var : %target/SIRKET.FDB"_s;
        // the ERP is not installed here: the making would still take a file at its place
        QTest::newRow("a year's database there already")
            << company << QStringList() << QStringList() << u"0"_s << u"ABC/2024/PELMAR.FDB"_s
            << u"Hedef veritabanı zaten var : %target/ABC/2024/PELMAR.FDB"_s;
    }

    void checksBeforeTheRestart()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, change);
        QFETCH(QStringList, undo);
        QFETCH(QString, dbType);
        QFETCH(QString, targetThere);
        QFETCH(QString, message);
        sourceRun(file, change);
        const auto undoChange = qScopeGuard([&] { sourceRun(file, undo); });
        const NkTransferSettings settings = m_site->transferSettings();
        if (!targetThere.isEmpty()) {
            QFile existing(m_site->targetFolder() + targetThere);
            QVERIFY(QDir().mkpath(QFileInfo(existing).path()));
            QVERIFY(existing.open(QIODevice::WriteOnly));
        }
        const TransferSite::Snapshot source = TransferSite::snapshot(m_site->sourceFolder(), true);

        const QString shown = NkTransferRun::CheckBeforeRestart(m_site->genel, settings.source, settings.target, dbType);

        QString expected = message;
        expected.replace(u"%source/"_s, m_site->sourceFolder()).replace(u"%target/"_s, m_site->targetFolder());
        QCOMPARE(shown, expected);
        QVERIFY(TransferSite::snapshot(m_site->sourceFolder(), true) == source);
    }

    void failuresAreListedAndRolledBack_data()
    {
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<QStringList>("undo");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::newRow("table missing on the target")
            << QStringList{u"CREATE TABLE FAZLA_TABLO (BLKODU BIGINT NOT NULL PRIMARY KEY, AD VARCHAR(10))"_s,
                           u"INSERT INTO FAZLA_TABLO VALUES (1, 'bir')"_s}
            << QStringList{u"DROP TABLE FAZLA_TABLO"_s} << u"FAZLA_TABLO"_s << QString() << QString();
        QTest::newRow("value the target cannot hold")
            << QStringList{u"ALTER TABLE DOSYA ALTER COLUMN ACIKLAMA TYPE VARCHAR(300)"_s,
                           u"UPDATE DOSYA SET ACIKLAMA = '%1' WHERE BLKODU = 3"_s.arg(QString(200, u'ş'))}
            << QStringList{u"UPDATE DOSYA SET ACIKLAMA = NULL WHERE BLKODU = 3"_s} << u"DOSYA"_s << u"3"_s
            << u"ACIKLAMA"_s;
        QTest::newRow("column without a writable twin")
            << QStringList{u"ALTER TABLE DOSYA ADD ESKI_ALAN INTEGER"_s,
                           u"UPDATE DOSYA SET ESKI_ALAN = 1 WHERE BLKODU = 2"_s}
            << QStringList{u"ALTER TABLE DOSYA DROP ESKI_ALAN"_s} << u"DOSYA"_s << QString() << u"ESKI_ALAN"_s;
    }

    void failuresAreListedAndRolledBack()
    {
        QFETCH(QStringList, change);
        QFETCH(QStringList, undo);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, column);
        sourceRun(u"DOSYA.FDB"_s, change);
        const auto undoChange = qScopeGuard([&] { sourceRun(u"DOSYA.FDB"_s, undo); });
        const TransferSite::Snapshot source = TransferSite::snapshot(m_site->sourceFolder(), true);
        NkTransferRun run = preparedRun();
        Quiet quiet;

        const NkTransferResult result = run.Run(quiet);

        QVERIFY(!result.Succeeded());
        const NkTransferProblem expected{m_site->targetFolder() + u"DOSYA.FDB:"_s + table, key, column, {}};
        const auto listed = std::find_if(result.problems.begin(), result.problems.end(), [&](const NkTransferProblem &p) {
            return p.table == expected.table && p.key == expected.key && p.column == expected.column;
        });
        QVERIFY2(listed != result.problems.end(), qPrintable(result.Message()));
        QVERIFY(result.Message().startsWith(u"Transfer İşlemi Tamamlanamadı !!!\r\nAktarılamayan kayıt sayısı : %1\r\n"_s
                                                .arg(result.problems.size())));
        const QString log = m_site->settingsFolder() + u"DBTransfer.Log"_s;
        QCOMPARE(result.logPath, log);
        QVERIFY(isOwnerOnly(log));
        QVERIFY(TransferSite::fileText(log).contains(expected.table.toUtf8()));

        run.RollBack(quiet);

        verifyRolledBack(source);
    }

    // A company that keeps its own data folder, where a working year's ERP
    // database of the user's stands at the place the transfer is to make the
    // year's (the module is not even installed here): the run stops before it
    // takes it over, names it, and the roll-back leaves it byte for byte.
    void yearDatabaseAtItsPlaceIsLeftAlone()
    {
        const QString ownFolder = u"UPDATE SIRKET SET VERIYOLU_KUL = %1, VERIYOLU = %2 WHERE SIRKETKODU = 'ABC'"_s;
        sourceRun(u"SIRKET.FDB"_s, {ownFolder.arg(u"1"_s, u"'%1'"_s.arg(m_site->sourceFolder()))});
        const auto ownFolderBack = qScopeGuard([&] { sourceRun(u"SIRKET.FDB"_s, {ownFolder.arg(u"0"_s, u"NULL"_s)}); });
        const TransferSite::Snapshot source = TransferSite::snapshot(m_site->sourceFolder(), true);
        const UsersDatabase users(m_site->sourceFolder() + u"ABC/2024/PELMAR.FDB"_s);
        NkTransferRun run = preparedRun();
        Quiet quiet;

        const NkTransferResult result = run.Run(quiet);

        QCOMPARE(result.error, u"Hedef veritabanı zaten var : "_s + users.path());
        run.RollBack(quiet);
        QCOMPARE(users.bytes(), users.made());
        verifyRolledBack(source, u"ABC/2024/PELMAR.FDB"_s);
    }

    // A read of the source that fails after rows of the table were already
    // committed on the target fails the run, which rolls back whole.
    // the first row; one of the second batch; a later one of the first
    void aFailedReadFailsTheRunAndRollsBack_data() { addFailingReadRows({1, 12, 5}); }

    void aFailedReadFailsTheRunAndRollsBack()
    {
        QFETCH(qint64, key);
        QFETCH(int, read);
        const FailingRead failing = failingReads().at(read);
        const TransferSite::Snapshot source = TransferSite::snapshot(m_site->sourceFolder(), true);
        sourceRun(u"DOSYA.FDB"_s, {failing.addTo(u"DOSYA"_s, key)});
        auto undoChange = qScopeGuard([&] { sourceRun(u"DOSYA.FDB"_s, {FailingRead::dropFrom(u"DOSYA"_s)}); });
        NkTransferRun run = preparedRun();
        Quiet quiet;

        const NkTransferResult result = run.Run(quiet);

        QVERIFY(!result.Succeeded());
        QVERIFY2(result.error.contains(failing.message, Qt::CaseInsensitive), qPrintable(result.Message()));
        QVERIFY(result.Message().startsWith(u"Transfer İşlemi Tamamlanamadı !!!\r\n"_s + result.error));

        run.RollBack(quiet);

        undoChange.dismiss();
        sourceRun(u"DOSYA.FDB"_s, {FailingRead::dropFrom(u"DOSYA"_s)});
        verifyRolledBack(source);
    }

    void killedRunsRollBackAtTheNextStart()
    {
        const TransferSite::Snapshot source = TransferSite::snapshot(m_site->sourceFolder(), true);
        const QString folder = m_site->settingsFolder();
        m_site->prepareTarget();
        const QStringList whole = runAndKill(QStringLiteral(MERKAN_TRANSFER_CHILD), {u"small"_s, m_site->sourceToken, m_site->targetToken},
                                             std::numeric_limits<int>::max())
                                      .printed;
        QCOMPARE(whole.last(), u"done"_s);
        QDir(m_site->targetFolder()).removeRecursively();
        for (int round = 0; round < 4; ++round) {
            m_site->prepareTarget();
            const int at = QRandomGenerator::global()->bounded(2, int(whole.size()));
            const ChildRun killed = runAndKill(QStringLiteral(MERKAN_TRANSFER_CHILD), {u"small"_s, m_site->sourceToken, m_site->targetToken}, at);
            QCOMPARE(killed.printed.size(), at);
            if (!killed.killed) {
                // it ended in the meantime: nothing to undo this round
                QDir(m_site->targetFolder()).removeRecursively();
                continue;
            }

            // the next start
            waitUntilStill(m_site->targetFolder());
            QVERIFY(NkTransferRun::RollBackInterrupted(folder));

            verifyRolledBack(source);
            QDir(m_site->targetFolder()).removeRecursively();
        }
    }
};

MERKAN_TEST_MAIN(TestTransferRollBack)
#include "tst_transferrollback.moc"
