// Statements written with literals as one text with typed parameters and
// their values, and what stays as written.
#include "core/sql/NkSqlLiteralShape.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each row gives a statement, the text expected after its literals are taken out, and the values
// in the order of their placeholders. An empty value list together with an unchanged text means
// nothing was taken out.
class TestSqlLiteralShape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("values");
        // In A=-5 nothing stands before the minus that it could subtract from, so the sign goes
        // into the value. In X-1 the minus is an operator and stays in the text, and the value is
        // 1.
        QTest::newRow("whole numbers, signs only where no operand stands before")
            << u"UPDATE T SET A=-5, B=X-1 WHERE K IN (1,-2)"_s
            << u"UPDATE T SET A=CAST(? AS BIGINT), B=X-CAST(? AS BIGINT) WHERE K IN (CAST(? AS BIGINT),CAST(? AS BIGINT))"_s
            << QVariantList{qlonglong(-5), qlonglong(1), qlonglong(1), qlonglong(-2)};
        // The digits travel as a whole number and the scale stays in the text: 20.5 is 205 times
        // 0.1, and 3.10 is 310 times 0.01, so its last zero is not lost.
        QTest::newRow("decimals keep their digits and scale")
            << u"INSERT INTO T VALUES(20.5,-0.125,3.10)"_s
            << u"INSERT INTO T VALUES((CAST(? AS BIGINT)*0.1),(CAST(? AS BIGINT)*0.001),(CAST(? AS BIGINT)*0.01))"_s
            << QVariantList{qlonglong(205), qlonglong(-125), qlonglong(310)};
        // Strings of up to 40 characters are declared as 40 and longer ones as 255; the last one
        // here has 41. The value holds the string itself, so O''Neil arrives with a single quote.
        QTest::newRow("ASCII strings, quotes doubled, two declared sizes")
            << u"INSERT INTO T VALUES('1.Jan.2025','O''Neil','','%1')"_s.arg(QString(41, u'x'))
            << u"INSERT INTO T VALUES(CAST(? AS VARCHAR(40)),CAST(? AS VARCHAR(40)),CAST(? AS VARCHAR(40)),"
               "CAST(? AS VARCHAR(255)))"_s
            << QVariantList{u"1.Jan.2025"_s, u"O'Neil"_s, QString(), QString(41, u'x')};
        // Digits in T2, in a quoted name and in the size of a type are not literals. The empty
        // string inside the first CAST is one, and gets a cast of its own within it.
        QTest::newRow("names with digits, quoted names, sizes of types")
            << u"SELECT GEN_ID(STOKHR_GEN,1),\"COL 2\",CAST('' AS VARCHAR(5)),CAST(X AS NUMERIC(18,2)) FROM T2"_s
            << u"SELECT GEN_ID(STOKHR_GEN,CAST(? AS BIGINT)),\"COL 2\",CAST(CAST(? AS VARCHAR(40)) AS VARCHAR(5)),"
               "CAST(X AS NUMERIC(18,2)) FROM T2"_s
            << QVariantList{qlonglong(1), QString()};
        // The long decimal has twenty digits, more than a 64-bit integer can hold once the point
        // is taken out.
        QTest::newRow("as written: other characters, typed literals, exponents, long numbers")
            << u"INSERT INTO T VALUES('Şube',DATE '2025-01-01',1.5E-7,1E5,1234567890.1234567890,%1)"_s.arg(QString(256, u'y'))
            << u"INSERT INTO T VALUES('Şube',DATE '2025-01-01',1.5E-7,1E5,1234567890.1234567890,%1)"_s.arg(QString(256, u'y'))
            << QVariantList{};
        // At 256 characters the string is one longer than the larger declared size.
        QTest::newRow("a long string stays") << u"INSERT INTO T VALUES('%1')"_s.arg(QString(256, u'z'))
                                             << u"INSERT INTO T VALUES('%1')"_s.arg(QString(256, u'z')) << QVariantList{};
        // The 1 stays too. Taking it out would put a new placeholder in front of the statement's
        // own and shift the positions of the caller's values.
        QTest::newRow("placeholders of its own: all as written")
            << u"UPDATE T SET A=1 WHERE B=?"_s << u"UPDATE T SET A=1 WHERE B=?"_s << QVariantList{};
        QTest::newRow("a comment: all as written")
            << u"UPDATE T SET A=1 -- one"_s << u"UPDATE T SET A=1 -- one"_s << QVariantList{};
    }
    void shapes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(QVariantList, values);
        const NkSqlLiteralShape shape = NkSqlLiteralShape::of(sql);
        QCOMPARE(shape.text, text);
        QCOMPARE(shape.values, values);
    }
    // Values apart, two statements share one text.
    void valuesApartOneText()
    {
        // Key, date and amount differ between the two. The amounts are quoted, so both become
        // VARCHAR(40); as bare numbers 1000 and 7.25 would differ in scale and so in text.
        const QString a = u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,KPB_BTUT) VALUES(GEN_ID(CARIHR_GEN,1),17,'1.Mar.2024','1000')"_s;
        const QString b = u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,KPB_BTUT) VALUES(GEN_ID(CARIHR_GEN,1),4,'12.Oct.2024','7.25')"_s;
        QCOMPARE(NkSqlLiteralShape::of(a).text, NkSqlLiteralShape::of(b).text);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestSqlLiteralShape)
#include "tst_sqlliteralshape.moc"
