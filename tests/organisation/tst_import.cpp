// The import on the private Firebird server: companies and year databases
// come from the vendor's server through the recording driver, each year's
// tables from a Firebird database of their own; the companies, years and
// general-ledger databases are made by the data module and the creation code.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/files/DatabaseLayout.h"
#include "core/genel/GenelRoutines.h"
#include "organisation/NkAktarimCalismasi.h"
#include "organisation/NkAktarimOrtami.h"
#include "organisation/NkDevirKurallari.h"
#include "organisation/NkZirveKaynagi.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Passed to Calistir and used to build the catalogue's file paths. The bound pattern in
// answerCatalogue spells the same folder out by hand, so the two have to change together.
const QString DataFolder = u"c:\\zirvenet\\zirvedata"_s;

// The vendor's year tables as plain SQL reads them.
const QStringList YearTables{
    u"CREATE TABLE hesplan (Kod VARCHAR(30), Aciklama VARCHAR(100))"_s,
    u"CREATE TABLE fisbil (refno INTEGER, Fistar TIMESTAMP, Fistur INTEGER, Fisno VARCHAR(20), Yevno INTEGER, "
    "Btop DOUBLE PRECISION, Atop DOUBLE PRECISION)"_s,
    u"CREATE TABLE yevmiye (refno INTEGER, Refno2 INTEGER, Gmkod VARCHAR(30), Borclu DOUBLE PRECISION, "
    "Alacakli DOUBLE PRECISION, Aciklama VARCHAR(100), Evrakno VARCHAR(30), Miktar DOUBLE PRECISION)"_s};

// An account's name carries the translation's tokens: it is stored as written.
const QStringList Year2015{
    u"INSERT INTO hesplan VALUES ('1', 'DÖNEN VARLIKLAR')"_s,
    u"INSERT INTO hesplan VALUES ('10', 'HAZIR' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'DEĞERLER')"_s,
    u"INSERT INTO hesplan VALUES ('100', 'KASA')"_s,
    u"INSERT INTO hesplan VALUES ('100 01', 'K GEN_ID(||#001T#001 LEFT JOIN1 GM_FISNOURET(1) ,1)')"_s,
    u"INSERT INTO hesplan VALUES (' 120 ', 'ALICILAR')"_s,
    u"INSERT INTO hesplan VALUES ('12001', 'O''NEIL ALICILARI')"_s,
    u"INSERT INTO fisbil VALUES (11, '2015-01-02 00:00:00', 1, '5', 1, 100.4, 100)"_s,
    u"INSERT INTO fisbil VALUES (12, '1899-12-30 00:00:00', 2, 'A-1', 2, 50, 50)"_s,
    u"INSERT INTO fisbil VALUES (13, NULL, 3, '7', 3, 0, 30.5)"_s,
    u"INSERT INTO yevmiye VALUES (11, 2, '100 01', 0.30, 0, 'Tahsilat', 'E1', 5)"_s,
    u"INSERT INTO yevmiye VALUES (11, 1, '12001', 0, 0.30, 'Satış', 'E2', 5)"_s,
    u"INSERT INTO yevmiye VALUES (12, 1, '120', 0, 50, 'İade', NULL, 2)"_s,
    u"INSERT INTO yevmiye VALUES (12, 2, '100', 50, 0, NULL, NULL, 0)"_s,
    u"INSERT INTO yevmiye VALUES (13, 1, '999', 0, 30.5, 'Yok', 'E3', 0)"_s};

// Two lines on one account, 10 debit against 10 credit. The failure test picks the first two
// statements by index, so the chart row and the voucher row have to stay in front.
const QStringList Year2016{u"INSERT INTO hesplan VALUES ('100', 'KASA')"_s,
                           u"INSERT INTO fisbil VALUES (1, '2016-05-06 00:00:00', 1, '1', 1, 10, 10)"_s,
                           u"INSERT INTO yevmiye VALUES (1, 1, '100', 10, 0, 'Açılış', 'A1', 1)"_s,
                           u"INSERT INTO yevmiye VALUES (1, 2, '100', 0, 10, 'Açılış', 'A1', 1)"_s};

// Column names of the company answer. company() fills its values by position, so the seventeen
// names here and its seventeen values must keep the same order.
const QStringList CompanyColumns{u"klavuz"_s, u"Edit2"_s, u"Adi"_s, u"vergidairesi"_s, u"vergino"_s, u"vdk"_s,
                                 u"alankodu"_s, u"tel"_s, u"tel2"_s, u"tel3"_s, u"alankodufax"_s, u"fax"_s,
                                 u"adres"_s, u"sehir"_s, u"semt"_s, u"Edit3"_s, u"mmvd"_s};

// The phrase has 21 characters, so eight copies make 168 and the cut leaves exactly 160. That is
// longer than the two 50-character address columns checked below, and its Turkish letters show
// whether the cut counts characters or bytes.
QString address160()
{
    return QString(u"Çğıöşü İstanbul Yolu "_s).repeated(8).left(160);
}

// The first telephone starts with a blank and the fax does not. Area code and number are joined as
// they stand, which gives "0216 5550000" but "02165550009". The third telephone is an empty
// string, which must come back empty and not as NULL.
QVariantList company(const QString &code, const QString &name)
{
    return {code, u"Öztürk"_s, name, u"Kadıköy"_s, u"1234567890"_s, u"034"_s, u"0216"_s, u" 5550000"_s, u"5550001"_s,
            u""_s, u"0216"_s, u"5550009"_s, address160(), u"İstanbul"_s, u"Kadıköy"_s, u"10000000146"_s, u"12345"_s};
}

// Every row of a statement, its columns joined by "|" (NULL as "<null>").
QStringList rows(TNkAdConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.Database());
    // A failing statement throws with its SQL and the driver's text, so a mistyped query cannot
    // pass for a result without rows.
    if (!query.exec(sql))
        throw std::runtime_error((sql + u": "_s + query.lastError().text()).toStdString());
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.value(i).isNull() ? u"<null>"_s : query.value(i).toString());
        result << values.join(u'|');
    }
    return result;
}

// Year databases of the vendor: each name opens a Firebird database of the test.
class FixtureSource : public NkZirveKaynagi
{
public:
    // The base class wants a login, but the YilBaglan below does not use it: it configures the
    // connection from the test database's path.
    FixtureSource() : NkZirveKaynagi({u"SRV"_s, u"sa"_s, u"gizli"_s}) {}
    // Vendor database name to the path of the Firebird database standing in its place.
    // answerCatalogue fills it before the import runs.
    QHash<QString, QString> files;

protected:
    // Replaces only the step that opens a year database. A name that was not registered throws
    // with that name in the text, so an attempt to open a catalogue entry that is no year, such as
    // ABC2015a, shows up as an error instead of reading the wrong data.
    void YilBaglan(TNkAdConnection &connection, const QString &database) override
    {
        if (!files.contains(database))
            throw NkError(u"no such database: "_s + database);
        TestDatabase::configure(connection, files.value(database));
        connection.Open();
    }
};

} // namespace

// Each test gets a new set of databases from init, queues the vendor's answers (mostly through
// answerCatalogue) and calls run() for the import. It then reads the result back through
// companyRows and gmRows and compares it with literal rows, together with the dialog texts, the
// recorded gauge lines and the folders on disk.
class TestImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<DataModuleFixture> f;
    // Holds the queued answers and the statements sent to it. The tests read those statements to
    // prove that something was not asked.
    std::unique_ptr<RecordingSqlServer> server;
    // Keeps the year databases alive while the import opens them by path. Holding them by pointer
    // lets the list grow without moving a database.
    std::vector<std::unique_ptr<TestDatabase>> years;
    // One entry per progress call, written as "gauge caption position/maximum", for example "2 Yıl
    // Aktarımı 5/5".
    QStringList gauges;
    // Points into sourceOwner without owning it, so it is valid only between init and cleanup.
    FixtureSource *source = nullptr;
    std::unique_ptr<FixtureSource> sourceOwner;

    // Builds one vendor year: tables first, then the rows. The database stays in the years list,
    // and only its path goes back to the caller.
    QString yearDatabase(const QStringList &statements)
    {
        years.push_back(std::make_unique<TestDatabase>());
        years.back()->create();
        auto connection = years.back()->connection();
        connection->Open();
        dbRun(*connection, YearTables);
        dbRun(*connection, statements);
        // Closed before the path is handed out, because the import opens the database through a
        // connection of its own.
        connection->Close();
        return years.back()->path();
    }

    NkAktarimRaporu run()
    {
        NkAktarimOrtami ortam = nkAktarimOrtami(f->genel, *f->module);
        // Points the import at the account file init wrote. The name is appended without a
        // separator, so path() has to end in one.
        ortam.muhKoduDosyasi = f->programFolder.path() + u"MUHKODU.ini"_s;
        // The callback writes to a member of the test, so the lines of all runs in one test gather
        // in the same list; init empties it.
        ortam.gosterge.Goster = [this](int gauge, const QString &caption, int position, int maximum) {
            gauges << u"%1 %2 %3/%4"_s.arg(gauge).arg(caption).arg(position).arg(maximum);
        };
        // Every call makes a new import object, and the environment is moved into it. The source
        // is shared, so a second run sees the same year databases.
        return NkAktarimCalismasi(std::move(ortam), *source).Calistir(DataFolder);
    }

    QString gm(const QString &company, int year) const
    {
        return nkModulVeritabaniYolu(nkCurrentLayout(), u"GM"_s, company, {}, year);
    }

    // Reads through a connection of its own, so it sees only what the import has committed to that
    // year's ledger.
    QStringList gmRows(const QString &company, int year, const QString &sql)
    {
        TNkAdConnection connection;
        TNkGenelCmp::ConnectDatabase(f->module->Sirket_DB, &connection, true, gm(company, year));
        // Declared after the connection and therefore run before it is destroyed. It ends the
        // transaction and closes the connection even when rows() throws.
        const auto close = qScopeGuard([&connection] {
            connection.RollbackAfterFailure();
            connection.Close();
        });
        return rows(connection, sql);
    }

    QStringList companyRows(const QString &sql)
    {
        auto connection = f->database.database().connection();
        connection->Open();
        return rows(*connection, sql);
    }

    // The vendor's catalogue: ABC has a company database, a year, a file
    // with "T" as its fifth character, a database that is not a year and a
    // second year; DEF has none.
    void answerCatalogue(const QString &year2016File)
    {
        server->answer(u"FirmalarListesi"_s,
                       {company(u"ABC"_s, u"Gıda Ltd. Şti."_s), company(u"DEF"_s, u"İnşaat"_s)}, CompanyColumns);
        const QString abc = DataFolder + u"\\ABC\\"_s;
        // The answer is tied to the bound path pattern for ABC. Of its five rows, ABC2015 and
        // ABC2016 become years and ABC2015a is named in the closing message, while ABC_GENEL and
        // ABC2015T are passed over without a word.
        server->answerBound(u"sysdatabases"_s, {u"c:\\zirvenet\\zirvedata\\ABC\\%"_s},
                            {{u"ABC_GENEL"_s, abc + u"genel.mdf"_s},
                             {u"ABC2015"_s, abc + u"2015.mdf"_s},
                             {u"ABC2015T"_s, abc + u"2015T.mdf"_s},
                             {u"ABC2015a"_s, abc + u"2015a.mdf"_s},
                             {u"ABC2016"_s, abc + u"2016.mdf"_s}},
                            {u"name"_s, u"filename"_s});
        // Only the two real years get a database behind them. The second one comes in as a path so
        // that the failure test can hand over a damaged year.
        source->files.insert(u"ABC2015"_s, yearDatabase(Year2015));
        source->files.insert(u"ABC2016"_s, year2016File);
    }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<DataModuleFixture>();
        f->start();
        f->createDatabasesForReal();
        writeProgramArchive(f->programFolder.path(), u"mtsFBPRC.azt"_s);
        // The journal test expects this same user name in KAYDEDEN.
        f->genel.DBUserName = TestDatabase::user();
        // The setting outlives the test object's members, so it is set before each test and put
        // back in cleanup. One test switches the general ledger off after this line.
        nkInstalledModules() = NkInstalledModules{false, true, false, false};
        // Account 100 is listed twice, with BAS=B and then BAS=Z; the chart test expects Z, so the
        // later line wins. Sub-accounts take the values of their main account: "100 01" gets those
        // of 100 and "12001" those of 120. Accounts 1 and 10 match no line and keep NULL.
        f->programFolder.writeFile(u"MUHKODU.ini"_s,
                                   "HESAPKODU=100|AKPS=A|BILANCO=1|BAS=B\r\n"
                                   "HESAPKODU=120|AKPS=A|BILANCO=2|BAS=C\r\n"
                                   "HESAPKODU=100|AKPS=A|BILANCO=1|BAS=Z\r\n");
        server = std::make_unique<RecordingSqlServer>();
        sourceOwner = std::make_unique<FixtureSource>();
        source = sourceOwner.get();
        gauges.clear();
    }

    // Qt Test calls this after a failed test as well. The source and the server go before the year
    // databases, and the fixture goes last of the objects.
    void cleanup()
    {
        sourceOwner.reset();
        server.reset();
        years.clear();
        f.reset();
        nkInstalledModules() = {};
    }

    void importsCompaniesYearsChartsAndJournals()
    {
        answerCatalogue(yearDatabase(Year2016));
        const NkAktarimRaporu report = run();
        QVERIFY2(report.Tamamlandi(), qPrintable(report.mesaj));
        // Only ABC2015a is listed. The company database and the file with the "T" are not reported
        // as left out.
        QCOMPARE(f->dialogs->texts().last(), u"İşlem tamamlandı.\r\nÇalışma yılı olmadığı için aktarılmayan "
                                              "veritabanları : ABC2015a"_s);

        const QString address = address160();
        // Short name, trade name and authorised person all receive Edit2 and Adi joined by a
        // blank. The address fills two columns with characters 1 to 50 and 51 to 100; the
        // remaining 60 appear in neither.
        QCOMPARE(companyRows(u"SELECT SIRKETKODU, KISA_ADI, TICARI_UNVANI, YETKILISI, VERGI_DAIRESI, VERGI_NO, "
                             "VERGI_DAIRE_KODU, TEL1, TEL2, TEL3, FAX, ADRES1, ADRES2, ILI, ILCESI, TC_KIMLIK_NO, "
                             "TICARI_SICIL_NO FROM SIRKET ORDER BY BLKODU"_s),
                 (QStringList{u"ABC|Öztürk Gıda Ltd. Şti.|Öztürk Gıda Ltd. Şti.|Öztürk Gıda Ltd. Şti.|Kadıköy|"
                              "1234567890|034|0216 5550000|5550001||02165550009|"_s
                                  + address.left(50) + u'|' + address.mid(50, 50)
                                  + u"|İstanbul|Kadıköy|10000000146|12345"_s,
                              u"DEF|Öztürk İnşaat|Öztürk İnşaat|Öztürk İnşaat|Kadıköy|1234567890|034|0216 5550000|"
                              "5550001||02165550009|"_s
                                  + address.left(50) + u'|' + address.mid(50, 50)
                                  + u"|İstanbul|Kadıköy|10000000146|12345"_s}));
        // DEF has no year in the catalogue, so it gets a company row but no year row, and below a
        // folder without subfolders.
        QCOMPARE(companyRows(u"SELECT S.SIRKETKODU, Y.CALISMA_YILI FROM SIRKET_YIL Y JOIN SIRKET S ON "
                             "S.BLKODU = Y.BLMASKODU ORDER BY 1, 2"_s),
                 (QStringList{u"ABC|2015"_s, u"ABC|2016"_s}));
        QVERIFY(QDir(f->dataFolder() + u"ABC/2015"_s).exists());
        QVERIFY(QDir(f->dataFolder() + u"ABC/2016"_s).exists());
        QVERIFY(QDir(f->dataFolder() + u"DEF"_s).exists());
        QVERIFY(QDir(f->dataFolder() + u"DEF"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

        // The code ' 120 ' is stored trimmed. Codes of up to three characters have their parent
        // made by dropping the last character, so 120 gets 12 although the chart has no account
        // 12. The longer codes here point to their first three characters: "100 01" to 100 and
        // "12001" to 120.
        QCOMPARE(gmRows(u"ABC"_s, 2015,
                        u"SELECT HESAP_KODU, HESAP_ADI, UST_HESAP_KODU, AKPS, BILANCO_DURUM, BAS FROM HESAP_PLANI "
                        "ORDER BY BLKODU"_s),
                 // the chart's values as read: a name's line break stays, a one-character code's parent is empty
                 (QStringList{u"1|DÖNEN VARLIKLAR||<null>|<null>|<null>"_s,
                              u"10|HAZIR\r\nDEĞERLER|1|<null>|<null>|<null>"_s, u"100|KASA|10|A|1|Z"_s,
                              u"100 01|K GEN_ID(||#001T#001 LEFT JOIN1 GM_FISNOURET(1) ,1)|100|A|1|Z"_s, u"120|ALICILAR|12|A|2|C"_s,
                              u"12001|O'NEIL ALICILARI|120|A|2|C"_s}));
        // The empty date 1899-12-30 and a NULL date both end as 1899-12-31, and the number 'A-1'
        // becomes 0. A zero total is stored as NULL. The balance is a whole number: 30.5 gives 31,
        // while 100.4 against 100 leaves NULL, yet the side is still "Borç" because it follows the
        // unrounded difference.
        QCOMPARE(gmRows(u"ABC"_s, 2015,
                        u"SELECT CAST(TARIHI AS VARCHAR(30)), FIS_TIPI, FIS_NO, MADDE_NO, TOPLAM_BORC, TOPLAM_ALACAK, "
                        "TOPLAM_BAKIYE, TOPLAM_BTR, ZAMANLANMIS, IPTAL, SILINDI, KAYDEDEN FROM YEVMIYE ORDER BY BLKODU"_s),
                 (QStringList{u"2015-01-02 00:00:00.0000|1|5|1|100.4|100|<null>|Borç|0|0|0|"_s + TestDatabase::user(),
                              u"1899-12-31 00:00:00.0000|2|0|2|50|50|<null>|Sıfır|0|0|0|"_s + TestDatabase::user(),
                              u"1899-12-31 00:00:00.0000|3|7|3|<null>|30.5|31|Alacak|0|0|0|"_s
                                  + TestDatabase::user()}));
        // Lines follow Refno2, not the order of insertion: in voucher 11 the line for 12001 was
        // inserted second and comes first. Name and parent are looked up in the chart, so 999,
        // which is not there, keeps both NULL and is still imported. Zero amounts and quantities
        // turn into NULL.
        QCOMPARE(gmRows(u"ABC"_s, 2015,
                        u"SELECT Y.MADDE_NO, H.SIRA_NO, H.HESAP_KODU, H.HESAP_ADI, H.UST_HESAP_KODU, H.BORC, H.ALACAK, "
                        "H.ACIKLAMA, H.EVRAK_NO, H.MIKTARI, H.BFORMU_TIPI, H.MIKTAR_G, H.MIKTAR_C, H.SIRA "
                        "FROM YEVMIYEHR H JOIN YEVMIYE Y ON Y.BLKODU = H.BLMASKODU ORDER BY H.BLKODU"_s),
                 (QStringList{u"1|1|12001|O'NEIL ALICILARI|120|<null>|0.3|Satış|E2|5|0|<null>|<null>|0"_s,
                              u"1|2|100 01|K GEN_ID(||#001T#001 LEFT JOIN1 GM_FISNOURET(1) ,1)|100|0.3|<null>|Tahsilat|E1|5|0|5|<null>|1"_s,
                              u"2|1|120|ALICILAR|12|<null>|50|İade|<null>|2|0|<null>|2|2"_s,
                              u"2|2|100|KASA|10|50|<null>|<null>|<null>|<null>|0|<null>|<null>|2"_s,
                              u"3|1|999|<null>|<null>|<null>|30.5|Yok|E3|<null>|0|<null>|<null>|2"_s}));
        // The second year has a ledger of its own, so only its two lines and its one account are
        // counted here.
        QCOMPARE(gmRows(u"ABC"_s, 2016, u"SELECT COUNT(*) FROM YEVMIYEHR"_s), QStringList{u"2"_s});
        QCOMPARE(gmRows(u"ABC"_s, 2016, u"SELECT HESAP_KODU FROM HESAP_PLANI"_s), QStringList{u"100"_s});

        // Gauge 1 counts the two companies. Gauge 2 counts catalogue rows, passed-over ones
        // included, hence 5/5 for ABC and 0/0 for DEF. Gauge 3 counts the six accounts and then
        // the three vouchers of 2015.
        QVERIFY(gauges.contains(u"1 Şirket Aktarımı 2/2"_s));
        QVERIFY(gauges.contains(u"2 Yıl Aktarımı 5/5"_s));
        QVERIFY(gauges.contains(u"2 Yıl Aktarımı 0/0"_s));
        QVERIFY(gauges.contains(u"3 Hesap planı aktarılıyor. 6/6"_s));
        QVERIFY(gauges.contains(u"3 Yevmiye fişleri aktarılıyor. 3/3"_s));
    }

    // The companies stored by the first run make the second one stop at the first code it meets.
    void secondRunWritesNothing()
    {
        answerCatalogue(yearDatabase(Year2016));
        QVERIFY(run().Tamamlandi());
        // Joins companies, years, ledger counts and company folders into one list, so a single
        // comparison covers the databases and the disk. It is called once before and once after
        // the second run.
        const auto state = [this] {
            return companyRows(u"SELECT SIRKETKODU FROM SIRKET ORDER BY 1"_s)
                   + companyRows(u"SELECT CALISMA_YILI FROM SIRKET_YIL ORDER BY 1"_s)
                   + gmRows(u"ABC"_s, 2015, u"SELECT COUNT(*) FROM YEVMIYEHR"_s)
                   + gmRows(u"ABC"_s, 2015, u"SELECT COUNT(*) FROM HESAP_PLANI"_s)
                   + QDir(f->dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        };
        const QStringList before = state();
        // The first run left its closing message and its catalogue queries behind. Both logs are
        // emptied so that the checks below speak of the second run alone.
        f->dialogs->clear();
        server->clear();

        const NkAktarimRaporu again = run();
        QCOMPARE(int(again.sonuc), int(NkAktarimRaporu::Sonuc::Reddedildi));
        // Exactly one message is expected although both companies are already stored, so the run
        // ends at ABC and does not go on to DEF.
        QCOMPARE(f->dialogs->texts(), QStringList{u"Bu kodla daha önce bir şirket kaydı yapılmış"_s});
        QCOMPARE(state(), before);
        // nothing was asked of the catalogue for the refused company
        for (const QString &statement : server->statements())
            QVERIFY2(!statement.contains(u"sysdatabases"_s), qPrintable(statement));
    }

    void refusesCodesThatCannotNameAFolder_data()
    {
        // Each row is a code that would leave the data folder, split into two folders, run to 21
        // characters or name no folder at all.
        QTest::addColumn<QString>("code");
        QTest::newRow("parent folder") << u"..\\x"_s;
        QTest::newRow("slash") << u"A/B"_s;
        QTest::newRow("too long") << u"ABCDEFGHIJKLMNOPQRSTU"_s;
        QTest::newRow("empty") << QString();
    }
    void refusesCodesThatCannotNameAFolder()
    {
        QFETCH(QString, code);
        // A valid company follows the bad one. The zero count below shows that one bad code
        // refuses the whole run, not just its own company.
        server->answer(u"FirmalarListesi"_s, {company(code, u"Kötü"_s), company(u"GOOD"_s, u"İyi"_s)}, CompanyColumns);
        const NkAktarimRaporu report = run();
        QCOMPARE(int(report.sonuc), int(NkAktarimRaporu::Sonuc::Reddedildi));
        // The message ends with the code as received, so for the empty code it ends after the
        // colon and blank.
        QCOMPARE(f->dialogs->texts(), QStringList{u"Şirket kodu kullanılamaz : "_s + code});
        QCOMPARE(companyRows(u"SELECT COUNT(*) FROM SIRKET"_s), QStringList{u"0"_s});
        QVERIFY(QDir(f->dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        // Where "..\x" would land if its backslash were taken as a separator: beside the data
        // folder, where the listing above does not look.
        QVERIFY(!QDir(f->dataFolder() + u"../x"_s).exists());
    }

    void refusedWithoutTheGeneralLedger()
    {
        // The catalogue is answered in full, so the missing module is the only reason left for the
        // refusal.
        answerCatalogue(yearDatabase(Year2016));
        nkInstalledModules().GenelMuhasebeYuklu = false;
        const NkAktarimRaporu report = run();
        QCOMPARE(int(report.sonuc), int(NkAktarimRaporu::Sonuc::Reddedildi));
        QCOMPARE(f->dialogs->texts(), QStringList{u"Genel muhasebe programı kurulu değil."_s});
        QCOMPARE(companyRows(u"SELECT COUNT(*) FROM SIRKET"_s), QStringList{u"0"_s});
        // The module check comes before any contact with the vendor's server.
        QVERIFY(server->statements().isEmpty());
    }

    void failureInTheSecondYearRollsThatYearBack()
    {
        // the second year's lines lack a column: its journal fails after its chart was sent
        years.push_back(std::make_unique<TestDatabase>());
        // Built by hand, since yearDatabase() would create the complete line table.
        years.back()->create();
        auto broken = years.back()->connection();
        broken->Open();
        // Chart and voucher tables are the usual ones, so the import gets through the chart and
        // fails only when it reads the lines.
        dbRun(*broken, {YearTables[0], YearTables[1],
                        u"CREATE TABLE yevmiye (refno INTEGER, Refno2 INTEGER, Gmkod VARCHAR(30))"_s});
        dbRun(*broken, {Year2016[0], Year2016[1], u"INSERT INTO yevmiye VALUES (1, 1, '100')"_s});
        broken->Close();
        answerCatalogue(years.back()->path());

        const NkAktarimRaporu report = run();
        QCOMPARE(int(report.sonuc), int(NkAktarimRaporu::Sonuc::Hata));
        const QString message = f->dialogs->texts().last();
        QVERIFY2(message.startsWith(u"Aktarım yarıda kaldı.\r\nŞirket : ABC\r\nVeritabanı : ABC2016\r\n"
                                    "Adım : Yevmiye fişleri\r\n"_s),
                 qPrintable(message));
        // Several columns are missing and the test does not fix which one the database complains
        // about first, so either name will do.
        QVERIFY2(message.contains(u"Miktar"_s, Qt::CaseInsensitive) || message.contains(u"Borclu"_s, Qt::CaseInsensitive),
                 qPrintable(message));
        QVERIFY(!f->dialogs->texts().contains(u"İşlem tamamlandı."_s));

        // The year before the failure stays complete, with 6 accounts, 3 vouchers and 5 lines:
        // each year is committed on its own.
        QCOMPARE(gmRows(u"ABC"_s, 2015, u"SELECT COUNT(*) FROM HESAP_PLANI"_s), QStringList{u"6"_s});
        QCOMPARE(gmRows(u"ABC"_s, 2015, u"SELECT COUNT(*) FROM YEVMIYE"_s), QStringList{u"3"_s});
        QCOMPARE(gmRows(u"ABC"_s, 2015, u"SELECT COUNT(*) FROM YEVMIYEHR"_s), QStringList{u"5"_s});
        // The chart had already been sent when the journal failed. Zero accounts shows that chart
        // and journal share one transaction, while the ledger database itself remains and can be
        // opened.
        QCOMPARE(gmRows(u"ABC"_s, 2016, u"SELECT COUNT(*) FROM HESAP_PLANI"_s), QStringList{u"0"_s});
        QCOMPARE(gmRows(u"ABC"_s, 2016, u"SELECT COUNT(*) FROM YEVMIYE"_s), QStringList{u"0"_s});
        // the year row stays, empty: a re-run stops at the company
        QCOMPARE(companyRows(u"SELECT CALISMA_YILI FROM SIRKET_YIL ORDER BY 1"_s),
                 (QStringList{u"2015"_s, u"2016"_s}));
        // DEF comes after ABC in the list and is not stored, so a failing year ends the whole run
        // and not only its company.
        QCOMPARE(companyRows(u"SELECT SIRKETKODU FROM SIRKET"_s), QStringList{u"ABC"_s});
    }
};

// The class with Q_OBJECT lives in a source file, so the generated .moc has to be included after
// it; without that include the meta-object code is missing at link time.
MERKAN_TEST_MAIN(TestImport)
#include "tst_import.moc"
