// The franchise sales export against a working year's ERP database, with the
// head office's server on 127.0.0.1; the test drives the ticks.
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "gateway/TKPFranchise.h"
#include "platform/CodePage1254.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpVersionedDatabase.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FreePorts.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QDomDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The space, the ampersand and the Turkish letter make the two encodings differ. The check's
// multipart form carries this text as plain UTF-8, while the upload carries p+a%26%fe: the space
// as a plus, & as %26 and ş as its single byte in code page 1254.
const QString Parola = u"p a&ş"_s;

// Sales since 15.2.2024: S1 on 5.3.2024 from two sales invoices (one of each
// kind), beside a purchase, a deleted and a cancelled one; S2 on 10.1.2024.
// S3 is a main card, left out of the balances' work table.
const QStringList erpRows{
    u"INSERT INTO STOK (BLKODU, STOKKODU, BARKODU, GRUBU, ANA_STOK, AKTIF) VALUES (1, 'S1', 'B1', 'Çay', 0, 1)"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU, BARKODU, GRUBU, ANA_STOK, AKTIF) VALUES (2, 'Ş2', NULL, NULL, 0, NULL)"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU, BARKODU, GRUBU, ANA_STOK, AKTIF) VALUES (3, 'S3', 'B3', ']]>', 1, 1)"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_CMIK, KPB_GTUT, SILINDI) VALUES (1, 1, '2024-01-02', 12.5, 0, 50, 0)"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_CMIK, KPB_GTUT, SILINDI) VALUES (2, 1, '2024-03-01', 0, 2, 0, 0)"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_CMIK, KPB_GTUT, SILINDI) VALUES (3, 2, '2024-01-05', 3, 0, 9, 0)"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, SILINDI, IPTAL) VALUES (1, 1, '2024-03-05 10:30:00', 0, NULL)"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, SILINDI, IPTAL) VALUES (2, 3, '2024-03-05 16:00:00', 0, 0)"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, SILINDI, IPTAL) VALUES (3, 2, '2024-03-05', 0, 0)"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, SILINDI, IPTAL) VALUES (4, 1, '2024-03-05', 1, 0)"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, SILINDI, IPTAL) VALUES (5, 1, '2024-03-05', 0, 1)"_s,
    u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, SILINDI, IPTAL) VALUES (6, 1, '2024-01-10', 0, 0)"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, BIRIMI, MIKTARI, KPB_FIYATI, KPB_KDVLI_TUTAR, KPB_ARA_TUTAR, "
    "KPB_IND_TUTAR, KDV_ORANI) VALUES (1, 1, 1, 'ADET', 2.5, 10.25, 30.75, 25.625, 0.625, 20)"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, BIRIMI, MIKTARI, KPB_FIYATI, KPB_KDVLI_TUTAR, KPB_ARA_TUTAR, "
    "KPB_IND_TUTAR, KDV_ORANI) VALUES (2, 2, 1, 'ADET', 1, 10.25, 12.5, 10.5, 0.5, 20)"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, BIRIMI, MIKTARI, KPB_FIYATI, KPB_KDVLI_TUTAR, KPB_ARA_TUTAR, "
    "KPB_IND_TUTAR, KDV_ORANI) VALUES (3, 3, 1, 'ADET', 7, 1, 1, 1, 0, 20)"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, BIRIMI, MIKTARI, KPB_FIYATI, KPB_KDVLI_TUTAR, KPB_ARA_TUTAR, "
    "KPB_IND_TUTAR, KDV_ORANI) VALUES (4, 4, 1, 'ADET', 7, 1, 1, 1, 0, 20)"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, BIRIMI, MIKTARI, KPB_FIYATI, KPB_KDVLI_TUTAR, KPB_ARA_TUTAR, "
    "KPB_IND_TUTAR, KDV_ORANI) VALUES (5, 5, 1, 'ADET', 7, 1, 1, 1, 0, 20)"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, BIRIMI, MIKTARI, KPB_FIYATI, KPB_KDVLI_TUTAR, KPB_ARA_TUTAR, "
    "KPB_IND_TUTAR, KDV_ORANI) VALUES (6, 6, 2, 'KG', 4, 5, 24, 20, 0, 20)"_s,
    u"DELETE FROM AYAR"_s,
    u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI, STOK_FIYAT_HASSASIYETI, PARA_HASSASIYETI) VALUES (1, 'TL', 2, 2)"_s,
};

// Columns stand in the order of row() in readUpload. Invoices 1 and 2 fall on the same day with
// the same card and are added up: 2.5 + 1 = 3.5 pieces and 30.75 + 12.5 = 43.25 with tax. The last
// column is the net sum with tax: (25.625 - 0.625 + 10.5 - 0.5) * 1.20 = 42. The lines of quantity
// 7 belong to the invoices to be left out, so counting one would show here at once.
const QStringList salesSince15Feb{u"5.3.2024|B1|S1|Çay|3.5|10.25|43.25|42"_s};
// With no start day invoice 6 joins in: (20 - 0) * 1.20 = 24. The null barcode and group of Ş2
// arrive as empty columns. The order is that of text, not of dates, so "10.1.2024" comes before
// "5.3.2024".
const QStringList salesSince2000{u"10.1.2024||Ş2||4|5|24|24"_s, u"5.3.2024|B1|S1|Çay|3.5|10.25|43.25|42"_s};
// every card, its balances in the machine's (Turkish) form; none for the main card
const QStringList balances{u"S1|0|12,5|2|10,5"_s, u"S3||||"_s, u"Ş2|0|3|0|3"_s};

// One upload taken apart for comparison. If the document in it does not parse, version, sales and
// balances stay empty while the form fields are still filled.
struct Upload
{
    QMap<QString, QString> fields; // decoded
    QByteArray xmldata;            // as sent
    QStringList sales;
    QStringList balances;
    QString version;
};

// Undoes the upload's layers from the outside in: form pairs, percent escapes, base64, then XML.
// The body is split at & before anything is decoded, so the escaped & inside the password does not
// cut its field in two.
Upload readUpload(const QByteArray &body)
{
    Upload upload;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        QByteArray value = pair.mid(equals + 1);
        if (pair.left(equals) == "xmldata")
            upload.xmldata = value;
        // The plus signs have to become spaces before the percent escapes are decoded; the other
        // way round an escaped plus (%2B) would turn into a space as well. The copy for xmldata is
        // taken above this line, so it keeps the characters as they were sent.
        value.replace('+', ' ');
        upload.fields[QString::fromLatin1(pair.left(equals))] =
            platform::fromCodePage1254(QByteArray::fromPercentEncoding(value));
    }
    // The percent escapes go first because base64 decoding skips characters it does not know: of
    // an escaped "=" (%3D) it would drop the percent sign and read "3D" as data.
    const QByteArray document = QByteArray::fromBase64(QByteArray::fromPercentEncoding(upload.xmldata));
    QDomDocument dom;
    if (!dom.setContent(document))
        return upload;
    const QDomElement root = dom.documentElement();
    upload.version = root.firstChildElement(u"AYAR"_s).firstChildElement(u"XMLVER"_s).text();
    // A missing element and an empty one both give an empty column, since the text of a null
    // element is empty. The expected rows therefore cannot tell the two apart.
    const auto row = [](const QDomElement &e, const QStringList &names) {
        QStringList values;
        for (const QString &name : names)
            values << e.firstChildElement(name).text();
        return values.join(u'|');
    };
    // Each child element counts as a row whatever its tag is called, so a stray element in this
    // section would show up as an additional row.
    for (QDomElement e = root.firstChildElement(u"HAREKETLER"_s).firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        upload.sales << row(e, {u"TARIHI"_s, u"BARKODU"_s, u"STOKKODU"_s, u"GRUBU"_s, u"MIKTARI"_s, u"FIYATI"_s,
                                u"TOPLAM"_s, u"INDIRIM_TOPLAM"_s});
    for (QDomElement e = root.firstChildElement(u"STOKBAKIYELERI"_s).firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        upload.balances << row(e, {u"STOKKODU"_s, u"MIKTAR_DEVIR"_s, u"MIKTAR_GIREN"_s, u"MIKTAR_CIKAN"_s,
                                   u"MIKTAR_KALAN"_s});
    // Sorting frees the expected lists from the order of rows in the document. The comparison goes
    // by character code, which puts "S3" before "Ş2".
    upload.sales.sort();
    upload.balances.sort();
    return upload;
}

// The check is a multipart form and the upload a urlencoded one, so the content type alone tells
// them apart and the server need not remember which request came before.
bool isCheck(const FakeHttpServer::Request &request)
{
    return request.head.contains("multipart/form-data");
}

// The head office: answers the check and the upload as set.
struct HeadOffice
{
    // By default the franchise is told to wait, so a test that wants an upload after a check has
    // to set this to DURUM=GONDER first.
    QByteArray check = "DURUM=BEKLE";
    QByteArray upload = "DURUM=OK";
    QByteArray uploadStatus = "200 OK";
    // The answers are read from the members at each request, so a test may change them after the
    // server has started. The lambda holds the address of this object, which therefore has to stay
    // where it was built. A check is answered with status 200 in every case; uploadStatus touches
    // the upload alone.
    FakeHttpServer server{[this](const FakeHttpServer::Request &request) {
        return isCheck(request) ? FakeHttpServer::Answer{"200 OK", check} : FakeHttpServer::Answer{uploadStatus, upload};
    }};
    // Requests are copied out in the order they arrived, checks here and the remaining ones in
    // uploads().
    QList<FakeHttpServer::Request> checks() const
    {
        QList<FakeHttpServer::Request> list;
        for (const auto &request : server.requests)
            if (isCheck(request))
                list << request;
        return list;
    }
    QList<FakeHttpServer::Request> uploads() const
    {
        QList<FakeHttpServer::Request> list;
        for (const auto &request : server.requests)
            if (!isCheck(request))
                list << request;
        return list;
    }
    QString base() const { return u"http://127.0.0.1:%1"_s.arg(server.serverPort()); }
};

// A complete installation for one test: the company database, the ERP database of ABC's year 2024,
// two head offices and a started franchise. The order of the members matters: yearFile is built
// from data.path and franchise takes the address of genel, so both must be declared before their
// users. Building it needs the test database, so tests call REQUIRE_TEST_DATABASE first.
class Fixture
{
public:
    TempProgramFolder program{u"Merkan"_s};
    CompanyDatabase company;
    ServerWritableFolder data{u"fc_"_s};
    TNkPelmarGenelCmp genel;
    std::unique_ptr<TNkAdConnection> sirketDB = std::make_unique<TNkAdConnection>();
    HeadOffice office;
    HeadOffice second;
    // The path follows from the rows written below: the company's VERIYOLU, then its code, then
    // the working year. Changing one of them without the others leaves the export without its
    // database.
    QString yearFile = data.path + u"/ABC/2024/PELMAR.FDB"_s;
    TKPFranchise franchise{&genel};
    QStringList log;
    QStringList failures;

    // With `serverBase` empty the company's server is the head office above.
    explicit Fixture(const QString &serverBase = {})
    {
        // The balances are expected in the form of the default locale, "12,5" with a comma,
        // whereas the sales keep the point, "10.25". Without this line the result would depend on
        // the machine; the destructor sets the C locale again for what runs next.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        company.create();
        company.configure(*sirketDB);
        genel.DBUserName = TestDatabase::user();
        genel.DBPassword = TestDatabase::password();
        openFolderToServer(data.path + u"/ABC/2024"_s, data.path);
        // ABC and XYZ both name a head office and both have a year 2024, so nothing but their
        // order decides that XYZ stays out; NON names none. ABC also has a year 2023 for which no
        // database is made, so the export has to take 2024. The values go in through one arg()
        // call, so a percent sign inside one of them is not taken for a placeholder.
        run({u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU, FC_SUNUCU_ADI, "
             "FC_KULLANICI_ADI, FC_KULLANICI_PAROLA) VALUES (1, 'ABC', 'Abc', 1, 1, '%1', '%2', 'bayi', '%3')"_s
                 .arg(data.path, serverBase.isEmpty() ? office.base() : serverBase, Parola),
             u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, FC_SUNUCU_ADI, FC_KULLANICI_ADI, "
             "FC_KULLANICI_PAROLA) VALUES (2, 'XYZ', 'Xyz', 1, 0, '%1', 'ikinci', 'x')"_s.arg(second.base()),
             u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL) VALUES (3, 'NON', 'Non', 1, 0)"_s,
             u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2023)"_s,
             u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 1, 2024)"_s,
             u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (3, 2, 2024)"_s});
        auto connection = company.database().connection();
        connection->Open();
        erpVersionedDatabase(yearFile, program.path(), genel, *connection, 1);
        auto year = TestDatabase::connectionTo(yearFile);
        year->Open();
        dbRun(*year, erpRows);
        // Turns on the SQL trace that workTableEmptied() reads back from sqlquery.txt; without it
        // that check would find nothing and fail.
        program.writeFile(u"sqldebug.txt"_s, "ALLSQL=1\r\n");
        // Both outlets are collected instead of shown. The head office's replies and connection
        // errors arrive in log, a build that fails arrives in failures, and the tests check that
        // each lands in the right one.
        franchise.LogYazici = [this](const QString &line) { log << line; };
        franchise.HataGosterici = [this](const QString &message) { failures << message; };
        // Starting comes last because Baslat looks at the company rows: where no company has a
        // head office it makes no timer.
        franchise.Baslat(sirketDB.get(), u"%sPELMAR.FDB"_s, &TKPFranchise::SunucuyaSor, &TKPFranchise::SunucuyaGonder,
                         genel.TempDizini() + u"FCTransfer.XML"_s, NkLayoutSettings{});
    }
    ~Fixture() { QLocale::setDefault(QLocale::c()); }

    // Works on the company database, not on the year's, and opens a connection of its own for each
    // call.
    void run(const QStringList &statements) const
    {
        auto connection = company.database().connection();
        connection->Open();
        dbRun(*connection, statements);
    }
    // One tick, waited for to its end.
    bool tick()
    {
        // The spy is connected before the run starts. Its wait() counts signals that come while it
        // is waiting, and the event loop it runs is also what lets the head office in this thread
        // answer the worker. A run that does not end within WorkWaitMs gives false.
        QSignalSpy ended(&franchise, &TKPFranchise::Bitti);
        franchise.TimerTimer();
        return ended.wait(WorkWaitMs);
    }
    // The run's own connection filled the work table and emptied it again
    // (the table is per connection on Firebird, so only the trace shows it).
    bool workTableEmptied() const
    {
        const QString trace = QString::fromUtf8(program.readFile(u"sqlquery.txt"_s));
        const QString number = QString::number(franchise.KullaniciNumarasi());
        // The search begins at the last filling under this run's number, so the deletion of an
        // earlier run cannot stand in for a missing one. If the table was never filled the
        // position is -1 and the answer is false.
        const qsizetype filled = trace.lastIndexOf(u"EXECUTE PROCEDURE STOK_ENVANTER "_s + number);
        return filled >= 0 && trace.indexOf(u"DELETE FROM PTMP_STOK_ENVANTER WHERE USERID="_s + number, filled) > filled;
    }
};

} // namespace

// Each test builds its own databases and its own franchise, so none depends on what another left
// behind or on the order they run in.
class TestFranchise : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QByteArray>("check");
        QTest::addColumn<QByteArray>("upload");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("sales"); // empty: nothing uploaded
        // The fields of an answer are parted by <br> and the start day comes as three numbers. 15,
        // 2 and 2024 give 15.2.2024, which leaves out the invoice of 10.1.2024.
        QTest::newRow("send from a day") << QByteArray("DURUM=GONDER<br>TARIH_GUN=15<br>TARIH_AY=2<br>TARIH_YIL=2024")
                                         << QByteArray("DURUM=OK")
                                         << QStringList{u"Franchise sunucuya veriler gönderiliyor."_s,
                                                        u"Franchise sunucuya veriler gönderildi."_s}
                                         << salesSince15Feb;
        // Without a day the sales are taken from the beginning, and the line end after the command
        // does no harm. The upload is refused in its text, not by HTTP status, so the head
        // office's explanation takes the place of the success line in the log.
        QTest::newRow("send without a day") << QByteArray("DURUM=GONDER\r\n") << QByteArray("DURUM=ERROR<br>DURUMACIKLAMA=Bayi kapalı")
                                            << QStringList{u"Franchise sunucuya veriler gönderiliyor."_s,
                                                           u"Franchise sunucu : Bayi kapalı"_s}
                                            << salesSince2000;
        // Told to wait, the run ends with no upload and no line in the log.
        QTest::newRow("wait") << QByteArray("DURUM=BEKLE") << QByteArray("DURUM=OK") << QStringList() << QStringList();
        QTest::newRow("error") << QByteArray("DURUM=ERROR<br>DURUMACIKLAMA=Parola yanlış") << QByteArray("DURUM=OK")
                               << QStringList{u"Franchise sunucu : Parola yanlış"_s} << QStringList();
        // An answer that is neither OK nor ERROR adds no line: the log stops at the announcement,
        // and no failure is shown.
        QTest::newRow("upload answered otherwise") << QByteArray("DURUM=GONDER") << QByteArray("DURUM=TAMAM")
                                                   << QStringList{u"Franchise sunucuya veriler gönderiliyor."_s}
                                                   << salesSince2000;
    }
    void answers()
    {
        QFETCH(QByteArray, check);
        QFETCH(QByteArray, upload);
        QFETCH(QStringList, log);
        QFETCH(QStringList, sales);
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.office.check = check;
        x.office.upload = upload;
        QVERIFY(x.franchise.Timer() && x.franchise.Timer()->isActive());
        // Ten minutes in milliseconds. The runs in these tests come from calling TimerTimer
        // directly, not from waiting for this interval.
        QCOMPARE(x.franchise.Timer()->interval(), 600000);
        QVERIFY(x.tick());
        QCOMPARE(x.log, log);
        QCOMPARE(x.failures, QStringList());
        QCOMPARE(x.second.server.requests.size(), 0); // only the first franchise company takes part

        const auto checks = x.office.checks();
        QCOMPARE(checks.size(), 1);
        const QByteArray form = checks[0].body;
        const qsizetype komut = form.indexOf("name=\"komut\"\r\n\r\nkontrol\r\n");
        const qsizetype user = form.indexOf("name=\"username\"\r\n\r\nbayi\r\n");
        // In a multipart form the value stands unescaped. The line end before and after it is part
        // of the search, so a value with something added would not be found.
        const qsizetype password = form.indexOf("name=\"password\"\r\n\r\n" + Parola.toUtf8() + "\r\n");
        // Asks for the order as well as the presence: komut, then username, then password. As
        // komut must be at 0 or later, a field that was not found (-1) fails the chain.
        QVERIFY2(komut >= 0 && user > komut && password > user, form.constData());
        QVERIFY(checks[0].head.startsWith("POST /xmlservice.php HTTP/1.1"));

        const auto uploads = x.office.uploads();
        QCOMPARE(uploads.size(), sales.isEmpty() ? 0 : 1);
        if (sales.isEmpty())
            return;
        QVERIFY(x.workTableEmptied());
        QVERIFY(uploads[0].head.contains("Content-Type: application/x-www-form-urlencoded"));
        QVERIFY(uploads[0].head.contains("Content-Encoding: utf8"));
        QVERIFY2(uploads[0].body.startsWith("komut=stoksatis&username=bayi&password=p+a%26%fe&xmldata="),
                 uploads[0].body.left(80).constData());
        const Upload sent = readUpload(uploads[0].body);
        QCOMPARE(sent.fields.value(u"password"_s), Parola);
        // These three characters of base64 have a meaning of their own in a form: a bare plus
        // would be read as a space. They have to arrive as percent escapes.
        QVERIFY(!sent.xmldata.contains('+') && !sent.xmldata.contains('/') && !sent.xmldata.contains('='));
        QCOMPARE(sent.version, u"NKPLFC_1.02.01"_s);
        QCOMPARE(sent.sales, sales);
        QCOMPARE(sent.balances, balances);
        const QFileInfo file(x.genel.TempDizini() + u"FCTransfer.XML"_s);
        QVERIFY(file.exists());
        // After the owner's read and write bits are masked out nothing may remain, so a permission
        // for the group or others, or an execute bit, fails the test.
        QCOMPARE(file.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                        | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
    }

    void serverDown()
    {
        REQUIRE_TEST_DATABASE();
        // Nobody listens on this port, so the connection is refused. Both head offices of the
        // fixture still run, but ABC's row points here instead.
        const quint16 closedPort = nkFreePort();
        Fixture x(u"http://127.0.0.1:%1"_s.arg(closedPort));
        QVERIFY(x.tick());
        QCOMPARE(x.log, QStringList{u"Franchise sunucu ile bağlantı kurulamadı."_s});
        QCOMPARE(x.failures, QStringList());
    }

    void uploadRefused()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.office.check = "DURUM=GONDER";
        x.office.uploadStatus = "500 Internal Server Error";
        QVERIFY(x.tick());
        // An HTTP error status is logged with the same words as a server that cannot be reached.
        // The work table has been emptied all the same, so a refused upload leaves no rows in it.
        QCOMPARE(x.log, (QStringList{u"Franchise sunucuya veriler gönderiliyor."_s,
                                     u"Franchise sunucu ile bağlantı kurulamadı."_s}));
        QVERIFY(x.workTableEmptied());
    }

    // The tick works on a worker: the main thread serves the head office while
    // the check waits for it, and a tick meanwhile returns at once.
    void tickDuringARunReturnsAtOnce()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.office.check = "DURUM=GONDER<br>TARIH_GUN=15<br>TARIH_AY=2<br>TARIH_YIL=2024";
        // The server takes the request but keeps back its answer, which holds the run inside the
        // check until hold(false) below.
        x.office.server.hold(true);
        QSignalSpy ended(&x.franchise, &TKPFranchise::Bitti);
        x.franchise.TimerTimer();
        QTRY_COMPARE_WITH_TIMEOUT(x.office.server.waiting(), 1, WorkWaitMs);
        QVERIFY(x.franchise.Calisiyor());
        bool fired = false;
        // This timer can fire only if the main thread's event loop is turning, which shows that
        // the pending check does not block it.
        QTimer::singleShot(1, [&] { fired = true; });
        QTRY_VERIFY(fired);
        x.franchise.TimerTimer();
        // While a run is going a direct start is refused with false, and neither this call nor the
        // tick before it sends a second request.
        QVERIFY(!x.franchise.XMLOlusturCalistir());
        QCOMPARE(x.office.server.requests.size(), 1);
        x.office.server.hold(false);
        QVERIFY(ended.wait(WorkWaitMs));
        // One end signal for three starts: the two turned away emit none of their own.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(x.office.uploads().size(), 1);
        QVERIFY(!x.franchise.Calisiyor());
    }

    void failedBuildShowsItsMessageAndEmptiesTheWorkTable()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.office.check = "DURUM=GONDER";
        QVERIFY(QDir().mkpath(x.genel.TempDizini() + u"FCTransfer.XML"_s)); // the document cannot be saved
        QVERIFY(x.tick());
        // A build that breaks off still ends with Bitti, which tick() waits for, and reports
        // exactly one message that names the file. Nothing is uploaded.
        QCOMPARE(x.failures.size(), 1);
        QVERIFY2(x.failures[0].contains(u"FCTransfer.XML"_s), qPrintable(x.failures[0]));
        QCOMPARE(x.office.uploads().size(), 0);
        QVERIFY(x.franchise.KullaniciNumarasi() >= 900'000'000);
        // The table was filled before saving failed, so this shows that it is emptied on the way
        // out of an error too.
        QVERIFY(x.workTableEmptied());
        // a start day that is no date fails before the database is opened
        x.office.check = "DURUM=GONDER<br>TARIH_GUN=31<br>TARIH_AY=2<br>TARIH_YIL=2024";
        QVERIFY(x.tick());
        // The list is not cleared between ticks, so 2 means one new message. It also shows that
        // the franchise can run again after a failed build.
        QCOMPARE(x.failures.size(), 2);
    }

    // The programmer's item: one build and upload without asking.
    void buildWithoutCheck()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        QSignalSpy ended(&x.franchise, &TKPFranchise::Bitti);
        // The head office still has its default answer, which tells the franchise to wait; the
        // upload happens because this start does not ask. With no answer there is no start day
        // either, so the sales go back to the beginning.
        QVERIFY(x.franchise.XMLOlusturCalistir());
        QVERIFY(ended.wait(WorkWaitMs));
        QCOMPARE(x.office.checks().size(), 0);
        QCOMPARE(x.office.uploads().size(), 1);
        QCOMPARE(readUpload(x.office.uploads()[0].body).sales, salesSince2000);
        const qint64 number = x.franchise.KullaniciNumarasi();
        QVERIFY(x.franchise.XMLOlusturCalistir());
        QVERIFY(ended.wait(WorkWaitMs));
        // The number that marks this program's rows in the work table stays the same for later
        // runs of one franchise object.
        QCOMPARE(x.franchise.KullaniciNumarasi(), number); // drawn once
    }

    void noFranchiseCompanyNoTimer()
    {
        REQUIRE_TEST_DATABASE();
        TempProgramFolder program{u"Merkan"_s};
        CompanyDatabase company;
        // The company table is left without rows. Fixture cannot be used here because its
        // constructor inserts companies that have a head office.
        company.create();
        TNkPelmarGenelCmp genel;
        TNkAdConnection sirketDB;
        company.configure(sirketDB);
        TKPFranchise franchise(&genel);
        franchise.Baslat(&sirketDB, u"%sPELMAR.FDB"_s, &TKPFranchise::SunucuyaSor, &TKPFranchise::SunucuyaGonder,
                         genel.TempDizini() + u"FCTransfer.XML"_s, NkLayoutSettings{});
        QVERIFY(!franchise.Timer());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestFranchise)
#include "tst_franchise.moc"
