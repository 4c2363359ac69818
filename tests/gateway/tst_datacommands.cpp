// The query commands over HTTP on 127.0.0.1 against a working year's ERP
// database: documents, the limits of ordinary users and client conditions.
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextEncodings.h"
#include "tests/gateway/DataServiceFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpVersionedDatabase.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QMap<QString, QString>>;

// A folder the server may write into, removed at the end.
struct ServerFolder
{
    QString path = TestDatabase::folder() + u"/dc_"_s + QUuid::createUuid().toString(QUuid::Id128);
    ServerFolder() { openFolderToServer(path, path); }
    ~ServerFolder() { QDir(path).removeRecursively(); }
};

// Company ABC with year 2024 in `folder`; ALI may open the branches MERKEZ
// (open to all) and DEPO, ALIX (whose name holds ALI's) MERKEZ and UZAK but
// by the account rights stored for him not the account C3; VELI has no PO right.
QStringList companies(const QString &folder)
{
    const QString crlf = u"ASCII_CHAR(13) || ASCII_CHAR(10)"_s;
    return {
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) "
        "VALUES (1, 'ABC', 'Abc', 1, 1, '%1')"_s.arg(folder),
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 1, 'MERKEZ', NULL)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 1, 'DEPO', '|ALI|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (3, 1, 'UZAK', '|ALIX|')"_s,
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (7, 'ALI', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (8, 'ALIX', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (9, 'VELI', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER, EK_YETKILER) "
        "VALUES (1, 7, 1, 'PO' || %1, NULL)"_s.arg(crlf),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER, CALISMA_YILI_YETKISI, "
        "EK_YETKILER) VALUES (2, 8, 1, 'PO' || %1, '2024', '<[CARI_YETKI]>' || %1 || ' AND CARIKODU<>''C3''' || %1 "
        "|| '</[CARI_YETKI]>')"_s.arg(crlf),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (3, 9, 1, 'POS')"_s,
    };
}

// Accounts, currencies, cash boxes and depots in each branch.
const QStringList erpRows{
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU, DOVIZ_BIRIMI) VALUES (1, 'C1', 'Bir ]]> <x>', 'MERKEZ', 'USD')"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (2, 'C2', 'İki', 'DEPO')"_s,
    u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (3, 'C3', NULL, 'UZAK')"_s,
    u"INSERT INTO DOVIZ (BLKODU, DOVIZ_BIRIMI, DOVIZ_SIMGESI) VALUES (1, 'Dolar', 'USD')"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (1, 'K1', 'MERKEZ', 1, NULL)"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (2, 'K2', 'MERKEZ', 1, '|ALIX|')"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (3, 'K3', 'DEPO', 1, '|ALI|')"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI, SUBE_KODU) VALUES (1, 1, '2024-01-05', 100, 30, 0, 'MERKEZ')"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI, SUBE_KODU) VALUES (2, 2, '2024-02-05', 0, 40, 0, 'DEPO')"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI, SUBE_KODU) VALUES (1, 'S1', 'Vida', 'MERKEZ')"_s,
    u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI, SUBE_KODU) VALUES (2, 'S2', 'Somun', 'DEPO')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_CMIK, KPB_GTUT, SILINDI, SUBE_KODU) VALUES (1, 1, '2024-01-02', 10, 0, 50, 0, 'MERKEZ')"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_CMIK, KPB_GTUT, SILINDI, SUBE_KODU) VALUES (2, 1, '2024-03-02', 0, 4, 0, 0, 'MERKEZ')"_s,
};

struct Reply
{
    QString text;
    QStringList lines;
    Rows rows;
    QStringList fieldNames;
    QStringList fieldTexts;
    QString error;
};

// The report document read with an XML parser; an error reply as its text.
Reply parse(const QString &text)
{
    Reply reply;
    if (text.startsWith(u"ERROR"_s)) {
        reply.error = text;
        return reply;
    }
    reply.text = text;
    reply.lines = text.split(u"\r\n"_s);
    QXmlStreamReader xml(text);
    int depth = 0;
    bool inTable = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QString name = xml.name().toString();
            if (name == u"table"_s)
                inTable = true;
            else if (inTable && name == u"row"_s)
                reply.rows.append(QMap<QString, QString>());
            else if (inTable && depth == 4)
                reply.rows.last()[name] = xml.readElementText(), --depth;
            else if (name == u"fieldName"_s)
                reply.fieldNames << xml.readElementText(), --depth;
            else if (name == u"fieldText"_s)
                reply.fieldTexts << xml.readElementText(), --depth;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"table"_s)
                inTable = false;
        }
    }
    if (xml.hasError())
        reply.error = xml.errorString() + u"\n"_s + text;
    return reply;
}

// The statement's own lines end with CR LF, so the time line follows its element.
bool timeFollowsStatement(const QString &text)
{
    static const QRegularExpression time(u"\\]\\]></executeSQL>\r\n<totalTime>[0-9]+ ms\\.</totalTime>\r\n"_s);
    return time.match(text).hasMatch();
}

QStringList column(const Rows &rows, const QString &name)
{
    QStringList values;
    for (const auto &row : rows)
        values << row.value(name);
    return values;
}

class Fixture
{
public:
    DataServiceFixture f;
    ServerFolder data;
    QString yearFile = data.path + u"/ABC/2024/PELMAR.FDB"_s;

    Fixture()
    {
        openFolderToServer(data.path + u"/ABC/2024"_s, data.path);
        f.run(companies(data.path));
        auto company = f.company.database().connection();
        company->Open();
        erpVersionedDatabase(yearFile, f.program.path(), f.genel, *company, 1);
        auto year = TestDatabase::connectionTo(yearFile);
        year->Open();
        dbRun(*year, erpRows);
        dbRun(*year, {u"DELETE FROM AYAR"_s,
                      u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI, PARA_BIRIMI, PARA_HASSASIYETI, DOVIZ_HASSASIYET, DOVIZ_KULLAN, "
                      "CARIHR_ISTURU_1) VALUES (1, 'TL', 'Lira', 2, 2, 0, 'Özel')"_s});
    }

    QString token(const QString &user) const
    {
        return user == u"admin"_s ? f.adminLogin() : f.login(user, NkText::Md5Metni(u"parola"_s));
    }
    Reply ask(const QString &user, const QString &command, const QString &extra = {}) const
    {
        return parse(f.ask(u"command=%1&tPwd=%2&sirketKodu=ABC&calismaYili=2024"_s.arg(command, token(user)) + extra));
    }
    // Rows of a statement read directly.
    QStringList direct(const QString &sql) const
    {
        auto year = TestDatabase::connectionTo(yearFile);
        year->Open();
        QStringList values;
        QSqlQuery query(year->Database());
        if (!query.exec(sql))
            return {u"failed: "_s + query.lastError().text()};
        while (query.next())
            values << query.value(0).toString();
        return values;
    }
};

} // namespace

class TestDataCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documentShapeAndLimits()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        const Reply admin = x.ask(u"admin"_s, u"get_carilist"_s);
        QVERIFY2(admin.error.isEmpty(), qPrintable(admin.error));
        QCOMPARE(admin.lines.value(0), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
        QCOMPARE(admin.lines.value(1), u"<report>"_s);
        QVERIFY(admin.lines.value(2).startsWith(u"<executeSQL><![CDATA[SELECT * FROM CARI WHERE BLKODU > 0"_s));
        QVERIFY(timeFollowsStatement(admin.text));
        QCOMPARE(admin.lines.value(admin.lines.size() - 2), u"</report>"_s);
        QCOMPARE(column(admin.rows, u"CARIKODU"_s), (QStringList{u"C1"_s, u"C2"_s, u"C3"_s}));
        QCOMPARE(admin.rows[0][u"TICARI_UNVANI"_s], u"Bir ]]> <x>"_s);
        QCOMPARE(admin.rows[2][u"TICARI_UNVANI"_s], QString());

        // branches: exact members of the list, a name inside another is no member
        QCOMPARE(column(x.ask(u"ALI"_s, u"get_carilist"_s).rows, u"CARIKODU"_s), (QStringList{u"C1"_s, u"C2"_s}));
        QCOMPARE(column(x.ask(u"ALIX"_s, u"get_carilist"_s).rows, u"CARIKODU"_s), QStringList{u"C1"_s});
        // cash boxes: open to all or naming the user
        QCOMPARE(column(x.ask(u"admin"_s, u"get_kasalist"_s).rows, u"KASA_ADI"_s),
                 (QStringList{u"K1"_s, u"K2"_s, u"K3"_s}));
        QCOMPARE(column(x.ask(u"ALI"_s, u"get_kasalist"_s).rows, u"KASA_ADI"_s), (QStringList{u"K1"_s, u"K3"_s}));
        QCOMPARE(column(x.ask(u"ALIX"_s, u"get_kasalist"_s).rows, u"KASA_ADI"_s), (QStringList{u"K1"_s, u"K2"_s}));
        // no PO right, a year not allowed, a year that is a path
        QVERIFY(x.ask(u"VELI"_s, u"get_carilist"_s).error.startsWith(u"ERROR : 1002"_s));
        QVERIFY(parse(x.f.ask(u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024/../x"_s.arg(
                                  x.token(u"admin"_s))))
                    .error.startsWith(u"ERROR : 1002\r\nGeçersiz çalışma yılı"_s));
    }

    // A user to whom no branch is open gets empty lists.
    void noBranchOpen()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        x.f.run({u"UPDATE SUBE SET KULLANICILAR='|ALIX|' WHERE SUBE_KODU='MERKEZ'"_s});
        QCOMPARE(column(x.ask(u"ALI"_s, u"get_carilist"_s).rows, u"CARIKODU"_s), QStringList{u"C2"_s});
        x.f.run({u"UPDATE SUBE SET KULLANICILAR='|ALIX|' WHERE SUBE_KODU='DEPO'"_s});
        const Reply none = x.ask(u"ALI"_s, u"get_carilist"_s);
        QVERIFY2(none.error.isEmpty(), qPrintable(none.error));
        QVERIFY(none.rows.isEmpty());
        QVERIFY(none.text.contains(u"<table>\r\n</table>"_s));
        QCOMPARE(x.ask(u"admin"_s, u"get_carilist"_s).rows.size(), 3);
    }

    void fieldLists()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        const Reply listed = x.ask(u"admin"_s, u"get_carilist"_s, u"&fieldList=CARIKODU, YOK ,CARIKODU"_s);
        QVERIFY2(listed.error.isEmpty(), qPrintable(listed.error));
        QCOMPARE(listed.rows.size(), 3);
        QCOMPARE(listed.rows[0].keys(), QStringList{u"CARIKODU"_s});
        const int columnLines = int(std::count(listed.lines.begin(), listed.lines.end(),
                                               u"<CARIKODU><![CDATA[C1]]></CARIKODU>"_s));
        QCOMPARE(columnLines, 2);
    }

    void conditions_data()
    {
        QTest::addColumn<QString>("ekSart");
        QTest::addColumn<QString>("where"); // the same condition run directly
        QTest::newRow("equals") << u" AND CARIKODU='C2'"_s << u"CARIKODU='C2'"_s;
        QTest::newRow("like") << u" AND CARIKODU LIKE 'C%' AND BLKODU<>3"_s << u"CARIKODU LIKE 'C%' AND BLKODU<>3"_s;
        QTest::newRow("in") << u" AND CARIKODU IN ('C1','C3')"_s << u"CARIKODU IN ('C1','C3')"_s;
        QTest::newRow("is null") << u" AND TICARI_UNVANI IS NULL"_s << u"TICARI_UNVANI IS NULL"_s;
        QTest::newRow("qualified") << u" AND CARI.SUBE_KODU='DEPO'"_s << u"SUBE_KODU='DEPO'"_s;
        QTest::newRow("or stays inside") << u" AND CARIKODU='C1' OR 1=1"_s << u"CARIKODU='C1' OR 1=1"_s;
    }
    void conditions()
    {
        QFETCH(QString, ekSart);
        QFETCH(QString, where);
        REQUIRE_TEST_DATABASE();
        Fixture x;
        const Reply reply = x.ask(u"admin"_s, u"get_carilist"_s, u"&ekSart="_s + ekSart);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(column(reply.rows, u"CARIKODU"_s),
                 x.direct(u"SELECT CARIKODU FROM CARI WHERE BLKODU > 0 AND ("_s + where + u") ORDER BY BLKODU"_s));
        // a user's limit is not widened by an OR
        const Reply ali = x.ask(u"ALI"_s, u"get_carilist"_s, u"&ekSart="_s + ekSart);
        QVERIFY(!column(ali.rows, u"CARIKODU"_s).contains(u"C3"_s));
    }

    void refusedConditions_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("statement") << u"get_carilist"_s << u"ekSart"_s << u" AND 1=1; DELETE FROM CARI"_s;
        QTest::newRow("comment") << u"get_stoklist"_s << u"ekSart"_s << u" AND 1=1 --"_s;
        QTest::newRow("subquery") << u"get_depolist"_s << u"ekSart"_s << u" AND BLKODU IN (SELECT BLKODU FROM CARI)"_s;
        QTest::newRow("function") << u"get_dovizlist"_s << u"ekSart"_s << u" AND GEN_ID(X,1)>0"_s;
        QTest::newRow("open quote") << u"get_faturaanalizi"_s << u"subeSart"_s << u" AND SUBE_KODU='A"_s;
        QTest::newRow("hotel codes") << u"get_hotelcheckinlist"_s << u"subeKodu"_s << u"'01') OR (1=1"_s;
        QTest::newRow("inventory") << u"get_stokenvanter"_s << u"StokEkSart"_s << u" AND 1=1)"_s;
    }
    void refusedConditions()
    {
        QFETCH(QString, command);
        QFETCH(QString, key);
        QFETCH(QString, value);
        REQUIRE_TEST_DATABASE();
        Fixture x;
        const Reply reply = x.ask(u"admin"_s, command, u"&%1=%2"_s.arg(key, value));
        QVERIFY2(reply.error.startsWith(u"ERROR : 1002\r\n"_s) && reply.error.contains(key), qPrintable(reply.error));
        QCOMPARE(x.direct(u"SELECT COUNT(*) FROM CARI"_s), QStringList{u"3"_s});
    }

    // Every command answers a document that parses.
    void everyCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<int>("rows");
        QTest::newRow("carihrklist") << u"get_carihrklist"_s << QString() << 2;
        QTest::newRow("stoklist") << u"get_stoklist"_s << u"&ekSart= AND STOK.STOKKODU='S1'"_s << 1;
        QTest::newRow("dovizlist") << u"get_dovizlist"_s << QString() << 1;
        QTest::newRow("depolist") << u"get_depolist"_s << QString() << 0;
        QTest::newRow("dovizkur") << u"get_dovizkur"_s << u"&dovizBirimi=USD&tarih=x"_s << 1;
        QTest::newRow("parabirimleri") << u"get_parabirimleri"_s << QString() << 2;
        QTest::newRow("bankaposliste") << u"get_bankaposliste"_s << QString() << 0;
        QTest::newRow("serilotbakiye") << u"get_serilotbakiye"_s << QString() << 0;
        QTest::newRow("faturadetay") << u"get_faturadetay"_s << u"&blftkodu=x"_s << 0;
        QTest::newRow("hotel") << u"get_hotelcheckinlist"_s << u"&subeKodu='01','02'"_s << 0;
        QTest::newRow("faturaanalizi") << u"get_faturaanalizi"_s << u"&KPBDVZ=1"_s << 0;
        QTest::newRow("ceksenetanalizi") << u"get_ceksenetanalizi"_s << u"&KPBDVZ=1"_s << 0;
        QTest::newRow("kasahrkanalizi") << u"get_kasahrkanalizi"_s << u"&KPBDVZ=0&analizHesap=USD"_s << 0;
        QTest::newRow("carihrkanalizi") << u"get_carihrkanalizi"_s << u"&KPBDVZ=1&analizTipi=x"_s << 2;
        QTest::newRow("stokenvanter") << u"get_stokenvanter"_s << u"&tarih1=01.02.2024&tarih2=31.12.2024"_s << 2;
        QTest::newRow("depoenvanter") << u"get_depoenvanter"_s << QString() << 0;
        QTest::newRow("caribakiyeler") << u"get_caribakiyeler"_s << QString() << 3;
    }
    void everyCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, extra);
        QFETCH(int, rows);
        REQUIRE_TEST_DATABASE();
        Fixture x;
        for (const QString &user : {u"admin"_s, u"ALI"_s}) {
            const Reply reply = x.ask(user, command, extra);
            QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
            QVERIFY(timeFollowsStatement(reply.text));
            if (user == u"admin"_s)
                QCOMPARE(reply.rows.size(), rows);
        }
    }

    void analysisCaptions()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        const Reply reply = x.ask(u"admin"_s, u"get_carihrkanalizi"_s, u"&KPBDVZ=1"_s);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(reply.fieldTexts, (QStringList{u"Hareket Zamanı"_s, u"Toplam Borç"_s, u"Toplam Alacak"_s,
                                                u"Toplam Bakiye"_s, u"B/A/S"_s}));
        QCOMPARE(reply.fieldNames.size(), 5);
    }

    void inventoryAndBalances()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        const Reply stock = x.ask(u"admin"_s, u"get_stokenvanter"_s, u"&fieldList=STOKKODU,MIKTAR_KALAN"_s);
        QVERIFY2(stock.error.isEmpty(), qPrintable(stock.error));
        QCOMPARE(column(stock.rows, u"MIKTAR_KALAN"_s), (QStringList{u"6"_s, u"0"_s}));
        const Reply balances = x.ask(u"admin"_s, u"get_caribakiyeler"_s, u"&ekSart= AND CARI.BLKODU<3"_s);
        QVERIFY2(balances.error.isEmpty(), qPrintable(balances.error));
        QCOMPARE(column(balances.rows, u"TPL_BKY"_s), (QStringList{u"70"_s, u"-40"_s}));
        QCOMPARE(x.direct(u"SELECT COUNT(*) FROM PTMP_CARI_BAKIYE"_s), QStringList{u"0"_s});
    }

    void lookupLists()
    {
        REQUIRE_TEST_DATABASE();
        Fixture x;
        const Reply reply = x.ask(u"ALI"_s, u"get_kisitlialandegerleri"_s);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(reply.lines.value(2), u"<executeSQL><![CDATA[]]></executeSQL>"_s);
        QCOMPARE(int(std::count(reply.lines.begin(), reply.lines.end(), u"<item>"_s)), 24 + 6);
        QVERIFY(reply.lines.contains(u"<text>Özel</text>"_s));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestDataCommands)
#include "tst_datacommands.moc"
