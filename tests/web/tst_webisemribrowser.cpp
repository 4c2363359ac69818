// The work-centre page in headless chromium, on a working year of the private
// server: what each scenario of tests/web/browser/ does in the browser, then
// what it left in the database and in the picture cache.
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"
#include "core/db/NkAdQuery.h"
#include "core/files/InstalledModules.h"
#include "tests/web/BrowserScenario.h"
#include "tests/web/IsMerkeziTestVerisi.h"
#include "tests/web/LoginSite.h"
#include "tests/web/StoredPictures.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Kontroller = QList<std::pair<QString, QString>>;

// Operation 101 carries a stock (50) and a net time of 95 minutes; 102 is
// moved to operation 21, whose raw-material keys match no order line.
const QStringList panelVerisi{
    u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET STOKKODU = 'S-1', STOK_ADI = 'Masa', BLSTKODU = 50, NET_CALISMA = 95 WHERE BLKODU = 101"_s,
    u"INSERT INTO MRP_EMIRLERI_OPERASYON (BLKODU, TANIMI, HAMMADDE_BLKODU) VALUES (21, 'Boya', '99,abc')"_s,
    u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET BLOPRKODU = 21, STOKKODU = 'S-9', STOK_ADI = 'Masa ayağı' WHERE BLKODU = 102"_s,
};

// The staff list of the human-resources database: a name with markup, and
// ali; the panel's columns as the structure update adds them.
const QStringList personelVerisi{
    u"ALTER TABLE PERSONEL ADD DEPR_ADI VARCHAR(50)"_s,
    u"ALTER TABLE PERSONEL ADD GOREVI VARCHAR(50)"_s,
    u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, DEPR_ADI, GOREVI) VALUES (1, 'Ayşe', '<img src=x onerror=nkXss=4>', 'Üretim', 'Operatör')"_s,
    u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, DEPR_ADI, GOREVI) VALUES (2, 'Ali', 'Yılmaz<script>x()</script>', 'Üretim', 'Usta')"_s,
};

// Stored pictures: the production-special picture of operation 20 once in the
// year's documents database, the stock picture of stock 50 twice in the file database.
void resimleriKaydet(const QString &documents, const QString &files)
{
    // The key is unique within one database only, so both of them start at 1. The two rows of the
    // file database share a link, which makes two pictures of one stock.
    const struct
    {
        QString database;
        qint64 key;
        QString link;
    } rows[] = {{documents, 1, u"PO_MRPOPR_1_P_20"_s}, {files, 1, u"PO_STLOGO_1_50"_s}, {files, 2, u"PO_STLOGO_1_50"_s}};
    for (const auto &row : rows) {
        // A connection of its own for each row, since the rows go to different databases. The
        // query below is declared after it and is therefore gone before the connection closes.
        const std::unique_ptr<TNkAdConnection> connection = TestDatabase::connectionTo(row.database);
        connection->Open();
        connection->StartTransaction();
        TNkAdQuery insert;
        insert.SetConnection(connection.get());
        // The link and the picture are bound; a compressed picture holds arbitrary bytes that
        // could not stand in the text of a statement.
        insert.SetSQL(u"INSERT INTO DOSYA (BLKODU, BAGKODU, DOSYAADI, FILEDATA) VALUES (:K, :B, 'RESIM.PNG', :D)"_s);
        insert.ParamByName(u"K"_s).SetValue(row.key);
        insert.ParamByName(u"B"_s).SetValue(row.link);
        // The picture is stored compressed. Its 700 x 500 differ from the 350 x 350 that
        // scenario() expects in the cache, so a picture copied over unscaled would be noticed.
        insert.ParamByName(u"D"_s).SetValue(zlibOf(pngOf(700, 500)));
        insert.ExecSQL();
        // The site reads over connections of its own and sees the pictures only once they are
        // committed.
        connection->Commit();
    }
}

// The page writes its cache under the year's program folder, the test server
// serves its own: the server's cache folder leads to the page's.
void pictureCacheServed(const QString &program, const QString &served)
{
    // Both folders are joined without a separator, so the callers have to pass paths that end in a
    // slash.
    const QString cache = program + u"wwwroot/Files/ResimCache"_s;
    const QString link = served + u"wwwroot/Files/ResimCache"_s;
    // The target has to exist before the page writes its first picture through either path.
    QDir().mkpath(cache);
    // QFile::link does not replace what already stands under the link's name, so a folder there
    // has to go first.
    QDir(link).removeRecursively();
    // The link needs its parent folder; mkpath also succeeds when the folder is already there.
    QDir().mkpath(served + u"wwwroot/Files"_s);
    QVERIFY(QFile::link(cache, link));
}

} // namespace

// One test function runs a script of the browser folder for each data row. The order is fixed:
// fill the year, let the browser work on the site, take the site down, then ask the database and
// the cache folder what is left. What the operator sees is judged by the script, what is stored by
// the checks here.
class tst_webisemribrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Asked once, ahead of all rows: a skip or a failure in initTestCase keeps the scenarios from
    // running.
    void initTestCase() { REQUIRE_BROWSER(); }

    void scenario_data()
    {
        // "statements" come on top of the common data, "checks" pair a query with the one text it
        // has to give, and "cached" is the exact content of the picture folder.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<Kontroller>("checks");
        QTest::addColumn<QStringList>("cached");
        // The checks join several columns to one text with ':' in front of this tail, because a
        // check reads a single value.
        const QString row101 = u" FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = 101"_s;
        const QString row102 = u" FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = 102"_s;
        // After both stops and resumes the operation runs again without a link, "2:0". The inner
        // ORDER BY puts the records in the order they were made. A record without an end makes the
        // comparison unknown, and IIF then gives 'open'.
        QTest::newRow("stop by each button, resume")
            << u"work-centre-stops.js"_s
            << QStringList{u"INSERT INTO MRP_DURUS_TANIMLARI (BLKODU, ACIKLAMA) VALUES (1, 'Arıza')"_s,
                           u"INSERT INTO MRP_DURUS_TANIMLARI (BLKODU, ACIKLAMA) VALUES (2, 'Ayar')"_s}
            << Kontroller{{u"SELECT SONUCLANDI || ':' || BLMKZKODU"_s + row101, u"2:0"_s},
                          {u"SELECT LIST(ISLEM_TIPI || ':' || ACIKLAMA || ':' || ETKILENEN_MAKINELER || ':' || "
                           "TRIM(IIF(BITIS_ZAMANI >= BASLAMA_ZAMANI, 'closed', 'open')), '#') FROM (SELECT * FROM MRP_KAYIP_ZAMAN ORDER BY BLKODU)"_s,
                           u"1:Arıza:(5)M5|:closed#0:(Diğer Açıklama) Kalıp değişimi:(5)M5|:closed"_s}}
            << QStringList{};
        // 101 is finished with 5 units made and approved, and the plan's detail 901 follows with
        // the same figures. The casts turn 5.0 into "5". For 102 COALESCE is needed, since one
        // NULL in a chain of || makes the whole text NULL.
        QTest::newRow("quantities, finish and hold")
            << u"work-centre-quantities.js"_s << QStringList{}
            << Kontroller{{u"SELECT SONUCLANDI || ':' || CAST(URETILEN_MIKTAR AS INTEGER) || ':' || CAST(KK_ONAY_MIKTARI AS INTEGER) || ':' || "
                           "TRIM(IIF(BITIS_ZAMANI > BASLAMA_ZAMANI AND CALISMA_SURESI > 0, 'measured', 'not measured'))"_s + row101,
                           u"1:5:5:measured"_s},
                          {u"SELECT IEDURUMU || ':' || CAST(URETILEN_MIKTAR AS INTEGER) || ':' || BLISEMRIKODU FROM MRP_EMIRLERI_GANTT_DETAY "
                           "WHERE BLKODU = 901"_s,
                           u"1:5:101"_s},
                          {u"SELECT SONUCLANDI || ':' || CAST(COALESCE(URETILEN_MIKTAR, 0) AS INTEGER)"_s + row102, u"0:0"_s}}
            << QStringList{};
        // Clearing has to store an empty name and not NULL; the replacement '<null>' and the
        // brackets keep the two apart in the check. The name given to 102 is stored as it is,
        // markup included, so escaping belongs to the display.
        QTest::newRow("panels") << u"work-centre-panels.js"_s << QStringList{}
                                << Kontroller{{u"SELECT '[' || COALESCE(PERSONEL, '<null>') || ']'"_s + row101, u"[]"_s},
                                              {u"SELECT PERSONEL"_s + row102, u"Ayşe <img src=x onerror=nkXss=4>"_s}}
                                << QStringList{u"PO_MRPOPR_1_P_20.jpg"_s};
        // Each text sets nkXss to a number of its own, so a value found in the browser names the
        // field whose markup ran. The check shows that the reason is stored unchanged.
        QTest::newRow("markup shown as text")
            << u"work-centre-markup.js"_s
            << QStringList{u"INSERT INTO MRP_DURUS_TANIMLARI (BLKODU, ACIKLAMA) VALUES (1, '<img src=x onerror=window.nkXss=3>')"_s,
                           u"UPDATE MRP_IS_MERKEZI SET IM_KODU = '<img src=x onerror=nkXss=1>', IM_TANIMI = '<svg onload=window.nkXss=2>' "
                           "WHERE BLKODU = 1"_s,
                           u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET STOK_ADI = '<img src=x onerror=window.nkXss=5>' WHERE BLKODU = 101"_s,
                           u"UPDATE MRP_EMIRLERI_DETAY SET STOK_ADI = '<svg onload=window.nkXss=6>' WHERE BLKODU = 12"_s}
            << Kontroller{{u"SELECT ACIKLAMA FROM MRP_KAYIP_ZAMAN"_s, u"<img src=x onerror=window.nkXss=3>"_s}} << QStringList{};
        // Two stops at once may leave just one record, so the count is 1. TRIM is needed because
        // the shorter literal is padded: 'linked' has six letters, 'unlinked' eight.
        QTest::newRow("two browsers on one operation")
            << u"work-centre-two-browsers.js"_s
            << QStringList{u"INSERT INTO MRP_DURUS_TANIMLARI (BLKODU, ACIKLAMA) VALUES (1, 'Arıza')"_s}
            << Kontroller{{u"SELECT COUNT(*) || ':' || MIN(ISLEM_TIPI) FROM MRP_KAYIP_ZAMAN"_s, u"1:1"_s},
                          {u"SELECT SONUCLANDI || ':' || TRIM(IIF(BLMKZKODU > 0, 'linked', 'unlinked'))"_s + row101, u"3:linked"_s}}
            << QStringList{};
    }
    void scenario()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, statements);
        REQUIRE_TEST_DATABASE();
        // Lives outside the block below, because its databases and folders are still read after
        // the site is gone.
        YearDatabases year;
        {
            // The inner block takes the site down before the checks, so they read what it has left
            // behind and not a running state.
            LoginSite site;
            year.Prepare();
            const QString folder = year.suite + u"Database_FB/"_s;
            // The scenario's own statements come last, since some of them change rows that the
            // common data has put in.
            year.Fill(isMerkeziVerisi + isMerkeziSayfaVerisi + panelVerisi + statements);
            const std::unique_ptr<TNkAdConnection> staff = TestDatabase::connectionTo(folder + u"A/2025/IKAYNAK.FDB"_s);
            staff->Open();
            dbRun(*staff, personelVerisi);
            resimleriKaydet(folder + u"A/2025/DOSYA_2.FDB"_s, folder + u"DOSYA.FDB"_s);
            pictureCacheServed(year.program, site.web.Folder());
            // The flag is shared by the whole process. It is set back right after the run and
            // ahead of QVERIFY, which leaves the function on failure and would hand the flag on to
            // the next scenario.
            nkInstalledModules().IKYuklu = true;
            const BrowserScenarioResult result = nkRunBrowserScenario(file, site.web.Port());
            nkInstalledModules().IKYuklu = false;
            // The script's output is the only account of what went wrong in the browser; noquote
            // keeps its line breaks readable.
            if (!result.passed)
                qWarning().noquote() << result.output;
            QVERIFY(result.passed);
        }

        const std::unique_ptr<TNkAdConnection> erp = TestDatabase::connectionTo(year.suite + u"Database_FB/A/2025/PELMAR.FDB"_s);
        erp->Open();
        QFETCH(Kontroller, checks);
        // A difference ends the function, so the checks after it and the cache are not looked at.
        for (const auto &[sql, expected] : checks)
            QCOMPARE(dbScalar(*erp, sql).toString(), expected);
        QFETCH(QStringList, cached);
        const QDir cache(year.program + u"wwwroot/Files/ResimCache/"_s);
        // The complete list is compared: an empty one demands that the scenario leaves no picture
        // at all, and in "panels" the stock's two pictures must not turn up beside the production
        // one.
        QCOMPARE(cache.entryList(QDir::Files), cached);
        for (const QString &picture : cached)
            QCOMPARE(QImage(cache.filePath(picture)).size(), QSize(350, 350));
    }
};

MERKAN_TEST_MAIN(tst_webisemribrowser)
#include "tst_webisemribrowser.moc"
