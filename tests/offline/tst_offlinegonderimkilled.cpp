/*
 * Runs the branch's send to the centre in a child process, kills it after a chosen number of
 * printed lines and starts it again on the same databases. One pair of sites serves the whole
 * test, so each run meets whatever the last one left half done. A final run with a limit it can't
 * reach must finish, and then the centre's row counts, the branch's state column and a full
 * validation of four databases are compared with fixed expectations.
 */
#include "tests/offline/OfflineSendSites.h"
#include "tests/support/FullValidation.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs one send and gives back what the child printed before it ended. With a limit above the
// run's output the child is left to finish by itself.
QStringList runSend(OfflineSendSites &sites, int lines)
{
    // The send needs a process of its own, as a kill inside the test's process would take the test
    // with it.
    return runAndKill(QStringLiteral(MERKAN_OFFLINE_SEND_CHILD),
                      {sites.package().paths().serverFolder + u'/', sites.logFolder()}, lines)
        .printed;
}

// The branch rows a run sends, with their state.
QStringList branchStates(OfflineSendSites &sites)
{
    // One entry per table, its states in key order. The COALESCE matters because LIST skips NULLs,
    // so a row without a state would drop out instead of showing as 0. The filter also takes rows
    // at 30 whatever their key; the expected lists hold no 30, so one left behind breaks the
    // comparison. An aggregate without GROUP BY gives one row even for no match, so constFirst()
    // has something to take.
    QStringList states;
    for (const QString &table : {u"CARI"_s, u"CARI_DOVIZ"_s, u"CARIHR"_s, u"KASAHR"_s, u"STOK"_s, u"STOKHR"_s,
                                 u"BANKAHR"_s, u"KREDI_KARTI"_s, u"SERI_NO"_s, u"CEK_SENET"_s, u"CEK_SENET_BORDRO"_s,
                                 u"FATURA"_s, u"IRSALIYE"_s, u"SIPARIS"_s, u"TEKLIF"_s, u"BONUSHR"_s,
                                 u"KREDILIKART"_s, u"ADISYONFIS"_s, u"KREDILIKARTHR"_s})
        states << table + u'=' +
                      OfflinePackageSites::rows(sites.branchErp(),
                                                u"SELECT LIST(COALESCE(OFFLINE_DURUM, 0)) FROM (SELECT OFFLINE_DURUM "
                                                "FROM %1 WHERE BLKODU>5000 OR OFFLINE_DURUM=30 ORDER BY BLKODU)"_s.arg(
                                                    table))
                          .constFirst();
    return states;
}

} // namespace

class TestOfflineGonderimKilled : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
    }

    // Killed anywhere and run again, over and over: in the end every branch
    // record is once at the centre, every sent row is marked, and both sides
    // pass the server's full validation.
    void killedAndRunAgain()
    {
        OfflineSendSites sites;
        sites.centreKeysFrom1000();
        sites.addBranchRecords();
        sites.addBranchDocuments();
        // The seed goes into the failure text, so the random points of a failed run can be had
        // again.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        // The fixed points lie densest at the start; bounded(40) gives 0 to 39, so the six added
        // ones fall between 1 and 40, fifteen kills in all.
        QList<int> points{1, 2, 3, 5, 8, 12, 17, 23, 30};
        for (int i = 0; i < 6; ++i)
            points << 1 + random.bounded(40);
        QStringList where;
        for (int point : points)
            where << u"%1: %2"_s.arg(point).arg(runSend(sites, point).join(u" / "_s));
        const QStringList last = runSend(sites, 1'000'000);
        // The last two texts go in with one arg() call, so a % sign in the printed lines isn't
        // taken for a place marker.
        const QString context = u"seed %1\n%2\n%3"_s.arg(seed).arg(where.join(u'\n'), last.join(u" / "_s));
        QVERIFY2(last.constLast() == u"END"_s && !last.join(u'\n').contains(u"Hata : "_s), qPrintable(context));

        // Exact counts catch both faults of a resumed send: a record sent twice raises its table's
        // number, a lost one lowers it. The tables at 0 are listed so that stray rows there show
        // too.
        QCOMPARE(sites.centreCounts(),
                 (QStringList{u"CARI=3"_s, u"CARI_DOVIZ=1"_s, u"CARIHR=13"_s, u"KASAHR=3"_s, u"STOK=1"_s,
                              u"STOK_FIYAT=1"_s, u"STOKHR=3"_s, u"BANKAHR=2"_s, u"KREDI_KARTI=1"_s, u"SERI_NO=2"_s,
                              u"GUN_SONU=1"_s, u"CEK_SENET=1"_s, u"CEK_SENET_DT=1"_s, u"CEK_SENET_BORDRO=1"_s,
                              u"FATURA=2"_s, u"FATURAHR=1"_s, u"FATURA_ASORTI=1"_s, u"FATURA_SERINO=1"_s,
                              u"HRK_ACIKLAMA=2"_s, u"FATURA_DISMODUL=2"_s, u"FATURA_KDV=1"_s, u"FATURA_KUR=1"_s,
                              u"CEKI_LISTESI=1"_s, u"BONUSHR=2"_s, u"IRSALIYE=1"_s, u"IRSALIYEHR=1"_s,
                              u"IRSALIYE_SERINO=1"_s, u"IRSALIYE_DISMODUL=2"_s, u"IRSALIYE_KDV=1"_s,
                              u"IRSALIYE_KUR=0"_s, u"SIPARIS=1"_s, u"SIPARISHR=1"_s, u"SIPARIS_SERINO=1"_s,
                              u"SIPARIS_KDV=1"_s, u"SIPARIS_KUR=0"_s, u"STOK_BLOKE=2"_s, u"TEKLIF=1"_s,
                              u"TEKLIFHR=1"_s, u"TEKLIF_KDV=0"_s, u"TEKLIF_KUR=0"_s, u"TEKLIF_BILGI=1"_s,
                              u"TEKLIF_ODEME=1"_s, u"KREDILIKART=1"_s, u"ADISYONFIS=1"_s, u"ADISYONHAREKET=2"_s,
                              u"ADISYONCARIHR=1"_s, u"KREDILIKARTHR=1"_s, u"YEVMIYE=2"_s}));
        // In FATURA=20,0,20,10 the first and third rows are marked sent, the second is still at 0
        // and the fourth is one of the centre's.
        QCOMPARE(branchStates(sites),
                 (QStringList{u"CARI=20"_s, u"CARI_DOVIZ=20"_s, u"CARIHR=20,20,20,20,20,20,20,20"_s,
                              u"KASAHR=20,20,20"_s, u"STOK=20"_s, u"STOKHR=20,20,20"_s, u"BANKAHR=20,20"_s,
                              u"KREDI_KARTI=20"_s, u"SERI_NO=20,20"_s, u"CEK_SENET=20"_s, u"CEK_SENET_BORDRO=20"_s,
                              u"FATURA=20,0,20,10"_s, u"IRSALIYE=20,0"_s, u"SIPARIS=20"_s, u"TEKLIF=20"_s,
                              u"BONUSHR=20,20"_s, u"KREDILIKART=20"_s, u"ADISYONFIS=20,0,0"_s,
                              u"KREDILIKARTHR=20"_s}));
        for (const QString &database : {sites.branchErp(), sites.centreErp(), sites.centreGm(), sites.branchCompany()}) {
            const QString findings = fullValidationFindings(database);
            QVERIFY2(findings.isEmpty(), qPrintable(database + u'\n' + findings + u'\n' + context));
        }
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineGonderimKilled)
#include "tst_offlinegonderimkilled.moc"
