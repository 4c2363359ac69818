/*
 * Sends a branch's records to a centre and checks the result by SQL: the centre for the copied
 * rows and their links, the branch for the sent marks, the company database for the run's log.
 * Each test builds its own OfflineSendSites, puts rows in, calls send and compares. Where new keys
 * matter, centreKeysFrom1000 comes first: the centre then gives keys from 1001 on, while records
 * made at the branch start at 5001 and rows a test puts into the centre's ERP stay below 1000, so
 * a key shows where its row was made.
 */
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "offline/NkOfflineGonderim.h"
#include "tests/offline/OfflineSendSites.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {
using Rows = QStringList;

// Gives one string for each row, its fields joined by a bar; a null field reads as an empty one,
// so "1|C1|Bir Yeni|" ends in a null GUID. Queries with several rows need an ORDER BY, because
// lists are compared position by position.
Rows rows(const QString &database, const QString &sql)
{
    return OfflinePackageSites::rows(database, sql);
}

// Runs the statements in list order, so a later one can build on an earlier one.
void run(const QString &database, const QStringList &statements)
{
    OfflinePackageSites::run(database, statements);
}

} // namespace

// The tests look at both ends on purpose: a row copied but not marked would be sent again, and a
// row marked but not copied would be lost to the centre.
class TestOfflineGonderim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
    }

    // One run with a record of each plain kind, where the links matter most: a copied row must
    // name the centre key its target got, not the branch's. Each table counts from 1001 by itself,
    // so equal numbers in a line are not the same key. In "1001|1002|1|20|" cash row 1001 belongs
    // to movement 1002 and card 1.
    void sendsBranchRecords()
    {
        OfflineSendSites sites;
        sites.centreKeysFrom1000();
        sites.addBranchRecords();
        QString hata;
        const QStringList log = sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        // Needed beside the check of `hata`: in a visible run an error ends up as a "Hata : " line
        // in the log and leaves `hata` empty, as errorPath shows. Either check alone would miss
        // one kind of run.
        QVERIFY2(!log.join(u'\n').contains(u"Hata : "_s), qPrintable(log.join(u'\n')));
        QCOMPARE(log.constFirst(), u"\"DEMO\" nolu şirkete ait veriler gönderilmeye başlanıyor."_s);
        QCOMPARE(log.constLast(), u"İşlem Tamamlandı."_s);
        const QString c = sites.centreErp();
        const QString b = sites.branchErp();

        // cards: the new one under the centre's key with the branch's GUID, the changed one in place
        const QString guid = rows(b, u"SELECT OFFLINE_GUID FROM CARI WHERE BLKODU=5001"_s).constFirst();
        // 32 hex digits and 4 hyphens, so without braces. Upper case matters because the GUID is
        // compared as text to find a row again at the centre.
        QCOMPARE(guid.size(), 36);
        QCOMPARE(guid, guid.toUpper());
        // Card 1 takes the new title under its old key and gets no GUID; branch card 5001 becomes
        // 1001 and carries the branch's GUID.
        QCOMPARE(rows(c, u"SELECT BLKODU, CARIKODU, TICARI_UNVANI, OFFLINE_GUID FROM CARI ORDER BY BLKODU"_s),
                 (Rows{u"1|C1|Bir Yeni|"_s, u"2|C2|İki|"_s, u"1001|C9|Dokuz|"_s + guid}));
        QCOMPARE(rows(c, u"SELECT BLKODU, BLCRKODU, DOVIZ_BIRIMI FROM CARI_DOVIZ"_s), Rows{u"1001|1001|USD"_s});
        // 20 marks a row as sent. OFFLINEBLCRKODU keeps the card's centre key, 1 for the card that
        // came from there and 1001 for the new one, so rows sent later can be pointed at the right
        // card.
        QCOMPARE(rows(b, u"SELECT BLKODU, OFFLINE_DURUM, OFFLINEBLCRKODU FROM CARI ORDER BY BLKODU"_s),
                 (Rows{u"1|20|1"_s, u"5001|20|1001"_s}));
        QCOMPARE(rows(b, u"SELECT OFFLINE_DURUM FROM CARI_DOVIZ"_s), Rows{u"20"_s});

        // movements: the card's centre key, the tied cash row, the transfer pair at k-1 and k
        QCOMPARE(rows(c, u"SELECT BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, BLTRANSFERKODU, EVRAK_NO FROM CARIHR "
                         "WHERE BLKODU>1000 ORDER BY BLKODU"_s),
                 (Rows{u"1001|1001|10|||E1"_s, u"1002|1||20||E2"_s, u"1003|1|5||1004|"_s, u"1004|1001||5|1003|"_s,
                       u"1005|1001||15||"_s}));
        // Cash row 1001 is tied to movement 1002, which has the same 20 on its other side. Row
        // 1002 has no movement and names the new card directly.
        QCOMPARE(rows(c, u"SELECT BLKODU, BLCHKODU, BLCRKODU, KPB_GDTUT, KPB_GLTUT FROM KASAHR ORDER BY BLKODU"_s),
                 (Rows{u"1001|1002|1|20|"_s, u"1002||1001||30"_s}));
        // All five movements are marked, both halves of the transfer pair included; a half left
        // unmarked would go out a second time with the next run.
        QCOMPARE(rows(b, u"SELECT BLKODU, OFFLINE_DURUM FROM CARIHR WHERE BLKODU>5000 ORDER BY BLKODU"_s),
                 (Rows{u"5001|20"_s, u"5002|20"_s, u"5003|20"_s, u"5004|20"_s, u"5005|20"_s}));
        // the cheque with its movement, which names the centre's movement, and the voucher
        QCOMPARE(rows(c, u"SELECT BLKODU, BLCRKODU, KALAN_TUTAR FROM CEK_SENET"_s), Rows{u"1001|1001|"_s});
        // BAG_NO holds a prefix and a key in one text, so the key inside it has to be translated
        // as well: CH1005 is the centre's movement of 15, the last of the five.
        QCOMPARE(rows(c, u"SELECT BLKODU, BLCSKODU, BAG_NO FROM CEK_SENET_DT"_s), Rows{u"1001|1001|CH1005"_s});
        QCOMPARE(rows(c, u"SELECT BLKODU, BLCRKODU FROM CEK_SENET_BORDRO"_s), Rows{u"1001|1001"_s});
        QCOMPARE(rows(b, u"SELECT OFFLINE_DURUM FROM CEK_SENET UNION ALL SELECT OFFLINE_DURUM FROM "
                         "CEK_SENET_BORDRO"_s),
                 (Rows{u"20"_s, u"20"_s}));
        QCOMPARE(rows(b, u"SELECT BLKODU, OFFLINE_DURUM FROM KASAHR ORDER BY BLKODU"_s),
                 (Rows{u"5001|20"_s, u"5002|20"_s}));

        // the movement's voucher under a new number of the centre's series
        QCOMPARE(rows(sites.centreGm(), u"SELECT BLKODU, FIS_TIPI, FIS_NO, DISHRKODU FROM YEVMIYE"_s),
                 Rows{u"1001|1|71|CH_1001"_s});
        // The voucher line hangs on its voucher's new key in the ledger database, which is
        // separate from the ERP one.
        QCOMPARE(rows(sites.centreGm(), u"SELECT BLKODU, BLMASKODU FROM YEVMIYEHR"_s), Rows{u"1001|1001"_s});

        // stock
        QCOMPARE(rows(c, u"SELECT BLKODU, STOKKODU FROM STOK"_s), Rows{u"1001|S9"_s});
        QCOMPARE(rows(c, u"SELECT BLKODU, BLSTKODU, FIYATI FROM STOK_FIYAT"_s), Rows{u"1001|1001|7.5"_s});
        // The 1001 in the second column is the stock card's centre key. Price, movement and serial
        // number all need it, so the card has to be sent before them.
        QCOMPARE(rows(c, u"SELECT BLKODU, BLSTKODU, KPB_GMIK FROM STOKHR"_s), Rows{u"1001|1001|4"_s});
        QCOMPARE(rows(c, u"SELECT BLKODU, BLSTKODU, SERI_NO FROM SERI_NO"_s), Rows{u"1001|1001|SN1"_s});
        // The stock card keeps its centre key at the branch in the same way as the account card
        // does.
        QCOMPARE(rows(b, u"SELECT OFFLINE_DURUM, OFFLINEBLSTKODU FROM STOK"_s), Rows{u"20|1001"_s});

        // bank: the deposit's row points at the centre's cash row; the card row's branch link is dropped
        QCOMPARE(rows(c, u"SELECT BLKODU, BAG_NO, BLCRKODU, TUTAR_BORC, TUTAR_ALACAK FROM BANKAHR ORDER BY BLKODU"_s),
                 (Rows{u"1001||1001||12"_s, u"1002|KH1002||30|"_s}));
        // COALESCE makes a null and an empty BAG_NO compare alike, as either means that the link
        // is gone.
        QCOMPARE(rows(c, u"SELECT BLKODU, COALESCE(BAG_NO, ''), TUTAR_BORC FROM KREDI_KARTI"_s), Rows{u"1001||3"_s});

        // day end of the branch only; the larger counter value
        QCOMPARE(rows(c, u"SELECT BLKODU, SUBE_KODU, HESAP FROM GUN_SONU"_s), Rows{u"1001|S1|A"_s});
        // GEN_ID with a step of 0 reads the counter without moving it; another step would change
        // the value under test.
        QCOMPARE(rows(c, u"SELECT GEN_ID(SAYAC_FAT_5001_GEN, 0) FROM RDB$DATABASE"_s), Rows{u"42"_s});

        // the centre's log of the user: the send time and the run
        const QString company = sites.centreCompany();
        // Grouping by company, user and address with a count of 1 shows that the run left a single
        // send row.
        QCOMPARE(rows(company, u"SELECT BLSIRKETKODU, BLPERSKODU, IP_ADRESI, COUNT(*) FROM OFFLINE_VERIGOND WHERE "
                               "SON_GONDERIM_ZAMANI IS NOT NULL GROUP BY 1, 2, 3"_s),
                 Rows{u"1|1|127.0.0.1|1"_s});
        // The empty MESAJ stands for a run without an error; a failed one has its message there.
        QCOMPARE(rows(company, u"SELECT BLSIRKETKODU, BLPERSKODU, ISLEM_TIPI, COALESCE(MESAJ, '') FROM OFFLINE_LOG "
                               "WHERE ISLEM_TIPI STARTING WITH 'Veri G' AND ISLEM_TIPI <> 'Veri Al (Manuel)'"_s),
                 Rows{u"1|1|Veri Gönder (Manuel)|"_s});

        // a second run adds nothing
        const Rows before = sites.centreCounts();
        // Read before the second run, because that run replaces the row: the last check wants a
        // different key, while the counts have to stay as they were.
        const QString sendKey = rows(company, u"SELECT BLKODU FROM OFFLINE_VERIGOND"_s).constFirst();
        QVERIFY(sites.send(&hata).constLast() == u"İşlem Tamamlandı."_s);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QCOMPARE(sites.centreCounts(), before);
        // the send row gets a new key every time
        QVERIFY(rows(company, u"SELECT BLKODU FROM OFFLINE_VERIGOND"_s).constFirst() != sendKey);
    }

    // The same for documents with lines, taxes, serial numbers and movements. Texts such as
    // FT_1001, IRS_1001 or SIP_1001 are a prefix and the document's centre key, so they are
    // rewritten like the plain keys. Invoice 5002 already has centre key 77 and must not go again;
    // 5003 has no account and arrives with 0. The later counts group by OFFLINE_DURUM, so one line
    // "20|3" shows that three rows exist and that none has another state.
    void sendsDocuments()
    {
        OfflineSendSites sites;
        sites.centreKeysFrom1000();
        sites.addBranchDocuments();
        QString hata;
        const QStringList log = sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QVERIFY2(!log.join(u'\n').contains(u"Hata : "_s), qPrintable(log.join(u'\n')));
        // Only the presence of each step's heading is checked here, not their order; the query
        // results below carry the proof that the steps did their work.
        for (const QString &step : {u"Faturalar gönderiliyor"_s, u"İrsaliyeler gönderiliyor"_s,
                                    u"Siparişler gönderiliyor"_s, u"Teklifler gönderiliyor"_s,
                                    u"Kredili kartlar gönderiliyor"_s, u"Adisyon hareketleri gönderiliyor"_s,
                                    u"Kredili kart hareketleri gönderiliyor"_s})
            QVERIFY2(log.contains(step), qPrintable(step));
        const QString c = sites.centreErp();
        const QString b = sites.branchErp();
        // what is compared at the centre (C) and the branch (B)
        const QList<std::tuple<QString, QString, Rows>> expected{
            // the invoice under the new card's centre key; the one without an account with 0
            {c, u"SELECT BLKODU, BLCRKODU, FATURA_NO FROM FATURA ORDER BY FATURA_NO"_s,
             {u"1001|1001|F1"_s, u"1002|0|F3"_s}},
            {c, u"SELECT BLKODU, BLFTKODU, BLSTKODU, MIKTARI FROM FATURAHR"_s, {u"1001|1001|1001|2"_s}},
            {c, u"SELECT MODUL, BLMASKODU, BLHRKODU, BLSTKODU FROM FATURA_ASORTI"_s, {u"FATURA|1001|1001|1001"_s}},
            {c, u"SELECT BLFTKODU, BLFHKODU, BLSTKODU FROM FATURA_SERINO"_s, {u"1001|1001|1001"_s}},
            {c, u"SELECT BAG_NO, BLFHKODU, BLSTKODU FROM SERI_NO WHERE SERI_NO='SN2'"_s, {u"FAT_1001|1001|1001"_s}},
            {c, u"SELECT BAG_NO, BLHRKODU, ACIKLAMA FROM HRK_ACIKLAMA ORDER BY BAG_NO"_s,
             {u"FAT_1001|1001|not"_s, u"SIP_1001|1001|sip"_s}},
            {c, u"SELECT BLMASKODU, BLFHKODU, BLSTKODU FROM CEKI_LISTESI"_s, {u"FAT_1001|1001|1001"_s}},
            // references relinked to the centre's dispatch note and order, sent after the invoice
            {c, u"SELECT BLFTKODU, MODUL, BLDMKODU FROM FATURA_DISMODUL ORDER BY MODUL"_s,
             {u"1001|IRSALIYE|1001"_s, u"1001|SIPARIS2|1001"_s}},
            {c, u"SELECT BLFTKODU FROM FATURA_KDV UNION ALL SELECT BLFTKODU FROM FATURA_KUR"_s,
             {u"1001"_s, u"1001"_s}},
            {c, u"SELECT ENTEGRASYON, BLCRKODU FROM CARIHR WHERE ENTEGRASYON IS NOT NULL ORDER BY 1"_s,
             {u"FTK_1001|1001"_s, u"FTO_1001|1"_s, u"IRS_1001|1"_s}},
            {c, u"SELECT K.BLCRKODU, K.KPB_GDTUT FROM KASAHR K JOIN CARIHR C ON (C.BLKODU=K.BLCHKODU) WHERE "
                "C.ENTEGRASYON='FTK_1001'"_s,
             {u"1001|50"_s}},
            {c, u"SELECT B.BLCRKODU, B.ENTEGRASYON, COALESCE(C.ENTEGRASYON, '-') FROM BONUSHR B LEFT JOIN CARIHR C ON "
                "(C.BLKODU=B.BLCHKODU) ORDER BY B.BLCRKODU"_s,
             {u"1|FTO_1001|-"_s, u"1001|FTK_1001|FTK_1001"_s}},
            {c, u"SELECT ENTEGRASYON, BLSTKODU FROM STOKHR WHERE ENTEGRASYON IS NOT NULL ORDER BY 1"_s,
             {u"FT_1001|1001"_s, u"IRS_1001|1001"_s}},
            {sites.centreGm(), u"SELECT FIS_NO, DISHRKODU FROM YEVMIYE"_s, {u"71|FT_1001"_s}},
            // the delivery detail the centre had, pointed at the invoice's copy
            {c, u"SELECT BLKODU, BLMASKODU, BLHRKODU, BLSTKODU FROM SIPARIS_TESLIM_DETAY"_s,
             {u"900|1001|1001|1001"_s}},
            {c, u"SELECT BLKODU, BLCRKODU, IRSALIYE_NO FROM IRSALIYE"_s, {u"1001|1|I1"_s}},
            {c, u"SELECT BLIRKODU, BLSTKODU FROM IRSALIYEHR"_s, {u"1001|1001"_s}},
            {c, u"SELECT BLIRKODU, BLIHKODU, BLSTKODU FROM IRSALIYE_SERINO"_s, {u"1001|1001|1001"_s}},
            {c, u"SELECT BLIRKODU FROM IRSALIYE_KDV"_s, {u"1001"_s}},
            {c, u"SELECT BLIRKODU, MODUL, BLDMKODU FROM IRSALIYE_DISMODUL ORDER BY MODUL"_s,
             {u"1001|SIPARIS2|1001"_s, u"1001|TEKLIF|1001"_s}},
            {c, u"SELECT BLKODU, BLCRKODU, SIPARIS_NO FROM SIPARIS"_s, {u"1001|1001|P1"_s}},
            {c, u"SELECT BLMASKODU, BLSTKODU, MIKTARI FROM SIPARISHR"_s, {u"1001|1001|3"_s}},
            {c, u"SELECT BLSPKODU, BLMASKODU, BLSTKODU FROM SIPARIS_SERINO"_s, {u"1001|1001|1001"_s}},
            {c, u"SELECT BLMASKODU FROM SIPARIS_KDV"_s, {u"1001"_s}},
            {c, u"SELECT BAG_NO, BLSTKODU FROM STOK_BLOKE ORDER BY BAG_NO"_s, {u"SIP_1001|1001"_s, u"TEK_1001|1001"_s}},
            {c, u"SELECT BLKODU, BLCRKODU, TEKLIF_NO FROM TEKLIF"_s, {u"1001|1|T1"_s}},
            {c, u"SELECT BLTKKODU, BLSTKODU FROM TEKLIFHR"_s, {u"1001|1001"_s}},
            {c, u"SELECT BLTKKODU FROM TEKLIF_BILGI UNION ALL SELECT BLTKKODU FROM TEKLIF_ODEME"_s,
             {u"1001"_s, u"1001"_s}},
            // restaurant: the bill under its invoice's and accounts' centre keys; the note under its line
            {c, u"SELECT BLKODU, KART_NO FROM KREDILIKART"_s, {u"1001|K1"_s}},
            {c, u"SELECT BLKODU, BLFTKODU, BLCRKODU, BLGRKODU, ADISYONNO FROM ADISYONFIS"_s,
             {u"1001|1001|1001|1|A1"_s}},
            {c, u"SELECT BLKODU, BLFISKODU, BLSTKODU, COALESCE(ACIKLAMAHRKODU, 0) FROM ADISYONHAREKET ORDER BY 1"_s,
             {u"1001|1001|1001|0"_s, u"1002|1001|1001|1001"_s}},
            {c, u"SELECT BLFISKODU, TUTARI FROM ADISYONCARIHR"_s, {u"1001|9"_s}},
            {c, u"SELECT H.BLMASKODU, C.ENTEGRASYON FROM KREDILIKARTHR H JOIN CARIHR C ON (C.BLKODU=H.BLCHKODU)"_s,
             {u"1001|FTK_1001"_s}},
            // the branch: sent rows at 20; the invoice known as sent, the one without a card, the
            // bill of an unsent invoice and the open bill untouched
            {b, u"SELECT BLKODU, COALESCE(OFFLINE_DURUM, 0), OFFLINE_BLKODU FROM FATURA ORDER BY 1"_s,
             {u"5001|20|1001"_s, u"5002|0|77"_s, u"5003|20|1002"_s, u"5004|10|0"_s}},
            {b, u"SELECT BLKODU, COALESCE(OFFLINE_DURUM, 0) FROM IRSALIYE ORDER BY 1"_s, {u"5001|20"_s, u"5002|0"_s}},
            {b, u"SELECT BLKODU, COALESCE(OFFLINE_DURUM, 0) FROM ADISYONFIS ORDER BY 1"_s,
             {u"5001|20"_s, u"5002|0"_s, u"5003|0"_s}},
        };
        // Lists are compared whole, so a row too many fails as well as a missing one. The message
        // gives the query and the rows found, since all entries fail at this same place.
        for (const auto &[database, sql, wanted] : expected) {
            const Rows actual = rows(database, sql);
            QVERIFY2(actual == wanted, qPrintable(sql + u" -> "_s + actual.join(u" / "_s)));
        }
        // the document's own movements and the other documents' rows, all sent
        for (const auto &[table, count] : {std::pair{u"CARIHR"_s, 3}, std::pair{u"BONUSHR"_s, 2},
                                           std::pair{u"STOKHR"_s, 2}, std::pair{u"KASAHR"_s, 1},
                                           std::pair{u"SERI_NO"_s, 1}, std::pair{u"SIPARIS"_s, 1},
                                           std::pair{u"TEKLIF"_s, 1}, std::pair{u"KREDILIKART"_s, 1},
                                           std::pair{u"KREDILIKARTHR"_s, 1}})
            QCOMPARE(rows(b, u"SELECT OFFLINE_DURUM, COUNT(*) FROM %1 WHERE BLKODU>5000 GROUP BY 1"_s.arg(table)),
                     Rows{u"20|%1"_s.arg(count)});
        // GUIDs at both ends
        for (const QString &table : {u"FATURA"_s, u"IRSALIYE"_s, u"SIPARIS"_s, u"TEKLIF"_s, u"ADISYONFIS"_s}) {
            const Rows guid = rows(b, u"SELECT OFFLINE_GUID FROM %1 WHERE BLKODU=5001"_s.arg(table));
            // Checked before the comparison with the centre: two empty GUIDs would be equal too.
            QCOMPARE(guid.constFirst().size(), 36);
            QCOMPARE(rows(c, u"SELECT OFFLINE_GUID FROM %1 WHERE BLKODU=1001"_s.arg(table)), guid);
        }

        // a second run adds nothing
        const Rows before = sites.centreCounts();
        // The branch keeps its documents, so only the marks and GUIDs from the first run can stop
        // them from being added twice.
        sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QCOMPARE(sites.centreCounts(), before);
    }

    // A branch's moments reach the centre as stored, also where the
    // machine's zone skips their reading.
    void readingsTheZoneSkipsArriveAsStored()
    {
        // Set before the check for the gap and before the sites are built, so that the sending
        // runs under this zone. Held in a named local, as it has to last until the end of the
        // test.
        const MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        OfflineSendSites sites;
        sites.centreKeysFrom1000();
        // Clocks in Istanbul went from 03:00 to 04:00 on both dates, so 03:30:00 and 03:59:59
        // never showed on a local clock; a conversion through local time would move them. Emptying
        // the change log leaves the new row as the one thing to send.
        run(sites.branchErp(), {u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, TARIHI, DEGISTIRME_TARIHI) VALUES "
                                "(5001, 1, 8, '2016-03-27 03:30:00', '2015-03-29 03:59:59')"_s,
                                u"DELETE FROM OFFLINE_UPDATE_LOG"_s});
        QString hata;
        const QStringList log = sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QVERIFY2(!log.join(u'\n').contains(u"Hata : "_s), qPrintable(log.join(u'\n')));
        // The database turns the moments into text itself, so the check does not depend on how the
        // client reads a timestamp. The amount 8 serves to find the row.
        QCOMPARE(rows(sites.centreErp(), u"SELECT CAST(TARIHI AS VARCHAR(30)), CAST(DEGISTIRME_TARIHI AS VARCHAR(30)) "
                                         "FROM CARIHR WHERE KPB_BTUT=8"_s),
                 Rows{u"2016-03-27 03:30:00.0000|2015-03-29 03:59:59.0000"_s});
    }

    // A centre without the general ledger: the records go, their vouchers stay.
    void centreWithoutLedger()
    {
        OfflineSendSites sites;
        sites.centreKeysFrom1000();
        sites.addBranchRecords();
        // Has to be set before send; the databases are the same as in sendsBranchRecords, and the
        // ledger file is still there to be checked.
        sites.ayarlar().merkez.genelMuhasebeYuklu = false;
        QString hata;
        const QStringList log = sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        // Enough to rule out an error in the log, because a failed run ends with its "Hata : "
        // line instead.
        QCOMPARE(log.constLast(), u"İşlem Tamamlandı."_s);
        QCOMPARE(rows(sites.centreErp(), u"SELECT COUNT(*) FROM CARIHR WHERE BLKODU>1000"_s), Rows{u"5"_s});
        // The movements count as sent though their vouchers stayed behind, so a missing ledger
        // does not hold them back for the next run.
        QCOMPARE(rows(sites.branchErp(), u"SELECT COUNT(*) FROM CARIHR WHERE OFFLINE_DURUM=20 AND BLKODU>5000"_s),
                 Rows{u"5"_s});
        QCOMPARE(rows(sites.centreGm(), u"SELECT COUNT(*) FROM YEVMIYE"_s), Rows{u"0"_s});
    }

    // Each company's records reach its own centre databases.
    void twoCompanies()
    {
        OfflineSendSites sites;
        sites.centreKeysFrom1000();
        sites.addSecondCompany();
        // Both companies use the branch key 5001 for different cards. A key map shared between
        // them would tie IKI's movement to the card of DEMO.
        run(sites.branchErp(), {u"INSERT INTO CARI (BLKODU, CARIKODU) VALUES (5001, 'C9')"_s,
                                u"DELETE FROM OFFLINE_UPDATE_LOG"_s});
        run(sites.branchErp(u"IKI"_s), {u"INSERT INTO CARI (BLKODU, CARIKODU) VALUES (5001, 'K2')"_s,
                                        u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT) VALUES (5001, 5001, 6)"_s,
                                        u"DELETE FROM OFFLINE_UPDATE_LOG"_s});
        QString hata;
        const QStringList log = sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QVERIFY2(log.contains(u"\"IKI\" nolu şirkete ait veriler gönderilmeye başlanıyor."_s),
                 qPrintable(log.join(u'\n')));
        const QString demo = sites.centreErp();
        const QString iki = sites.package().erpPath(u"IKI"_s, 2026);
        // Grouping by code gives one line for each of the two codes present, so a single "1" means
        // that one card arrived, and once only. The next query tells which.
        QCOMPARE(rows(demo, u"SELECT COUNT(*) FROM CARI WHERE CARIKODU IN ('C9', 'K2') GROUP BY CARIKODU"_s),
                 Rows{u"1"_s});
        QCOMPARE(rows(demo, u"SELECT CARIKODU FROM CARI WHERE CARIKODU IN ('C9', 'K2')"_s), Rows{u"C9"_s});
        QCOMPARE(rows(iki, u"SELECT CARIKODU FROM CARI WHERE CARIKODU IN ('C9', 'K2')"_s), Rows{u"K2"_s});
        // the movement under the card's key in its own company's centre
        QCOMPARE(rows(iki, u"SELECT C.CARIKODU FROM CARIHR H JOIN CARI C ON (C.BLKODU=H.BLCRKODU) WHERE "
                           "H.KPB_BTUT=6"_s),
                 Rows{u"K2"_s});
        QCOMPARE(rows(demo, u"SELECT COUNT(*) FROM CARIHR WHERE KPB_BTUT=6"_s), Rows{u"0"_s});
        // One log row for each company, under its own key, although both went in one call of send.
        QCOMPARE(rows(sites.centreCompany(), u"SELECT BLSIRKETKODU FROM OFFLINE_LOG WHERE ISLEM_TIPI='Veri Gönder "
                                             "(Manuel)' ORDER BY 1"_s),
                 (Rows{u"1"_s, u"2"_s}));
    }

    // A row copied and committed at the centre whose branch mark never came
    // is found by its GUID and only marked.
    void foundAtCentreIsNotCopiedAgain()
    {
        OfflineSendSites sites;
        sites.centreKeysFrom1000();
        // The state after a run broken off between the commit at the centre and the mark at the
        // branch: the GUIDs are set, OFFLINE_DURUM is not.
        run(sites.branchErp(), {u"INSERT INTO CARI (BLKODU, CARIKODU, OFFLINE_GUID) VALUES (5001, 'C9', "
                                "'0F0F0F0F-0000-4000-8000-000000000001')"_s,
                                u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, OFFLINE_GUID) VALUES (5001, 1, 3, "
                                "'0F0F0F0F-0000-4000-8000-000000000002')"_s});
        // The same GUIDs under the keys 900 and 901, which differ from the branch's 5001, so only
        // the GUID links the rows.
        run(sites.centreErp(), {u"INSERT INTO CARI (BLKODU, CARIKODU, OFFLINE_GUID) VALUES (900, 'C9', "
                                "'0F0F0F0F-0000-4000-8000-000000000001')"_s,
                                u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, OFFLINE_GUID) VALUES (901, 1, 3, "
                                "'0F0F0F0F-0000-4000-8000-000000000002')"_s});
        QString hata;
        sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QCOMPARE(rows(sites.centreErp(), u"SELECT COUNT(*) FROM CARI WHERE CARIKODU='C9'"_s), Rows{u"1"_s});
        QCOMPARE(rows(sites.centreErp(), u"SELECT COUNT(*) FROM CARIHR WHERE KPB_BTUT=3"_s), Rows{u"1"_s});
        // The mark made up for now holds the key of the row found, 900, and not a new one from
        // 1001 on.
        QCOMPARE(rows(sites.branchErp(), u"SELECT OFFLINE_DURUM, OFFLINEBLCRKODU FROM CARI WHERE BLKODU=5001"_s),
                 Rows{u"20|900"_s});
        QCOMPARE(rows(sites.branchErp(), u"SELECT OFFLINE_DURUM FROM CARIHR WHERE BLKODU=5001"_s), Rows{u"20"_s});
    }

    // Edits to documents sent earlier travel through OFFLINE_UPDATE_LOG and not through the sent
    // mark. The centre's copy is found by GUID, and its fields are updated while its own keys and
    // links stay. The test first builds matching rows on both sides, then edits the branch, sends,
    // and sends again to see that the leftover log rows do no harm.
    void loggedChanges()
    {
        OfflineSendSites sites;
        sites.centreKeysFrom1000();
        const QString b = sites.branchErp();
        const QString c = sites.centreErp();
        // documents sent earlier: the same GUIDs at both ends
        run(b, {
                   u"INSERT INTO TEKLIF (BLKODU, BLCRKODU, ACIKLAMA, OFFLINE_DURUM, OFFLINE_GUID) VALUES (5001, 1, "
                   "'eski', 20, 'G-TEK')"_s,
                   u"INSERT INTO TEKLIF (BLKODU, BLCRKODU, ACIKLAMA, OFFLINE_DURUM, OFFLINE_GUID) VALUES (5002, 1, "
                   "'gitmedi', 20, 'G-YOK')"_s,
                   u"INSERT INTO SIPARIS (BLKODU, BLCRKODU, ACIKLAMA, OFFLINE_DURUM, OFFLINE_GUID) VALUES (5001, 1, "
                   "'sip', 20, 'G-SIP')"_s,
                   u"INSERT INTO SIPARISHR (BLKODU, BLMASKODU, BLSTKODU, STOKKODU, MIKTARI, OFFLINE_DURUM, "
                   "OFFLINE_GUID) VALUES (5001, 5001, 5001, 'S-SUBE', 2, 20, 'G-SIPHR')"_s,
                   u"INSERT INTO IRSALIYE (BLKODU, BLCRKODU, OFFLINE_DURUM, OFFLINE_GUID) VALUES (5001, 1, 20, "
                   "'G-IRS')"_s,
                   u"INSERT INTO IRSALIYEHR (BLKODU, OFFLINE_GUID) VALUES (5001, 'G-IRSHR')"_s,
                   u"INSERT INTO STOK (BLKODU, STOKKODU, OFFLINE_DURUM, OFFLINEBLSTKODU) VALUES (5001, 'S9', 20, 77)"_s,
               });
        // Account 2 instead of 1, and a stock key and code of its own: values that differ from the
        // branch's show whether an edit overwrites what belongs to the centre. 'G-YOK' is left out
        // on purpose.
        run(c, {
                   u"INSERT INTO TEKLIF (BLKODU, BLCRKODU, ACIKLAMA, OFFLINE_DURUM, OFFLINE_GUID) VALUES (900, 2, "
                   "'eski', 20, 'G-TEK')"_s,
                   u"INSERT INTO SIPARIS (BLKODU, BLCRKODU, ACIKLAMA, OFFLINE_GUID) VALUES (910, 2, 'sip', 'G-SIP')"_s,
                   u"INSERT INTO SIPARISHR (BLKODU, BLMASKODU, BLSTKODU, STOKKODU, MIKTARI, OFFLINE_GUID) VALUES "
                   "(911, 910, 77, 'S-MERKEZ', 2, 'G-SIPHR')"_s,
                   u"INSERT INTO IRSALIYE (BLKODU, BLCRKODU, OFFLINE_GUID) VALUES (912, 2, 'G-IRS')"_s,
                   u"INSERT INTO IRSALIYEHR (BLKODU, OFFLINE_GUID) VALUES (913, 'G-IRSHR')"_s,
               });
        // Drops what the setup itself logged, so that the count below covers the edits alone.
        run(b, {u"DELETE FROM OFFLINE_UPDATE_LOG"_s});
        // edits at the branch, logged by its triggers
        run(b, {
                   u"UPDATE TEKLIF SET ACIKLAMA='yeni', BLCRKODU=99 WHERE BLKODU IN (5001, 5002)"_s,
                   u"UPDATE SIPARIS SET ACIKLAMA='sip yeni' WHERE BLKODU=5001"_s,
                   u"UPDATE SIPARISHR SET MIKTARI=5 WHERE BLKODU=5001"_s,
                   u"UPDATE IRSALIYE SET ACIKLAMA='irs yeni' WHERE BLKODU=5001"_s,
                   // delivered by the dispatch note, and by an invoice without a centre key (not one to send)
                   u"INSERT INTO SIPARIS_TESLIM_DETAY (BLKODU, MODUL, BLMASKODU, BLHRKODU, BLSPKODU, SIPHRBLKODU, "
                   "BLSTKODU, MIKTARI) VALUES (5001, 'IRSALIYE', 5001, 5001, 5001, 5001, 5001, 3)"_s,
                   u"INSERT INTO FATURA (BLKODU, OFFLINE_BLKODU, OFFLINE_DURUM) VALUES (5001, 0, 10)"_s,
                   u"INSERT INTO SIPARIS_TESLIM_DETAY (BLKODU, MODUL, BLMASKODU, BLHRKODU, BLSPKODU, SIPHRBLKODU, "
                   "BLSTKODU, MIKTARI) VALUES (5002, 'FATURA', 5001, 5001, 5001, 5001, 5001, 1)"_s,
               });
        // Two offers, the order, its line, the dispatch note and two delivery details make 7. The
        // invoice inserted between the details adds no row.
        QCOMPARE(rows(b, u"SELECT COUNT(*) FROM OFFLINE_UPDATE_LOG"_s), Rows{u"7"_s});
        // Taken before the run, as the run itself changes branch rows and so adds log rows with
        // higher keys.
        const QString mark = rows(b, u"SELECT MAX(BLKODU) FROM OFFLINE_UPDATE_LOG"_s).constFirst();
        QString hata;
        sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        // the rows up to the mark are gone, those written during the run (after it) stay
        QCOMPARE(rows(b, u"SELECT COUNT(*) FROM OFFLINE_UPDATE_LOG WHERE BLKODU <= "_s + mark), Rows{u"0"_s});
        // The two delivery details get their GUIDs during the run, and each of these updates is
        // logged. They are left for the next run, since deleting beyond the mark could drop an
        // edit that was not sent.
        QCOMPARE(rows(b, u"SELECT COUNT(*) FROM OFFLINE_UPDATE_LOG WHERE BLKODU > "_s + mark), Rows{u"2"_s});

        // the centre keeps its keys and account; the change never sent is dropped
        QCOMPARE(rows(c, u"SELECT BLKODU, BLCRKODU, ACIKLAMA FROM TEKLIF"_s), Rows{u"900|2|yeni"_s});
        QCOMPARE(rows(c, u"SELECT BLKODU, ACIKLAMA FROM SIPARIS"_s), Rows{u"910|sip yeni"_s});
        // Only the quantity moves from 2 to 5. Stock key 77 and code S-MERKEZ stay, though the
        // branch has 5001 and S-SUBE in these columns.
        QCOMPARE(rows(c, u"SELECT BLKODU, BLMASKODU, BLSTKODU, STOKKODU, MIKTARI FROM SIPARISHR"_s),
                 Rows{u"911|910|77|S-MERKEZ|5"_s});
        QCOMPARE(rows(c, u"SELECT BLKODU, ACIKLAMA FROM IRSALIYE"_s), Rows{u"912|irs yeni"_s});
        // delivery details under new keys, pointing at the centre's copies
        const Rows guids = rows(b, u"SELECT OFFLINE_GUID FROM SIPARIS_TESLIM_DETAY ORDER BY BLKODU"_s);
        // Guards the two at() calls below, which need both entries.
        QCOMPARE(guids.size(), 2);
        QCOMPARE(guids.at(0).size(), 36);
        QCOMPARE(rows(c, u"SELECT MODUL, BLMASKODU, BLHRKODU, BLSPKODU, SIPHRBLKODU, BLSTKODU, MIKTARI, OFFLINE_GUID "
                         "FROM SIPARIS_TESLIM_DETAY ORDER BY MIKTARI DESC"_s),
                 (Rows{u"IRSALIYE|912|913|910|911|77|3|"_s + guids.at(0), u"FATURA|0||910|911|77|1|"_s + guids.at(1)}));
        QCOMPARE(rows(c, u"SELECT COUNT(*) FROM SIPARIS_TESLIM_DETAY WHERE BLKODU>1000"_s), Rows{u"2"_s});
        // handled log rows are gone; the GUIDs given at the branch were logged after the mark
        QCOMPARE(rows(b, u"SELECT MODUL, COUNT(*) FROM OFFLINE_UPDATE_LOG GROUP BY MODUL"_s),
                 Rows{u"SIPARIS_TESLIM_DETAY|2"_s});

        // sent again: edited in place under a new key, nothing added
        sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QCOMPARE(rows(c, u"SELECT COUNT(*) FROM SIPARIS_TESLIM_DETAY"_s), Rows{u"2"_s});
        // The first run gave 1001 and 1002. Both rows lying above 1002 while the count stays at 2
        // shows that the second run gave them new keys in place of adding copies.
        QCOMPARE(rows(c, u"SELECT COUNT(*) FROM SIPARIS_TESLIM_DETAY WHERE BLKODU>1002"_s), Rows{u"2"_s});
    }

    // The edge cases, all in one branch and one run: what each sets up at the
    // branch (B), the centre's ERP (C) or company database (S), and what is
    // checked after the run in the centre (C), branch (B), company database
    // (S) or the log (L: the lines from the first given one on).
    void edgeCases()
    {
        // All cases share one set of databases and one run, so each needs values of its own to be
        // found by, such as an amount or a counter number, and must not disturb the others' rows.
        struct Case
        {
            // A plain C string, because it is handed to QVERIFY2 as the message.
            const char *name;
            QStringList setup; // "B:", "C:" or "S:" + statement
            QString where;
            // An SQL query, or for "L" the first log line to look for.
            QString check;
            // The rows of the query, or for "L" the unbroken run of log lines starting with
            // `check`; a step with nothing to send must have its "OK..." straight after its
            // heading.
            QStringList expected;
        };
        // The counters show the rule best: against 9 at the branch, 50 at the centre stays,
        // because a counter must not go back and give out numbers twice. The one limited to
        // 'vali|' stays at 1 although the branch has 9. For the day end, row 7 takes day 6 from
        // the branch, while row 8 with the lower-case branch code keeps its null.
        const QList<Case> cases{
            {"empty step", {}, u"L"_s, u"Seri No hareketleri gönderiliyor"_s,
             {u"Seri No hareketleri gönderiliyor"_s, u"OK..."_s}},
            {"bank row without account",
             {u"B:INSERT INTO BANKAHR (BLKODU, TUTAR_BORC) VALUES (5001, 4)"_s}, u"C"_s,
             u"SELECT BLCRKODU FROM BANKAHR WHERE TUTAR_BORC=4"_s, {u"0"_s}},
            {"KH_ card row",
             {u"B:INSERT INTO KREDI_KARTI (BLKODU, BAG_NO, TUTAR_BORC) VALUES (5001, 'KH_3', 2)"_s}, u"C"_s,
             u"SELECT COALESCE(BAG_NO, '') FROM KREDI_KARTI WHERE TUTAR_BORC=2"_s, {QString()}},
            {"card row of a movement waits for it",
             {u"B:INSERT INTO KREDI_KARTI (BLKODU, BAG_NO, TUTAR_BORC) VALUES (5002, 'CH77', 6)"_s}, u"B"_s,
             u"SELECT COALESCE(OFFLINE_DURUM, 0) FROM KREDI_KARTI WHERE BLKODU=5002"_s, {u"0"_s}},
            {"cash deposit without its bank row",
             {u"B:INSERT INTO KASAHR (BLKODU, BLBNHSKODU, KPB_GLTUT) VALUES (5001, 4, 9)"_s}, u"C"_s,
             u"SELECT COUNT(*) FROM KASAHR WHERE KPB_GLTUT=9"_s, {u"1"_s}},
            {"day end without branch code", {u"B:INSERT INTO GUN_SONU (BLKODU, HESAP) VALUES (5001, 'X')"_s},
             u"C"_s, u"SELECT COUNT(*) FROM GUN_SONU WHERE HESAP='X'"_s, {u"0"_s}},
            {"day end the centre has",
             {u"B:INSERT INTO GUN_SONU (BLKODU, SUBE_KODU, HESAP, RESTAURANT_GUNSONU) VALUES (5002, 'S1', 'A', "
              "'2026-05-06 00:00:00')"_s,
              u"C:INSERT INTO GUN_SONU (BLKODU, SUBE_KODU, HESAP) VALUES (7, 'S1', 'A')"_s,
              u"C:INSERT INTO GUN_SONU (BLKODU, SUBE_KODU, HESAP) VALUES (8, 's1', 'A')"_s},
             u"C"_s, u"SELECT BLKODU, EXTRACT(DAY FROM RESTAURANT_GUNSONU) FROM GUN_SONU WHERE HESAP='A' ORDER BY 1"_s,
             {u"7|6"_s, u"8|"_s}},
            // only asked for: made there, its value comes with the next run
            {"counter missing at the centre",
             {u"B:INSERT INTO FATURAFISSAYAC (BLKODU, SAYACTIPI, SAYACKODU, SUBE_KODU) VALUES (5002, 'FAT', 'K2', "
              "'S1')"_s,
              u"B:CREATE GENERATOR SAYAC_FAT_5002_GEN"_s, u"B:SET GENERATOR SAYAC_FAT_5002_GEN TO 9"_s},
             u"C"_s, u"SELECT GEN_ID(SAYAC_FAT_5002_GEN, 0) FROM RDB$DATABASE"_s, {u"0"_s}},
            {"counter lower than the centre's",
             {u"B:INSERT INTO FATURAFISSAYAC (BLKODU, SAYACTIPI, SAYACKODU, SUBE_KODU) VALUES (5003, 'FAT', 'K3', "
              "'S1')"_s,
              u"B:CREATE GENERATOR SAYAC_FAT_5003_GEN"_s, u"B:SET GENERATOR SAYAC_FAT_5003_GEN TO 9"_s,
              u"C:CREATE GENERATOR SAYAC_FAT_5003_GEN"_s, u"C:SET GENERATOR SAYAC_FAT_5003_GEN TO 50"_s},
             u"C"_s, u"SELECT GEN_ID(SAYAC_FAT_5003_GEN, 0) FROM RDB$DATABASE"_s, {u"50"_s}},
            {"counter of another user",
             {u"B:INSERT INTO FATURAFISSAYAC (BLKODU, SAYACTIPI, SAYACKODU, SUBE_KODU, KULLANICILAR) VALUES (5004, "
              "'FAT', 'K4', 'S1', 'vali|')"_s,
              u"B:CREATE GENERATOR SAYAC_FAT_5004_GEN"_s, u"B:SET GENERATOR SAYAC_FAT_5004_GEN TO 9"_s,
              u"C:CREATE GENERATOR SAYAC_FAT_5004_GEN"_s, u"C:SET GENERATOR SAYAC_FAT_5004_GEN TO 1"_s},
             u"C"_s, u"SELECT GEN_ID(SAYAC_FAT_5004_GEN, 0) FROM RDB$DATABASE"_s, {u"1"_s}},
            {"changed card missing at the centre",
             {u"B:INSERT INTO CARI (BLKODU, CARIKODU, OFFLINE_DURUM, OFFLINE_GUID) VALUES (5001, 'C8', 30, "
              "'G-NONE')"_s},
             u"L"_s, u"\"C8\" kodlu cari kart merkezde bulunamadı, gönderilmedi."_s,
             {u"\"C8\" kodlu cari kart merkezde bulunamadı, gönderilmedi."_s, u"OK..."_s}},
            {"movement of a centre card keeps its key",
             {u"B:INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT) VALUES (5001, 1, 8)"_s}, u"C"_s,
             u"SELECT BLCRKODU FROM CARIHR WHERE KPB_BTUT=8"_s, {u"1"_s}},
            {"year without ERP file",
             {u"S:INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (99, 1, 2027)"_s}, u"S"_s,
             u"SELECT ISLEM_TIPI, COUNT(*) FROM OFFLINE_LOG WHERE ISLEM_TIPI='Veri Gönder (Manuel)' GROUP BY 1"_s,
             {u"Veri Gönder (Manuel)|2"_s}},
            {"month-old log rows go",
             {u"S:INSERT INTO OFFLINE_LOG (BLKODU, ISLEM_TIPI, BASLAMA_ZAMANI) VALUES (9001, 'eski', "
              "DATEADD(-40 DAY TO CURRENT_TIMESTAMP))"_s,
              u"S:INSERT INTO OFFLINE_LOG (BLKODU, ISLEM_TIPI, BASLAMA_ZAMANI) VALUES (9002, 'yeni', "
              "DATEADD(-10 DAY TO CURRENT_TIMESTAMP))"_s},
             u"S"_s, u"SELECT ISLEM_TIPI FROM OFFLINE_LOG WHERE BLKODU>9000"_s, {u"yeni"_s}},
        };
        OfflineSendSites sites;
        sites.centreKeysFrom1000();
        for (const Case &edge : cases) {
            for (const QString &statement : edge.setup) {
                // The two-character mark picks the database and is cut off before the statement
                // runs: "C:SET GENERATOR" goes to the centre as "SET GENERATOR". A mark other than
                // B: or C: counts as S:, so a misspelt one would land in a company database.
                const QString side = statement.left(2);
                // the branch's year list is in its own company database
                const QString database = side == u"B:"_s   ? sites.branchErp()
                                         : side == u"C:"_s ? sites.centreErp()
                                         : statement.contains(u"SIRKET_YIL"_s) ? sites.branchCompany()
                                                                               : sites.centreCompany();
                run(database, {statement.mid(2)});
            }
        }
        QString hata;
        // One send after all the setups. An error in one case would end the run for all, so the
        // log is checked for it before the cases are looked at.
        const QStringList log = sites.send(&hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QVERIFY2(!log.join(u'\n').contains(u"Hata : "_s), qPrintable(log.join(u'\n')));
        for (const Case &edge : cases) {
            if (edge.where == u"L"_s) {
                // Finds the first line with this exact text, so `check` has to be unique in the
                // log or mean its first occurrence.
                const qsizetype at = log.indexOf(edge.check);
                QVERIFY2(at >= 0, edge.name);
                // mid stops at the end of the log, so a log that breaks off early gives a shorter
                // list and fails.
                QVERIFY2(log.mid(at, edge.expected.size()) == edge.expected, edge.name);
                continue;
            }
            // Unlike in the setup, "S" always means the centre's company database here, even for
            // the case whose setup went to the branch's.
            const QString path = edge.where == u"C"_s   ? sites.centreErp()
                                 : edge.where == u"B"_s ? sites.branchErp()
                                                        : sites.centreCompany();
            const Rows actual = rows(path, edge.check);
            QVERIFY2(actual == edge.expected, qPrintable(u"%1: %2"_s.arg(QString::fromLatin1(edge.name),
                                                                         actual.join(u" / "_s))));
        }
    }

    // A centre table gone: the run ends with the message, the send log's
    // ERROR row and the centre's log row; a hidden run raises it.
    void errorPath_data()
    {
        QTest::addColumn<bool>("gizli");
        QTest::addColumn<bool>("offlineLog");
        // The two settings change together: the first row checks the message in the log and the
        // ERROR row, the second checks that the error is raised and that no send log is written.
        QTest::newRow("visible, send log on") << false << true;
        QTest::newRow("hidden, send log off") << true << false;
    }

    // In a hidden run the error comes back in `hata`, because there is no one to read the log
    // lines; a visible run shows it in the log and leaves `hata` empty. Both must still leave one
    // row with the message at the centre.
    void errorPath()
    {
        QFETCH(bool, gizli);
        QFETCH(bool, offlineLog);
        OfflineSendSites sites;
        sites.ayarlar().gizli = gizli;
        sites.ayarlar().offlineLog = offlineLog;
        // The day-end step needs this table, so the run breaks off there while the connections and
        // the company database, where the error is logged, still work.
        run(sites.centreErp(), {u"DROP TABLE GUN_SONU"_s});
        QString hata;
        const QStringList log = sites.send(&hata);
        QVERIFY(log.constLast().startsWith(u"Hata : "_s));
        QCOMPARE(hata.isEmpty(), !gizli);
        // The raised message is the bare text; the log line is the same text with "Hata : " in
        // front.
        if (gizli)
            QCOMPARE(u"Hata : "_s + hata, log.constLast());
        // Rows without a message are filtered out, so the size of 1 counts failed runs and shows
        // that the error is logged once.
        const Rows logged = rows(sites.centreCompany(), u"SELECT ISLEM_TIPI, MESAJ FROM OFFLINE_LOG WHERE MESAJ IS NOT "
                                                        "NULL AND MESAJ <> ''"_s);
        QCOMPARE(logged.size(), 1);
        // The bar ends the first field, so the whole type is compared: hidden runs count as
        // automatic, visible ones as manual.
        QVERIFY(logged.constFirst().startsWith(gizli ? u"Veri Gönder (Otomatik)|"_s : u"Veri Gönder (Manuel)|"_s));
        // One file a day, named with day, month and year: 4 March 2026 gives 04_03_2026.dbl.
        const QString file = sites.logFolder() + u"/Offline_Log/"_s + QDate::currentDate().toString(u"dd_MM_yyyy"_s) +
                             u".dbl"_s;
        if (!offlineLog) {
            // With the send log off, not even an empty file may appear, and there is nothing to
            // open below.
            QVERIFY(!QFileInfo::exists(file));
            return;
        }
        // The .dbl file is an SQLite database, so it is read through a connection of its own.
        // Declared before the query, which is given its address, so that it is destroyed after it.
        TNkAdConnection sqlite;
        sqlite.SetDriverName(u"SQLite"_s);
        sqlite.Params().SetValue(u"Database"_s, file);
        sqlite.Open();
        TNkAdQuery query;
        query.SetConnection(&sqlite);
        query.Translated = false;
        query.SetSQL(u"SELECT MODUL, LOCAL_BLKODU, SERVER_BLKODU, LOCAL_EVRAKNO FROM OFFLINE_SEND_LOG"_s);
        query.Open();
        // No record was sent before the failure, so the ERROR row stands alone.
        QCOMPARE(query.RecordCount(), 1);
        // Fields go by their position in the SELECT. The error belongs to no record, hence key 0
        // and an empty document number.
        QCOMPARE(query.Fields(0)->AsString(), u"ERROR"_s);
        QCOMPARE(query.Fields(1)->AsLargeInt(), 0);
        QCOMPARE(query.Fields(3)->AsString(), QString());
        // The query is closed before the connection it reads through.
        query.Close();
        sqlite.Close();
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineGonderim)
#include "tst_offlinegonderim.moc"
