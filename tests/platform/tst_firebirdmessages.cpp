/*
 * Checks that a Firebird message comes out as UTF-8, whether its bytes already were UTF-8, were in
 * the database's character set, or mixed the two. When the set is missing or unknown, the bytes
 * must pass through unchanged.
 */
#include "platform/FirebirdMessages.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFirebirdMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What is UTF-8 stays; other bytes are the database's own character set.
    void messageInUtf8_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("characterSet");
        QTest::addColumn<QString>("expected");
        // The literal is split after \xC7 because the "a" that follows is a hex digit and would be
        // read as part of the escape.
        const QByteArray turkish = "conversion error from string \"\xC7" "a\xF0r\xFD Ltd \xDEti\"";
        QTest::newRow("ascii") << QByteArray("divide by zero") << QByteArray("WIN1254") << u"divide by zero"_s;
        QTest::newRow("turkish value") << turkish << QByteArray("WIN1254")
                                       << u"conversion error from string \"Çağrı Ltd Şti\""_s;
        QTest::newRow("utf-8 stays") << u"string \"İki\""_s.toUtf8() << QByteArray("WIN1254") << u"string \"İki\""_s;
        // The choice can't be made for the message as a whole. 0xDE could open a two-byte UTF-8
        // sequence, but "t" doesn't continue it, so that byte alone is read as WIN1254 Ş.
        QTest::newRow("both in one") << u"Çağrı "_s.toUtf8() + "\xDEti" << QByteArray("WIN1254") << u"Çağrı Şti"_s;
        QTest::newRow("another windows set") << QByteArray("\xE9t\xE9") << QByteArray("WIN1252") << u"été"_s;
        QTest::newRow("latin-5") << QByteArray("\xDE\xFD") << QByteArray("ISO8859_9") << u"Şı"_s;
        // 0xC3 opens a sequence that never comes, so it falls back to WIN1254, where it is Ã.
        QTest::newRow("an unfinished sequence") << QByteArray("\xC3") << QByteArray("WIN1254") << u"Ã"_s;
    }
    void messageInUtf8()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, characterSet);
        QFETCH(QString, expected);
        const QByteArray text = platform::firebirdMessageUtf8(message, characterSet);
        QCOMPARE(QString::fromUtf8(text), expected);
        // fromUtf8 replaces malformed input instead of failing, so the bytes themselves are
        // compared too.
        QCOMPARE(text, expected.toUtf8());
    }

    // Without a character set to decode in, the bytes go on as they came.
    void unknownSetsLeaveTheBytes_data()
    {
        QTest::addColumn<QByteArray>("characterSet");
        QTest::newRow("none given") << QByteArray();
        QTest::newRow("not known") << QByteArray("NO_SUCH_SET");
    }
    void unknownSetsLeaveTheBytes()
    {
        QFETCH(QByteArray, characterSet);
        const QByteArray message = "string \"\xC7" "a\xF0r\xFD\"";
        QCOMPARE(platform::firebirdMessageUtf8(message, characterSet), message);
    }
};

QTEST_GUILESS_MAIN(TestFirebirdMessages)
#include "tst_firebirdmessages.moc"
