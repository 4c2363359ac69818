#include "tests/offline/OfflineAlimSite.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

// The receive killed anywhere: the next start finds the data folder whole,
// old or new, and a receive run again completes.
class TestOfflineAlimKilled : public QObject
{
    Q_OBJECT

    static QStringList runReceive(const OfflineAlimSite &site, int lines)
    {
        const QString archive = site.archive();
        return runAndKill(QStringLiteral(MERKAN_OFFLINE_RECEIVE_CHILD),
                          {archive, QString::number(QFileInfo(archive).size()), site.dataFolder()}, lines)
            .printed;
    }

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void killedAndRunAgain()
    {
        OfflineAlimSite site;
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        QList<int> points{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        for (int i = 0; i < 6; ++i)
            points << 1 + random.bounded(12);
        for (int point : points) {
            site.resetToOld();
            const QStringList printed = runReceive(site, point);
            const QString context = u"seed %1, killed after %2: %3"_s.arg(seed).arg(point).arg(printed.join(u" / "_s));
            QTRY_VERIFY_WITH_TIMEOUT(site.nothingAttached(), WorkWaitMs);
            // the next start
            NkOfflineAlim::Tamamla(site.dataFolder());
            const QString state = site.state();
            QVERIFY2(state == u"old" || state == u"new", qPrintable(context + u"\n"_s + state));
            QVERIFY2(!QFileInfo::exists(QDir::cleanPath(site.dataFolder()) + u"_NEW"_s), qPrintable(context));
            const QStringList again = runReceive(site, 1'000'000);
            QVERIFY2(again.constLast() == u"END"_s, qPrintable(context + u"\n"_s + again.join(u" / "_s)));
            QCOMPARE(site.state(), u"new"_s);
        }
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineAlimKilled)
#include "tst_offlinealimkilled.moc"
