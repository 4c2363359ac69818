#include "tests/offline/OfflinePackageSites.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every row of every table of a database but the skipped ones, and its
// triggers.
QStringList databaseRows(const QString &database, const QStringList &skipped = {})
{
    auto connection = TestDatabase::connectionTo(database);
    connection->Open();
    const auto read = [&connection](const QString &sql) {
        QStringList rows = OfflinePackageSites::rows(*connection, sql);
        rows.sort();
        return rows;
    };
    QStringList rows = read(u"SELECT RDB$TRIGGER_NAME, RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS "
                            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0"_s);
    for (const QString &table : read(u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0 AND RDB$VIEW_BLR IS NULL"_s)) {
        if (skipped.contains(table))
            continue;
        for (const QString &row : read(u"SELECT * FROM "_s + table))
            rows << table + u':' + row;
    }
    connection->Close();
    return rows;
}

// What a build must never change: the centre's databases but for the two
// log tables.
QStringList snapshot(const OfflineTestPaths &paths)
{
    QStringList rows = databaseRows(paths.companyDatabase, {u"OFFLINE_VERIGOND"_s, u"OFFLINE_LOG"_s});
    rows << databaseRows(paths.file());
    for (const QString &code : {u"DEMO"_s, u"IKI"_s})
        rows << databaseRows(paths.erp(code, 2026)) << databaseRows(paths.gm(code, 2026));
    return rows;
}

} // namespace

class TestOfflineKilled : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
    }

    // The centre killed at any point of a build: its data as before but for
    // the log tables, nothing of the build served, and the next start leaves
    // nothing of it.
    void killedAnywhere()
    {
        OfflinePackageSites sites;
        const QString user = u"ali"_s;
        const QString password = OfflineCentre::parola();
        qsizetype whole = 0;
        {
            const QStringList before = snapshot(sites.paths());
            OfflineBranch branch(sites.gatewayPort());
            QVERIFY(branch.logIn(user, password));
            const QStringList lines = branch.requestPackage();
            QVERIFY2(lines.constLast().startsWith(u"|FILEDOWNLOAD="_s), qPrintable(lines.join(u'\n')));
            whole = lines.size();
            branch.baglanti.DosyaSil(branch.announced.fileName);
            QTRY_VERIFY(!QFileInfo::exists(branch.announced.fileName));
            QVERIFY(sites.waitForBuilds());
            QVERIFY(snapshot(sites.paths()) == before);
        }

        // the last point is after the announcement: a zip ready but not fetched
        QList<qsizetype> points{1, 3, whole - 2, whole};
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        for (int i = 0; i < 2; ++i)
            points << 1 + random.bounded(whole - 1);
        for (qsizetype point : points) {
            const QStringList before = snapshot(sites.paths());
            OfflineBranch branch(sites.gatewayPort());
            QVERIFY(branch.logIn(user, password));
            branch.baglanti.PaketIste(false);
            QVERIFY(QTest::qWaitFor([&] { return branch.lines().size() >= point; }, 1'200'000));
            sites.centre().kill();
            const QString where =
                u"killed after %1 lines (seed %2): %3"_s.arg(point).arg(seed).arg(branch.lines().join(u" / "_s));
            // the server ends on its own what the killed program asked of it
            waitUntilStill(sites.paths().workFolder);
            QVERIFY2(snapshot(sites.paths()) == before, qPrintable(where));

            QVERIFY2(sites.centre().start(), sites.centre().output().constData());
            OfflineBranch next(sites.gatewayPort());
            QVERIFY2(next.logIn(user, password), qPrintable(where));
            QVERIFY2(sites.packageEntries().isEmpty(), qPrintable(where + sites.packageEntries().join(u',')));
            if (!branch.announced.fileName.isEmpty()) {
                next.announced = branch.announced;
                QTemporaryDir folder;
                QVERIFY2(next.download(folder.path()).isEmpty(), qPrintable(where));
            }
        }
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineKilled)
#include "tst_offlinekilled.moc"
