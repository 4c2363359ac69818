/*
 * Checks the text helpers of TNkGenelCmp: list membership, upper case with and without Turkish
 * letters, the check digits of an eleven-digit number, and named parts kept inside a larger text.
 * A part lies between the lines <[NAME]> and </[NAME]>; StringGetPart reads it, StringDeletePart
 * removes it with its markers, and StringSetPart removes the old one and appends the new one, so
 * the three must agree on markers and line ends.
 */
#include "core/genel/NkGenelCmp.h"
#include "tests/support/TestMain.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTextUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nkIn();
    void nkUpperCaseFollowsTheLocale();
    void fupEng();
    void checkTcNo_data();
    void checkTcNo();
    void stringGetPart_data();
    void stringGetPart();
    void stringDeletePart_data();
    void stringDeletePart();
    void stringSetPartReplacesAndMovesToTheEnd();
};

void TestTextUtils::nkIn()
{
    QVERIFY(TNkGenelCmp::NkIn(u"FB"_s, {u"MS"_s, u"FB"_s}));
    // Membership is case-sensitive, and an empty list contains nothing.
    QVERIFY(!TNkGenelCmp::NkIn(u"fb"_s, {u"MS"_s, u"FB"_s}));
    QVERIFY(!TNkGenelCmp::NkIn(u"FB"_s, {}));
}

void TestTextUtils::nkUpperCaseFollowsTheLocale()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Turkish has two letters here: dotted i becomes İ and dotless ı becomes I. English, set
    // below, turns i into I.
    QCOMPARE(TNkGenelCmp::NkUpperCase(u"istanbul ılık çağrı"_s), u"İSTANBUL ILIK ÇAĞRI"_s);
    QCOMPARE(TNkGenelCmp::NkUpperCase(QString()), QString());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(TNkGenelCmp::NkUpperCase(u"istanbul"_s), u"ISTANBUL"_s);
    QLocale::setDefault(QLocale::c());
}

void TestTextUtils::fupEng()
{
    const QString upper = TNkGenelCmp::FUPEng(u"Çağrı Öğüt'ş iİ éx"_s);
    // The apostrophe turns into a NUL character, so the result keeps its length but must not be
    // handled as a zero-terminated string. Plain x is raised, while é, outside the Turkish
    // letters, stays as it is.
    QCOMPARE(upper, u"CAGRI OGUT"_s + QChar(u'\0') + u"S II éX"_s);
    QCOMPARE(TNkGenelCmp::CharFUpEng(u'ş'), QChar(u'S'));
    QCOMPARE(TNkGenelCmp::CharFUpEng(u'ä'), QChar(u'ä'));
}

void TestTextUtils::checkTcNo_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    // Digits 1, 3, 5, 7 and 9 add up to 2 and the even places to 0; 7 x 2 - 0 = 14 gives the tenth
    // digit 4. The first ten digits add up to 6, the last digit.
    QTest::newRow("valid") << u"10000000146"_s << true;
    // 7 x 1 - 36 = -29: the tenth digit is its non-negative remainder, 1.
    QTest::newRow("negative weighted difference") << u"19090909018"_s << true;
    QTest::newRow("wrong tenth digit") << u"10000000156"_s << false;
    QTest::newRow("wrong last digit") << u"19090909019"_s << false;
    QTest::newRow("ten digits") << u"1000000014"_s << false;
    QTest::newRow("twelve digits") << u"100000001460"_s << false;
    QTest::newRow("letter") << u"1000000014a"_s << false;
    // With its sign this text is eleven characters long, so a length check alone would let it
    // through.
    QTest::newRow("sign") << u"-1000000014"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestTextUtils::checkTcNo()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(TNkGenelCmp::CheckTCNoA(number), valid);
}

void TestTextUtils::stringGetPart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::newRow("two lines") << u"önce\r\n<[A]>\r\nx\r\ny\r\n</[A]>\r\nz\r\n"_s << u"x\r\ny"_s;
    QTest::newRow("markers in any case") << u"<[a]>\r\nx\r\n</[a]>"_s << u"x"_s;
    // Input may use bare LF, but lines come back joined by CRLF, without a break after the last
    // one.
    QTest::newRow("LF lines") << u"<[A]>\nx\ny\n</[A]>\n"_s << u"x\r\ny"_s;
    QTest::newRow("empty part") << u"<[A]>\r\n</[A]>"_s << QString();
    // A part needs its start line before its end line; otherwise the result is empty, not an
    // error.
    QTest::newRow("end before start") << u"</[A]>\r\nx\r\n<[A]>\r\n"_s << QString();
    QTest::newRow("no end") << u"<[A]>\r\nx\r\n"_s << QString();
    QTest::newRow("no start") << u"x\r\n</[A]>\r\n"_s << QString();
    QTest::newRow("first markers count") << u"<[A]>\r\n1\r\n</[A]>\r\n<[A]>\r\n2\r\n</[A]>\r\n"_s << u"1"_s;
    QTest::newRow("marker must be the whole line") << u" <[A]>\r\nx\r\n</[A]>"_s << QString();
}

void TestTextUtils::stringGetPart()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QCOMPARE(TNkGenelCmp::StringGetPart(text, u"A"_s), part);
}

void TestTextUtils::stringDeletePart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("removed") << u"önce\r\n<[A]>\r\nx\r\n</[A]>\r\nz"_s << u"önce\r\nz\r\n"_s;
    // Even when nothing is removed the text is rebuilt line by line, so each line ends in CRLF,
    // the last one included.
    QTest::newRow("not there") << u"a\nb"_s << u"a\r\nb\r\n"_s;
    QTest::newRow("end before start") << u"</[A]>\r\n<[A]>"_s << u"</[A]>\r\n<[A]>\r\n"_s;
    QTest::newRow("only the part") << u"<[A]>\r\nx\r\n</[A]>\r\n"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestTextUtils::stringDeletePart()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(TNkGenelCmp::StringDeletePart(text, u"A"_s), result);
}

void TestTextUtils::stringSetPartReplacesAndMovesToTheEnd()
{
    // The old part stood before "z"; the new one goes after it, so setting a part can change the
    // order of the text.
    QCOMPARE(TNkGenelCmp::StringSetPart(u"<[A]>\r\neski\r\n</[A]>\r\nz"_s, u"A"_s, u"yeni\r\niki"_s),
             u"z\r\n<[A]>\r\nyeni\r\niki\r\n</[A]>\r\n"_s);
    QCOMPARE(TNkGenelCmp::StringSetPart(QString(), u"B"_s, u"v"_s), u"<[B]>\r\nv\r\n</[B]>\r\n"_s);
    const QString text = TNkGenelCmp::StringSetPart(u"x"_s, u"B"_s, u"değer"_s);
    // Written as "B" and read as "b": part names match in any case.
    QCOMPARE(TNkGenelCmp::StringGetPart(text, u"b"_s), u"değer"_s);
}

MERKAN_TEST_GUILESS_MAIN(TestTextUtils)
#include "tst_textutils.moc"
