/*
 * Each case starts from empty year tables, inserts a few rows with dbRun, calls check() and
 * compares the two flags of the result, gonderimGerekli and acikAdisyon. The company, its years
 * and its branches are written once in initTestCase and shared by all cases, while init() empties
 * the year tables before every test function and every data row. A case therefore depends only on
 * its own rows and on the two fixed branches.
 */
#include "core/db/NkAdConnection.h"
#include "offline/NkOfflineOnKontrol.h"
#include "tests/shell/MailQueueDatabases.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The exchange form's pre-check on a real company database and its ERP year
// ("C1", 2026): unsent records ask for a send first, open bills of the
// user's branches hold the receive back.
class TestOfflineOnKontrol : public QObject
{
    Q_OBJECT

    MailQueueDatabases m_db;

    // Only the connection parameters, the company file and the user are set, so every other
    // setting keeps its default. The year database that the cases write to is not passed in.
    NkOfflineOnKontrolSonucu check(const QString &user = u"ali"_s)
    {
        NkOfflineOnKontrolAyarlari a;
        // Serves only to turn the test configuration into connection parameters; nothing here
        // opens it.
        TNkAdConnection probe;
        TestDatabase::configure(probe, m_db.companyFile());
        a.params = probe.Params();
        a.sirketVeritabani = m_db.companyFile();
        a.kullanici = user;
        return nkOfflineOnKontrol(a);
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db.create();
        // 'ali' belongs to MERKEZ, as the second item of its list, and not to DEPO. DEPO lists
        // 'alim', which begins with the same letters, and userIsAWholeItem() depends on that
        // likeness.
        dbRun(m_db.company(),
              {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) VALUES (1, 'C1', 'C1', 1, "
               "1, '%1')"_s.arg(m_db.folder()),
               u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2026)"_s,
               u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 1, 'MERKEZ', 'veli|ali|')"_s,
               u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 1, 'DEPO', 'alim|')"_s});
    }

    void init()
    {
        QStringList clear;
        // Must name every table that a case writes to. A leftover row would repeat BLKODU 1 or
        // raise a flag in a later case, and a leftover AYAR row would change how closed bills are
        // judged.
        for (const char *table : {"CARI", "CARIHR", "STOK", "STOKHR", "BANKAHR", "KREDI_KARTI", "FATURA", "IRSALIYE",
                                  "SIPARIS", "TEKLIF", "CEK_SENET", "KASAHR", "SERI_NO", "KREDILIKART",
                                  "KREDILIKARTHR", "OFFLINE_UPDATE_LOG", "ADISYONFIS", "AYAR"})
            clear << u"DELETE FROM "_s + QString::fromLatin1(table);
        dbRun(m_db.year(), clear);
    }

    void cases_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("send");
        QTest::addColumn<bool>("bills");
        const auto row = [](const char *name, const QStringList &rows, bool send, bool bills) {
            QTest::newRow(name) << rows << send << bills;
        };
        row("nothing", {}, false, false);
        // Each table gets a pair of cases that differ only in OFFLINE_DURUM: left out, the row
        // asks for a send; set to 20, it does not.
        for (const char *table : {"CARI", "CARIHR", "STOK", "STOKHR", "BANKAHR", "KREDI_KARTI", "FATURA", "IRSALIYE",
                                  "SIPARIS", "TEKLIF", "CEK_SENET", "KASAHR", "SERI_NO", "KREDILIKART",
                                  "KREDILIKARTHR"}) {
            const QString name = QString::fromLatin1(table);
            QTest::addRow("unsent %s", table) << QStringList{u"INSERT INTO %1 (BLKODU) VALUES (1)"_s.arg(name)} << true
                                              << false;
            QTest::addRow("sent %s", table) << QStringList{u"INSERT INTO %1 (BLKODU, OFFLINE_DURUM) VALUES (1, 20)"_s.arg(
                                                   name)}
                                            << false << false;
        }
        row("log row", {u"INSERT INTO OFFLINE_UPDATE_LOG (BLKODU, BLMODULKODU, MODUL) VALUES (1, 5, 'TEKLIF')"_s}, true,
            false);
        // A filled OFFLINE_DURUM is not enough to count as sent: 20 passes, 30 still asks for a
        // send.
        row("changed card", {u"INSERT INTO CARI (BLKODU, OFFLINE_DURUM) VALUES (1, 30)"_s}, true, false);
        // OFFLINE_DURUM is missing here too, yet the row must not count, because ENTEGRASYON names
        // another module.
        row("integrated movement", {u"INSERT INTO CARIHR (BLKODU, ENTEGRASYON) VALUES (1, 'FATURA')"_s}, false, false);
        row("bank row of another", {u"INSERT INTO BANKAHR (BLKODU, BAG_NO) VALUES (1, 'CH_5')"_s}, false, false);
        // Counterpart of the case above: a filled BAG_NO does not exempt a row by itself. 'CH_5'
        // in BANKAHR is passed over, 'KH_5' in KREDI_KARTI is still unsent.
        row("card row of a cash row", {u"INSERT INTO KREDI_KARTI (BLKODU, BAG_NO) VALUES (1, 'KH_5')"_s}, true, false);
        row("cash row of a cheque", {u"INSERT INTO KASAHR (BLKODU, BLCHKODU) VALUES (1, 5)"_s}, false, false);
        row("open bill", {u"INSERT INTO ADISYONFIS (BLKODU, DURUMU, MASAADI, SUBE_KODU) VALUES (1, 1, 'M1', 'MERKEZ')"_s},
            false, true);
        // The same bill as before under DEPO, whose list lacks 'ali', so neither flag may rise.
        row("open bill of another branch",
            {u"INSERT INTO ADISYONFIS (BLKODU, DURUMU, MASAADI, SUBE_KODU) VALUES (1, 1, 'M1', 'DEPO')"_s}, false, false);
        // Open and in the user's own branch, so only the MASAADI text keeps this bill from
        // counting.
        row("free product", {u"INSERT INTO ADISYONFIS (BLKODU, DURUMU, MASAADI, SUBE_KODU) VALUES (1, 1, 'ÜCRETSİZ ÜRÜN', "
                             "'MERKEZ')"_s},
            false, false);
        row("closed bill not sent",
            {u"INSERT INTO ADISYONFIS (BLKODU, DURUMU, MASAADI, SUBE_KODU) VALUES (1, 2, 'M1', 'MERKEZ')"_s}, true, false);
        row("closed bill sent", {u"INSERT INTO ADISYONFIS (BLKODU, DURUMU, MASAADI, SUBE_KODU, OFFLINE_DURUM) VALUES (1, 3, "
                                 "'M1', 'MERKEZ', 20)"_s},
            false, false);
        // With the day end system on, DURUMU 2 alone does not close a bill: while MUHASEBELENDI is
        // 0 it holds the receive back and is not yet reported as unsent. The next case changes
        // only that value to 2, and the two flags swap.
        row("day end: closed bill without day end",
            {u"INSERT INTO AYAR (BLKODU, RESTAURANTGUNSONUSISTEMI) VALUES (1, 1)"_s,
             u"INSERT INTO ADISYONFIS (BLKODU, DURUMU, MASAADI, SUBE_KODU, MUHASEBELENDI) VALUES (1, 2, 'M1', 'MERKEZ', 0)"_s},
            false, true);
        row("day end: closed bill after day end",
            {u"INSERT INTO AYAR (BLKODU, RESTAURANTGUNSONUSISTEMI) VALUES (1, 1)"_s,
             u"INSERT INTO ADISYONFIS (BLKODU, DURUMU, MASAADI, SUBE_KODU, MUHASEBELENDI) VALUES (1, 2, 'M1', 'MERKEZ', 2)"_s},
            true, false);
    }
    void cases()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, send);
        QFETCH(bool, bills);
        dbRun(m_db.year(), rows);
        const NkOfflineOnKontrolSonucu result = check();
        // Both flags are compared in every case, so a row that raises the wrong one fails as well.
        QCOMPARE(result.gonderimGerekli, send);
        QCOMPARE(result.acikAdisyon, bills);
    }

    // Branch lists name users as whole items: "alim" is not "ali".
    void userIsAWholeItem()
    {
        dbRun(m_db.year(), {u"INSERT INTO ADISYONFIS (BLKODU, DURUMU, MASAADI, SUBE_KODU) VALUES (1, 1, 'M1', 'DEPO')"_s});
        QVERIFY(check(u"alim"_s).acikAdisyon);
        QVERIFY(!check(u"ali"_s).acikAdisyon);
        // As a LIKE pattern 'a%' would match 'alim|', so the user name has to be taken literally.
        QVERIFY(!check(u"a%"_s).acikAdisyon);
    }
};

MERKAN_TEST_MAIN(TestOfflineOnKontrol)
#include "tst_offlineonkontrol.moc"
