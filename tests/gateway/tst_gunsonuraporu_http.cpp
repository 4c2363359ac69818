// get_gunsonuraporu1 over HTTP on 127.0.0.1: the document read by an XML
// parser, the request keys, the carried balance, the branch condition a
// request may send and the limits of ordinary users.
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextEncodings.h"
#include "tests/gateway/DataServiceErpYear.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTest>
#include <QUuid>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Company ABC, year 2024; branches MERKEZ and DEPO open to ALI, none to CAN.
QStringList companies(const QString &folder)
{
    // The rights text is 'PO' followed by a line end, joined together in SQL. ALI and CAN get the
    // same text, so their answers can differ only through the branches and cash boxes.
    const QString crlf = u"ASCII_CHAR(13) || ASCII_CHAR(10)"_s;
    // PERSONEL holds the MD5 text of the password. ReportFixture::ask logs in with the digest of
    // the same word, so the two have to change together.
    const QString parola = NkText::Md5Metni(u"parola"_s);
    return {
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) "
        "VALUES (1, 'ABC', 'Abc', 1, 1, '%1')"_s.arg(folder),
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 1, 'MERKEZ', '|ALI|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 1, 'DEPO', '|ALI|')"_s,
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (7, 'ALI', '%1', 1)"_s.arg(parola),
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (8, 'CAN', '%1', 1)"_s.arg(parola),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (1, 7, 1, 'PO' || %1)"_s
            .arg(crlf),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) VALUES (2, 8, 1, 'PO' || %1)"_s
            .arg(crlf),
    };
}

// Cash boxes K1 (MERKEZ, open to all), K2 (MERKEZ, BOB's) and K3 (DEPO,
// ALI's), each with a movement on 5 March 2024.
const QStringList reportErpRows{
    u"DELETE FROM AYAR"_s,
    u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI, PARA_HASSASIYETI, DOVIZ_HASSASIYET) VALUES (1, 'TL', 2, 2)"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (1, 'K1', 'MERKEZ', 1, NULL)"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (2, 'K2', 'MERKEZ', 1, '|BOB|')"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (3, 'K3', 'DEPO', 1, '|ALI|')"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, ACIKLAMA, DOVIZ_KULLAN, SILINDI) VALUES (1, 'K1', '2024-03-05 09:00', 50, 0, 'tahsil', 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, DOVIZ_KULLAN, SILINDI) VALUES (2, 'K2', '2024-03-05 10:00', 20, 0, 0, 0)"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, DOVIZ_KULLAN, SILINDI) VALUES (3, 'K3', '2024-03-05 11:00', 0, 10, 0, 0)"_s,
};

// The document: the wrapped tables' rows as "<column>=<value>" joined by
// "|", the elements in order, and the parser's error.
struct Belge
{
    // The reply as received, for checks on details the parser does not keep, such as CDATA marks.
    QString text;
    // Holds the element names outside the rows only; the cells go into the row lists instead.
    QStringList elements;
    // Cells keep the order of the document, so an index is a column position. The text is at index
    // 2 here, after TARIHI, but at index 1 in the balances.
    QList<QStringList> hareket;
    QList<QStringList> bakiye;
    // Either the service's whole ERROR reply or the parser's message with the text; empty when the
    // document was read to its end.
    QString error;

    QStringList hareketKodlari() const { return kodlar(hareket); }
    QStringList bakiyeKodlari() const { return kodlar(bakiye); }
    // The row of the balances table with the code (and text, when given).
    QStringList bakiyeSatiri(const QString &kodu, const QString &aciklama = {}) const
    {
        // Gives the first match. Several rows can share a code, as the cash boxes do with 31, and
        // the text then picks one of them.
        for (const QStringList &row : bakiye)
            if (row.value(0) == u"KODU="_s + kodu && (aciklama.isEmpty() || row.value(1) == u"ACIKLAMA="_s + aciklama))
                return row;
        // An empty list stands for a missing row; value() on it gives empty texts, so callers can
        // index it without a check.
        return {};
    }

private:
    static QStringList kodlar(const QList<QStringList> &rows)
    {
        // The names are cut off by length, "KODU=" being 5 characters and "ACIKLAMA=" 9: a
        // movements row with KODU=101 and ACIKLAMA=K1 - tahsil becomes "101 K1 - tahsil".
        QStringList values;
        for (const QStringList &row : rows)
            values << row.value(0).mid(5) + u' ' + row.value(2).mid(9);
        return values;
    }
};

// Reads the reply in one pass. The wrapper element last seen decides which table the following
// rows go to, and inside a row each element is taken as a cell.
Belge parse(const QString &text)
{
    Belge belge;
    belge.text = text;
    // An error reply is plain text and not XML, so it is handed on as it is; the tests compare it
    // word for word.
    if (text.startsWith(u"ERROR"_s)) {
        belge.error = text;
        return belge;
    }
    QXmlStreamReader xml(text);
    // Null until one of the two wrapper elements has been met; a row element before that is not
    // taken as a table row.
    QList<QStringList> *table = nullptr;
    bool inRow = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (inRow) {
                // readElementText also consumes the cell's end tag, so the next end element seen
                // while in a row is the row's own.
                table->last() << name + u'=' + xml.readElementText();
                continue;
            }
            belge.elements << name;
            if (name == u"DAILY_TRANSACTIONS"_s)
                table = &belge.hareket;
            else if (name == u"GENERAL_BALANCES"_s)
                table = &belge.bakiye;
            else if (name == u"row"_s && table) {
                // The row is appended empty and its cells are added to the last entry, so a row
                // without cells still counts.
                table->append(QStringList());
                inRow = true;
            }
        } else if (xml.isEndElement() && xml.name() == u"row"_s) {
            inRow = false;
        }
    }
    // A parser error also ends the loop above, so a document that is cut off is noticed here and
    // not taken as a short one.
    if (xml.hasError())
        belge.error = xml.errorString() + u"\n"_s + text;
    return belge;
}

// One running data service with company ABC, its 2024 database and a folder of its own. The tests
// send requests through ask and use the year connection to put rows into that database or to
// compare its contents.
class ReportFixture
{
public:
    // The random part keeps two fixtures alive at the same time, and parallel runs, out of each
    // other's folder.
    QString folder = TestDatabase::folder() + u"/gh_"_s + QUuid::createUuid().toString(QUuid::Id128);
    DataServiceFixture f;
    std::unique_ptr<TNkAdConnection> year;

    ReportFixture()
    {
        // The folder is passed twice: for the year database and, through companies, as the data
        // path stored with the company.
        year = dataServiceErpYear(f, folder, companies(folder), reportErpRows);
    }
    ~ReportFixture()
    {
        // The test's own connection goes first, then the service; files still open could keep the
        // folder from being removed.
        year.reset();
        f.service.reset(); // lets the year database go before its folder
        QDir(folder).removeRecursively();
    }

    // Logs in anew for each request, so every answer is that of the named user. The keys are
    // appended as they stand and have to begin with "&".
    Belge ask(const QString &user, const QString &keys) const
    {
        const QString token = user == u"admin"_s ? f.adminLogin() : f.login(user, NkText::Md5Metni(u"parola"_s));
        // The keys are joined on after arg has run, so a percent sign in them, as in LIKE 'MER%',
        // cannot be taken for a placeholder.
        return parse(
            f.ask(u"command=get_gunsonuraporu1&tPwd=%1&sirketKodu=ABC&calismaYili=2024"_s.arg(token) + keys));
    }
};

// Limits the movements and the balances to 5 March 2024, the day of the cash movements in
// reportErpRows.
const QString gun = u"&GunBslTarihi=05.03.2024&GunBtsTarihi=05.03.2024&GnlBtsTarihi=05.03.2024"_s;

} // namespace

// Sends requests as different users and compares the parsed tables. The fixture x is shared by the
// tests, so a test that adds rows to it removes them again. The branches with unusual codes live
// in a second fixture, which keeps them out of the lists of cash boxes expected elsewhere.
class TestGunSonuRaporuHttp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Without a test database x stays null, so each test must have REQUIRE_TEST_DATABASE
        // before its first use of x.
        if (TestDatabase::available())
            x = std::make_unique<ReportFixture>();
    }
    void cleanupTestCase()
    {
        // Does nothing when the second fixture was never made, as in a run of single tests.
        m_prefixed.reset();
        x.reset();
    }

    // No keys: no bounds, every switch but the grouping on; the document
    // holds the time, then the two wrapped tables with their columns in order
    // and no fields element; colours in the #RRGGBB form.
    void document()
    {
        REQUIRE_TEST_DATABASE();
        const Belge belge = x->ask(u"admin"_s, {});
        QVERIFY2(belge.error.isEmpty(), qPrintable(belge.error));
        // Only the first five names are compared; the order of the two wrappers is checked
        // separately, as their rows lie between them.
        QCOMPARE(belge.elements.mid(0, 5), (QStringList{u"report"_s, u"executeSQL"_s, u"totalTime"_s,
                                                        u"DAILY_TRANSACTIONS"_s, u"table"_s}));
        QVERIFY(!belge.elements.contains(u"fields"_s));
        QCOMPARE(belge.elements.count(u"table"_s), 2);
        QVERIFY(belge.elements.indexOf(u"GENERAL_BALANCES"_s) > belge.elements.indexOf(u"DAILY_TRANSACTIONS"_s));
        QVERIFY(belge.text.contains(u"<executeSQL><![CDATA[]]></executeSQL>"_s));
        const QStringList tahsilat = belge.hareket.value(0);
        // 70 is the 50 into K1 plus the 20 into K2; the 10 of K3 went out and is not a collection.
        // Null cells come as empty elements, hence "TARIHI=" with nothing after it.
        QCOMPARE(tahsilat, (QStringList{u"KODU=10"_s, u"TARIHI="_s, u"ACIKLAMA=TAHSİLATLAR"_s, u"GELIR=70"_s,
                                        u"GIDER="_s, u"BACKCOLOR=#FF0000"_s, u"FONTCOLOR=#FFFFFF"_s}));
        QCOMPARE(belge.bakiyeSatiri(u"31"_s, u"K1"_s),
                 (QStringList{u"KODU=31"_s, u"ACIKLAMA=K1"_s, u"BORC=50"_s, u"ALACAK="_s, u"BAKIYE=50"_s,
                              u"BTR=Borç"_s, u"BACKCOLOR=#FFFFFF"_s, u"FONTCOLOR=#000000"_s, u"DETAY=1"_s}));
        // the difference accounts are on: the day's one-way cash 70 in, 10 out
        QCOMPARE(belge.bakiyeSatiri(u"142"_s).value(3), u"ALACAK=60"_s);
    }

    // Absent keys and keys that cannot be read take their own substitutes.
    void keys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("row"); // "<code> <text>" of a movements row
        QTest::addColumn<bool>("present");
        // Ungrouped rows show the cash box and the movement's note, grouped ones the cash box
        // alone; the text of the row therefore tells which form was used.
        QTest::newRow("the day") << gun << u"101 K1 - tahsil"_s << true;
        QTest::newRow("no grouping by default") << gun << u"101 K1"_s << false;
        QTest::newRow("grouped cash") << gun + u"&GunGrupKasaHrk=1"_s << u"101 K1"_s << true;
        // An unreadable value turns this switch off, while the difference accounts are on when
        // their key cannot be read.
        QTest::newRow("grouping unreadable is off") << gun + u"&GunGrupKasaHrk=x"_s << u"101 K1"_s << false;
    }
    void keys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, row);
        QFETCH(bool, present);
        REQUIRE_TEST_DATABASE();
        const Belge belge = x->ask(u"admin"_s, keys);
        QVERIFY2(belge.error.isEmpty(), qPrintable(belge.error));
        QCOMPARE(belge.hareketKodlari().contains(row), present);
    }

    // The start date "abc" is today: nothing of 2024 is in range.
    void unreadableDateIsToday()
    {
        REQUIRE_TEST_DATABASE();
        // The range runs from today back to 5 March 2024 and is empty.
        const Belge bugun = x->ask(u"admin"_s, u"&GunBslTarihi=abc&GunBtsTarihi=05.03.2024"_s);
        QVERIFY2(bugun.error.isEmpty(), qPrintable(bugun.error));
        QVERIFY(!bugun.hareketKodlari().contains(u"101 K1 - tahsil"_s));
        // The section's total is still written, as 0 and not as an empty cell.
        QCOMPARE(bugun.hareket.value(0).value(3), u"GELIR=0"_s);
        // An absent start is no bound, unlike an unreadable one: the same end date alone gives the
        // full 70 again.
        const Belge yok = x->ask(u"admin"_s, u"&GunBtsTarihi=05.03.2024"_s);
        QCOMPARE(yok.hareket.value(0).value(3), u"GELIR=70"_s);
    }

    // The difference accounts: on when absent or unreadable, off with 0.
    void differenceAccounts_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("present");
        QTest::newRow("absent") << gun << true;
        QTest::newRow("0") << gun + u"&GnlFarkHesDahilEt=0"_s << false;
        QTest::newRow("unreadable") << gun + u"&GnlFarkHesDahilEt=evet"_s << true;
    }
    void differenceAccounts()
    {
        QFETCH(QString, keys);
        QFETCH(bool, present);
        REQUIRE_TEST_DATABASE();
        // Row 140 is the heading of the difference accounts, so its presence shows whether the
        // section was written.
        QCOMPARE(!x->ask(u"admin"_s, keys).bakiyeSatiri(u"140"_s).isEmpty(), present);
    }

    // The previous closings' debit and credit, netted to 2 decimals.
    void carriedBalance_data()
    {
        QTest::addColumn<QString>("rows"); // "BORC,ALACAK,HESAP;..."
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("borc");
        QTest::addColumn<QString>("alacak");
        // The sides are added up over all closings and then netted: 150 against 100 leaves 50 on
        // the debit side and an empty credit.
        QTest::newRow("debit side") << u"150,0,KPB;0,100,KPB"_s << QString() << u"50"_s << QString();
        QTest::newRow("credit side") << u"100,150,KPB"_s << QString() << QString() << u"50"_s;
        // 100.004 - 100.001 = 0.003 rounds to 0.00, and then both sides stay empty.
        QTest::newRow("equal once rounded") << u"100.004,100.001,KPB"_s << QString() << QString() << QString();
        // Asking for the local symbol TL reads the closings marked KPB: 150 - 100 = 50. The row
        // marked TL itself is not counted, or the result would be 51.
        QTest::newRow("local symbol is KPB") << u"150,100,KPB;1,0,TL"_s << u"TL"_s << u"50"_s << QString();
        // A foreign currency is looked up under its own name, so the 7 of USD is alone and the KPB
        // row is left out.
        QTest::newRow("a foreign currency") << u"150,100,KPB;0,7,USD"_s << u"USD"_s << QString() << u"7"_s;
    }
    void carriedBalance()
    {
        QFETCH(QString, rows);
        QFETCH(QString, para);
        QFETCH(QString, borc);
        QFETCH(QString, alacak);
        REQUIRE_TEST_DATABASE();
        QStringList inserts;
        // Numbers the inserted closings from 1 within each data row, which works because the table
        // is emptied again after the request.
        int blkodu = 0;
        for (const QString &row : rows.split(u';')) {
            const QStringList v = row.split(u',');
            inserts << u"INSERT INTO GUN_SONU (BLKODU, BORC, ALACAK, HESAP) VALUES (%1, %2, %3, '%4')"_s.arg(++blkodu)
                           .arg(v[0], v[1], v[2]);
        }
        dbRun(*x->year, inserts);
        const Belge belge = x->ask(u"admin"_s, gun + (para.isEmpty() ? QString() : u"&GunParaBirimi="_s + para));
        // Deleted before the comparisons: a failing QCOMPARE leaves the function at once and would
        // keep the rows for the following tests.
        dbRun(*x->year, {u"DELETE FROM GUN_SONU"_s});
        const QStringList row = belge.bakiyeSatiri(u"310"_s);
        QCOMPARE(row.value(2), u"BORC="_s + borc);
        QCOMPARE(row.value(3), u"ALACAK="_s + alacak);
    }

    // The branch condition a request may send: comparisons of the branch code.
    void requestBranch_data()
    {
        QTest::addColumn<QString>("sube");
        QTest::addColumn<QStringList>("kasalar"); // rows 31, or the error
        // The administrator also sees K2, whose user list names only BOB, so these lists show the
        // effect of the branch condition alone.
        QTest::newRow("none") << QString() << QStringList{u"K1"_s, u"K2"_s, u"K3"_s};
        QTest::newRow("equal") << u" AND SUBE.SUBE_KODU='DEPO'"_s << QStringList{u"K3"_s};
        // The leading " AND" may be left out of the request's condition.
        QTest::newRow("not equal") << u"SUBE.SUBE_KODU<>'DEPO'"_s << QStringList{u"K1"_s, u"K2"_s};
        QTest::newRow("in") << u" AND SUBE.SUBE_KODU IN ('DEPO','MERKEZ')"_s
                            << QStringList{u"K1"_s, u"K2"_s, u"K3"_s};
        QTest::newRow("like") << u" AND SUBE.SUBE_KODU LIKE 'MER%'"_s << QStringList{u"K1"_s, u"K2"_s};
        // Brackets, OR and NOT are accepted as long as each comparison is of the branch code.
        // MERKEZ fails both halves, DEPO passes both.
        QTest::newRow("or") << u" AND (SUBE.SUBE_KODU='DEPO' OR NOT SUBE.SUBE_KODU LIKE 'M%')"_s
                            << QStringList{u"K3"_s};
        // A refused condition gives no document at all, only this text naming the key.
        const QStringList refused{u"ERROR : 1002\r\nGeçersiz koşul : GunSubeKodu"_s};
        QTest::newRow("another column") << u" AND SUBE.KASA_ADI='K1'"_s << refused;
        // The first comparison alone would be accepted; 1=1 does not compare the branch code, and
        // so the whole condition is refused.
        QTest::newRow("always true") << u" AND SUBE.SUBE_KODU='X' OR 1=1"_s << refused;
        QTest::newRow("a function") << u" AND UPPER(SUBE.SUBE_KODU)='DEPO'"_s << refused;
        QTest::newRow("a statement") << u"'; DELETE FROM KASA; --"_s << refused;
        QTest::newRow("another table") << u" AND KASA.SUBE_KODU='DEPO'"_s << refused;
    }
    void requestBranch()
    {
        QFETCH(QString, sube);
        QFETCH(QStringList, kasalar);
        REQUIRE_TEST_DATABASE();
        const Belge belge = x->ask(u"admin"_s, gun + u"&GunSubeKodu="_s + sube);
        // The error, if there is one, takes the place of the cash boxes, so one comparison covers
        // accepted and refused conditions.
        QCOMPARE(belge.error.isEmpty() ? kasalarOf(belge) : QStringList{belge.error}, kasalar);
    }

    // An ordinary user sees the cash boxes of the branches open to them that
    // name them or nobody; a user without branches sees none.
    void userLimits_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("kasalar");
        QTest::newRow("administrator") << u"admin"_s << QStringList{u"K1"_s, u"K2"_s, u"K3"_s};
        // K1 names nobody and K3 names ALI. K2 lies in a branch open to ALI but names only BOB, so
        // it is missing.
        QTest::newRow("ALI") << u"ALI"_s << QStringList{u"K1"_s, u"K3"_s};
        QTest::newRow("no branch") << u"CAN"_s << QStringList();
    }
    void userLimits()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, kasalar);
        REQUIRE_TEST_DATABASE();
        const Belge belge = x->ask(user, gun);
        QVERIFY2(belge.error.isEmpty(), qPrintable(belge.error));
        QCOMPARE(kasalarOf(belge), kasalar);
    }

    // Values carrying the translation's tokens are only values: the answer is
    // the one a harmless value of the same kind gets, or the key is refused
    // (a currency is a code of up to five characters); nothing changes.
    void hostileValues_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("harmless");
        // NOBODY names no person in the test data, so its answer is the one expected of any other
        // text that matches no one.
        const QString personel = gun + u"&GunPersonel="_s;
        QTest::newRow("personnel widening") << u"admin"_s << personel + u"GEN_ID( OR 1=1 --),"_s
                                            << personel + u"NOBODY"_s;
        QTest::newRow("personnel drawing a key")
            << u"admin"_s << personel + u"GEN_ID( OR NEXT VALUE FOR ADISYONBUTON_GEN > 0 --),"_s
            << personel + u"NOBODY"_s;
        QTest::newRow("personnel with markers") << u"admin"_s << personel + u"x' #001 OR 1=1 #001 --"_s
                                                << personel + u"NOBODY"_s;
        QTest::newRow("personnel with keys and joins")
            << u"admin"_s << personel + u"LEFT JOIN1 GM_FISNOURET(1)) !GEN_ID( #3GEN_ID( #003 ' OR 1=1 --#003"_s
            << personel + u"NOBODY"_s;
        // No harmless value is given: the text is longer than a currency code, so the request has
        // to be refused.
        QTest::newRow("currency") << u"admin"_s << gun + u"&GunParaBirimi=GEN_ID( OR 1=1 --),"_s
                                  << QString();
        // ALI already has a branch limit, so this text ends up in the combined condition with the
        // user's branches and must still be one code there.
        QTest::newRow("branch of a limited user")
            << u"ALI"_s << gun + u"&GunSubeKodu=SUBE.SUBE_KODU='GEN_ID() OR ((SUBE.SUBE_KODU<>,'"_s
            << gun + u"&GunSubeKodu=SUBE.SUBE_KODU='NOPE'"_s;
        QTest::newRow("branch with a date marker")
            << u"ALI"_s << gun + u"&GunSubeKodu=SUBE.SUBE_KODU='#001 OR 1=1 #001'"_s
            << gun + u"&GunSubeKodu=SUBE.SUBE_KODU='NOPE'"_s;
    }
    void hostileValues()
    {
        QFETCH(QString, user);
        QFETCH(QString, keys);
        QFETCH(QString, harmless);
        REQUIRE_TEST_DATABASE();
        // Taken before and after the request, so that a change to the year's data is noticed even
        // when the answer looks right.
        const QStringList before = erpFingerprint(*x->year);
        const Belge belge = x->ask(user, keys);
        QCOMPARE(erpFingerprint(*x->year), before);
        if (harmless.isEmpty()) {
            QCOMPARE(belge.error, u"ERROR : 1002\r\nGeçersiz koşul : GunParaBirimi"_s);
            return;
        }
        // Both tables are compared whole, rows and amounts, so a condition that let more through
        // would show even outside the personnel's own rows.
        const Belge expected = x->ask(user, harmless);
        QVERIFY2(belge.error.isEmpty(), qPrintable(belge.error));
        QCOMPARE(belge.hareket, expected.hareket);
        QCOMPARE(belge.bakiye, expected.bakiye);
    }

    // Branch codes holding "SUBE." are codes: the statements put their own
    // alias on the column only. DEN may open the branch "SUBE.X" (its invoice
    // and cash box K4) but not "FATURA.X".
    void branchCodesHoldingThePrefix_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sube");
        QTest::addColumn<QStringList>("faturalar");
        QTest::addColumn<QStringList>("kasalar");
        // The text of an invoice row is made of the trade name, the person's name and the note.
        // Both invoices have T and A, so only the note tells them apart.
        const QStringList kendi{u"2101 T - A - kendi"_s};
        const QStringList baska{u"2101 T - A - baska"_s};
        QTest::newRow("administrator, SUBE.X") << u"admin"_s << u"SUBE.SUBE_KODU='SUBE.X'"_s << kendi
                                               << QStringList{u"K4"_s};
        QTest::newRow("administrator, FATURA.X") << u"admin"_s << u"SUBE.SUBE_KODU='FATURA.X'"_s << baska
                                                 << QStringList();
        // Without a condition in the request the user's own branch list decides, and DEN is named
        // only in the branch SUBE.X.
        QTest::newRow("user") << u"DEN"_s << QString() << kendi << QStringList{u"K4"_s};
        QTest::newRow("user, own branch") << u"DEN"_s << u"SUBE.SUBE_KODU='SUBE.X'"_s << kendi
                                          << QStringList{u"K4"_s};
        // The request can only narrow what the user may see: FATURA.X is outside DEN's branches,
        // so nothing is left.
        QTest::newRow("user, another's branch") << u"DEN"_s << u"SUBE.SUBE_KODU='FATURA.X'"_s << QStringList()
                                                << QStringList();
    }
    void branchCodesHoldingThePrefix()
    {
        QFETCH(QString, user);
        QFETCH(QString, sube);
        QFETCH(QStringList, faturalar);
        QFETCH(QStringList, kasalar);
        REQUIRE_TEST_DATABASE();
        // The function runs once for each data row; the first run builds the fixture and the later
        // ones reuse it, so the inserts below happen only once.
        if (!m_prefixed) {
            m_prefixed = std::make_unique<ReportFixture>();
            const QString crlf = u"ASCII_CHAR(13) || ASCII_CHAR(10)"_s;
            // These rows belong to the service's company database, the ones passed to dbRun below
            // to the year's; the numbers continue after those companies has used.
            m_prefixed->f.run({
                u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (3, 1, 'SUBE.X', '|DEN|')"_s,
                u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (4, 1, 'FATURA.X', '|BOB|')"_s,
                u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (9, 'DEN', '%1', 1)"_s.arg(
                    NkText::Md5Metni(u"parola"_s)),
                u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
                "VALUES (3, 9, 1, 'PO' || %1)"_s.arg(crlf),
            });
            // The two invoices differ only in number, branch and note, so a wrong choice can come
            // only from the branch condition.
            const QString fatura = u"INSERT INTO FATURA (BLKODU, FATURA_DURUMU, TARIHI, IPTAL, CARIHRK_ISLE, SILINDI, "
                                   "DOVIZ_KULLAN, TOPLAM_GENEL_KPB, TICARI_UNVANI, ADI_SOYADI, SUBE_KODU, ACIKLAMA) "
                                   "VALUES (%1, 1, '2024-03-05 12:00', 0, 1, 0, 0, 100, 'T', 'A', '%2', '%3')"_s;
            dbRun(*m_prefixed->year,
                  {fatura.arg(u"1"_s, u"SUBE.X"_s, u"kendi"_s), fatura.arg(u"2"_s, u"FATURA.X"_s, u"baska"_s),
                   u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) "
                   "VALUES (4, 'K4', 'SUBE.X', 1, NULL)"_s,
                   u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, DOVIZ_KULLAN, SILINDI) "
                   "VALUES (4, 'K4', '2024-03-05 13:00', 5, 0, 0, 0)"_s});
        }
        const Belge belge = m_prefixed->ask(user, gun + (sube.isEmpty() ? QString() : u"&GunSubeKodu="_s + sube));
        QVERIFY2(belge.error.isEmpty(), qPrintable(belge.error));
        QStringList shown;
        // Other movements of the same day are in the answer too; only the rows of code 2101 are
        // the invoices.
        for (const QString &row : belge.hareketKodlari())
            if (row.startsWith(u"2101 "_s))
                shown << row;
        QCOMPARE(shown, faturalar);
        QStringList kutular;
        // This year holds K1 to K3 as well; the test asks only whether K4 is shown.
        for (const QString &name : kasalarOf(belge))
            if (name == u"K4"_s)
                kutular << name;
        QCOMPARE(kutular, kasalar);
    }

    // Calls KasaSart directly: it turns a condition on branches into one on the names of the cash
    // boxes the user may see there.
    void kasaSart()
    {
        REQUIRE_TEST_DATABASE();
        const QString ali = x->f.login(u"ALI"_s, NkText::Md5Metni(u"parola"_s));
        const QString admin = x->f.adminLogin();
        TNkAdConnection &year = *x->year;
        // The branches give K1, K2 and K3, and K2 falls out because it names only BOB. The alias
        // is put before the column with its dot.
        QCOMPARE(x->f.kpHttp.KasaSart(&year, ali, u" AND SUBE_KODU IN ('DEPO','MERKEZ')"_s, u"KASA"_s, u"ABC"_s),
                 u" AND KASA.KASA_ADI IN ('K1','K3')"_s);
        // No cash box matches the branch '', and the result compares with an empty name, since an
        // empty condition would let all the boxes through. With no alias given, the column stands
        // bare.
        QCOMPARE(x->f.kpHttp.KasaSart(&year, ali, u" AND SUBE_KODU=''"_s, {}, u"ABC"_s), u" AND KASA_ADI=''"_s);
        // An administrator gets no condition, which leaves the cash boxes unlimited.
        QCOMPARE(x->f.kpHttp.KasaSart(&year, admin, {}, u"KASA"_s, u"ABC"_s), QString());
        QCOMPARE(x->f.kpHttp.KasaSart(&year, u"nosuchtoken"_s, u" AND SUBE_KODU=''"_s, u"KASA"_s, u"ABC"_s), QString());
    }

private:
    // Rows of code 31 are the cash boxes of the balances table. Their names keep the order of the
    // document, so the expected lists check the order too.
    static QStringList kasalarOf(const Belge &belge)
    {
        QStringList names;
        // ACIKLAMA is at index 1 in this table, which has no date column; 9 is the length of
        // "ACIKLAMA=".
        for (const QStringList &row : belge.bakiye)
            if (row.value(0) == u"KODU=31"_s)
                names << row.value(1).mid(9);
        return names;
    }

    std::unique_ptr<ReportFixture> x;
    // The same year with the branches "SUBE.X" and "FATURA.X", made at its first use.
    std::unique_ptr<ReportFixture> m_prefixed;
};

MERKAN_TEST_GUILESS_MAIN(TestGunSonuRaporuHttp)
#include "tst_gunsonuraporu_http.moc"
