// Field values of a query on the private Firebird server: NUMERIC and DECIMAL
// columns as exact decimals both ways, text sizes in characters with CHAR
// values padded as the server keeps them, dates and times saved from the
// text their fields show.
#include "core/db/NkDecimal.h"
#include "tests/support/QueryDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Holds one row, with BLKODU = 1, whose three date and time columns are left null for
// datesAndTimesSaveFromTheirText() to fill. The expected values in the tests below are those of
// this INSERT.
struct FieldsFixture : QueryDatabase
{
    FieldsFixture()
        : QueryDatabase({
              u"CREATE TABLE DEGER (BLKODU BIGINT NOT NULL PRIMARY KEY, TUTAR NUMERIC(15,2), "
              "BUYUK NUMERIC(18,4), ORAN DECIMAL(9,3), KUCUK NUMERIC(4,1), KOD CHAR(5), "
              "ESKI CHAR(3) CHARACTER SET WIN1254, HAM CHAR(4) CHARACTER SET NONE, ADI VARCHAR(7), "
              "TARIH TIMESTAMP, SAAT TIME, GUN DATE)"_s,
              u"INSERT INTO DEGER (BLKODU, TUTAR, BUYUK, ORAN, KUCUK, KOD, ESKI, HAM, ADI) VALUES "
              "(1, 1.15, 12345678901234.5678, 123456.789, -12.3, 'ÇAY', 'ğü', 'ab', 'ab')"_s,
          })
    {
    }

    // The column as the server writes it in text.
    QString stored(const QString &column)
    {
        // Asks the server in a statement of its own, so the answer is what was saved and not what
        // the dataset holds in memory. The cast makes the server write the text, with a decimal
        // point and ISO dates whatever the program's locale is.
        return dbScalar(*connection, u"SELECT CAST(%1 AS VARCHAR(40)) FROM DEGER WHERE BLKODU = 1"_s.arg(column))
            .toString();
    }
};

} // namespace

class TestFieldValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fields show and read text in the default locale, so the expected texts with commas and
    // dotted dates need this one.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    // Qt Test calls init() before each test and again before each of its data rows.
    void init() { REQUIRE_TEST_DATABASE(); }
    void columnsBecomeFields_data();
    void columnsBecomeFields();
    void decimalsAreWrittenExact();
    void decimalParametersAreExact();
    void locateFindsCharValues();
    void declaredFieldsTakeTheirOwnTypes();
    void datesAndTimesSaveFromTheirText();
};

void TestFieldValues::columnsBecomeFields_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<NkDataType>("type");
    // Digits after the point for a BCD column, characters for a text one. `fixed` is true for the
    // CHAR columns only.
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("shown");

    const auto B = NkDataType::BCD;
    const auto S = NkDataType::String;
    QTest::newRow("NUMERIC(15,2)") << u"TUTAR"_s << B << 2 << false << u"1,15"_s;
    QTest::newRow("NUMERIC(18,4)") << u"BUYUK"_s << B << 4 << false << u"12345678901234,5678"_s;
    QTest::newRow("DECIMAL(9,3)") << u"ORAN"_s << B << 3 << false << u"123456,789"_s;
    QTest::newRow("NUMERIC(4,1)") << u"KUCUK"_s << B << 1 << false << u"-12,3"_s;
    // No table column stands behind an expression or a literal, so type and scale have to come
    // from the result itself: 1.15 * 2 keeps two decimals and shows 2,30.
    QTest::newRow("a decimal expression") << u"TUTAR * 2 AS IKI"_s << B << 2 << false << u"2,30"_s;
    QTest::newRow("a decimal literal") << u"0.125 AS SABIT"_s << B << 3 << false << u"0,125"_s;
    // In UTF8 a character can take four bytes, so the column is up to 20 bytes long and ÇAY alone
    // takes four. Size and padding have to count characters: five, of which two are blanks.
    QTest::newRow("CHAR(5) of the database's UTF8") << u"KOD"_s << S << 5 << true << u"ÇAY  "_s;
    // WIN1254 stores one byte per character, so the size has to be worked out by the column's own
    // character set and not by the database's.
    QTest::newRow("CHAR(3) in WIN1254") << u"ESKI"_s << S << 3 << true << u"ğü "_s;
    QTest::newRow("CHAR(4) without a character set") << u"HAM"_s << S << 4 << true << u"ab  "_s;
    QTest::newRow("VARCHAR(7)") << u"ADI"_s << S << 7 << false << u"ab"_s;
    QTest::newRow("CHAR(3) of an expression") << u"CAST('x' AS CHAR(3)) AS X"_s << S << 3 << true << u"x  "_s;
}

void TestFieldValues::columnsBecomeFields()
{
    QFETCH(QString, column);
    QFETCH(NkDataType, type);
    QFETCH(int, size);
    QFETCH(bool, fixed);
    QFETCH(QString, shown);

    FieldsFixture f;
    auto q = f.query(u"SELECT %1 FROM DEGER"_s.arg(column));
    q->Open();
    const NkField &field = *q->Fields(0);
    QCOMPARE(field.DataType(), type);
    QCOMPARE(field.Size(), size);
    QCOMPARE(field.FixedChar, fixed);
    QCOMPARE(field.DisplayText(), shown);
}

void TestFieldValues::decimalsAreWrittenExact()
{
    FieldsFixture f;
    auto q = f.query(u"SELECT BLKODU, TUTAR, BUYUK FROM DEGER"_s);
    q->Open();
    q->Edit();
    // Putting back the shown text must give the very same decimal; a last digit changed on the way
    // would reach the server and fail the check on BUYUK below.
    q->FieldByName(u"BUYUK"_s).SetText(q->FieldByName(u"BUYUK"_s).DisplayText()); // unchanged: not written
    q->FieldByName(u"TUTAR"_s).SetText(u"1.125"_s);                                // the C form
    q->Post();
    // 1.125 is rounded to the column's two decimals, 1.13, before it is compared with what the
    // server stored.
    QCOMPARE(f.stored(u"TUTAR"_s), u"1.13"_s);
    QCOMPARE(f.stored(u"BUYUK"_s), u"12345678901234.5678"_s);

    // Now the long column really changes, with eighteen digits that a double could not carry to
    // the server intact.
    q->Edit();
    q->FieldByName(u"BUYUK"_s).SetText(u"-98765432109876,5431"_s);
    q->Post();
    QCOMPARE(f.stored(u"BUYUK"_s), u"-98765432109876.5431"_s);
    // Reopening reads the value from the server again, so the check covers the way back as well as
    // the write.
    q->Close();
    q->Open();
    QCOMPARE(q->FieldByName(u"BUYUK"_s).AsString(), u"-98765432109876,5431"_s);
}

void TestFieldValues::decimalParametersAreExact()
{
    FieldsFixture f;
    auto source = f.query(u"SELECT BUYUK FROM DEGER"_s);
    source->Open();
    auto q = f.query(u"SELECT BLKODU FROM DEGER WHERE BUYUK = :B"_s);
    // as a double this would be ...234.568 and match nothing
    q->ParamByName(u"B"_s).SetValue(source->FieldByName(u"BUYUK"_s).Value());
    q->Open();
    QCOMPARE(q->RecordCount(), 1);
    q->Close();
    // One unit more in the last place. As doubles this and the stored number are the same, so
    // finding no row shows that the comparison is exact in this direction too.
    q->ParamByName(u"B"_s).SetValue(QVariant::fromValue(NkDecimal(123456789012345679, 4)));
    q->Open();
    QCOMPARE(q->RecordCount(), 0);
}

void TestFieldValues::locateFindsCharValues()
{
    FieldsFixture f;
    auto q = f.query(u"SELECT BLKODU, KOD FROM DEGER ORDER BY BLKODU"_s);
    q->Open();
    q->Append();
    q->FieldByName(u"BLKODU"_s).SetAsLargeInt(2);
    q->FieldByName(u"KOD"_s).SetAsString(u"AB"_s);
    // The padding is added when the value is set, before the post, so the row in memory already
    // matches the one the server will return.
    QCOMPARE(q->FieldByName(u"KOD"_s).AsString(), u"AB   "_s); // as the server will keep it
    q->Post();
    // Leaves the appended row, so that finding it again is the work of Locate() and not of the
    // cursor's old place.
    q->First();

    // the values as another statement reads them from the server
    QSqlQuery server(f.connection->Database());
    QVERIFY(server.exec(u"SELECT KOD FROM DEGER ORDER BY BLKODU DESC"_s));
    // The rows come in descending key order: the first search has to go forward to row 2, the
    // second back to row 1. left(5) cuts the text to the column's five characters, padding
    // included.
    for (const qint64 key : {2, 1}) {
        QVERIFY(server.next());
        const QString kept = server.value(0).toString().left(5);
        QVERIFY2(q->Locate(u"KOD"_s, kept), qPrintable(kept));
        QCOMPARE(q->FieldByName(u"BLKODU"_s).AsLargeInt(), key);
    }
}

void TestFieldValues::declaredFieldsTakeTheirOwnTypes()
{
    FieldsFixture f;
    auto q = f.query(u"SELECT TUTAR, KOD FROM DEGER"_s);
    // Declared before the open, so the fields exist when the columns arrive. TUTAR is then a plain
    // double, not the BCD that columnsBecomeFields() expects without a declaration, while KOD
    // keeps its padding.
    q->CreateField(u"TUTAR"_s, NkDataType::Float);
    q->CreateField(u"KOD"_s, NkDataType::String, 5);
    q->Open();
    QCOMPARE(q->FieldByName(u"TUTAR"_s).Value(), QVariant(1.15));
    QCOMPARE(q->FieldByName(u"KOD"_s).Value(), QVariant(u"ÇAY  "_s));
}

void TestFieldValues::datesAndTimesSaveFromTheirText()
{
    FieldsFixture f;
    auto q = f.query(u"SELECT BLKODU, TARIH, SAAT, GUN FROM DEGER"_s);
    q->Open();
    q->Edit();
    q->FieldByName(u"TARIH"_s).SetText(u"5.03.2024 13:45:30"_s);
    // Seconds left out count as zero, so the server stores 13:45:00.
    q->FieldByName(u"SAAT"_s).SetText(u"13:45"_s);
    q->FieldByName(u"GUN"_s).SetText(u"5.03.2024"_s);
    q->Post();
    QCOMPARE(f.stored(u"TARIH"_s), u"2024-03-05 13:45:30.0000"_s);
    QCOMPARE(f.stored(u"SAAT"_s), u"13:45:00.0000"_s);
    QCOMPARE(f.stored(u"GUN"_s), u"2024-03-05"_s);

    q->Close();
    q->Open();
    QCOMPARE(q->FieldByName(u"TARIH"_s).DisplayText(), u"5.03.2024 13:45:30"_s);
    QCOMPARE(q->FieldByName(u"SAAT"_s).DisplayText(), u"13:45:00"_s);
    QCOMPARE(q->FieldByName(u"GUN"_s).DisplayText(), u"5.03.2024"_s);
    // each reads back what it shows
    q->Edit();
    // A field set to its own text must not change, or editing a record without touching its dates
    // would alter them. The values compare equal because these times have no fraction of a second,
    // which the text would drop.
    for (const QString &name : {u"TARIH"_s, u"SAAT"_s, u"GUN"_s}) {
        NkField &field = q->FieldByName(name);
        const QVariant before = field.Value();
        field.SetText(field.DisplayText());
        QCOMPARE(field.Value(), before);
    }
    // Ends the edit without posting, so the loop leaves the server's row as it was.
    q->Cancel();
}

MERKAN_TEST_GUILESS_MAIN(TestFieldValues)
#include "tst_fieldvalues.moc"
