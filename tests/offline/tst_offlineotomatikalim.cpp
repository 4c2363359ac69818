#include "core/databases/OfflineTriggers.h"
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextParts.h"
#include "tests/offline/OfflineSendSites.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
using AlimRows = QStringList;
QStringList alimRows(const QString &database, const QString &sql)
{
    return OfflinePackageSites::rows(database, sql);
}
constexpr auto runOn = &OfflinePackageSites::run;

// The centre's list of tables the branches pull.
void centreTables(const QString &company, const QString &tables)
{
    runOn(company, {u"UPDATE OR INSERT INTO AYAR (BLKODU, OFFLINE_OTM_TABLOLAR) VALUES (1, '%1') MATCHING (BLKODU)"_s.arg(
        tables)});
}

// The centre's change log of the tables, as its triggers keep it.
void logChanges(const QString &database, const QStringList &tables)
{
    const auto connection = TestDatabase::connectionTo(database);
    OfflineTriggerlariYenile(*connection, tables);
    connection->Close();
}

const QString WaiterPart = u"GARSON_YETKI_1"_s;

} // namespace

// The automatic receive after each company of a hidden send run: the
// centre's logged changes of the chosen tables reach the branch.
class TestOfflineOtomatikAlim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
    }

    void receivesTheCentresChanges()
    {
        OfflineSendSites sites;
        const QString c = sites.centreErp();
        const QString b = sites.branchErp();
        const QString company = sites.centreCompany();
        QCOMPARE(alimRows(b, u"SELECT BLKODU, OFFLINE_DURUM FROM CARI ORDER BY BLKODU"_s), AlimRows{u"1|10"_s});

        // a card the centre gave, and the branch's own: 702 still to send, 703 sent already
        runOn(b, {u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, OFFLINE_DURUM) VALUES (2, 'C2', 'İki', 10)"_s,
                u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI) VALUES (702, 'B2', 'Şube İki')"_s,
                u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, OFFLINE_DURUM) VALUES (703, 'B3', 'Şube Üç', "
                "20)"_s,
                u"SET GENERATOR KREDILIKART_GEN TO 5000"_s,
                u"UPDATE OR INSERT INTO AYAR (BLKODU, GENEL_BLOB) VALUES (1, NULL) MATCHING (BLKODU)"_s});
        centreTables(company, u"|OM_CARI|OM_KREDILIKART|OM_PERSONEL|"_s);
        logChanges(c, {u"CARI"_s});
        const QString centreBlob = NkText::StringSetPart({}, WaiterPart, u"MASA1"_s);
        runOn(c, {
                   // changed, deleted, new and changed again, and the branch's keys taken at the centre
                   u"UPDATE CARI SET TICARI_UNVANI='Bir Merkez', AKTIF=1, GARSON=1 WHERE BLKODU=1"_s,
                   u"DELETE FROM CARI WHERE BLKODU=2"_s,
                   u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI) VALUES (700, 'M7', 'Yedi')"_s,
                   u"UPDATE CARI SET TICARI_UNVANI='Yedi Son' WHERE BLKODU=700"_s,
                   // an older log row of the same change
                   u"INSERT INTO OFFLINE_UPDATE_LOG (BLKODU, BLMODULKODU, MODUL, TARIHI, DURUMU) VALUES "
                   "(GEN_ID(OFFLINE_UPDATE_LOG_GEN, 1), 700, 'CARI', CURRENT_TIMESTAMP, 'I')"_s,
                   u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI) VALUES (702, 'M2', 'Merkez İki')"_s,
                   u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI) VALUES (703, 'M3', 'Merkez Üç')"_s,
                   u"DELETE FROM CARI WHERE BLKODU=703"_s,
                   u"SET GENERATOR CARI_GEN TO 900"_s,
                   u"SET GENERATOR KREDILIKART_GEN TO 10"_s,
                   u"UPDATE OR INSERT INTO AYAR (BLKODU, GENEL_BLOB) VALUES (1, '"_s + centreBlob
                       + u"') MATCHING (BLKODU)"_s,
               });

        NkOfflineGonderimAyarlari &a = sites.ayarlar();
        a.gizli = true;
        a.otomatikVeriAl = true;
        QString hata;
        const QStringList log = sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata + u'\n' + log.join(u'\n')));

        // the branch's 702 went to the centre first under a key of its own
        const QString guid = alimRows(b, u"SELECT OFFLINE_GUID FROM CARI WHERE BLKODU=702"_s).constFirst();
        QCOMPARE(alimRows(c, u"SELECT BLKODU FROM CARI WHERE OFFLINE_GUID='"_s + guid + u"'"_s), AlimRows{u"901"_s});
        QCOMPARE(alimRows(b, u"SELECT BLKODU, TICARI_UNVANI, OFFLINE_DURUM FROM CARI ORDER BY BLKODU"_s),
                 (AlimRows{u"1|Bir Merkez|10"_s, u"700|Yedi Son|10"_s,
                       // found by its GUID it stays the branch's; the centre's 702 and 703 leave the branch's alone
                       u"702|Şube İki|20"_s, u"703|Şube Üç|20"_s}));
        const QStringList status = sites.statusLines();
        QVERIFY2(status.contains(u"Offline Otomatik Veri Gönderimi : \"OM_PERSONEL\" otomatik veri alınabilecek "
                                 "tablolardan değil, atlandı."_s),
                 qPrintable(status.join(u'\n')));
        for (const QString &key : {u"702"_s, u"703"_s})
            QVERIFY2(status.contains(u"Offline Otomatik Veri Gönderimi : \"CARI\" tablosunun %1 nolu merkez kaydı "
                                     "şubenin kendi kaydıyla aynı anahtarda, alınmadı."_s.arg(key)),
                     qPrintable(status.join(u'\n')));

        // generators follow the centre's upwards only
        QCOMPARE(alimRows(b, u"SELECT GEN_ID(CARI_GEN, 0), GEN_ID(KREDILIKART_GEN, 0) FROM RDB$DATABASE"_s),
                 AlimRows{u"901|5000"_s});
        // the waiter's rights
        const AlimRows blob = alimRows(b, u"SELECT GENEL_BLOB FROM AYAR"_s);
        QCOMPARE(blob.size(), 1);
        QCOMPARE(NkText::StringGetPart(blob.constFirst(), WaiterPart), u"MASA1"_s);

        // at the centre: the user's last receive and the run
        QCOMPARE(alimRows(company, u"SELECT COUNT(*) FROM OFFLINE_VERIGOND WHERE BLSIRKETKODU=1 AND BLPERSKODU=1 AND "
                               "SON_VERIALMA_ZAMANI IS NOT NULL"_s),
                 AlimRows{u"1"_s});
        QCOMPARE(alimRows(company, u"SELECT BLSIRKETKODU, BLPERSKODU, COALESCE(MESAJ, '') FROM OFFLINE_LOG WHERE "
                               "ISLEM_TIPI='Veri Al (Otomatik)'"_s),
                 AlimRows{u"1|1|"_s});

        // the next run starts where this one ended
        runOn(b, {u"UPDATE CARI SET TICARI_UNVANI='Bir Şube' WHERE BLKODU=1"_s});
        QVERIFY(sites.send(&hata).constLast() == u"İşlem Tamamlandı."_s);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QCOMPARE(alimRows(b, u"SELECT TICARI_UNVANI FROM CARI WHERE BLKODU=1"_s), AlimRows{u"Bir Şube"_s});
    }

    // A failing receive is logged and recorded; the run goes on.
    void aFailureIsRecorded()
    {
        OfflineSendSites sites;
        // the log of a table that the centre's database does not have
        centreTables(sites.centreCompany(), u"|OM_ADISYONSTOKDETAY|"_s);
        NkOfflineGonderimAyarlari &a = sites.ayarlar();
        a.gizli = true;
        a.otomatikVeriAl = true;
        QString hata;
        const QStringList log = sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QCOMPARE(log.constLast(), u"İşlem Tamamlandı."_s);
        const QStringList status = sites.statusLines();
        QVERIFY2(status.size() == 1
                     && status.constFirst().startsWith(u"Otomatik veri alma işlemi sırasında hata meydana geldi : "_s),
                 qPrintable(status.join(u'\n') + u'\n' + log.join(u'\n')));
        QCOMPARE(alimRows(sites.centreCompany(), u"SELECT COUNT(*) FROM OFFLINE_LOG WHERE ISLEM_TIPI='Veri Al (Otomatik)' "
                                             "AND MESAJ <> ''"_s),
                 AlimRows{u"1"_s});
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineOtomatikAlim)
#include "tst_offlineotomatikalim.moc"
