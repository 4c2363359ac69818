/*
 * Runs one transfer of a whole test installation into a second folder and checks that the copy
 * holds the same rows as the source. The source is recorded once before the test, rows and
 * catalogue separately: the rows are the yardstick for the copy, and the catalogue shows
 * afterwards whether the transfer altered the source. A recorder handed to the run collects
 * progress texts and counters, which are compared once the run has returned.
 */
#include "core/db/NkAdConnection.h"
#include "dblife/NkTransferRun.h"
#include "tests/dblife/TransferSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OwnerOnly.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The column values that differ between two tables' rows.
QString differences(const QStringList &copied, const QStringList &source)
{
    // A missing row or cell reads as empty text, so tables of unequal length need no range checks.
    // Copied "1|A" against source "1|B" gives "A <> B".
    QStringList lines;
    for (qsizetype row = 0; row < std::max(copied.size(), source.size()); ++row) {
        const QStringList a = copied.value(row).split(u'|'), b = source.value(row).split(u'|');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i))
                lines << a.value(i) + u" <> "_s + b.value(i);
    }
    return lines.join(u"; "_s);
}

// Keeps every company text but only the table texts that begin with "STOK" in quotes. The counters
// are overwritten on each call, so after the run they hold the last report.
struct Recorder : NkTransferProgress
{
    QStringList tableTexts;
    QStringList companyTexts;
    int databasesDone = 0;
    int databases = 0;
    void GaugeChanged(NkTransferGauge gauge, qint64, qint64, const QString &text) override
    {
        if (gauge == NkTransferGauge::Sirket)
            companyTexts << text;
        else if (gauge == NkTransferGauge::Tablo && text.startsWith(u"\"STOK\""_s))
            tableTexts << text;
    }
    void DatabasesChanged(const QString &, const QString &) override {}
    void CountersChanged(int done, int known, int) override
    {
        databasesDone = done;
        databases = known;
    }
};

} // namespace

class TestTransferRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<TransferSite> m_site;
    TransferSite::Snapshot m_source;
    TransferSite::Snapshot m_sourceCatalogue;

private Q_SLOTS:
    void initTestCase()
    {
        // Both snapshots have to be taken before a transfer runs, or a change made to the source
        // would go unnoticed.
        REQUIRE_TEST_DATABASE();
        m_site = std::make_unique<TransferSite>(TransferSite::Shape::Full);
        m_source = TransferSite::snapshot(m_site->sourceFolder(), false);
        m_sourceCatalogue = TransferSite::snapshot(m_site->sourceFolder(), true);
    }

    void cleanupTestCase() { m_site.reset(); }

    void cleanup()
    {
        // The module is released before the folder it worked on is deleted. m_site is null until
        // initTestCase has built it.
        if (m_site) {
            m_site->module.reset();
            QDir(m_site->targetFolder()).removeRecursively();
        }
    }

    void copiesTheWholeInstallationBesideItself()
    {
        m_site->prepareTarget();
        m_site->startTarget();
        QList<bool> servers;
        NkTransferSettings settings = m_site->transferSettings();
        settings.serversActive = [&servers](bool active) { servers << active; };
        NkTransferRun run(m_site->genel, *m_site->module, settings);
        Recorder progress;

        const NkTransferResult result = run.Run(progress);

        QVERIFY2(result.Succeeded(), qPrintable(result.Message()));
        QCOMPARE(result.Message(), u"Transfer İşlemi Tamamlandı."_s);
        // The callback is called exactly twice: servers off first, then on again.
        QCOMPARE(servers, QList<bool>({false, true}));
        QCOMPARE(progress.databasesDone, 22);
        QCOMPARE(progress.databases, 22);
        QCOMPARE(progress.companyTexts.last(), u"XYZ - XYZ Kısa 2/2"_s);
        QVERIFY(progress.tableTexts.contains(u"\"STOK\" tablosu aktarılıyor... 250/264"_s));
        m_site->module.reset();

        const TransferSite::Snapshot copied = TransferSite::snapshot(m_site->targetFolder(), false);
        // Comparing the keys first catches missing and surplus databases, which value() would
        // otherwise turn into empty tables.
        QCOMPARE(copied.keys(), m_source.keys());
        for (auto it = m_source.cbegin(); it != m_source.cend(); ++it) {
            QCOMPARE(copied.value(it.key()).keys(), it.value().keys());
            for (auto table = it.value().cbegin(); table != it.value().cend(); ++table)
                QVERIFY2(copied.value(it.key()).value(table.key()) == table.value(),
                         qPrintable(it.key() + u' ' + table.key() + u' ' + differences(copied.value(it.key()).value(table.key()), table.value())));
        }
        QVERIFY(TransferSite::snapshot(m_site->sourceFolder(), true) == m_sourceCatalogue);

        auto erp = TestDatabase::connectionTo(m_site->targetFolder() + u"ABC/2024/PELMAR.FDB"_s);
        erp->Open();
        // The sequence has to come over as a 64-bit number, since 4,200,000,000 is beyond the
        // signed 32-bit maximum of 2,147,483,647.
        QVERIFY(dbScalar(*erp, u"SELECT GEN_ID(STOK_GEN, 1) FROM RDB$DATABASE"_s).toLongLong() > 4'200'000'000LL);

        const QString folder = m_site->settingsFolder();
        // A finished run leaves neither the journal nor the _OLD settings file behind.
        QVERIFY(!QFile::exists(folder + u"merkan_OLD.ini"_s));
        QVERIFY(!QFile::exists(folder + u"DBTransfer.Journal"_s));
        QVERIFY(TransferSite::fileText(folder + u"merkan_FB.ini"_s).startsWith("DB_TYPE=0\r\nDBPATH_ADDITION=_"));
        QVERIFY(isOwnerOnly(folder + u"merkan_FB.ini"_s));
        QVERIFY(QFile::exists(folder + u"merkan.ini"_s));
    }
};

MERKAN_TEST_MAIN(TestTransferRun)
#include "tst_transferrun.moc"
