// The whole rollover of a company with every module installed, killed at
// points spread over its run (copies, each module's replay, the rebuilds from
// backups, the year row). The next start finds the source year as it was
// (byte for byte unless a rebuild swapped a database in, with the same rows
// then), nothing beside its databases, and the new year either gone, so that
// a new run completes, or complete; either way the year ends as an
// uninterrupted run leaves it.
#include "organisation/NkDevirGunlugu.h"
#include "dblife/HeldJournal.h"
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/WholeRoll.h"
#include "tests/support/KilledChild.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rounds = 3;

QStringList checksums(RolloverSite &site, int year)
{
    QStringList sums;
    for (const QString &kod : site.codes())
        sums << kod + u' ' + QString::fromLatin1(RolloverSite::checksum(site.database(u"ABC"_s, year, kod)));
    return sums;
}

// What the source year's folder holds besides its databases.
QStringList besideSources(RolloverSite &site, int year)
{
    QStringList files = QDir(site.yearFolder(u"ABC"_s, year)).entryList(QDir::Files | QDir::Hidden);
    for (const QString &kod : site.codes())
        files.removeAll(QFileInfo(site.database(u"ABC"_s, year, kod)).fileName());
    return files;
}

int yearRows(RolloverSite &site, const NkDevirSirketi &company, int year)
{
    return site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE BLMASKODU=%1 AND CALISMA_YILI=%2"_s
                             .arg(company.BLKODU)
                             .arg(year))
        .toInt();
}

// Takes the year away again, for the next round to make it anew.
void removeYear(RolloverSite &site, const NkDevirSirketi &company, int year)
{
    site.f.exec(u"DELETE FROM SIRKET_YIL WHERE BLMASKODU=%1 AND CALISMA_YILI=%2"_s.arg(company.BLKODU).arg(year));
    QDir(site.yearFolder(company.KODU, year)).removeRecursively();
}

// A run killed while it held the source's documents database shut: the
// log-in alone brings it back into use, with the source's rows, and leaves
// the journal to the wizard's undo.
void logInReleasesTheHeldSource(RolloverSite &site, const NkDevirSirketi &company, const QStringList &figures)
{
    const QString held = site.database(company.KODU, 2024, u"D2"_s);
    const QString probe = u"SELECT COUNT(*) FROM RDB$DATABASE;"_s;
    QVERIFY(otherProgramCommits(held, probe).contains(u"shutdown"_s));
    const NkServisGirisi giris{TestDatabase::server(), TestDatabase::user(), TestDatabase::password()};
    QVERIFY(NkTutmaGunlugu::YarimKalanTutmalariBirak(giris, site.f.programFolder.path(), nkDevirGunluguOneki));
    const QString said = otherProgramCommits(held, probe);
    QVERIFY2(said.isEmpty(), qPrintable(said));
    QCOMPARE(wholeRollFigures(site, company.KODU, 2024), figures);
    QCOMPARE(NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).size(), 1);
}

} // namespace

class TestRolloverKilled : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }

    void killedWholeRoll_data()
    {
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("rebuilt from backups") << true;
        QTest::newRow("copies only") << false;
    }

    void killedWholeRoll()
    {
        QFETCH(bool, rebuild);
        RolloverSite site(everyModule());
        fillWholeRoll(site);
        const NkDevirSirketi abc = site.companies.at(0);
        // reading the figures attaches the databases, which changes their bytes: first, and only where they count
        const QStringList sourceFigures = rebuild ? wholeRollFigures(site, abc.KODU, 2024) : QStringList();
        const QStringList source = checksums(site, 2024);
        const QStringList arguments{site.f.database.database().path(),
                                    site.f.settings->values.value(u"DBPATH_ADDITION"_s),
                                    QString::number(abc.BLKODU),
                                    abc.KODU,
                                    u"2025"_s,
                                    rebuild ? u"rebuild"_s : u"plain"_s};
        const QStringList whole =
            runAndKill(QStringLiteral(MERKAN_ROLLOVER_CHILD), arguments, std::numeric_limits<int>::max()).printed;
        QVERIFY2(!whole.isEmpty() && whole.last() == u"done"_s, qPrintable(whole.join(u'\n')));
        const QStringList uninterrupted = wholeRollFigures(site, abc.KODU, 2025);
        removeYear(site, abc, 2025);

        // each round kills within its own part of the run's lines, the last
        // one after the last line before the end (the year row, the journal's end)
        const int part = int(whole.size() - 2) / Rounds;
        QList<int> points;
        for (int round = 0; round < Rounds; ++round)
            points << 2 + round * part + int(QRandomGenerator::global()->bounded(qMax(part, 1)));
        points << int(whole.size()) - 1;
        // and while the source's documents database is being rebuilt beside itself
        int holding = -1;
        if (rebuild) {
            const qsizetype restoring = whole.lastIndexOf(QRegularExpression(u".*DOSYA_2\\.FDB\" Geri y.*"_s));
            QVERIFY(restoring > 0);
            holding = int(restoring) + 1;
            points << holding;
        }
        for (const int at : std::as_const(points)) {
            const ChildRun killed = runAndKill(QStringLiteral(MERKAN_ROLLOVER_CHILD), arguments, at);
            const QString where = u"killed after \"%1\""_s.arg(killed.printed.value(at - 1));
            if (killed.killed) {
                // the next start
                waitUntilStill(site.f.dataFolder());
                const bool yearWritten = yearRows(site, abc, 2025) > 0;
                const bool journal = !NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).isEmpty();
                if (at == holding)
                    logInReleasesTheHeldSource(site, abc, sourceFigures);
                QCOMPARE(NkSirketDevir::YarimKalanlariGeriAl(site.environment()).size(), journal ? 1 : 0);
                QVERIFY2(NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).isEmpty(), qPrintable(where));
                QVERIFY2(besideSources(site, 2024).isEmpty(), qPrintable(where + u": "_s
                                                                       + besideSources(site, 2024).join(u", "_s)));
                if (rebuild)
                    QVERIFY2(wholeRollFigures(site, abc.KODU, 2024) == sourceFigures, qPrintable(where));
                else
                    QVERIFY2(checksums(site, 2024) == source, qPrintable(where));
                qInfo("%s of %lld lines: the year was %s", qPrintable(where), qlonglong(whole.size()),
                      yearWritten ? "complete" : "undone");
                if (!yearWritten) {
                    QVERIFY2(!QFileInfo::exists(site.yearFolder(abc.KODU, 2025)), qPrintable(where));
                    NkDevirSecenekleri options = site.options(2025);
                    options.Yedekle = rebuild;
                    NkSirketDevir devir(site.environment(), options);
                    const NkDevirRaporu report = devir.Calistir({abc});
                    QVERIFY2(report.Basarili(), qPrintable(where + u": "_s + report.Hata));
                }
            } else {
                qInfo("the run ended before the kill after %d lines", at);
            }
            QVERIFY2(wholeRollFigures(site, abc.KODU, 2025) == uninterrupted, qPrintable(where));
            QCOMPARE(yearRows(site, abc, 2025), 1);
            removeYear(site, abc, 2025);
        }
    }
};

MERKAN_TEST_MAIN(TestRolloverKilled)
#include "tst_rolloverkilled.moc"
