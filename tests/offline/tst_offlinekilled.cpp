#include "offline/NkOfflinePaketIsi.h"
#include "tests/offline/OfflinePackageSites.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs a build in the child, killed once it has printed `lines` lines.
QStringList runBuild(const OfflineTestPaths &paths, int lines)
{
    return runAndKill(QStringLiteral(MERKAN_OFFLINE_CHILD),
                      {paths.companyDatabase, paths.serverFolder, paths.programFolder, paths.tempFolder, u"ali"_s, u"1"_s},
                      lines)
        .printed;
}

// What a build must never change: the centre's databases but for the two
// log tables.
QStringList snapshot(const OfflineTestPaths &paths)
{
    QStringList rows;
    for (const QString &table : {u"SIRKET"_s, u"SIRKET_YIL"_s, u"SUBE"_s, u"PERSONEL"_s, u"PERSONEL_YETKI"_s, u"CLIENTS"_s})
        rows << OfflinePackageSites::rows(paths.companyDatabase, u"SELECT * FROM %1 ORDER BY 1"_s.arg(table));
    for (const QString &table : {u"CARI"_s, u"CARIHR"_s, u"AYAR"_s})
        rows << OfflinePackageSites::rows(paths.erp(u"DEMO"_s, 2026), u"SELECT * FROM %1 ORDER BY 1"_s.arg(table));
    return rows;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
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

    // Killed at any point of a build: the centre's data as before, and the
    // next start leaves nothing of it to serve or to clean.
    void killedAnywhere()
    {
        OfflinePackageSites sites;
        const OfflineTestPaths &paths = sites.paths();
        const QStringList before = snapshot(paths);
        // the whole build first, to know its length
        const QStringList whole = runBuild(paths, 100'000);
        QVERIFY2(whole.size() > 10 && whole.at(whole.size() - 2).startsWith(u"|FILEDOWNLOAD="_s),
                 qPrintable(whole.join(u'\n')));
        QList<int> points{1, 2, 3, 5, 8, int(whole.size()) - 3, int(whole.size()) - 2};
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        for (int i = 0; i < 3; ++i)
            points << 1 + random.bounded(int(whole.size()) - 1);
        for (int point : points) {
            const QStringList printed = runBuild(paths, point);
            const QString where = u"killed after %1 lines (seed %2): %3"_s.arg(point).arg(seed).arg(printed.join(u" / "_s));
            QVERIFY2(snapshot(paths) == before, qPrintable(where));
            // what the next start does
            nkOfflinePaketArtiklariniSil(offlineTestAyarlari(paths));
            QVERIFY2(entries(paths.tempFolder).isEmpty(), qPrintable(where + entries(paths.tempFolder).join(u',')));
            QVERIFY2(entries(paths.workFolder()).isEmpty(), qPrintable(where + entries(paths.workFolder()).join(u',')));
        }
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineKilled)
#include "tst_offlinekilled.moc"
