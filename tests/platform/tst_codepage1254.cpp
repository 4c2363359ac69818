/*
 * Checks the conversion between Windows-1254 bytes and QString in both directions. The upper half
 * of the code page is held against a fixed table, and a round trip over all 256 values then ties
 * the encoder to the decoder. Turkish samples run both ways, while characters outside the code
 * page are only encoded, since the question mark put in their place can't lead back to them.
 */
#include "platform/CodePage1254.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCodePage1254 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void highBytesDecodeAsWindowsDoes();
    void everyByteRoundTrips();
    void turkishText_data();
    void turkishText();
    void unrepresentableCharactersBecomeQuestionMarks_data();
    void unrepresentableCharactersBecomeQuestionMarks();
};

void TestCodePage1254::highBytesDecodeAsWindowsDoes()
{
    // Bytes 0x80-0xFF as Python's cp1254 codec decodes them; the unassigned
    // bytes 0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D and 0x9E as their C1 controls.
    static const char16_t expected[128] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,
        0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
        0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
        0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
        0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
        0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
        0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
        0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
        0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,
        0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
        0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
        0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
        0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,
    };
    QByteArray bytes;
    // The counter is an int because the end value 0x100 doesn't fit in a byte.
    for (int byte = 0x80; byte < 0x100; ++byte)
        bytes.append(static_cast<char>(byte));
    const QString text = platform::fromCodePage1254(bytes);
    // Checked before the loop, which would otherwise index past the end of a shorter result.
    QCOMPARE(text.size(), 128);
    // Entry i belongs to byte 0x80 + i: i = 80 is byte 0xD0, expected as U+011E, the letter Ğ. The
    // failure text names the byte in hex.
    for (int i = 0; i < 128; ++i)
        QVERIFY2(text[i].unicode() == expected[i], qPrintable(u"byte 0x%1"_s.arg(0x80 + i, 0, 16)));
}

// This holds only if each byte decodes to a character of its own. The unassigned ones count too:
// 0x81 becomes U+0081 and must come back as 0x81, not as a question mark. Byte 0 is included, so
// the length can't be taken from a terminator.
void TestCodePage1254::everyByteRoundTrips()
{
    QByteArray bytes;
    for (int byte = 0; byte < 0x100; ++byte)
        bytes.append(static_cast<char>(byte));
    QCOMPARE(platform::toCodePage1254(platform::fromCodePage1254(bytes)), bytes);
}

void TestCodePage1254::turkishText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lower") << u"çğıöşü"_s << QByteArray("\xE7\xF0\xFD\xF6\xFE\xFC");
    QTest::newRow("upper") << u"ÇĞİÖŞÜ"_s << QByteArray("\xC7\xD0\xDD\xD6\xDE\xDC");
    QTest::newRow("ascii and euro") << u"Tutar: 5 €"_s << QByteArray("Tutar: 5 \x80");
    // Qt compares null and empty strings as equal, so this row accepts either.
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCodePage1254::turkishText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(platform::toCodePage1254(text), bytes);
    QCOMPARE(platform::fromCodePage1254(bytes), text);
}

void TestCodePage1254::unrepresentableCharactersBecomeQuestionMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lira sign") << u"5 ₺"_s << QByteArray("5 ?");
    QTest::newRow("cyrillic") << u"Дa"_s << QByteArray("?a");
    // The emoji takes two UTF-16 units in the QString but must give one question mark, not two.
    QTest::newRow("surrogate pair is one character") << u"a😀b"_s << QByteArray("a?b");
    // Half a pair is built from a QChar. The "x" after it is no second half, so it must survive
    // instead of being swallowed with the surrogate.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u"x"_s << QByteArray("?x");
}

void TestCodePage1254::unrepresentableCharactersBecomeQuestionMarks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(platform::toCodePage1254(text), bytes);
}

QTEST_GUILESS_MAIN(TestCodePage1254)
#include "tst_codepage1254.moc"
