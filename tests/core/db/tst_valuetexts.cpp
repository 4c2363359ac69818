// The patterns the value texts are read by mean what LIKE and SIMILAR TO make
// of them, character for character.
#include "core/db/NkValueTexts.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// The first test ties the white space list to Qt, the second runs sample patterns through
// nkTextMatches, and the third checks that the program's own patterns keep to the syntax LIKE and
// SIMILAR TO share.
class TestValueTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The white space the retype names is all that QString::trimmed drops.
    void whiteSpaceIsWhatTrimmedDrops()
    {
        QList<char16_t> spaces;
        for (char32_t code = 0; code <= 0x10FFFF; ++code)
            if (QChar::isSpace(code)) {
                // White space outside the 16-bit range would be cut short by the casts below, so
                // the test fails first if Unicode data ever brings one.
                QVERIFY(code <= 0xFFFF);
                QVERIFY(QString(QChar(char16_t(code))).trimmed().isEmpty());
                spaces << char16_t(code);
            }
        // The list is gathered in ascending code order and QCOMPARE heeds order, so WhiteSpace()
        // has to list its characters ascending too.
        QCOMPARE(nkValueText::WhiteSpace(), spaces);
    }

    void matchesAsLikeReads_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("a range") << u"[0-9]"_s << u"7"_s << true;
        QTest::newRow("outside the range") << u"[0-9]"_s << u"a"_s << false;
        QTest::newRow("a superscript digit") << u"[0-9]"_s << u"²"_s << false;
        // A set stands for one character and the pattern must cover the whole text, so the second
        // 7 is left over.
        QTest::newRow("the whole text") << u"[0-9]"_s << u"77"_s << false;
        QTest::newRow("any run") << u"[0-9]%"_s << u"7ab"_s << true;
        QTest::newRow("an empty run") << u"%[0-9]%"_s << u"7"_s << true;
        QTest::newRow("a run across lines") << u"a%b"_s << u"a\r\nb"_s << true;
        QTest::newRow("a hyphen first") << u"[-+]%"_s << u"-5"_s << true;
        QTest::newRow("a plus") << u"[-+]%"_s << u"+5"_s << true;
        // The comma (2C) lies between "+" (2B) and "-" (2D), so a set misread as a range over
        // those two would take it.
        QTest::newRow("no range from the hyphen") << u"[-+]%"_s << u","_s << false;
        QTest::newRow("a hyphen alone") << u"[-]"_s << u"-"_s << true;
        QTest::newRow("none of a set") << u"%[^0-9.]%"_s << u"1.5"_s << false;
        QTest::newRow("one outside the set") << u"%[^0-9.]%"_s << u"1,5"_s << true;
        // Read as a regular expression's any character, the points would match the x's here.
        QTest::newRow("a point stands for itself") << u"%.%.%"_s << u"1x2x3"_s << false;
        QTest::newRow("two points") << u"%.%.%"_s << u"1.2.3"_s << true;
        QTest::newRow("letter case counts") << u"[eE]"_s << u"e"_s << true;
        QTest::newRow("an accent counts") << u"[eE]"_s << u"é"_s << false;
        QTest::newRow("a blank in a set") << u"a[ Tt]b"_s << u"a b"_s << true;
    }
    void matchesAsLikeReads()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QTEST(nkTextMatches(text, pattern), "matches");
    }

    // Every pattern of the forms is one LIKE and SIMILAR TO read alike.
    void patternsUseTheCommonWords()
    {
        QStringList patterns = nkValueText::MomentPatterns() + nkValueText::TimePatterns();
        patterns << nkValueText::IsoStart << nkValueText::OneDigitHour << nkValueText::NotDigit
                 << nkValueText::DigitFirst << nkValueText::Signed << nkValueText::Negative << nkValueText::HasDigit
                 << nkValueText::NotMantissa << nkValueText::TwoPoints;
        for (const nkValueText::Ending &ending : nkValueText::ExponentEndings())
            patterns << ending.pattern;
        for (const QString &pattern : std::as_const(patterns)) {
            // outside a set only what both read literally; "_" is any character to both
            QString outside = pattern;
            // Sets go first, as signs inside them are allowed: "[-+]%" leaves just "%".
            outside.remove(QRegularExpression(u"\\[[^\\]]*\\]"_s));
            QVERIFY2(!outside.contains(QRegularExpression(u"[-+*?{}()|_^\\\\]"_s)), qPrintable(pattern));
            for (auto it = QRegularExpression(u"\\[\\^?([^\\]]*)\\]"_s).globalMatch(pattern); it.hasNext();) {
                const QString set = it.next().captured(1);
                // A hyphen may be missing (-1), come first (0), or stand before another character:
                // "0-9" has it at 1, below the last index 2. In "+-" it is last and fails.
                QVERIFY2(set.indexOf(u'-') <= 0 || set.indexOf(u'-') < set.size() - 1, qPrintable(pattern));
            }
        }
    }
};

MERKAN_TEST_GUILESS_MAIN(TestValueTexts)
#include "tst_valuetexts.moc"
